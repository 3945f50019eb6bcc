// Text of the search log: the principal variation and the table of the
// root's candidate moves, from a sorted copy of a node's open children (the
// tree's own child order is left as it is).
#pragma once

#include <ostream>
#include <vector>

#include "search/CMCTree.h"

namespace KR_NS {

// An open child with its selection scratch values.
struct ChildRow {
  int Index;           // position in the node's child arrays
  int Move;
  CHashEntry* Entry;   // null when creating it failed
  float Prior;
  float Q;             // mean value from the node's side (prior term when unvisited)
  float S;             // selection score
};

// The node's open children ordered by decreasing mean value, as the
// selection sort of the descent orders them (the pass wins ties).
std::vector<ChildRow> SortedOpenChildren(CMCNode* node);

// The child's node, or null without an entry or a node.
CMCNode* ChildNode(const ChildRow& row);

// Moves of the principal variation from node: at each level the best child
// by mean value among those with a node and more than gamesLimit Games, while
// the node itself has more than gamesLimit Games, at most depth moves.
std::vector<int> PrincipalVariation(CMCNode* node, int gamesLimit, int depth);

// The variation's moves right-aligned in fields of 4, then a newline.
void WritePrincipalVariation(std::ostream& out, CMCNode* node, int gamesLimit,
                             int depth);

// The moves table of the root: with rows > 1 a heading, then one row for each
// of the first max(rows, 1) children by mean value.
void WriteMovesTable(std::ostream& out, CHashEntry* rootEntry, int rows);

}  // namespace KR_NS
