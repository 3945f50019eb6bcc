// Progressive widening of a node's open children (prior order, AMAF urgency
// with a tactical redirect, a one-time ownership adjustment of the priors)
// and the prior multipliers learned across the tree during a search.
#pragma once

#include "board/CBoard.h"
#include "search/CMCNode.h"

namespace KR_NS {

class CMCTree;

// Opens one more child when the entry's Games has reached NextWidening.
void Widen(CMCNode& node, const CBoard& board);
// How strikingly the AMAF value of move beats the node's value; >= 0.
float Urgency(const CMCNode& node, int move);
// The unopened child to open for child j's tactical purpose, or -1.
int Redirect(const CMCNode& node, const CBoard& board, int j);
// Factor of move's prior from the ownership statistics; > 0.
float OwnershipFactor(const CMCNode& node, int move);
// One minorization-maximization step of the tree's PriorMultipliers over
// the nodes reachable from root through open children with Games > 200.
// Only while no worker runs.
void UpdateMultipliers(CMCTree& tree, CMCNode& root);

}  // namespace KR_NS
