// The tactics section of the probe: the annotations the last move left, and
// what the readers say about the string or the empty point named.
#include <ostream>

#include "board/CMiniPatterns.h"
#include "tactics/LadderRead.h"
#include "ProbeSections.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

// The list's name always appears; a count of 0 prints "none" and leaves the array unread.
void PrintList(std::ostream& out, const char* name, const int* points, int count) {
  out << "  " << name << ":";
  for (int i = 0; i < count; ++i) out << " " << PointText(points[i]);
  out << (count ? "\n" : " none\n");
}

// Point 0 stands for no point, so it never goes through PointText.
void PrintPoint(std::ostream& out, const char* name, int p) {
  out << "  " << name << ": " << (p ? PointText(p) : "none") << "\n";
}

// Indexed by the ladder record's Result, so the order must follow the result codes from 0 to 3.
const char* const LadderResults[] = {"nothing shown", "cannot escape", "captured by the attack",
                                     "attack failed, line ended in a dead shape"};

// Several bits may be set in one word; their names come out in table order. A property missing
// from the table would go unprinted.
void PrintProperties(std::ostream& out, uint32_t word) {
  static const struct {
    uint32_t Bit;
    const char* Name;
  } Bits[] = {{kairo::EyeShape, "EyeShape"},
              {kairo::SuicideShape, "SuicideShape"},
              {kairo::FalseEyeShape, "FalseEyeShape"},
              {kairo::SelfAtariShape, "SelfAtariShape"},
              {kairo::CaptureShape, "CaptureShape"},
              {kairo::KoShape, "KoShape"},
              {kairo::OwnWallShape, "OwnWallShape"},
              {kairo::TwoRunShape, "TwoRunShape"},
              {kairo::CornerShape, "CornerShape"},
              {kairo::TwoEmptyShape, "TwoEmptyShape"},
              {kairo::LineShape, "LineShape"},
              {kairo::NakadeCandidate, "NakadeCandidate"},
              {kairo::FollowUpShape, "FollowUpShape"},
              {kairo::SingleLibShape, "SingleLibShape"}};
  out << "  shape properties (side to move):";
  for (const auto& b : Bits)
    if (word & b.Bit) out << " " << b.Name;
  // The estimate is taken from the same word and is printed even when none of the bits above is
  // set.
  out << " LibertyEstimate=" << kairo::LibertyEstimate(word) << "\n";
}

}  // namespace

// The lists and single points at the top belong to the whole position and are the same whatever p
// is. What follows depends on p: shape and weights for an empty point, liberties and readers for a
// stone.
void PrintTactics(const CBoard& board, int p, std::ostream& out) {
  PrintList(out, "escapes", board.tEscape, board.Escapes);
  PrintList(out, "counter-captures", board.tEscapeCapture, board.EscapeCaptures);
  PrintList(out, "ladder checks", board.tLadderCheck, board.LadderChecks);
  PrintPoint(out, "two-liberty extension", board.TwoLibExtension);
  PrintPoint(out, "two-liberty atari", board.TwoLibAtari);
  PrintPoint(out, "nakade point", board.NakadePoint);
  PrintList(out, "ko points", board.tKo, board.Kos);

  // The board is const here, so the two- and three-liberty readers get this copy to write in.
  CBoard scratch = board;  // the readers stamp visit marks
  if (board.tBoard[p] == EMPTY) {
    // The stream returns to decimal at once, since the weights below go to the same stream.
    out << "  shape code: 0x" << std::hex << board.tShapeCode[p] << std::dec << "\n";
    PrintProperties(out, board.ShapeProperties(p));
    // The weights are shown for both colours, index 0 for Black and 1 for White, while the
    // properties above are for the side to move only.
    out << "  playout weights: black " << board.Weights[0].tPointWeight[p] << ", white "
        << board.Weights[1].tPointWeight[p] << "\n";
    return;
  }
  // The string's number, not the point, indexes the liberty, stone and atari arrays, so each stone
  // of a string reports the same figures.
  const int s = board.tString[p];
  const int libs = board.tLibs[s];
  out << "  string: " << board.tStones[s] << " stones, " << libs << " liberties";
  // The atari point is read only when the string has exactly one liberty.
  if (libs == 1) out << ", in atari at " << PointText(board.tAtariLib[s]);
  out << "\n";
  if (libs == 2) {
    // The last argument chooses the question: 1 asks for the attack, 0 for the owner's answer.
    out << "  two-liberty reader: attack " << ReadTwoLib(scratch, p, 1) << ", owner's answer "
        << ReadTwoLib(scratch, p, 0) << "\n";
  } else if (libs == 3) {
    out << "  three-liberty reader: key " << ReadThreeLib(scratch, p, 1) << ", owner's answer "
        << ReadThreeLib(scratch, p, 0) << "\n";
  }
  // With two liberties both the reader above and the ladder report; with one only the ladder does,
  // with three only the three-liberty reader, and with four or more none.
  if (libs <= 2) {
    // One static record serves all calls, so its contents last only until the next ladder is read.
    static LadderRead record;
    ReadLadder(record, board, p);
    out << "  ladder: " << LadderResults[record.Result] << ", line:";
    // A move of 0 in the line prints as "-" instead of a point.
    for (int i = 0; i < record.Moves; ++i) out << " " << (record.tMove[i] ? PointText(record.tMove[i]) : "-");
    out << (record.Flag ? " (touches the move before last)" : "") << "\n";
  }
}

}  // namespace KR_NS
