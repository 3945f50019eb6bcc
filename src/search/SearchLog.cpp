/*
 * Scores a node's open children afresh, sorts them as rows and prints them for the log. The
 * principal variation repeats this at each level, stepping to the first row that qualifies; the
 * table does it once for the root and then follows a short variation below each printed child. No
 * state is kept between calls.
 */
#include "search/SearchLog.h"

#include <algorithm>
#include <iomanip>

#include "search/MCDescend.h"

namespace KR_NS {

std::vector<ChildRow> SortedOpenChildren(CMCNode* node) {
  SelectionScratch scratch;
  Score(*node, scratch);
  const int k = scratch.k;
  // The size comes from the scratch, so only columns that Score has filled are read.
  std::vector<ChildRow> rows(k);
  for (int i = 0; i < k; ++i)
    rows[i] = {i, node->Move(i), node->ChildEntry(i), node->Prior(i), scratch.q[i], scratch.s[i]};
  for (int i = 0; i + 1 < k; ++i) {
    int best = i;
    for (int j = i + 1; j < k; ++j)
      if (rows[j].Q > rows[best].Q || (rows[j].Q == rows[best].Q && rows[j].Move == PASS)) best = j;
    std::swap(rows[i], rows[best]);
  }
  return rows;
}

CMCNode* ChildNode(const ChildRow& row) {
  return row.Entry ? CMCTree::NodeOf(*row.Entry) : nullptr;
}

std::vector<int> PrincipalVariation(CMCNode* node, int gamesLimit, int depth) {
  std::vector<int> moves;
  while (node && depth > 0 && node->Entry->Games.load() > gamesLimit) {
    CMCNode* next = nullptr;
    // Rows come best mean first, so the first with enough Games is taken: at a limit of 300, a
    // child with Q 0.6 and 250 Games is passed over for one with 0.5 and 400. If none qualifies,
    // next stays null and ends the walk.
    for (const ChildRow& row : SortedOpenChildren(node)) {
      CMCNode* child = ChildNode(row);
      if (child && row.Entry->Games.load() > gamesLimit) {
        moves.push_back(row.Move);
        next = child;
        break;
      }
    }
    node = next;
    --depth;
  }
  return moves;
}

void WritePrincipalVariation(std::ostream& out, CMCNode* node, int gamesLimit,
                             int depth) {
  for (int move : PrincipalVariation(node, gamesLimit, depth))
    out << std::setw(4) << PointText(move);
  out << '\n';
}

void WriteMovesTable(std::ostream& out, CHashEntry* rootEntry, int rows) {
  CMCNode* node = CMCTree::NodeOf(*rootEntry);
  if (!node) return;
  if (rows > 1) {
    out << "SearchedMoves = " << node->Open() << '\n';
    out << "?" << std::setw(2) << "i" << ' ' << std::setw(3) << "mv" << ' ' << std::setw(8)
        << "Games" << ' ' << std::setw(8) << "nAMAF" << ' ' << std::setw(9) << "vAMAF" << ' '
        << std::setw(9) << "Value" << ' ' << std::setw(9) << "UCB" << ' ' << "PV \n";
  }
  const std::vector<ChildRow> children = SortedOpenChildren(node);
  // Zero or negative rows still print one line, provided the node has an open child.
  const int count = std::min<int>(std::max(rows, 1), static_cast<int>(children.size()));
  for (int i = 0; i < count; ++i) {
    const ChildRow& row = children[i];
    out << ' ' << std::setw(2) << i << ' ' << std::setw(3) << PointText(row.Move) << ' ';
    if (row.Entry)
      out << std::setw(8) << row.Entry->Games.load() << ' ';
    else
      out << "x ";
    const int n = Read(node->nAMAF[row.Move]);
    out << std::setw(8) << n << ' ' << std::setw(9) << 100.0 * Read(node->vAMAF[row.Move]) / n << ' '
        << std::setw(9) << 100 * row.Q << ' ' << std::setw(9) << 100 * row.S << ' ';
    // The variation starts below the row's own move and ends the line itself, even when the child
    // has 300 Games or fewer and no moves are printed.
    if (CMCNode* child = ChildNode(row))
      WritePrincipalVariation(out, child, 300, 4);
    else
      out << '\n';
  }
}

}  // namespace KR_NS
