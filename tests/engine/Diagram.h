// Test positions drawn as text and set up by playing their stones. A diagram
// is a list of rows, top row first, in the characters of DiagramBoard.h ('#'
// black, 'O' white, '.' empty); spaces are ignored. It covers the bottom-left
// corner of the board; the points outside it are empty, or with WhiteFiller a
// white mass with an eye on every point of even column and even row that
// does not touch the diagram. The filler is unconditionally alive and every
// one of its points is White's; diagrams used with it keep their top row and
// right-hand column free of empty points.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CBoard.h"
#include "DiagramBoard.h"

namespace KR_NS {
namespace testing {

using Diagram = std::vector<std::string>;

inline std::vector<std::string> DiagramRows(const Diagram& d) {
  std::vector<std::string> rows;
  for (const std::string& line : d) {
    std::string r;
    for (char ch : line)
      if (ch != ' ') r += ch;
    rows.push_back(r);
  }
  return rows;
}

// Width and height of a diagram.
inline int DiagramWidth(const Diagram& d) {
  std::vector<std::string> rows = DiagramRows(d);
  return rows.empty() ? 0 : static_cast<int>(rows[0].size());
}
inline int DiagramHeight(const Diagram& d) { return static_cast<int>(d.size()); }

// Character of the diagram at a point, or 0 outside it.
inline char DiagramAt(const Diagram& d, int p) {
  std::vector<std::string> rows = DiagramRows(d);
  int c = ColOf(p), r = row(p) + 1;
  int h = static_cast<int>(rows.size());
  if (r > h) return 0;
  const std::string& line = rows[h - r];
  return c <= static_cast<int>(line.size()) ? line[c - 1] : 0;
}

enum class Outside { Empty, WhiteFiller };

// Colour the set-up gives point p.
inline int ColourAt(const Diagram& d, int p, Outside outside) {
  char ch = DiagramAt(d, p);
  if (ch != 0) return DiagramColour(ch);
  if (outside == Outside::Empty) return EMPTY;
  int c = ColOf(p), r = row(p) + 1;
  bool touches = c <= DiagramWidth(d) + 1 && r <= DiagramHeight(d) + 1;
  return c % 2 == 0 && r % 2 == 0 && !touches ? EMPTY : WHITE;
}

// Clears the board and plays the position's stones, Black and White in
// turn (a side whose stones are all down passes), then passes so that Black
// is to move. A legal final position is reached without any capture, since
// every partial string always touches an empty point of its final string or
// one of its final liberties.
inline void SetUpPosition(CBoard& board, History& history, const Diagram& d,
                  Outside outside = Outside::Empty) {
  board.AttachHistory(&history);
  std::vector<int> stones[2];
  for (int p = P - 1; p >= 0; --p) {
    if (!OnBoard(p)) continue;
    int c = ColourAt(d, p, outside);
    if (c != EMPTY) stones[c - 1].push_back(p);
  }
  size_t next[2] = {0, 0};
  while (next[0] < stones[0].size() || next[1] < stones[1].size()) {
    int side = board.ToMove;
    int move = next[side] < stones[side].size() ? stones[side][next[side]++] : PASS;
    if (!board.Play(move, 0)) ADD_FAILURE() << "set-up move " << PointText(move) << " refused";
  }
  if (board.ToMove != 0) board.Play(PASS, 0);
}

}  // namespace testing
}  // namespace KR_NS
