// The descent: selection by mean, AMAF bonus, prior and exploration terms,
// the playout below the tree, and the backing-up of the result.
#include "search/MCDescend.h"

#include <cmath>
#include <cstring>

#include "search/CMCTree.h"
#include "playout/CRandomPlayer.h"
#include "search/MCWidening.h"
#include "board/Score.h"

namespace KR_NS {

namespace {

// Puts every unvisited open child before every visited one.
constexpr float UnvisitedBonus = 100000.0f;

// Plays the game out from the board's position and returns the result for
// the side that made the move into it (the opponent of t, the side to move).
int PlayOut(CRandomPlayer& policy, CBoard& board) {
  const int t = board.ToMove;
  policy.PlayToEnd(board);
  const int score = Score(board);
  const int sign = (score > 0) - (score < 0);
  return -(1 - 2 * t) * sign;
}

}  // namespace

int Descend(CMCTree& tree, CRandomPlayer& policy, int patternIndex, CBoard& board, CMCNode* parent) {
  CHashEntry* entry = tree.Lookup(board);
  if (!entry) entry = tree.FindOrCreate(board);
  // Three passes in a row end the game. Keys repeat from the second pass on
  // (the key counts passes up to 2), so going on would cycle through the same
  // entries for ever: score the position as it stands.
  if (board.Passes >= 3) {
    const int score = Score(board);
    const int v = (1 - 2 * board.ToMove) * ((score > 0) - (score < 0));
    if (entry) entry->AddResult(v);
    return v;
  }
  if (entry) {
    if (entry->Games.load(std::memory_order_relaxed) >= tree.ExpansionThreshold)
      tree.Expand(*entry, board, patternIndex);
    if (CMCNode* node = CMCTree::NodeOf(*entry)) {
      const int played = SelectAndPlay(*node, board);
      const int v = -Descend(tree, policy, patternIndex, board, node);
      entry->AddResult(v);
      UpdateStatistics(*node, board, played, v);
      return v;
    }
  }
  // Below the tree: one policy move, then either the next known position or
  // the playout from the position recorded now.
  if (parent) {
    if (board.StoneHash == parent->PositionHash)
      std::memcpy(board.Weights, parent->Weights, sizeof board.Weights);
    CRandomPlayer::FirstPlayoutMove(policy, board);
  } else {
    policy.GenerateMove(board);
  }
  int v;
  if (entry && entry->Games.load(std::memory_order_relaxed) >= 1)
    v = -Descend(tree, policy, patternIndex, board, nullptr);
  else
    v = PlayOut(policy, board);
  if (entry) entry->AddResult(v);
  return v;
}

// Not inlined: its scratch must not stay on the stack of every descent level.
[[gnu::noinline]] int SelectAndPlay(CMCNode& node, CBoard& board) {
  Widen(node, board);
  SelectionScratch scratch;
  Score(node, scratch);
  const int* weight = board.Weights[board.ToMove].tPointWeight;
  // A move refused once stays out even if its weight were not cleared.
  bool refused[M] = {};
  for (;;) {
    auto eligible = [&](int i, int m) { return !refused[i] && (m == PASS || weight[m] != 0); };
    int first = -1;
    for (int i = 0; i < scratch.k && first < 0; ++i)
      if (eligible(i, scratch.m[i])) first = i;
    for (int i = scratch.k; i < node.ChildCount && first < 0; ++i)
      if (eligible(i, node.Move(i))) first = i;
    if (first < 0) return board.Play(PASS, 0);
    int best = first;
    for (int i = scratch.k - 1; i >= 0; --i)
      if (eligible(i, scratch.m[i]) && (best >= scratch.k || scratch.s[i] > scratch.s[best])) best = i;
    const int move = best < scratch.k ? scratch.m[best] : node.Move(best);
    if (const int played = board.Play(move, 0)) return played;
    refused[best] = true;
  }
}

void Score(const CMCNode& node, SelectionScratch& scratch) {
  const CMCTree& tree = *node.Tree;
  const int k = node.Open();
  scratch.k = k;
  scratch.np = node.Entry->Games.load(std::memory_order_relaxed);
  scratch.Vp = node.Entry->ValueSum.load(std::memory_order_relaxed);
  const float F = static_cast<float>(scratch.np + 1);
  const float mean = static_cast<float>(scratch.Vp) / F;
  // Games and ValueSum are read apart while other threads add to them: keep
  // the deviation real.
  const float variance = 1.0f - mean * mean;
  const float sigma = variance > 0.0f ? std::sqrt(variance) : 0.0f;
  const float K = tree.PriorWeight * std::pow(F, tree.PriorExponent) + tree.PriorOffset;
  const float rootF = std::sqrt(F);
  for (int i = k - 1; i >= 0; --i) {
    const int m = node.Move(i);
    const CHashEntry* child = node.ChildEntry(i);
    const float prior = node.Prior(i);
    scratch.m[i] = m;
    if (!child) {
      scratch.n[i] = scratch.V[i] = 0;
      scratch.q[i] = scratch.s[i] = 0.0f;
      continue;
    }
    const int n = child->Games.load(std::memory_order_relaxed);
    const int V = child->ValueSum.load(std::memory_order_relaxed);
    scratch.n[i] = n;
    scratch.V[i] = V;
    if (n == 0) {
      scratch.q[i] = K * prior;
      scratch.s[i] = K * prior + UnvisitedBonus;
      continue;
    }
    const float fn = static_cast<float>(n);
    const float q = -static_cast<float>(V) / fn;
    float bonus = 0.0f;
    if (const int na = Read(node.nAMAF[m])) {
      const float fa = static_cast<float>(na);
      const float d = static_cast<float>(Read(node.vAMAF[m])) / fa - mean - std::sqrt(1.0f / fa + 1.0f / F);
      if (d >= 0.0f) bonus = tree.AMAFBonusWeight * d / fn;
    }
    scratch.q[i] = q;
    scratch.s[i] = q + bonus + sigma * (K * prior / fn + tree.ExplorationWeight * std::sqrt(rootF / fn));
  }
}

void UpdateStatistics(CMCNode& node, const CBoard& board, int played, int v) {
  // The points the playout credits are found before the lock is taken, from
  // the thread's own board and the node's fixed shapes: the threads that
  // pass through the same node wait only for one another's additions.
  const int side = node.Side;
  const int* first = board.tFirstCode[side];
  int credited[A];
  int n = 0;
  for (int r = 1; r <= N; ++r) {
    for (int p = r * S + 1; p <= r * S + N; ++p) {
      if (p != played && first[p] == node.Shapes[p]) credited[n++] = p;
    }
  }
  kairo::CSpinGuard guard(node.StatsLock);
  Add(node.Playouts, 1);
  Add(node.PlayoutSum, v);
  for (int i = 0; i < n; ++i) {
    Add(node.nAMAF[credited[i]], 1);
    Add(node.vAMAF[credited[i]], v);
  }
  if (CRootStats* stats = node.Tree->RootStats.load(std::memory_order_relaxed))
    if (stats->Node() == &node) stats->Add(board, played);
  if (Read(node.Playouts) > node.StatsLimit) return;
  const int own = side + 1;
  const int enemy = 2 - side;
  for (int r = 1; r <= N; ++r) {
    for (int p = r * S + 1; p <= r * S + N; ++p) {
      const int owner = Owner(board, p);
      if (owner == own) {
        Add(node.OwnCount[p], 1);
        if (v > 0) Add(node.AgreeCount[p], 1);
      } else if (v < 0 && owner == enemy) {
        Add(node.AgreeCount[p], 1);
      }
    }
  }
}

void SortChildren(CMCNode& node, SelectionScratch& scratch, int first, int last) {
  kairo::CSpinGuard guard(node.WideningLock);
  const int end = scratch.k;
  for (int i = first; i < last && i < end; ++i) {
    int best = i;
    for (int j = i + 1; j < end; ++j)
      if (scratch.q[j] > scratch.q[best] || (scratch.q[j] == scratch.q[best] && node.Move(j) == PASS))
        best = j;
    if (best == i) continue;
    node.SwapChildren(i, best);
    std::swap(scratch.m[i], scratch.m[best]);
    std::swap(scratch.n[i], scratch.n[best]);
    std::swap(scratch.V[i], scratch.V[best]);
    std::swap(scratch.q[i], scratch.q[best]);
    std::swap(scratch.s[i], scratch.s[best]);
  }
}

}  // namespace KR_NS
