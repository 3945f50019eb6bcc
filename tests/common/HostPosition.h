// Checks of the position as a host reads it through the exports.
#pragma once

#include <vector>

#include "KR-Multi.h"

namespace kairo::testing {

// Every string on the board has a liberty, seen through KR_GetStone (each
// point read once, so only meaningful while no other thread changes the game).
inline bool EveryStringHasALiberty(int width) {
  const int s = width + 2;
  std::vector<int> colour(s * s), seen(s * s, 0);
  for (int p = 0; p < s * s; ++p) colour[p] = KR_GetStone(p);
  for (int p = 0; p < s * s; ++p) {
    if ((colour[p] != 1 && colour[p] != 2) || seen[p]) continue;
    bool liberty = false;
    std::vector<int> stack{p};
    seen[p] = 1;
    while (!stack.empty()) {
      int q = stack.back();
      stack.pop_back();
      for (int d : {1, -1, s, -s}) {
        int v = colour[q + d];
        if (v == 0) liberty = true;
        if (v == colour[p] && !seen[q + d]) {
          seen[q + d] = 1;
          stack.push_back(q + d);
        }
      }
    }
    if (!liberty) return false;
  }
  return true;
}

}  // namespace kairo::testing
