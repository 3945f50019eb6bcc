// libkairo-judge: the program's final-status judge behind a C interface, for
// hosts of the library that want the same verdict as `kairo gtp` (the Python
// module's final_status). It judges a position given by its stones; it holds
// its own copy of the engine and no game.
#include <algorithm>

#include "FinalStatusJudge.h"

extern "C" {

// Point flags of KJ_Judge's kinds array.
enum { KJ_Dead = 1, KJ_Seki = 2, KJ_Dame = 4, KJ_Unfinished = 8, KJ_Disputed = 16 };

// size: 9, 13 or 19; stones: (size + 2)^2 entries by point index, 0 empty,
// 1 Black, 2 White, 3 frame; toMove 0 Black, 1 White; komi in half points;
// areaScoring nonzero for area rules; seconds 0 for the default budget.
// Fills status (values of KR_GetFinalStatus), ownership (1 Black .. 0
// White) and kinds (the flags above), each (size + 2)^2 entries, and the
// score and the library's score in half points (positive: Black ahead).
// Returns 1, or 0 (nothing written) for a size or stones it cannot judge.
__attribute__((visibility("default"))) int KJ_Judge(int size, const int* stones, int toMove,
                                                    int komi, int handicap, int blackCaptured,
                                                    int whiteCaptured, int areaScoring,
                                                    double seconds, int seed, int* status,
                                                    float* ownership, int* kinds, int* score,
                                                    int* libraryScore) {
  if (!stones || !status || !ownership || !kinds || !score || !libraryScore) return 0;
  if (!(seconds >= 0 && seconds <= 3600)) return 0;
  kairo::judge::Options options;
  options.AreaScoring = areaScoring != 0;
  options.Seconds = seconds;
  options.Seed = seed;
  kairo::judge::Verdict v;
  if (!kairo::judge::JudgePosition(size, stones, toMove, komi, handicap, blackCaptured,
                                   whiteCaptured, options, v))
    return 0;
  const int points = (size + 2) * (size + 2);
  std::copy(v.Status.begin(), v.Status.begin() + points, status);
  std::copy(v.Ownership.begin(), v.Ownership.begin() + points, ownership);
  std::fill(kinds, kinds + points, 0);
  for (int p : v.Dead) kinds[p] |= KJ_Dead;
  for (int p : v.Seki) kinds[p] |= KJ_Seki;
  for (int p : v.Dame) kinds[p] |= KJ_Dame;
  for (int p : v.Unfinished) kinds[p] |= KJ_Unfinished;
  for (int p : v.Disputed) kinds[p] |= KJ_Disputed;
  *score = v.Score;
  *libraryScore = v.LibraryScore;
  return 1;
}

}  // extern "C"
