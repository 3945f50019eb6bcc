/*
 * Turns board points into GTP text and back by the index arithmetic in the header, and reads
 * colour names; parsing ignores case by lowering the text first.
 */
#include "GtpVertex.h"

#include <cctype>

namespace kairo::gtp {

namespace {

std::string Lower(const std::string& text) {
  std::string s = text;
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// On width 9, point 48 is column 48 % 11 = 4 and row 48 / 11 = 4, so D4.
std::string VertexText(int width, int point) {
  if (point == 0) return "pass";
  return ColumnLetters[ColOf(width, point) - 1] + std::to_string(RowOf(width, point));
}

bool ParseVertex(int width, const std::string& text, int& point) {
  const std::string s = Lower(text);
  if (s == "pass") {
    point = 0;
    return true;
  }
  if (s.size() < 2 || s.size() > 3) return false;
  int col = 0;
  for (int i = 0; i < width; ++i)
    if (std::tolower(ColumnLetters[i]) == s[0]) col = i + 1;
  if (col == 0) return false;
  int row = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    row = row * 10 + (s[i] - '0');
  }
  // Refuses a leading zero, as in d04, and rows off the board; a board point is written only after
  // this.
  if (s[1] == '0' || row < 1 || row > width) return false;
  point = PointOf(width, col, row);
  return true;
}

bool ParseColour(const std::string& text, int& side) {
  const std::string s = Lower(text);
  if (s == "b" || s == "black") side = 0;
  else if (s == "w" || s == "white") side = 1;
  else return false;
  return true;
}

}  // namespace kairo::gtp
