// Routes the judge to the size build that is current or asked for.
#include "FinalStatusJudge.h"

#include "KR-Multi.h"

// The parameter lists must match the definitions in FinalStatusJudgeSize.cpp, which is compiled
// once per size in that size's namespace; a mismatch shows up only at link time.
#define KAIRO_DECLARE_JUDGE(ns)                                                          \
  namespace ns {                                                                         \
  bool JudgeGame(const kairo::judge::Options& options, kairo::judge::Verdict& verdict);  \
  bool JudgeStones(const int* stones, int toMove, int komi, int handicap, int blackCaptured, \
                   int whiteCaptured, const kairo::judge::Options& options,             \
                   kairo::judge::Verdict& verdict);                                      \
  }
// A further size needs its line here and a case in both switches below.
KAIRO_DECLARE_JUDGE(bs_9x9)
KAIRO_DECLARE_JUDGE(bs_13x13)
KAIRO_DECLARE_JUDGE(bs_19x19)
#undef KAIRO_DECLARE_JUDGE

namespace kairo::judge {

// False also comes back from JudgeGame when the chosen build has no engine instance; verdict is
// then left as the caller passed it.
bool JudgeCurrentGame(const Options& options, Verdict& verdict) {
  switch (KR_GetBoardWidth()) {
    case 9: return bs_9x9::JudgeGame(options, verdict);
    case 13: return bs_13x13::JudgeGame(options, verdict);
    case 19: return bs_19x19::JudgeGame(options, verdict);
  }
  return false;
}

// The array must use the chosen build's point layout, frame included: JudgeStones reads it for
// every point index and rejects it unless exactly the off-board points hold 3.
bool JudgePosition(int size, const int* stones, int toMove, int komi, int handicap,
                   int blackCaptured, int whiteCaptured, const Options& options,
                   Verdict& verdict) {
  // JudgeStones indexes the array without a null check of its own.
  if (!stones) return false;
  switch (size) {
    case 9:
      return bs_9x9::JudgeStones(stones, toMove, komi, handicap, blackCaptured, whiteCaptured,
                                 options, verdict);
    case 13:
      return bs_13x13::JudgeStones(stones, toMove, komi, handicap, blackCaptured, whiteCaptured,
                                   options, verdict);
    case 19:
      return bs_19x19::JudgeStones(stones, toMove, komi, handicap, blackCaptured, whiteCaptured,
                                   options, verdict);
  }
  return false;
}

}  // namespace kairo::judge
