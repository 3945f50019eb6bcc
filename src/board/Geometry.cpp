/*
 * Writes point indices as text.
 */
#include "board/Geometry.h"

namespace KR_NS {

std::string PointText(int p) {
  char letter = static_cast<char>('A' + (p % S) - 1);
  // Column 9 gives I, written J.
  if (letter >= 'I') ++letter;
  return letter + std::to_string(p / S);
}

}  // namespace KR_NS
