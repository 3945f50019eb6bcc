// The analysis of a string just put into atari, for its owner who moves next:
// its liberty, whether extending there gains liberties (an escape with an
// urgency class), which attackers in atari it can capture, and which of its
// neighbours at the liberty the ladder reader should look at.
#include <algorithm>

#include "tactics/Tactics.h"

namespace KR_NS {

void AnalyseAtari(CBoard& board, int q) {
  int* b = board.tBoard;
  const int s = board.tString[q];
  const int d = b[q], e = 3 - d;
  const int stones = board.tStones[s];
  const int firstCapture = board.EscapeCaptures;
  int capturedString[A];  // string of each counter-capture appended here
  int liberty = 0;

  board.NewMark();
  board.SetMark(q);
  int queue[A];
  int n = 0;
  queue[n++] = q;
  for (int h = 0; h < n; ++h) {
    const int x = queue[h];
    for (int i = 3; i >= 0; --i) {
      const int y = x + Dir4[i];
      if (b[y] == d) {
        if (!board.IsMarked(y)) {
          board.SetMark(y);
          queue[n++] = y;
        }
      } else if (b[y] == EMPTY) {
        if (liberty != 0) continue;
        liberty = y;
        board.tAtariLib[s] = y;
        board.UpdateAtariBits(y);
        board.AppendDirty(y);
        // What extending at the liberty would gain.
        int gain = -1;
        for (int j = 3; j >= 0; --j) {
          const int z = y + Dir4[j];
          if (z == x) continue;
          if (b[z] == EMPTY) {
            ++gain;
          } else if (b[z] == d) {
            const int t = board.tString[z];
            if (t == s || board.IsMarked(t)) continue;
            board.SetMark(t);
            gain += board.tLibs[t] - 1;
            if (board.tLibs[t] == 2 && board.tStones[t] >= 4 && stones == 1 &&
                board.LadderChecks < 12)
              board.tLadderCheck[board.LadderChecks++] = t;
          } else if (b[z] == e && board.tLibs[board.tString[z]] == 1) {
            gain += board.tStones[board.tString[z]];
          }
        }
        if (gain > 0 && board.Escapes < 4) {
          board.tEscape[board.Escapes] = y;
          board.tEscapeValue[board.Escapes] = std::min(stones, 4) + 4 * std::min(gain, 3) - 5;
          ++board.Escapes;
        }
      } else if (b[y] == e) {
        const int t = board.tString[y];
        if (board.IsMarked(t)) continue;
        board.SetMark(t);
        if (board.tLibs[t] == 1 && board.EscapeCaptures < A) {
          capturedString[board.EscapeCaptures - firstCapture] = t;
          board.tEscapeCapture[board.EscapeCaptures++] = board.tAtariLib[t];
        }
      }
    }
  }

  // Capturing a single stone on the liberty itself is the extension already listed.
  for (int i = firstCapture; i < board.EscapeCaptures;) {
    if (board.tEscapeCapture[i] == liberty && board.tStones[capturedString[i - firstCapture]] == 1) {
      const int last = --board.EscapeCaptures;
      board.tEscapeCapture[i] = board.tEscapeCapture[last];
      capturedString[i - firstCapture] = capturedString[last - firstCapture];
    } else {
      ++i;
    }
  }
}

}  // namespace KR_NS
