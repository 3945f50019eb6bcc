// Positions for the scoring and territory tests: a diagram drawn in the
// bottom-left corner (rows top first, '#' black, 'O' white, '.' empty, spaces
// ignored), the rest of the board empty or covered by a white filler, set up
// by play through Place. The filler is a white mass with an eye on every
// point of even column and even row that does not touch the diagram: it is
// unconditionally alive and every one of its points is White's. Diagrams used
// with it keep their top row and right-hand column free of empty points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"

namespace KR_NS {
namespace testing {

using Diagram = std::vector<std::string>;

enum class Outside { Empty, WhiteFiller };

inline std::string WithoutSpaces(const std::string& line) {
  std::string r;
  for (char ch : line)
    if (ch != ' ') r += ch;
  return r;
}

inline int DiagramWidth(const Diagram& d) {
  return d.empty() ? 0 : static_cast<int>(WithoutSpaces(d[0]).size());
}
inline int DiagramHeight(const Diagram& d) { return static_cast<int>(d.size()); }

// The whole board as rows for Place, the top row first.
inline std::vector<std::string> BoardRows(const Diagram& d, Outside outside) {
  const int w = DiagramWidth(d), h = DiagramHeight(d);
  std::vector<std::string> rows;
  for (int r = N; r >= 1; --r) {
    std::string line = r <= h ? WithoutSpaces(d[h - r]) : "";
    for (int col = static_cast<int>(line.size()) + 1; col <= N; ++col) {
      bool filler = outside == Outside::WhiteFiller && (col > w || r > h);
      bool touches = col <= w + 1 && r <= h + 1;
      bool eye = col % 2 == 0 && r % 2 == 0 && !touches;
      line += filler && !eye ? 'O' : '.';
    }
    rows.push_back(line);
  }
  return rows;
}

// A board with its own history holding the position, Black to move.
inline std::unique_ptr<TestBoard> SetUpPosition(const Diagram& d,
                                                Outside outside = Outside::Empty) {
  std::unique_ptr<TestBoard> t = TestBoard::Make();
  Place(t->board, BoardRows(d, outside));
  return t;
}

}  // namespace testing
}  // namespace KR_NS
