// Group shape codes, the table of dead (nakade) shapes and their vital points.
#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

// Group codes of the shapes treated as dead, in increasing order. Negative
// codes are four-point shapes that touch a corner pattern.
constexpr int NakadeTable[] = {
    -548, -546, -529, -517, -328, -324, -322, -321, -289, -273, -268, -266, -265, -200, -168,
    -164, -162, -152, -148, -146, -138, -134, -133, -131, -74,  -69,  -44,  -38,  -37,  -26,
    -25,  -19,  0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,
    13,   14,   15,   17,   18,   20,   24,   33,   34,   35,   36,   39,   40,   43,   47,
    49,   50,   51,   52,   56,   65,   66,   68,   70,   72,   73,   75,   76,   77,   78,
    79,   81,   82,   84,   86,   88,   89,   92,   97,   98,   99,   100,  102,  104,  105,
    108,  113,  114,  115,  116,  118,  120,  121,  124,  163,  198,  201,  204,  263,  270,
    271,  291,  305,  306,  308,  326,  329,  332,  344,  360,  369,  370,  372,  376,  419,
    454,  457,  460,  525,  547,  582,  585,  588,  593,  610,  612,  625,  1039, 1059, 1094,
    1097, 1100, 1138, 1140, 1144, 1571, 1606, 1609, 1612};
constexpr int NakadeShapes = sizeof NakadeTable / sizeof NakadeTable[0];
static_assert(NakadeShapes == 144, "the nakade table lists 144 group codes");

// The four neighbours in the order N, E, S, W.
constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};

}  // namespace

int GroupCode(CBoard& board, int p, int& sharedFlag) {
  const int v = board.tBoard[p];
  const int other = 3 - v;
  const int atariLib = board.tAtariLib[board.tString[p]];
  int queue[P];
  int queued = 0;
  board.NewMark();
  board.SetMark(p);
  queue[queued++] = p;
  // The bit runs past 32 only for strings far larger than any table shape;
  // unsigned arithmetic keeps that defined (the high bits are simply lost).
  uint32_t code = 0;
  uint32_t bit = 1;
  uint32_t props = 0;
  for (int head = 0; head < queued; ++head) {
    const int x = queue[head];
    props |= kairo::ShapePropertyOf(board.tShapeCode[x]);
    for (int d : Around) {
      const int y = x + d;
      if (board.IsMarked(y)) continue;
      board.SetMark(y);
      const int value = board.tBoard[y];
      if (value == v) {
        code |= bit;
        queue[queued++] = y;
      } else if (value == other) {
        const int t = board.tString[y];
        if (board.tLibs[t] > 1 || board.tAtariLib[t] != atariLib) sharedFlag = 0;
      }
      bit <<= 1;
    }
  }
  int result = static_cast<int>(code);
  if ((props & kairo::CornerShape) && queued == 4) result = -result;
  return result;
}

bool IsDeadShape(int code) {
  int lo = 0;
  int hi = NakadeShapes;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (code < NakadeTable[mid])
      hi = mid;
    else
      lo = mid;
  }
  return NakadeTable[lo] == code;
}

int VitalPoint(CBoard& board, int q) {
  constexpr uint32_t Wanted = kairo::TwoEmptyShape | kairo::LineShape;
  int queue[P];
  int queued = 0;
  board.NewMark();
  board.SetMark(q);
  queue[queued++] = q;
  int best = q;
  uint32_t bestValue = 0;
  for (int head = 0; head < queued; ++head) {
    const int x = queue[head];
    const uint32_t value = kairo::ShapePropertyOf(board.tShapeCode[x]) & Wanted;
    if (value > bestValue) {
      bestValue = value;
      best = x;
    }
    for (int d : Around) {
      const int y = x + d;
      if (board.tBoard[y] != EMPTY || board.IsMarked(y)) continue;
      board.SetMark(y);
      queue[queued++] = y;
    }
  }
  // Every point of a square four has two empty neighbours and none is on a
  // line: no single point kills it.
  if (bestValue == kairo::TwoEmptyShape && queued == 4) return 0;
  return best;
}

}  // namespace KR_NS
