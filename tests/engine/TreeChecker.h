// A from-scratch check of the search tree after a search: every current
// entry and every node reachable from the root against what the position
// and the counters allow, and the node pool against the table. Usable after
// searches on any number of threads, once they are idle.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/CBoard.h"
#include "playout/CFormalTerritory.h"
#include "search/CMCTree.h"
#include "features/CPatternPlayer.h"
#include "board/CTransform.h"
#include "OwnedBoard.h"

namespace KR_NS {
namespace testing {

class TreeChecker {
 public:
  explicit TreeChecker(CMCTree& tree) : Tree(tree) {}

  // Checks the tree whose root position is root, after playouts descents
  // from it (counted since its entry was made). Returns the faults found,
  // at most a few dozen, empty when the tree is sound.
  std::vector<std::string> Check(const CBoard& root, int playouts) {
    Faults.clear();
    CheckTable();
    CheckPool();
    const CHashEntry* entry = Find(root);
    if (!entry) {
      Fault("no current root entry");
      return Faults;
    }
    if (entry->Games != playouts) Fault("root Games ", entry->Games.load(), " after ", playouts, " playouts");
    auto copy = std::make_unique<OwnedBoard>();
    copy->history = *root.HistoryPtr;
    copy->board = root;
    copy->board.HistoryPtr = &copy->history;
    Visited.clear();
    Walk(copy->board, *entry, 0);
    return Faults;
  }

  int NodesChecked() const { return static_cast<int>(Visited.size()); }

 private:
  template <typename... T>
  void Fault(const T&... parts) {
    if (Faults.size() >= 40) return;
    std::ostringstream out;
    (out << ... << parts);
    Faults.push_back(out.str());
  }

  // The current entry of a position, found without the tree's counters.
  const CHashEntry* Find(const CBoard& board) const {
    const uint64_t key = board.PositionKey();
    for (int i = 0; i < Tree.GetSize(); ++i) {
      const CHashEntry& e = Tree.Slot(i);
      if (e.Stamp == Tree.Date && e.Key == key) return &e;
    }
    return nullptr;
  }

  // Current entries: counts in range, no key twice, none left half-written.
  void CheckTable() {
    std::unordered_map<uint64_t, int> keys;
    for (int i = 0; i < Tree.GetSize(); ++i) {
      const CHashEntry& e = Tree.Slot(i);
      const int stamp = e.Stamp;
      if (stamp > Tree.Date) Fault("slot ", i, " still reserved");
      if (stamp != Tree.Date) continue;
      const int games = e.Games, value = e.ValueSum;
      if (games < 0 || value > games || value < -games)
        Fault("slot ", i, ": ValueSum ", value, " with Games ", games);
      if (++keys[e.Key] == 2) Fault("key ", e.Key, " in two current slots");
      const CMCNode* pin = e.Pin;
      if (CMCTree::IsNode(pin) && pin->Entry != &e) Fault("slot ", i, ": its node names another entry");
    }
  }

  // The used list holds exactly the nodes of current entries.
  void CheckPool() {
    std::set<const CMCNode*> used;
    int count = 0;
    for (const CMCNode* node = Tree.FirstUsed(); node && count <= Tree.UsedNodes(); node = node->Next) {
      ++count;
      used.insert(node);
    }
    if (count != Tree.UsedNodes()) Fault("used list length ", count, ", counted ", Tree.UsedNodes());
    std::set<const CMCNode*> pinned;
    for (int i = 0; i < Tree.GetSize(); ++i) {
      const CHashEntry& e = Tree.Slot(i);
      if (e.Stamp == Tree.Date && CMCTree::IsNode(e.Pin)) pinned.insert(e.Pin);
    }
    if (used != pinned) Fault(used.size(), " used nodes, ", pinned.size(), " nodes of current entries");
  }

  void Walk(CBoard& board, const CHashEntry& entry, int depth) {
    const CMCNode* node = CMCTree::NodeOf(entry);
    if (!node || !Visited.insert(node).second) return;
    CheckNode(board, *node, depth == 0);
    auto child = std::make_unique<CBoard>();
    for (int i = 0; i < node->ChildCount; ++i) {
      const CHashEntry* e = node->ChildEntry(i);
      if (!e) {
        Fault("node at move ", board.MoveCount, ": child ", PointText(node->Move(i)), " without entry");
        continue;
      }
      // A current node's children are current: a stale one could be
      // rewritten for another position at any time.
      if (e->Stamp != Tree.Date) Fault("node at move ", board.MoveCount, ": child ", PointText(node->Move(i)), " stale");
      if (!CMCTree::NodeOf(*e)) continue;
      *child = board;
      child->Play(node->Move(i), 0);
      if (e->Key != child->PositionKey()) {
        Fault("child ", PointText(node->Move(i)), " at depth ", depth, ": entry of another position");
        continue;
      }
      Walk(*child, *e, depth + 1);
    }
  }

