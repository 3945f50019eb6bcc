// Stand-in for the tree's descent until the node store lands: plays the
// playout out and counts it.
#pragma once

#include "CMCTree.h"
#include "CRandomPlayer.h"

namespace KR_NS {

class CMCNode;

inline int Descend(CMCTree& tree, CRandomPlayer& policy, int, CBoard& board, CMCNode*) {
  tree.StubPlayouts.fetch_add(1);
  policy.PlayToEnd(board);
  return 0;
}

}  // namespace KR_NS
