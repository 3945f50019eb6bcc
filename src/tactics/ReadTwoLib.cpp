// The two-liberty reader: whether the attacker can take one liberty of a
// two-liberty string so that extending at the other does not save it, and
// what the owner should play against that.
#include <algorithm>
#include <cstdlib>

#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

// What extending at one liberty X would give after the attacker took the other.
struct Extension {
  int After = -1;          // liberties gained by the extension (net)
  int Empties = 0;         // empty neighbours of X, own strings in atari included
  int AdjacentStones = 1;  // attacker stones touching X, plus one
  int Value = 0;           // how good taking X is for the attacker
};

int RingDistance(int a, int b) {
  const int dx = std::abs(a % S - b % S);
  const int dy = std::abs(a / S - b / S);
  return dx + dy + std::max(dx, dy);
}

bool Adjacent(int a, int b) {
  const int d = std::abs(a - b);
  return d == 1 || d == S;
}

}  // namespace

int ReadTwoLib(CBoard& board, int q, int mode) {
  const int s = board.tString[q];
  const int c = board.tBoard[q];
  const int o = 3 - c;

  // Walk the string: its two liberties, the attacker strings in atari next
  // to it (ko captures left out when choosing the owner's move) and those
  // with two liberties.
  int libs[2] = {0, 0};
  int nLibs = 0;
  int atari[P];
  int nAtari = 0;
  int twoLib[P];
  int nTwoLib = 0;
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
        if (!board.IsMarked(y)) {
          board.SetMark(y);
          queue[queued++] = y;
        }
      } else if (value == EMPTY) {
        if (!board.IsMarked(y)) {
          board.SetMark(y);
          if (nLibs < 2) libs[nLibs] = y;
          ++nLibs;
        }
      } else if (value == o) {
        const int t = board.tString[y];
        if (board.IsMarked(t)) continue;
        board.SetMark(t);
        if (board.tLibs[t] == 1) {
          const bool koCapture =
              board.tStones[t] == 1 &&
              (kairo::ShapePropertyOf(board.tShapeCode[board.tAtariLib[t]]) & kairo::KoShape);
          if (mode == 1 || !koCapture) atari[nAtari++] = t;
        } else if (board.tLibs[t] == 2) {
          twoLib[nTwoLib++] = t;
        }
      }
    }
  }
  if (nLibs != 2) return 0;
  const int a = libs[0];
  const int b = libs[1];

  // Examine each liberty as the extension point, B first, then A.
  Extension ext[2];  // [0] for A, [1] for B
  bool ownTouchesBoth = false;
  int attackers = 0;  // attacker strings next to the liberties; one touching both counts twice
  int sharedAttacker = 0;
  int firstGeneration = 0;
  for (int k = 1; k >= 0; --k) {
    const int x = libs[k];
    const int y = libs[1 - k];
    Extension& e = ext[k];
    int maxOppLibs = 0;
    int loneAtariOwn = 0;
    const int generation = board.NewMark();
    board.SetMark(s);
    for (int d : Around) {
      const int z = x + d;
      const int value = board.tBoard[z];
      if (value == EMPTY) {
        ++e.Empties;
        if (z != y) ++e.After;
      } else if (value == c) {
        const int t = board.tString[z];
        if (board.tLibs[t] == 1) {
          ++e.Empties;
          if (board.tStones[t] == 1) ++loneAtariOwn;
        }
        if (!board.IsMarked(t)) {
          if (firstGeneration != 0 && board.tMark[t] == firstGeneration) ownTouchesBoth = true;
          board.SetMark(t);
          e.After += board.tLibs[t] - 1;
        }
      } else if (value == o) {
        const int t = board.tString[z];
        if (board.IsMarked(t)) continue;
        if (board.tLibs[t] == 1) e.After += board.tStones[t];
        ++attackers;
        if (firstGeneration != 0 && board.tMark[t] == firstGeneration) sharedAttacker = t;
        board.SetMark(t);
        e.AdjacentStones += board.tStones[t];
        maxOppLibs = std::max(maxOppLibs, board.tLibs[t] - 1);
      }
    }
    if (e.AdjacentStones == 2)
      e.Value = maxOppLibs + e.Empties;
    else
      e.Value = std::max(e.Empties, maxOppLibs);
    if (loneAtariOwn == 1 && e.Empties == 1) ++e.Value;
    firstGeneration = generation;
  }
  Extension& ea = ext[0];
  Extension& eb = ext[1];
  if (ownTouchesBoth) {
    --ea.After;
    --eb.After;
  }

  // An attacker string in atari elsewhere than on S's liberties lets S escape
  // by capturing.
  for (int i = 0; i < nAtari; ++i) {
    const int lib = board.tAtariLib[atari[i]];
    if (lib != a && lib != b) return 0;
  }

  int r = 0;
  bool threatened = false;
  const bool atA = ea.Value >= 2 && eb.After <= 0;
  const bool atB = eb.Value >= 2 && ea.After <= 0;
  if (atA) r = a;
  if (atB && !(atA && ea.Value > eb.Value)) r = b;
  bool settled = false;
  if (Adjacent(a, b)) {
    if (eb.After < 0 && ea.AdjacentStones <= 2 && ea.Value == 1) r = a;
    if (ea.After >= 0)
      settled = true;
    else if (eb.AdjacentStones <= 2 && eb.Value == 1)
      r = b;
  }
  if (!settled && ea.After < 0 && eb.After < 0) {
    if (attackers == 2 && sharedAttacker != 0 && board.tStones[sharedAttacker] == 1 &&
        board.tLibs[sharedAttacker] == 2)
      r = a;
    threatened = ea.Value >= 1 || eb.Value >= 1;
  }

  if (mode == 1) return r;

  if (r == 0 && !threatened) return 0;
  // A counter-attack on a neighbouring two-liberty attacker comes first.
  for (int i = nTwoLib - 1; i >= 0; --i) {
    const int t = ReadTwoLib(board, twoLib[i], 1);
    if (t > 0) return t;
  }
  if (r == 0) return 0;

  const int e = ea.After > eb.After ? a : b;
  int empty = 0;
  int neighbour = 0;
  for (int d : Around) {
    const int z = e + d;
    if (board.tBoard[z] == EMPTY)
      ++empty;
    else if (board.tBoard[z] == c && board.tString[z] != s)
      neighbour = board.tString[z];
  }
  if (empty >= 3 || (neighbour != 0 && board.tLibs[neighbour] >= 3)) {
    if (RingDistance(board.PreviousMoves[0], e) < 4) return 0;
    return -e;
  }
  return 0;
}

}  // namespace KR_NS
