// A from-scratch consistency check of a position: strings, liberty and stone
// counts, the liberty of every string in atari, shape codes of every point,
// both colours' playout weights with their row sums and totals, the empty
// count and the stone hash, all recomputed from the stones alone.
#pragma once

#include <array>
#include <sstream>
#include <string>

#include "board/CBoard.h"
#include "board/CMiniPatterns.h"
#include "board/Zobrist.h"

namespace KR_NS {
namespace testing {

// Empty when the board is consistent, else one line per fault (at most a few).
inline std::string CheckBoard(const CBoard& b) {
  std::ostringstream out;
  int faults = 0;
  auto fault = [&](const std::string& what, int p) {
    if (faults++ < 6) out << what << " at " << PointText(p) << " (" << p << ")\n";
  };

  // Colours: frame everywhere around, only 0..2 inside.
  int empties = 0;
  uint64_t hash = 0;
  for (int p = 0; p < P; ++p) {
    const int v = b.tBoard[p];
    if (!OnBoard(p)) {
      if (v != OFFBOARD) fault("frame point not off-board", p);
      continue;
    }
    if (v < EMPTY || v > WHITE) fault("bad colour", p);
    if (v == EMPTY) ++empties;
    if (v == BLACK || v == WHITE) hash ^= StoneKeys[2 * p + v];
  }
  if (empties != b.Empties) fault("Empties " + std::to_string(b.Empties) + " != " + std::to_string(empties), 0);
  if (hash != b.StoneHash) fault("StoneHash differs", 0);

  // Strings: flood every stone's component and compare its record.
  std::array<int, P> component, libSeen, libs, stones, stack;
  component.fill(-1);
  libSeen.fill(-1);
  libs.fill(0);
  for (int p = 0; p < P; ++p) {
    const int c = b.tBoard[p];
    if ((c != BLACK && c != WHITE) || component[p] >= 0) continue;
    int count = 0, n = 0, liberties = 0, lib = 0;
    component[p] = p;
    stack[n++] = p;
    while (n > 0) {
      const int x = stack[--n];
      stones[count++] = x;
      for (int d : Dir4) {
        const int y = x + d;
        if (b.tBoard[y] == c && component[y] < 0) {
          component[y] = p;
          stack[n++] = y;
        } else if (b.tBoard[y] == EMPTY && libSeen[y] != p) {
          libSeen[y] = p;
          ++liberties;
          lib = y;
        }
      }
    }
    const int id = b.tString[p];
    bool idInString = false;
    for (int i = 0; i < count; ++i) {
      const int x = stones[i];
      if (b.tString[x] != id) fault("stone with another string id", x);
      if (x == id) idInString = true;
    }
    if (!idInString) {
      fault("string id is not a stone of the string", p);
      continue;
    }
    if (b.tStones[id] != count)
      fault("tStones " + std::to_string(b.tStones[id]) + " != " + std::to_string(count), p);
    if (b.tLibs[id] != liberties)
      fault("tLibs " + std::to_string(b.tLibs[id]) + " != " + std::to_string(liberties), p);
    if (liberties == 0) fault("string without liberty", p);
    if (liberties == 1 && b.tAtariLib[id] != lib) fault("tAtariLib is not the only liberty", p);
    for (int i = 0; i < count; ++i) libs[stones[i]] = liberties;
  }

  // Shape codes: ring colours everywhere on the board, atari marks on empty points.
  std::array<int, P> code;
  code.fill(0);
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p)) continue;
    int c = 0;
    for (int k = 0; k < 8; ++k) c |= b.tBoard[p + Dir8[k]] << (2 * k);
    if (b.tBoard[p] == EMPTY) {
      const int dirs[4] = {+S, -1, -S, +1};  // N, W, S, E: atari bits 16..19
      for (int i = 0; i < 4; ++i) {
        const int q = p + dirs[i];
        if ((b.tBoard[q] == BLACK || b.tBoard[q] == WHITE) && libs[q] == 1) c |= 1 << (16 + i);
      }
    }
    code[p] = c;
    if (b.tShapeCode[p] != c) fault("tShapeCode " + std::to_string(b.tShapeCode[p]) + " != " + std::to_string(c), p);
  }

  // Playout weights; a point listed in tKo weighs 0 for the side to move.
  if (b.Kos < 0 || b.Kos > A) fault("Kos out of range", 0);
  std::array<bool, P> ko;
  ko.fill(false);
  for (int i = 0; i < b.Kos && i < A; ++i) {
    const int q = b.tKo[i];
    if (q <= 0 || q >= P || !OnBoard(q) || b.tBoard[q] != EMPTY) {
      fault("tKo entry not an empty point", q > 0 && q < P ? q : 0);
      continue;
    }
    ko[q] = true;
  }
  for (int side = 0; side < 2; ++side) {
    const WeightBlock& w = b.Weights[side];
    std::array<long long, N> rows;
    rows.fill(0);
    long long total = 0;
    for (int p = 0; p < P; ++p) {
      int want = 0;
      if (OnBoard(p) && b.tBoard[p] == EMPTY && !(ko[p] && side == b.ToMove)) {
        const int c = side == 0 ? code[p] : kairo::SwapColours(code[p]);
        const uint32_t* table = b.SettlingWeights ? kairo::SettlingShapeWeight : kairo::ShapeWeight;
        want = static_cast<int>(table[kairo::ShapeId[c]]);
      }
      if (ko[p] && side == b.ToMove && w.tPointWeight[p] != 0) fault("ko point with weight", p);
      if (w.tPointWeight[p] != want)
        fault((side ? "white" : "black") + std::string(" weight ") + std::to_string(w.tPointWeight[p]) +
                  " != " + std::to_string(want),
              p);
      if (OnBoard(p)) rows[row(p)] += w.tPointWeight[p];
      total += w.tPointWeight[p];
    }
    for (int r = 0; r < N; ++r)
      if (w.tRowWeight[r] != rows[r]) fault("row weight sum of row " + std::to_string(r + 1), 0);
    if (w.WeightTotal != total) fault((side ? "white" : "black") + std::string(" WeightTotal"), 0);
  }
  if (faults > 6) out << "... " << faults - 6 << " more\n";
  return out.str();
}

}  // namespace testing
}  // namespace KR_NS
