// A short run of the stress harness: searches while other host threads play,
// take back, query and stop (the long run is kairo-stress under ThreadSanitizer).
#include <gtest/gtest.h>

#include "StressRun.h"
#include "TestScale.h"

namespace {

TEST(Stress, SearchesWithHostThreadsOnTheSameGameLoseNoMove) {
  for (int width : {9, 19}) {
    kairo::stress::StressOptions o;
    o.Width = width;
    o.Searches = kairo::testing::Scaled(width == 9 ? 80 : 24, 2000);
    o.TimeoutSeconds = 300;
    o.MinMoverCalls = kairo::testing::Scaled(400, 4000);
    o.Seed = static_cast<unsigned>(width);
    kairo::stress::StressResult r = kairo::stress::RunStress(o);
    EXPECT_EQ(r.Searches, o.Searches) << width;
    EXPECT_GT(r.Played, 0) << width;
    for (const std::string& f : r.Failures) ADD_FAILURE() << width << "x" << width << ": " << f;
  }
}

}  // namespace
