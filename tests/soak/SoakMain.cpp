// kairo-soak: complete self-play games through the exports, the final status
// computed at the end of each, with the time of every game and the resident
// memory sampled after every game. The memory must stay flat once the node
// pool has grown: the growth from the end of the warm-up (the first tenth of
// each size's games, at least one) to the end of that size's games is checked.
//
// Usage: kairo-soak [GAMES9 [GAMES19 [PLAYOUTS9 [PLAYOUTS19 [THREADS]]]]]
// (default 1000 100 2000 8000 2: games per size, the playout budget of a whole
// game per size, search threads). Closes with "N passed, M failed".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include "KR-Multi.h"

namespace {

double ResidentMegabytes() {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS c;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c)) return 0.0;
  return c.WorkingSetSize / 1048576.0;
#else
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
#endif
}

std::vector<std::string> Failures;

void Fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  Failures.push_back(what);
}

struct GameResult {
  int Moves = 0;
  bool Resigned = false;
  bool Finished = false;
  int Score = 0;
};

GameResult PlayGame(int width, int playouts, int threads) {
  GameResult g;
  KR_NewGame();
  const int cap = 3 * width * width;
  while (g.Moves < cap) {
    int move = KR_SelectMove(playouts, 0, 0, 1, threads);
    if (move == -1) {
      g.Resigned = true;
      break;
    }
    int r = KR_PlayMove(move);
    if (r != 0) {
      Fail("the chosen move " + std::to_string(move) + " was refused with " + std::to_string(r));
      break;
    }
    ++g.Moves;
    if (KR_IsGameOver()) {
      g.Finished = true;
      break;
    }
  }
  KR_ComputeFinalStatus();
  g.Score = KR_GetFinalScore();
  if (!KR_GetFinalStatus()) Fail("no final status");
  return g;
}

void Soak(int width, int games, int playouts, int threads) {
  if (games <= 0) return;
  if (!KR_SetBoardSize(width, width)) {
    Fail("board size refused");
    return;
  }
  KR_SetKomi(width == 9 ? 14 : 13);
  const int warmUp = games / 10 > 0 ? games / 10 : 1;
  double start = ResidentMegabytes(), atWarmUp = start, at100 = start, peak = start;
  double totalSeconds = 0;
  int resigned = 0, unfinished = 0, moves = 0;
  std::printf("%dx%d: %d games, playout budget %d per game, %d threads; resident %.1f MB at start\n",
              width, width, games, playouts, threads, start);
  for (int i = 1; i <= games; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    GameResult g = PlayGame(width, playouts, threads);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double rss = ResidentMegabytes();
    totalSeconds += seconds;
    moves += g.Moves;
    resigned += g.Resigned;
    unfinished += !g.Resigned && !g.Finished;
    if (rss > peak) peak = rss;
    if (i == warmUp) atWarmUp = rss;
    if (i == 100) at100 = rss;
    std::printf("  game %4d: %3d moves%s, score %+5d, %.3f s, resident %.1f MB\n", i, g.Moves,
                g.Resigned ? " (resigned)" : g.Finished ? "" : " (move cap)", g.Score, seconds, rss);
    std::fflush(stdout);
  }
  double end = ResidentMegabytes();
  char after100[16] = "-";
  if (games >= 100) std::snprintf(after100, sizeof after100, "%.1f", at100);
  std::printf("%dx%d summary: %d games, %d moves, %d resigned, %d stopped at the move cap; "
              "%.3f s per game; resident MB: start %.1f, after warm-up (%d games) %.1f, "
              "after 100 games %s, end %.1f, peak %.1f\n",
              width, width, games, moves, resigned, unfinished, totalSeconds / games, start, warmUp,
              atWarmUp, after100, end, peak);
  double allowed = atWarmUp * 0.05 > 4.0 ? atWarmUp * 0.05 : 4.0;
  if (end - atWarmUp > allowed)
    Fail(std::to_string(width) + "x" + std::to_string(width) + ": resident memory grew by " +
         std::to_string(end - atWarmUp) + " MB after the warm-up");
}

}  // namespace

int main(int argc, char** argv) {
  int games9 = argc > 1 ? std::atoi(argv[1]) : 1000;
  int games19 = argc > 2 ? std::atoi(argv[2]) : 100;
  int playouts9 = argc > 3 ? std::atoi(argv[3]) : 2000;
  int playouts19 = argc > 4 ? std::atoi(argv[4]) : 8000;
  int threads = argc > 5 ? std::atoi(argv[5]) : 2;
  KR_SetMemorySize(100000, true);
  KR_Initialize();
  Soak(9, games9, playouts9, threads);
  Soak(19, games19, playouts19, threads);
  KR_Destroy();
  std::printf("%d passed, %d failed\n", Failures.empty() ? 1 : 0, static_cast<int>(Failures.size()));
  return Failures.empty() ? 0 : 1;
}
