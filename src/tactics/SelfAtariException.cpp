// The self-atari exception: when a string that puts itself into atari is
// still a useful move (a throw-in, or a sacrifice that keeps a capture).
#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

}  // namespace

bool SelfAtariException(CBoard& board, int p, bool ownHadAtari) {
  const int s = board.tString[p];
  const int c = board.tBoard[p];
  const int o = 3 - c;
  const int lib = board.tAtariLib[s];

  // The opponent's capture at the liberty must not connect to another own
  // string nor leave the capturing stone with more than one liberty.
  int libEmpty = 0;
  for (int d : Around) {
    const int z = lib + d;
    if (board.tBoard[z] == c && board.tString[z] != s) return false;
    if (board.tBoard[z] == EMPTY) ++libEmpty;
  }
  if (libEmpty >= 2) return false;
  if (ownHadAtari) return true;

  int empty = 0;
  int edge = 0;
  int listed = 0;
  int opp[4];
  for (int d : Around) {
    const int z = p + d;
    const int value = board.tBoard[z];
    if (value == EMPTY)
      ++empty;
    else if (value == OFFBOARD)
      ++edge;
    else if (value == o)
      opp[listed++] = board.tString[z];
  }
  if (empty == 0 && listed == 0) return false;

  if (edge + listed == 3) {
    if (listed < 2) return false;
    bool allSame = true;
    for (int i = 1; i < listed; ++i) allSame = allSame && opp[i] == opp[0];
    if (allSame) return false;
    if (kairo::ShapePropertyOf(board.tShapeCode[p]) & kairo::FollowUpShape) return false;
  }
  for (int i = 0; i < listed; ++i)
    if (board.tLibs[opp[i]] > 1) return true;
  if (listed <= 1) return false;
  for (int i = listed - 1; i >= 1; --i)
    if (board.tAtariLib[opp[i]] != board.tAtariLib[opp[0]]) return true;
  return false;
}

}  // namespace KR_NS
