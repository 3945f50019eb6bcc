// Node initialisation and child generation.
#include "search/CMCNode.h"

#include <algorithm>
#include <cstring>

#include "playout/CFormalTerritory.h"
#include "search/CMCTree.h"
#include "features/CPatternPlayer.h"
#include "network/CPolicyNet.h"
#include "board/CTransform.h"
#include "tactics/LadderRead.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

// A ladder-capturable string's attack point gets at least this playout weight.
constexpr int LadderAttackWeight = 5000;

}  // namespace

void CMCNode::Initialise(CHashEntry& entry, CBoard& board, CMCTree& tree, CPatternPlayer& player) {
  StatsLimit = DefaultStatsLimit;
  Side = board.ToMove;
  std::memcpy(Shapes, board.tShapeCode, sizeof Shapes);
  Playouts.store(0, std::memory_order_relaxed);
  PlayoutSum.store(0, std::memory_order_relaxed);
  for (int p = 0; p < P; ++p) {
    nAMAF[p].store(0, std::memory_order_relaxed);
    vAMAF[p].store(0, std::memory_order_relaxed);
    OwnCount[p].store(0, std::memory_order_relaxed);
    AgreeCount[p].store(0, std::memory_order_relaxed);
  }
  StatsLock.Reset();
  PriorsAdjusted = 0;
  std::memcpy(Weights, board.Weights, sizeof Weights);
  PositionHash = board.StoneHash;
  BoostLadderWeights(board);
  Entry = &entry;
  Tree = &tree;
  UrgencyCountdown = 0;
  Mark = 0;
  WideningLock.Reset();
  GenerateChildren(board, player);
}

// Every two-liberty string that a ladder captures: its attack point is worth
// playing for the opponent in playouts that start here.
void CMCNode::BoostLadderWeights(CBoard& board) {
  int strings[A];
  int count = 0;
  board.NewMark();
  for (int p = P - 1; p >= 0; --p) {
    const int c = board.tBoard[p];
    if (c != BLACK && c != WHITE) continue;
    const int s = board.tString[p];
    if (board.IsMarked(s)) continue;
    board.SetMark(s);
    strings[count++] = p;
  }
  // The readers below start visit generations of their own.
  for (int i = count - 1; i >= 0; --i) {
    const int p = strings[i];
    if (board.tLibs[board.tString[p]] != 2) continue;
    int shared = 1;
    if (IsDeadShape(GroupCode(board, p, shared))) continue;
    LadderRead read;
    ReadLadder(read, board, p);
    if (read.Result != LadderCaptured && read.Result != LadderDeadShape) continue;
    const int attack = read.tMove[1];
    WeightBlock& block = Weights[2 - board.tBoard[p]];
    const int w = block.tPointWeight[attack];
    if (w <= 0 || w >= LadderAttackWeight) continue;
    block.tPointWeight[attack] = LadderAttackWeight;
    block.WeightTotal += LadderAttackWeight - w;
    block.tRowWeight[row(attack)] += LadderAttackWeight - w;
  }
}

void CMCNode::GenerateChildren(const CBoard& board, CPatternPlayer& player) {
  ChildCount = 0;
  KoRestricted = board.Kos;
  AppendChildren(board);
  RemoveSymmetricChildren(board);
  // The strengths come with the formal territory that pruning needs.
  player.GetMoveStrengths(board);
  if (KoRestricted == 0) PruneSettledPoints(board, player);
  const float total = player.TotalStrength;
  for (int i = 0; i < ChildCount; ++i) SetPrior(i, player.Strengths[Move(i)] / total);
  if (Tree->Priors != PriorSource::Gammas) ApplyNetworkPriors(board, player);
  OrderChildren();
  OpenCount.store(std::min(ChildCount, Tree->InitialWidth), std::memory_order_relaxed);
  WideningStep = Tree->WideningStart;
  NextWidening.store(Tree->WideningStart, std::memory_order_relaxed);
}

void CMCNode::AppendChildren(const CBoard& board) {
  CBoard copy;
  auto append = [&](int move) {
    // Most moves capture nothing and cannot be refused: their key comes from
    // the board as it is. The others are played on a copy.
    uint64_t key;
    if (!board.KeyAfterQuietMove(move, key)) {
      copy = board;
      if (!copy.Play(move, 0)) {
        if (copy.Kos != 0) KoRestricted = 1;
        return;
      }
      key = copy.PositionKey();
    }
    CHashEntry* child = Tree->Lookup(key);
    if (!child) child = Tree->FindOrCreate(key);
    Moves[ChildCount].store(move, std::memory_order_relaxed);
    Entries[ChildCount].store(child, std::memory_order_relaxed);
    Priors[ChildCount].store(0.0f, std::memory_order_relaxed);
    ++ChildCount;
  };
  for (int p = P - 1; p >= 1; --p)
    if (board.tBoard[p] == EMPTY) append(p);
  append(PASS);
}

