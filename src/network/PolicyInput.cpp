/*
 * Turns a board into one byte per point and those bytes into the float planes the network reads.
 * The first function lays down stones and liberties, then adds ko and recency bits to the same
 * bytes, so its first loop must finish before the other two. The second needs only the bytes and
 * the side to move, not a board.
 */
#include "network/PolicyInput.h"

namespace KR_NS {

void PolicyCodes(const CBoard& board, uint8_t codes[A]) {
  const int own = ColourOfSide(board.ToMove);
  for (int r = 1; r <= N; ++r)
    for (int c = 1; c <= N; ++c) {
      const int p = Point(c, r);
      const int colour = board.tBoard[p];
      int code = 0;
      if (colour == BLACK || colour == WHITE) {
        const int libs = board.tLibs[board.tString[p]];
        // Liberties are clamped to 1..3: an own stone with five gives 1 | 3 << 2 = 13.
        code = (colour == own ? CodeOwn : CodeOpponent) | (libs >= 3 ? 3 : libs < 1 ? 1 : libs) << 2;
      }
      codes[(r - 1) * N + (c - 1)] = static_cast<uint8_t>(code);
    }
  for (int k = 0; k < board.Kos; ++k)
    if (OnBoard(board.tKo[k])) codes[(row(board.tKo[k])) * N + ColOf(board.tKo[k]) - 1] |= CodeKo;
  // Oldest first, so a point played twice shows its latest move.
  for (int i = 2; i >= 0; --i) {
    const int m = board.PreviousMoves[i];
    if (!OnBoard(m)) continue;
    uint8_t& code = codes[row(m) * N + ColOf(m) - 1];
    // The mask keeps stone, liberties and ko but clears an older recency, which OR alone would mix
    // in.
    code = static_cast<uint8_t>((code & 0x1f) | (i + 1) << 5);
  }
}

void ExpandPolicyCodes(const uint8_t codes[A], int blackToMove, float* planes, int stride) {
  for (int r = 1; r <= N; ++r)
    for (int c = 1; c <= N; ++c) {
      const int p = Point(c, r);
      const int code = codes[(r - 1) * N + (c - 1)];
      const int stone = code & 3, libs = code >> 2 & 3, recent = code >> 5 & 3;
      float* at = planes + p;
      // Clearing first matters because planes may still hold values of an earlier position.
      for (int k = 0; k < kairo::PolicyPlaneCount; ++k) at[k * stride] = 0.0f;
      // An opponent's stone with two liberties lands in plane (2 - 1) * 3 + 2 - 1 = 4.
      if (stone) at[((stone - 1) * 3 + libs - 1) * stride] = 1.0f;
      else at[6 * stride] = 1.0f;
      if (code & CodeKo) at[7 * stride] = 1.0f;
      if (recent) at[(7 + recent) * stride] = 1.0f;
      at[11 * stride] = blackToMove ? 1.0f : 0.0f;
      at[12 * stride] = 1.0f;
    }
}

}  // namespace KR_NS
