// Temporary stand-in for the descent until the tree's own lands: selection
// by the score formula without widening, AMAF or multipliers.
#include <cmath>

#include "CMCTree.h"
#include "CRandomPlayer.h"
#include "MCDescend.h"
#include "MCWidening.h"
#include "Score.h"

namespace KR_NS {

void Score(const CMCNode& node, SelectionScratch& sc) {
  const CMCTree& t = *node.Tree;
  sc.k = node.Open();
  sc.np = node.Entry->Games.load();
  sc.Vp = node.Entry->ValueSum.load();
  const float F = sc.np + 1.0f, mean = sc.Vp / F;
  // Spread of results around the mean, wide for an even position and narrow for a decided one.
  // With 3 games summing to 2, F is 4, mean 0.5 and sigma about 0.87. The clamp keeps rounding
  // from giving a negative root.
  const float sigma = std::sqrt(std::max(0.0f, 1 - mean * mean));
  const float K = t.PriorWeight * std::pow(F, t.PriorExponent) + t.PriorOffset;
  for (int i = sc.k - 1; i >= 0; --i) {
    const CHashEntry* e = node.ChildEntry(i);
    const float prior = node.Prior(i);
    if (!e) {
      sc.n[i] = sc.V[i] = 0;
      sc.q[i] = sc.s[i] = 0;
      continue;
    }
    sc.n[i] = e->Games.load();
    sc.V[i] = e->ValueSum.load();
    if (sc.n[i] == 0) {
      sc.q[i] = K * prior;
      // The large bonus puts an entry without games ahead of children already tried, with the
      // prior deciding among several such entries.
      sc.s[i] = K * prior + 100000;
      continue;
    }
    // An entry's sum is seen from the side to move there, the opponent of the side choosing here,
    // hence the minus sign.
    sc.q[i] = -static_cast<float>(sc.V[i]) / sc.n[i];
    sc.s[i] = sc.q[i] + sigma * (K * prior / sc.n[i] + t.ExplorationWeight * std::sqrt(std::sqrt(F) / sc.n[i]));
  }
}

void SortChildren(CMCNode& node, SelectionScratch& sc, int first, int last) {
  // A partial selection sort: only positions first to last - 1 are settled, by falling q, with the
  // pass winning ties.
  for (int i = first; i < last; ++i) {
    int best = i;
    for (int j = i + 1; j < sc.k; ++j)
      if (sc.q[j] > sc.q[best] || (sc.q[j] == sc.q[best] && node.Move(j) == PASS)) best = j;
    if (best == i) continue;
    node.SwapChildren(i, best);
    // The scratch arrays run parallel to the children and must be swapped with them.
    std::swap(sc.n[i], sc.n[best]);
    std::swap(sc.V[i], sc.V[best]);
    std::swap(sc.q[i], sc.q[best]);
    std::swap(sc.s[i], sc.s[best]);
  }
}

void UpdateMultipliers(CMCTree&, CMCNode&) {}

int SelectAndPlay(CMCNode& node, CBoard& board) {
  SelectionScratch sc;
  Score(node, sc);
  for (;;) {
    int j0 = -1;
    auto eligible = [&](int i) {
      const int m = node.Move(i);
      return m == PASS || board.Weights[board.ToMove].tPointWeight[m] != 0;
    };
    for (int i = 0; i < node.ChildCount; ++i)
      if (eligible(i)) { j0 = i; break; }
    // The first eligible child is the fallback and may lie beyond the sc.k scored ones; an
    // eligible scored child then replaces it.
    int best = j0;
    for (int i = sc.k - 1; i >= 0; --i)
      if (eligible(i) && (best < 0 || best >= sc.k || sc.s[i] > sc.s[best])) best = i;
    if (best < 0) return board.Play(PASS, 0);
    const int r = board.Play(node.Move(best), 0);
    // A zero result means the move was refused, and the choice is made again.
    if (r) return r;
  }
}

int Descend(CMCTree& tree, CRandomPlayer& policy, int patternIndex, CBoard& board, CMCNode* parent) {
  CHashEntry* entry = tree.Lookup(board);
  if (!entry) entry = tree.FindOrCreate(board);
  // Three passes in a row end the game: keys repeat from the second pass on,
  // so the descent must stop here or it would cycle.
  const bool over = board.Passes >= 3;
  if (entry && !over) {
    if (entry->Games.load() >= tree.ExpansionThreshold) tree.Expand(*entry, board, patternIndex);
    if (CMCNode* node = CMCTree::NodeOf(*entry)) {
      SelectAndPlay(*node, board);
      // The sides alternate, so the deeper result changes sign at each level on the way back.
      const int v = -Descend(tree, policy, patternIndex, board, node);
      entry->AddResult(v);
      return v;
    }
  }
  if (over)
    ;
  else if (parent)
    CRandomPlayer::FirstPlayoutMove(policy, board);
  else
    policy.GenerateMove(board);
  int v;
  // An entry without results ends the descent in a playout, while one that has some passes on to
  // the next position. Passes is read again because the move just made may have been the third
  // pass.
  if (entry && entry->Games.load() >= 1 && board.Passes < 3) {
    v = -Descend(tree, policy, patternIndex, board, nullptr);
  } else {
    // Results are seen from the side that moved last (none was played when
    // the game was already over).
    const int t = over ? 1 - board.ToMove : board.ToMove;
    policy.PlayToEnd(board);
    const int score = Score(board);
    const int sign = (score > 0) - (score < 0);
    // If Black moved from this position, t is 1 and the factor -(1 - 2) is 1, so a Black win gives
    // 1 and a loss -1; a score of 0 gives 0.
    v = -(1 - 2 * t) * sign;
  }
  if (entry) entry->AddResult(v);
  return v;
}

}  // namespace KR_NS
