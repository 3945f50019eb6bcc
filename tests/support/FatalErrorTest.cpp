// The fatal assertion's exact text on standard output and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include "FatalError.h"

namespace {

// Death-test regexes see standard error, so the child sends standard output there.
void FailOnStdout(bool failed, const char* expr, const char* source, int line) {
  dup2(2, 1);
  kairo::FatalIf(failed, expr, source, line);
  std::exit(0);
}

TEST(FatalError, WritesExpressionSourceAndLineThenExitsWithOne) {
  struct Case {
    const char* expr;
    const char* source;
    int line;
    const char* text;
  } cases[] = {
      {"!hThread", "threads/src/CThread", 96,
       "^\nFatal error: !hThread\nFile: threads/src/CThread\nLine: 96\n$"},
      {"dw == WAIT_FAILED", "threads/src/CEvent", 106,
       "^\nFatal error: dw == WAIT_FAILED\nFile: threads/src/CEvent\nLine: 106\n$"},
      {"ShapeCount != Shapes", "src/CMiniPatterns", 580,
       "^\nFatal error: ShapeCount != Shapes\nFile: src/CMiniPatterns\nLine: 580\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(FailOnStdout(true, c.expr, c.source, c.line), testing::ExitedWithCode(1), c.text);
  }
}

TEST(FatalError, PassingCheckContinues) {
  EXPECT_EXIT(FailOnStdout(false, "!b", "threads/src/CEvent", 116), testing::ExitedWithCode(0), "^$");
}

}  // namespace
