// Trees for the search tests: a tree of a chosen size on the heap, a root
// node made as the search driver makes it, and children found by move.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "search/CMCTree.h"
#include "DescentLoop.h"

namespace KR_NS {
namespace testing {

inline std::unique_ptr<CMCTree> NewTree(int entries = 1 << 14) {
  auto tree = std::make_unique<CMCTree>();
  tree->Clear(entries);
  return tree;
}

// The root node of board's position (made when missing).
inline CMCNode& RootNode(CMCTree& tree, CBoard& board) {
  CMCNode* node = CMCTree::NodeOf(MakeRoot(tree, board));
  EXPECT_NE(node, nullptr);
  return *node;
}

// Index of the child playing move, -1 when there is none.
inline int ChildOf(const CMCNode& node, int move) {
  for (int i = 0; i < node.ChildCount; ++i)
    if (node.Move(i) == move) return i;
  return -1;
}

}  // namespace testing
}  // namespace KR_NS
