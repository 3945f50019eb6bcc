// Progressive widening, AMAF urgency with its tactical redirect, the
// ownership adjustment of the priors and the prior multipliers.
#include "search/MCWidening.h"

#include <atomic>
#include <cmath>

#include "search/CMCTree.h"
#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

// Visit marks of the multiplier update, shared by every tree of this build so
// that a node moved between trees can never carry a current mark.
std::atomic<int32_t> MultiplierVisit{0};

// Multiplies the priors by the ownership factors and normalises them.
void AdjustPriors(CMCNode& node) {
  float sum = 0.0f;
  for (int i = node.ChildCount - 1; i >= 0; --i) {
    const float prior = node.Prior(i) * OwnershipFactor(node, node.Move(i));
    node.SetPrior(i, prior);
    sum += prior;
  }
  for (int i = node.ChildCount - 1; i >= 0; --i) node.SetPrior(i, node.Prior(i) / sum);
  node.PriorsAdjusted = 1;
}

// An unopened child whose AMAF value stands out, redirected by tactics; -1
// when none passes the threshold.
int UrgentChild(const CMCNode& node, const CBoard& board) {
  const int open = node.Open();
  float best = node.Tree->UrgencyThreshold;
  int target = -1;
  for (int j = node.ChildCount - 1; j >= open; --j) {
    const float u = Urgency(node, node.Move(j));
    if (u <= best) continue;
    const int r = Redirect(node, board, j);
    // The bar rises only when the redirect yields a child, so an urgent move without one does not
    // hide a weaker move that has one.
    if (r >= 0) {
      target = r;
      best = u;
    }
  }
  return target;
}

// The unopened child with the largest sort key; the pass wins ties.
int NextByPrior(const CMCNode& node) {
  const int open = node.Open();
  int best = open;
  float bestKey = node.SortKey(open);
  for (int j = open + 1; j < node.ChildCount; ++j) {
    const float key = node.SortKey(j);
    if (key > bestKey || (key == bestKey && node.Move(j) == PASS)) {
      best = j;
      bestKey = key;
    }
  }
  return best;
}

}  // namespace

void Widen(CMCNode& node, const CBoard& board) {
  auto due = [&node] {
    return node.Entry->Games.load(std::memory_order_relaxed) >=
               node.NextWidening.load(std::memory_order_relaxed) &&
           node.Open() < node.ChildCount;
  };
  if (!due()) return;
  kairo::CSpinGuard guard(node.WideningLock);
  // Another thread may have widened the node while this one waited for the lock.
  if (!due()) return;
  const CMCTree& tree = *node.Tree;
  const int open = node.Open();
  int next = -1;
  // With UrgencySpacing 3, an urgent opening sets the countdown to 2: two widenings go by prior
  // and the third searches again. A search that finds nothing leaves it negative, so the next
  // widening searches too.
  if (--node.UrgencyCountdown < 0) {
    next = UrgentChild(node, board);
    if (next >= 0) node.UrgencyCountdown = tree.UrgencySpacing - 1;
  }
  if (next < 0) {
    // OwnershipFactor divides by StatsLimit, so the priors wait until that many playouts are
    // counted.
    if (!node.PriorsAdjusted && Read(node.Playouts) >= node.StatsLimit) AdjustPriors(node);
    next = NextByPrior(node);
  }
  // Open children fill the front of the arrays, so the swap must come before the count is
  // published, or a reader could take the wrong child as open.
  node.SwapChildren(next, open);
  node.OpenCount.store(open + 1, std::memory_order_release);
  // The step is cut to a whole number: 10 with a growth of 1.25 becomes 12. It is added to the
  // previous due point, not to the current Games.
  node.WideningStep = static_cast<int>(tree.WideningGrowth * static_cast<float>(node.WideningStep));
  node.NextWidening.store(node.NextWidening.load(std::memory_order_relaxed) + node.WideningStep,
                          std::memory_order_relaxed);
}

// The squared lead of the AMAF mean is weighed by both sample sizes. Means of 0.6 over 100 samples
// and 0.2 over 400 playouts give 0.16 / (0.01 + 0.0025) = 12.8; missing samples or no lead give 0.
float Urgency(const CMCNode& node, int move) {
  const int na = Read(node.nAMAF[move]);
  const int playouts = Read(node.Playouts);
  if (na == 0 || playouts == 0) return 0.0f;
  const float fa = static_cast<float>(na);
  const float d = static_cast<float>(Read(node.vAMAF[move])) / fa -
                  static_cast<float>(Read(node.PlayoutSum)) / static_cast<float>(playouts);
  if (d < 0.0f) return 0.0f;
  return d * d / (1.0f / fa + 1.0f / static_cast<float>(playouts));
}

