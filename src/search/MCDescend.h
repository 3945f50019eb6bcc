// One playout of the search as a worker thread runs it: the descent through
// the tree by the selection formula, the playout below it, and the update of
// every entry and node on the way back.
#pragma once

#include "board/CBoard.h"
#include "search/CMCNode.h"

namespace KR_NS {

class CMCTree;
class CRandomPlayer;

// Per-call scratch of the selection formula, filled by Score from a node
// and its own entry; column i belongs to open child i.
struct SelectionScratch {
  int k;                // open children
  int np, Vp;           // Games and ValueSum of the node's entry
  int m[M];             // move of each open child when it was scored
  int n[M], V[M];       // Games and ValueSum of each open child's entry
  float q[M];           // mean value from the node's side (prior term when unvisited)
  float s[M];           // selection score
};

// One playout from board's position (board is the thread's private copy of
// the root, with tFirstCode set to -1, and changes). parent is the node the
// previous move was chosen at, null at the root. Returns the result added
// to the position's entry (+1, -1 or 0 from the side to move there), which
// the caller one level up negates. policy is the thread's playout player,
// patternIndex its pattern player in the tree.
int Descend(CMCTree& tree, CRandomPlayer& policy, int patternIndex, CBoard& board, CMCNode* parent);
// Widens, chooses an open child by score and plays it; the value of Play.
int SelectAndPlay(CMCNode& node, CBoard& board);
// Fills scratch from node and its open children.
void Score(const CMCNode& node, SelectionScratch& scratch);
// Counts a finished playout (board at its end, played the node's move, v
// the result from the node's side to move) in the node's statistics.
void UpdateStatistics(CMCNode& node, const CBoard& board, int played, int v);
// Selection sort of the open children by the scratch's q, largest first
// (the pass wins ties), for positions first .. last - 1; the scratch
// columns follow the children. Takes the node's widening lock.
void SortChildren(CMCNode& node, SelectionScratch& scratch, int first, int last);

}  // namespace KR_NS
