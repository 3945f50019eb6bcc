// kairo demo: a small host that sets up a game through the library's exports
// and prints what the engine answers.
#include <cstdio>
#include <cstring>

#include "KR-Multi.h"
#include "Subcommands.h"

namespace {

// Rows and columns count from 1 and a point's index is row * (width + 2) + column, so on 9x9 the
// stride is 11 and column 3 of row 3 is 36. The highest row is printed first.
void PrintBoard() {
  int width = KR_GetBoardWidth();
  int stride = width + 2;
  const char* chars = ".#O+";
  for (int r = width; r >= 1; --r) {
    std::printf("%2d ", r);
    for (int c = 1; c <= width; ++c) {
      int stone = KR_GetStone(r * stride + c);
      // A value outside 0..3 prints as '?', which keeps the index inside the four characters of
      // chars.
      std::printf(" %c", stone >= 0 && stone <= 3 ? chars[stone] : '?');
    }
    std::printf("\n");
  }
  std::printf("   ");
  // The letters leave out I, as Go coordinates do; the 19 of them limit the width this line can
  // label.
  for (int c = 0; c < width; ++c) std::printf(" %c", "ABCDEFGHJKLMNOPQRST"[c]);
  std::printf("\n");
}

}  // namespace

int DemoMain(int argc, char** argv) {
  if (argc > 1) {
    // Help that was asked for goes to stdout with status 0; any other argument gets the same text
    // on stderr with status 2.
    const bool help = !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h");
    std::fputs("usage: kairo demo\nPlays a few moves on 9x9 through the exports and prints the board, the quick\n"
               "evaluation and the engine's reply.\n", help ? stdout : stderr);
    return help ? 0 : 2;
  }
  KR_SetMemorySize(100000, true);
  KR_Initialize();
  if (!KR_SetBoardSize(9, 9)) {
    std::printf("9x9 is not available\n");
    return 1;
  }
  KR_SetKomi(13);
  // The komi is halved for printing, so 13 shows as 6.5.
  std::printf("Board %dx%d, komi %.1f\n", KR_GetBoardWidth(), KR_GetBoardHeight(), KR_GetKomi() / 2.0);

  const int stride = KR_GetBoardWidth() + 2;
  const int moves[][2] = {{3, 3}, {7, 7}, {7, 3}, {3, 7}, {5, 5}};
  for (const auto& m : moves) {
    // Each pair is column, then row: {7, 3} gives 3 * 11 + 7 = 40 and prints as G3.
    int point = m[1] * stride + m[0];
    int result = KR_PlayMove(point);
    std::printf("play %c%d -> %d\n", "ABCDEFGHJ"[m[0] - 1], m[1], result);
  }
  PrintBoard();
  std::printf("to move: %s, prisoners %d/%d, game over: %d\n",
              KR_GetPlayerToMove() == 0 ? "Black" : "White", KR_GetPrisoners(0), KR_GetPrisoners(1),
              KR_IsGameOver());
  std::printf("playouts won by the side to move: %.3f\n", KR_Evaluate());
  std::printf("engine move: %d\n", KR_SelectMove(1000, 0, 0, 0, 1));
  KR_Destroy();
  return 0;
}
