// The three-liberty reader: whether a large three-liberty string is short of
// liberties (its liberties cannot be extended and the attacker strings next
// to it are weak) and where the attack or the owner's answer lies.
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

// Whether the attacker string t is shut in by the string s of colour c: a
// flood from t through its stones and at most two empty points meets only
// stones of s and the frame.
bool Enclosed(CBoard& board, int t, int s, int c) {
  const int o = 3 - c;
  int queue[P];
  int queued = 0;
  int empties = 0;
  board.NewMark();
  board.SetMark(t);
  queue[queued++] = t;
  for (int head = 0; head < queued; ++head) {
    const int x = queue[head];
    for (int d : Around) {
      const int y = x + d;
      if (board.IsMarked(y)) continue;
      const int value = board.tBoard[y];
      if (value == c) {
        if (board.tString[y] != s) return false;
        continue;
      }
      if (value == OFFBOARD) continue;
      if (value == o && board.tString[y] != t) return false;
      if (value == EMPTY && ++empties > 2) return false;
      board.SetMark(y);
      queue[queued++] = y;
    }
  }
  return true;
}

}  // namespace

int ReadThreeLib(CBoard& board, int q, int mode) {
  const int s = board.tString[q];
  const int c = board.tBoard[q];
  const int o = 3 - c;

  // Walk the string: stamp its liberties and list the attacker strings.
  int libs[P];
  int nLibs = 0;
  int opp[P];
  int nOpp = 0;
  int queue[P];
  int queued = 0;
  board.NewMark();
  board.SetMark(q);
  queue[queued++] = q;
  for (int head = 0; head < queued; ++head) {
    const int x = queue[head];
    for (int d : Around) {
      const int y = x + d;
      const int value = board.tBoard[y];
      if (value == c) {
        if (board.IsMarked(y)) continue;
        board.SetMark(y);
        queue[queued++] = y;
      } else if (value == EMPTY) {
        if (board.IsMarked(y)) continue;
        board.SetMark(y);
        libs[nLibs++] = y;
      } else if (value == o) {
        const int t = board.tString[y];
        if (board.IsMarked(t)) continue;
        board.SetMark(t);
        opp[nOpp++] = t;
      }
    }
  }
  if (nLibs != 3) return 0;

  // Capturing an attacker in atari elsewhere would give liberties.
  for (int i = 0; i < nOpp; ++i)
    if (board.tLibs[opp[i]] == 1 && !board.IsMarked(board.tAtariLib[opp[i]])) return 0;

  int free = 0;
  int key = 0;
  int totalShared = 0;
  int totalOpp = 0;
  for (int i = nLibs - 1; i >= 0; --i) {
    const int lib = libs[i];
    int gain = -1;
    int oppStones = 0;
    int shared = 0;
    for (int d : Around) {
      const int z = lib + d;
      const int value = board.tBoard[z];
      if (value == EMPTY) {
        if (board.IsMarked(z))
          ++shared;
        else
          ++gain;
      } else if (value == c) {
        if (board.tString[z] != s) gain += board.tLibs[board.tString[z]] - 1;
      } else if (value == o) {
        ++oppStones;
        if (board.tLibs[board.tString[z]] >= 4) key = lib;
      }
    }
    if (gain > 0) return 0;  // extending there would gain liberties
    if (oppStones == 0) {
      ++free;
      if (shared == 2) key = lib;
    }
    totalShared += shared;
    totalOpp += oppStones;
  }
  if (totalShared == 4)
    free -= 2;
  else if (totalShared == 2 && totalOpp > 0)
    free -= 1;

  // Small attacker strings shut in by S count as liberties S can take.
  int enclosed = 0;
  for (int i = nOpp - 1; i >= 0; --i) {
    const int t = opp[i];
    if (board.tLibs[t] != 2 || board.tStones[t] > 3) continue;
    if (Enclosed(board, t, s, c)) {
      ++enclosed;
      opp[i] = opp[--nOpp];
    }
  }
  if (enclosed + free >= 2) return 0;

  if (mode == 1) return key;

  if (key == 0) return 0;
  for (int i = nOpp - 1; i >= 0; --i) {
    if (board.tLibs[opp[i]] != 2) continue;
    const int t = ReadTwoLib(board, opp[i], 1);
    if (t > 0) return t;
  }
  if (free == 1 && totalShared == 4 && totalOpp == 0) return key;
  for (int i = nOpp - 1; i >= 0; --i) {
    if (board.tLibs[opp[i]] != 3) continue;
    const int t = ReadThreeLib(board, opp[i], 1);
    if (t > 0) return t;
  }
  return 0;
}

}  // namespace KR_NS