// For every symmetry that leaves the position unchanged, keeps the first
// child of each pair of images.
void CMCNode::RemoveSymmetricChildren(const CBoard& board) {
  const uint64_t identity = HashUnder(*Transforms[0], board);
  for (int t = 7; t >= 1; --t) {
    const CTransform& transform = *Transforms[t];
    if (HashUnder(transform, board) != identity) continue;
    int childOf[P];
    std::fill(childOf, childOf + P, -1);
    for (int i = 0; i < ChildCount; ++i) childOf[Move(i)] = i;
    bool marked[M] = {};
    for (int i = 0; i < ChildCount; ++i) {
      if (marked[i]) continue;
      const int m = Move(i);
      const int image = transform.Apply(m);
      if (image == m || image < 0 || image >= P) continue;
      if (childOf[image] >= 0) marked[childOf[image]] = true;
    }
    for (int i = ChildCount - 1; i >= 0; --i)
      if (marked[i]) RemoveChild(i);
  }
}

// Points that formal territory has settled, and true eyes of one string.
void CMCNode::PruneSettledPoints(const CBoard& board, CPatternPlayer& player) {
  const int* territory = player.Territory().Territory;
  const int own = ColourOfSide(board.ToMove);
  const int enemy = Opponent(own);
  const int* b = board.tBoard;
  for (int i = ChildCount - 1; i >= 0; --i) {
    const int m = Move(i);
    if (m == PASS) continue;
    if (territory[m] == enemy) {
      RemoveChild(i);
    } else if (territory[m] == own) {
      bool touchesEnemy = false;
      for (int d : Dir4) touchesEnemy |= b[m + d] == enemy;
      if (!touchesEnemy) RemoveChild(i);
    }
  }
  for (int i = ChildCount - 1; i >= 0; --i) {
    const int m = Move(i);
    if (m == PASS || b[m] != EMPTY) continue;
    int string = 0;
    bool eye = true;
    for (int d : Dir4) {
      const int q = m + d;
      if (b[q] == OFFBOARD) continue;
      if (b[q] != own || (string != 0 && board.tString[q] != string)) {
        eye = false;
        break;
      }
      string = board.tString[q];
    }
    if (eye) RemoveChild(i);
  }
}

// The network's probabilities over the stone moves among the children,
// scaled to the prior mass the gammas gave those children, replace (Network)
// or mix with (Mixed) the gamma priors; the pass keeps its gamma prior.
void CMCNode::ApplyNetworkPriors(const CBoard& board, CPatternPlayer& player) {
  CPolicyNet* net = Tree->PolicyNetFor(player);
  if (!net) return;
  float logits[P];
  net->Evaluate(board, logits);
  int moves[M], child[M];
  float probability[M];
  int count = 0;
  float mass = 0;
  for (int i = 0; i < ChildCount; ++i) {
    if (Move(i) == PASS) continue;
    moves[count] = Move(i);
    child[count++] = i;
    mass += Prior(i);
  }
  CPolicyNet::Softmax(logits, moves, count, probability);
  const float share = Tree->Priors == PriorSource::Network ? 1.0f : Tree->NetworkShare;
  for (int k = 0; k < count; ++k) {
    const int i = child[k];
    SetPrior(i, (1.0f - share) * Prior(i) + share * mass * probability[k]);
  }
}

void CMCNode::RemoveChild(int i) {
  const int last = --ChildCount;
  Moves[i].store(Move(last), std::memory_order_relaxed);
  Entries[i].store(ChildEntry(last), std::memory_order_relaxed);
  Priors[i].store(Prior(last), std::memory_order_relaxed);
}

// Selection sort of all children by prior x multiplier, largest first; the
// pass wins ties.
void CMCNode::OrderChildren() {
  float key[M];
  for (int i = 0; i < ChildCount; ++i) key[i] = SortKey(i);
  for (int i = 0; i + 1 < ChildCount; ++i) {
    int best = i;
    for (int j = i + 1; j < ChildCount; ++j)
      if (key[j] > key[best] || (key[j] == key[best] && Move(j) == PASS)) best = j;
    if (best != i) {
      std::swap(key[i], key[best]);
      SwapChildren(i, best);
    }
  }
}

void CMCNode::SwapChildren(int i, int j) {
  const int m = Move(i);
  CHashEntry* e = ChildEntry(i);
  const float prior = Prior(i);
  Moves[i].store(Move(j), std::memory_order_relaxed);
  Entries[i].store(ChildEntry(j), std::memory_order_relaxed);
  Priors[i].store(Prior(j), std::memory_order_relaxed);
  Moves[j].store(m, std::memory_order_relaxed);
  Entries[j].store(e, std::memory_order_relaxed);
  Priors[j].store(prior, std::memory_order_relaxed);
}

float CMCNode::SortKey(int i) const {
  const int m = Move(i);
  return Prior(i) * Tree->PriorMultipliers[Side * P + m];
}

}  // namespace KR_NS
