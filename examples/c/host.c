/* A C host: plays a short 9x9 game through the library's exports, with the
   engine choosing White's moves, and prints the board and the final score.
   Exits with status 1 when the library answers something unexpected. */
#include <stdio.h>

#include "KR-Multi.h"

static const char Columns[] = "ABCDEFGHJKLMNOPQRST";

/* Point index of column c and row r (both from 1) on the current board. */
static int Point(int c, int r) { return r * (KR_GetBoardWidth() + 2) + c; }

static void PrintVertex(int point) {
  int stride = KR_GetBoardWidth() + 2;
  if (point == 0)
    printf("pass");
  else if (point < 0)
    printf("resign");
  else
    printf("%c%d", Columns[point % stride - 1], point / stride);
}

static void PrintBoard(void) {
  int n = KR_GetBoardWidth();
  for (int r = n; r >= 1; --r) {
    printf("%2d", r);
    for (int c = 1; c <= n; ++c) printf(" %c", ".#O"[KR_GetStone(Point(c, r)) % 3]);
    printf("\n");
  }
  printf("  ");
  for (int c = 0; c < n; ++c) printf(" %c", Columns[c]);
  printf("\n");
}

static int Expect(int got, int expected, const char* what) {
  if (got == expected) return 0;
  printf("unexpected: %s answered %d, expected %d\n", what, got, expected);
  return 1;
}

int main(void) {
  int failures = 0;
  KR_Initialize();
  failures += Expect(KR_SetBoardSize(9, 9), 1, "KR_SetBoardSize(9, 9)");
  KR_SetKomi(13); /* half points: 6.5 for White */

  const int black[][2] = {{5, 5}, {3, 3}, {7, 7}, {3, 7}, {7, 3}};
  for (int i = 0; i < 5; ++i) {
    int point = Point(black[i][0], black[i][1]);
    printf("Black ");
    PrintVertex(point);
    failures += Expect(KR_PlayMove(point), 0, "KR_PlayMove for Black");
    int reply = KR_SelectMove(500, 0, 0, 0, 1);
    printf(", White ");
    PrintVertex(reply);
    printf("\n");
    if (reply < 0) break;
    failures += Expect(KR_PlayMove(reply), 0, "KR_PlayMove of the engine's move");
  }
  failures += Expect(KR_PlayMove(Point(5, 5)), 3, "KR_PlayMove on an occupied point");
  failures += Expect(KR_Undo(), 0, "KR_Undo");
  failures += Expect(KR_PlayMove(0), 0, "a pass");
  PrintBoard();

  KR_ComputeFinalStatus();
  int score = KR_GetFinalScore();
  printf("komi %.1f, prisoners %d black, %d white, score %c+%.1f\n", KR_GetKomi() / 2.0,
         KR_GetPrisoners(0), KR_GetPrisoners(1), score >= 0 ? 'B' : 'W',
         (score >= 0 ? score : -score) / 2.0);
  KR_Destroy();
  failures += Expect(KR_PlayMove(0), -1, "KR_PlayMove after KR_Destroy");
  return failures == 0 ? 0 : 1;
}
