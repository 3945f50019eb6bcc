// GTP vertices and scores of this size build, for the tests that talk to GNU Go.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "DiagramBoard.h"
#include "board/Geometry.h"

namespace KR_NS {
namespace gtp {

constexpr const char* GnuGoPath = "/usr/games/gnugo";

inline std::string Vertex(int p) { return p == PASS ? "pass" : PointText(p); }

// Point of a GTP vertex ("D4", "pass"), or -1 when it is neither.
inline int ParseVertex(const std::string& v) {
  return v == "pass" || v == "PASS" ? PASS : PointOfText(v);
}

inline std::vector<int> ParseVertexList(const std::string& text) {
  std::istringstream in(text);
  std::vector<int> points;
  std::string v;
  while (in >> v) points.push_back(ParseVertex(v));
  return points;
}

// Half points from Black's view of a GTP score ("B+3.5", "W+12.0", "0").
inline int ParseScore(const std::string& s) {
  if (s == "0") return 0;
  int sign = s[0] == 'B' ? 1 : -1;
  return sign * static_cast<int>(std::lround(2 * std::stod(s.substr(2))));
}

}  // namespace gtp
}  // namespace KR_NS
