// The lagged-Fibonacci generators against their defining recurrence.
#include <gtest/gtest.h>

#include <vector>

#include "board/CRandom.h"

namespace {

// The same generator written as a sequence: y(n) = y(n-55) + y(n-24), whose
// first 55 terms are the seeded words in the order the generator visits them
// (53, 52, ..., 0, 54), with 200 terms discarded.
template <typename Word>
std::vector<Word> Recurrence(Word seed, int count) {
  Word x[55];
  for (int k = 54; k >= 0; --k) x[k] = seed = static_cast<Word>(seed * 7 + 123456789);
  std::vector<Word> y;
  for (int m = 0; m < 55; ++m) y.push_back(x[(53 - m + 55) % 55]);
  for (int n = 0; n < 200 + count; ++n) {
    const size_t t = y.size();
    y.push_back(static_cast<Word>(y[t - 55] + y[t - 24]));
  }
  return std::vector<Word>(y.end() - count, y.end());
}

TEST(CRandom, FollowsTheLaggedFibonacciRecurrence) {
  for (uint32_t seed : {0u, 1u, 12345u}) {
    kairo::CRandom r(seed);
    const std::vector<uint32_t> want = Recurrence<uint32_t>(seed, 500);
    for (size_t n = 0; n < want.size(); ++n) ASSERT_EQ(r.Next(), want[n]) << seed << " " << n;
  }
  kairo::CRandom64 r64(0);
  const std::vector<uint64_t> want64 = Recurrence<uint64_t>(0, 500);
  for (size_t n = 0; n < want64.size(); ++n) ASSERT_EQ(r64.Next(), want64[n]) << n;
}

TEST(CRandom, ReseedingRestartsTheSequenceAndDrawsStayInRange) {
  kairo::CRandom a, b(7);
  const uint32_t first = a.Next();
  for (int n = 0; n < 100; ++n) a.Next();
  a.Seed(0);
  EXPECT_EQ(a.Next(), first);
  EXPECT_NE(b.Next(), first);
  kairo::CRandom c;
  for (int n = 0; n < 10000; ++n) {
    const float u = c.Uniform();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_LT(c.Below(13), 13u);
  }
  // The top bit is dropped before scaling to [0, 1).
  kairo::CRandom d, e;
  const uint32_t x = d.Next();
  EXPECT_FLOAT_EQ(e.Uniform(), static_cast<float>((x & 0x7FFFFFFFu) * 4.656612873077393e-10));
}

}  // namespace
