// Fast, bounded tactical readers on one board: group shape codes and the
// dead-shape table, vital points, the self-atari exception, the analysis of
// a string just put into atari, and the two- and three-liberty readers.
#pragma once

#include "board/CBoard.h"

namespace KR_NS {

// Shape code of the connected set of points holding p's value. sharedFlag is
// cleared unless every neighbouring string of the other colour is in atari on
// the same point as p's string; callers set it to 1.
int GroupCode(CBoard& board, int p, int& sharedFlag);
// Whether a group code is in the table of dead (nakade) shapes.
bool IsDeadShape(int code);
// Vital point of the empty region containing q, or 0.
int VitalPoint(CBoard& board, int q);
// Whether the self-atari at p (string of the side that just moved) is allowed.
bool SelfAtariException(CBoard& board, int p, bool ownHadAtari);
// Analyses the string at q just reduced to one liberty: its liberty, escape
// moves, counter-captures and ladder checks for its owner, who moves next.
void AnalyseAtari(CBoard& board, int q);
// Two-liberty reader: mode 1 the attack point; mode 0 what the owner should
// play (positive: counter-attack point, negative: extension point, 0: nothing).
int ReadTwoLib(CBoard& board, int q, int mode);
// Three-liberty reader, same modes.
int ReadThreeLib(CBoard& board, int q, int mode);

}  // namespace KR_NS