int Redirect(const CMCNode& node, const CBoard& board, int j) {
  const int m = node.Move(j);
  if (m == PASS) return j >= node.Open() ? j : -1;
  CBoard copy = board;
  if (copy.PlayStone(m, 0) != m) return -1;
  const int s = copy.tString[m];
  const int libs = copy.tLibs[s];
  int target = m;
  if (libs <= 2) {
    const int own = ColourOfSide(board.ToMove);
    const int enemy = Opponent(own);
    int ownStrings = 0, enemyStrings = 0, enemyAtaris = 0;
    bool ownAtari = false;
    int seen[4];
    int seenCount = 0;
    for (int d : Dir4) {
      const int q = m + d;
      // Neighbours are read from the board before the move, where strings the move would capture
      // still stand.
      const int c = board.tBoard[q];
      if (c != own && c != enemy) continue;
      const int t = board.tString[q];
      bool again = false;
      for (int i = 0; i < seenCount; ++i) again |= seen[i] == t;
      if (again) continue;
      seen[seenCount++] = t;
      if (c == own) {
        ++ownStrings;
        ownAtari |= board.tLibs[t] == 1;
      } else {
        ++enemyStrings;
        enemyAtaris += board.tLibs[t] == 1;
      }
    }
    if (enemyAtaris == 0 && libs == 1) {
      // A self-atari that captures nothing: open what it was aiming at.
      const int lib = copy.tAtariLib[s];
      // A stone with no string of its own beside it moves on to its last liberty only for a
      // follow-up shape against a single enemy string; otherwise the move itself stays the target.
      if (ownStrings == 0) {
        if (enemyStrings == 1 && (kairo::ShapePropertyOf(copy.tShapeCode[m]) & kairo::FollowUpShape))
          target = lib;
      } else {
        // GroupCode clears shared when a bordering enemy string has more than one liberty or a
        // different last one. A dead shape that passes either test is kept as a sacrifice; any
        // other self-atari becomes a move at the liberty, if that can be played.
        int shared = 1;
        const bool dead = IsDeadShape(GroupCode(copy, m, shared));
        const bool sacrifice = dead && (shared || SelfAtariException(copy, m, ownAtari));
        if (!sacrifice) {
          CBoard extension = board;
          if (!extension.PlayStone(lib, NoSelfAtariNakade)) return -1;
          target = lib;
        }
      }
    }
  }
  // The target may differ from child j, and may be open already or not a child at all; both cases
  // give -1.
  for (int i = node.ChildCount - 1; i >= 0; --i)
    if (node.Move(i) == target) return i >= node.Open() ? i : -1;
  return -1;
}

float OwnershipFactor(const CMCNode& node, int move) {
  const int T = node.StatsLimit;
  const int T1 = T + 1;
  const int h = T1 / 2;
  const int o = Read(node.OwnCount[move]);
  // With results of +1 and -1 this is the number of wins: 100 playouts with a sum of 20 give 60.
  const int w = (Read(node.Playouts) + Read(node.PlayoutSum)) >> 1;
  const int a = Read(node.AgreeCount[move]);
  // The exponent peaks near even ownership and falls towards both ends. With T = 63, o = 32 gives
  // 1.5, capped to 0.4, while o = 0 gives -3. StatsLimit must be at least 1, or h is zero.
  float f = 1.0f + static_cast<float>(o) / static_cast<float>(T1) -
            4.0f * static_cast<float>((o - h) * (o - h)) / static_cast<float>(h * h);
  if (f > 0.4f) f = 0.4f;
  // Agreement beyond what independent ownership and winning would give: T = 100, o = w = 50 and a
  // = 80 yield 0.3, so g is 1.95.
  float crit = static_cast<float>(a * T - (T - o) * (T - w) - o * w) / static_cast<float>(T * T);
  if (crit < 0.0f) crit = 0.0f;
  float g = 0.75f + 4.0f * crit;
  if (g > 2.5f) g = 2.5f;
  return std::exp(f) * g;
}

void UpdateMultipliers(CMCTree& tree, CMCNode& root) {
  std::vector<CMCNode*>& list = tree.MultiplierNodes;
  const int32_t visit = MultiplierVisit.fetch_add(1, std::memory_order_relaxed) + 1;
  list.clear();
  list.push_back(&root);
  root.Mark = visit;
  // The list is also the breadth-first queue and grows inside the loop, hence the index instead of
  // iterators. The marks keep a node reached by several paths from being listed twice.
  for (size_t i = 0; i < list.size(); ++i) {
    const CMCNode& node = *list[i];
    for (int j = 0, open = node.Open(); j < open; ++j) {
      CHashEntry* child = node.ChildEntry(j);
      if (!child) continue;
      CMCNode* next = CMCTree::NodeOf(*child);
      if (!next || child->Games.load(std::memory_order_relaxed) <= 200 || next->Mark >= visit) continue;
      next->Mark = visit;
      child->Stamp.store(tree.Date, std::memory_order_relaxed);
      list.push_back(next);
    }
  }
  float* gamma = tree.PriorMultipliers;
  float wins[2 * P];
  float denominators[2 * P];
  for (int x = 0; x < 2 * P; ++x) {
    wins[x] = 1.0f;
    // Acts as one win and one loss against a strength of 1, pulling multipliers with little data
    // towards 1: without other data, 3 becomes 1 / (2 / 4) = 2.
    denominators[x] = 2.0f / (gamma[x] + 1.0f);
  }
  for (size_t i = list.size(); i-- > 0;) {
    const CMCNode& node = *list[i];
    const int base = node.Side * P;
    const int open = node.Open();
    float strength = 0.0f;
    for (int j = 0; j < open; ++j) strength += gamma[base + node.Move(j)] * node.Prior(j);
    int winner = PASS;
    int most = 0;
    for (int j = open - 1; j >= 0; --j) {
      const CHashEntry* child = node.ChildEntry(j);
      if (!child) continue;
      const int games = child->Games.load(std::memory_order_relaxed);
      if (games > most) {
        most = games;
        winner = node.Move(j);
      }
    }
    // The old multipliers serve every node, as gamma changes only after this loop. Two children
    // with priors 0.5 and 0.25 and multipliers 1 add 0.67 and 0.33; if the first wins, they become
    // 1.2 and 0.75.
    for (int j = 0; j < open; ++j) denominators[base + node.Move(j)] += node.Prior(j) / strength;
    wins[base + winner] += 1.0f;
  }
  for (int x = 0; x < 2 * P; ++x) gamma[x] = wins[x] / denominators[x];
}

}  // namespace KR_NS
