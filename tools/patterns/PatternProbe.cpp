// The probe of one size build: reads the position and prints every section
// for each requested point.
#include <iostream>
#include <string>
#include <vector>

#include "DiagramBoard.h"
#include "PatternTables.h"
#include "ProbeSections.h"

namespace KR_NS {

namespace {

const ProbeSection Sections[] = {
    {"patterns", &PrintPatterns},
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
int Probe(const std::string& diagram, int toMove, const std::vector<std::string>& points) {
  std::unique_ptr<CBoard> board = EmptyDiagramBoard(toMove);
  if (!ReadDiagram(*board, diagram)) {
    std::cerr << "the diagram does not hold " << N << " rows of " << N << " points\n";
    return 1;
  }
  kairo::AttachLearnedTables();
  PrintBoard(*board, std::cout);
  std::cout << (toMove ? "White" : "Black") << " to move\n";
  for (const std::string& text : points) {
    const int p = PointOfText(text);
    if (p < 0) {
      std::cerr << "not a point of the " << N << "x" << N << " board: " << text << "\n";
      return 1;
    }
    std::cout << "\nPoint " << PointText(p) << " (index " << p << "), "
              << (board->tBoard[p] == EMPTY ? "empty" : "occupied") << "\n";
    for (const ProbeSection& s : Sections) {
      std::cout << " " << s.Name << ":\n";
      s.Print(*board, p, std::cout);
    }
  }
  return 0;
}

}  // namespace KR_NS