  void CheckNode(const CBoard& board, const CMCNode& node, bool root) {
    const std::string at = "node at move " + std::to_string(board.MoveCount) + ": ";
    const int games = node.Entry->Games;
    const int playouts = Read(node.Playouts);
    if (node.Tree != &Tree) Fault(at, "tree pointer");
    if (node.Side != board.ToMove || node.PositionHash != board.StoneHash) Fault(at, "made for another position");
    if (playouts > games) Fault(at, "Playouts ", playouts, " beyond Games ", games);
    const int sum = Read(node.PlayoutSum);
    if (sum > playouts || sum < -playouts) Fault(at, "PlayoutSum ", sum, " of ", playouts);
    const int sampled = std::min(playouts, node.StatsLimit);
    for (int p = 0; p < P; ++p) {
      const int n = Read(node.nAMAF[p]), v = Read(node.vAMAF[p]);
      const int own = Read(node.OwnCount[p]), agree = Read(node.AgreeCount[p]);
      if (!OnBoard(p)) {
        if (n || v || own || agree) Fault(at, "statistics off the board at ", p);
        continue;
      }
      if (n < 0 || n > playouts || v > n || v < -n) Fault(at, "AMAF ", v, "/", n, " at ", PointText(p));
      if (own < 0 || own > sampled || agree < 0 || agree > sampled)
        Fault(at, "ownership ", own, ", agreement ", agree, " of ", sampled, " at ", PointText(p));
    }
    const int open = node.Open();
    if (open > node.ChildCount || open < std::min(node.ChildCount, Tree.InitialWidth))
      Fault(at, open, " open of ", node.ChildCount);
    // Priors are the pattern player's probabilities of the child moves among
    // all moves, until the ownership adjustment normalises them over the
    // children. Below the root a node may have been made on another path to
    // its position, with other previous moves: only the root is rated again.
    // The root's children are made afresh at every search, with the priors
    // unadjusted whatever its flag says. Network priors are checked by their
    // own test.
    float priors = 0;
    for (int i = 0; i < node.ChildCount; ++i) {
      if (!(node.Prior(i) >= 0)) Fault(at, "prior ", node.Prior(i));
      priors += node.Prior(i);
    }
    const bool normalised = std::fabs(priors - 1.0f) <= 1e-3f;
    if (priors > 1.0f + 1e-3f || (node.PriorsAdjusted && !root && !normalised))
      Fault(at, "priors sum to ", priors);
    if (root && !normalised && Tree.Priors == PriorSource::Gammas) {
      Rater.GetMoveStrengths(board);
      for (int i = 0; i < node.ChildCount; ++i) {
        const float want = Rater.Strengths[node.Move(i)] / Rater.TotalStrength;
        if (std::fabs(node.Prior(i) - want) > 1e-6f + 1e-4f * want)
          Fault(at, "prior of ", PointText(node.Move(i)), " is ", node.Prior(i), ", strength says ", want);
      }
    }
    CheckChildren(board, node, at);
  }

  // The children are the legal moves, once each, less symmetric images and,
  // without ko, the formally settled points and true eyes of one string.
  void CheckChildren(const CBoard& board, const CMCNode& node, const std::string& at) {
    std::set<int> children;
    for (int i = 0; i < node.ChildCount; ++i)
      if (!children.insert(node.Move(i)).second) Fault(at, "child ", PointText(node.Move(i)), " twice");
    if (!children.count(PASS)) Fault(at, "no pass");
    auto copy = std::make_unique<CBoard>();
    std::vector<int> legal;
    for (int p = P - 1; p >= 1; --p) {
      if (board.tBoard[p] != EMPTY) continue;
      *copy = board;
      if (copy->Play(p, 0)) legal.push_back(p);
    }
    std::vector<const CTransform*> symmetries;
    const uint64_t identity = HashUnder(*Transforms[0], board);
    for (int t = 1; t < 8; ++t)
      if (HashUnder(*Transforms[t], board) == identity) symmetries.push_back(Transforms[t]);
    const bool pruned = node.KoRestricted == 0;
    if (pruned && board.Kos != 0) Fault(at, "pruned with a ko");
    std::unique_ptr<CFormalTerritory> territory;
    if (pruned) {
      territory = std::make_unique<CFormalTerritory>(board);
      territory->Run();
    }
    const int own = board.ToMove + 1, enemy = 2 - board.ToMove;
    for (int p : legal) {
      bool image = false;
      for (const CTransform* t : symmetries) {
        const int q = t->Apply(p);
        if (q != p && children.count(q)) {
          image = true;
          if (children.count(p)) Fault(at, PointText(p), " and its image ", PointText(q), " both children");
        }
      }
      bool settled = false;
      if (pruned) {
        const int owner = territory->Territory[p];
        bool touchesEnemy = false, eye = true;
        int string = 0;
        for (int d : Dir4) {
          const int c = board.tBoard[p + d];
          touchesEnemy |= c == enemy;
          if (c == OFFBOARD) continue;
          if (c != own || (string && board.tString[p + d] != string)) eye = false;
          string = c == own ? board.tString[p + d] : string;
        }
        settled = owner == enemy || (owner == own && !touchesEnemy) || eye;
      }
      if (children.count(p)) {
        if (settled) Fault(at, "settled point ", PointText(p), " is a child");
      } else if (!image && !settled) {
        Fault(at, "legal move ", PointText(p), " missing");
      }
    }
    for (int m : children)
      if (m != PASS && std::find(legal.begin(), legal.end(), m) == legal.end())
        Fault(at, "child ", PointText(m), " is not legal");
  }

  CMCTree& Tree;
  CPatternPlayer Rater;
  std::vector<std::string> Faults;
  std::set<const CMCNode*> Visited;
};

}  // namespace testing
}  // namespace KR_NS
