// The probe of one size build: sets up the position and prints every section
// for each requested point.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DiagramBoard.h"
#include "patterns/PatternTables.h"
#include "ProbeSections.h"
#include "OwnedBoard.h"

namespace KR_NS {

namespace {

const ProbeSection Sections[] = {
    {"patterns", &PrintPatterns},
    {"tactics", &PrintTactics},
};

void PrintBoard(const CBoard& b, std::ostream& out) {
  for (int r = N; r >= 1; --r) {
    out << (r < 10 ? " " : "") << r << " ";
    for (int col = 1; col <= N; ++col) out << ColourChars[b.tBoard[Point(col, r)]] << ' ';
    out << "\n";
  }
  out << "   ";
  for (int col = 1; col <= N; ++col) out << PointText(Point(col, 1))[0] << ' ';
  out << "\n";
}

}  // namespace

// Returns the exit status: 0, or 1 after a message on error.
int Probe(const std::string& diagram, int toMove, const std::vector<std::string>& moves,
          const std::vector<std::string>& points) {
  std::unique_ptr<CBoard> drawn = EmptyDiagramBoard(toMove);
  if (!ReadDiagram(*drawn, diagram)) {
    std::cerr << "the diagram does not hold " << N << " rows of " << N << " points\n";
    return 1;
  }
  kairo::AttachLearnedTables();
  // The drawn stones are played, Black's first and White's after them with
  // passes between, so that every incremental field is what play leaves; then
  // the moves, from the side to move.
  auto position = std::make_unique<OwnedBoard>();
  CBoard& board = position->board;
  for (int colour = BLACK; colour <= WHITE; ++colour)
    for (int p = P - 1; p >= 0; --p) {
      if (drawn->tBoard[p] != colour) continue;
      if (board.ToMove != colour - 1) board.Play(PASS, AllowRepetition);
      if (board.Play(p, AllowRepetition) != p) {
        std::cerr << "the stone at " << PointText(p) << " has no liberty\n";
        return 1;
      }
    }
  if (board.ToMove != toMove) board.Play(PASS, AllowRepetition);
  for (const std::string& text : moves) {
    const int m = text == "pass" ? PASS : PointOfText(text);
    if (m < 0 || board.Play(m, 0) == 0) {
      std::cerr << "cannot play " << text << "\n";
      return 1;
    }
  }
  PrintBoard(board, std::cout);
  std::cout << (board.ToMove ? "White" : "Black") << " to move\n";
  for (const std::string& text : points) {
    const int p = PointOfText(text);
    if (p < 0) {
      std::cerr << "not a point of the " << N << "x" << N << " board: " << text << "\n";
      return 1;
    }
    std::cout << "\nPoint " << PointText(p) << " (index " << p << "), "
              << (board.tBoard[p] == EMPTY ? "empty" : "occupied") << "\n";
    for (const ProbeSection& s : Sections) {
      std::cout << " " << s.Name << ":\n";
      s.Print(board, p, std::cout);
    }
  }
  return 0;
}

}  // namespace KR_NS
