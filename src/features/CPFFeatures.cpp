/*
 * Turns one finished CFeatureContext into feature levels, 0 meaning that the move does not show
 * the feature. Captures, self-ataris, extensions and ladder results are looked up in the context's
 * arrays, while distances, eyes and kos are worked out here from the board and the previous moves.
 * The methods keep no state, so they may run in any order. A level must stay within its feature's
 * declared count, since it indexes that feature's run of gammas.
 */
#include "features/CPFFeatures.h"

#include <algorithm>

#include "features/CFeatureContext.h"
#include "board/CMiniPatterns.h"

namespace KR_NS {

namespace {

// The four neighbours in the order N, E, S, W.
constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};
constexpr int MaxDistanceLevel = 16;

int Distance(int p, int q) { return PatternDistance(p, q); }

// Clamps to 0..16, the level count of the distance features: -1 becomes 0 and 20 becomes 16. A
// larger level would read the gammas of the next feature.
int DistanceLevel(int d) { return std::min(std::max(d, 0), MaxDistanceLevel); }

}  // namespace

int CPFPass::GetValue(const CFeatureContext& context, int move) const {
  if (move != PASS) return 0;
  return context.Board.Passes ? 2 : 1;
}

int CPFCapture::GetValue(const CFeatureContext& context, int move) const {
  return context.Capture[move];
}

int CPFBorderDist::GetValue(const CFeatureContext&, int move) const {
  // Lines from the nearer edge, 0 on the first line; the pass and frame
  // points come out negative.
  const int col = move % S, r = move / S;
  // With N = 19, column 17 gives 16 > 9, so a = 19 - 17 = 2: level 3 unless the row is nearer its
  // edge.
  const int a = col - 1 > (N - 1) / 2 ? N - col : col - 1;
  const int b = r - 1 > (N - 1) / 2 ? N - r : r - 1;
  const int d = std::min(a, b);
  return d >= 0 && d + 1 < 5 ? d + 1 : 0;
}

int CPFMinDist::GetValue(const CFeatureContext& context, int move) const {
  const int last = context.LastMove(), previous = context.PreviousOwnMove();
  if (!move || !last || !previous) return 0;
  return DistanceLevel(std::min(Distance(move, last), Distance(move, previous)));
}

int CPFPreviousDist::GetValue(const CFeatureContext& context, int move) const {
  const int last = context.LastMove();
  if (!move || !last) return 0;
  return DistanceLevel(Distance(move, last) - 1);
}

int CPFPPDist::GetValue(const CFeatureContext& context, int move) const {
  const int previous = context.PreviousOwnMove();
  if (!move || !previous) return 0;
  return DistanceLevel(Distance(move, previous));
}

int CPFEye::GetValue(const CFeatureContext& context, int move) const {
  if (!move) return 0;
  const CBoard& b = context.Board;
  const int own = context.Own(), enemy = context.Enemy();
  int all = own;
  // own is 1 or 2, a single bit, so all stays nonzero only while every neighbour's value contains
  // that bit.
  for (int d : Dir4) all &= b.tBoard[move + d];
  if (!all) return 0;
  // Enemy stones on the diagonals that are not simply capturable.
  int strongEnemies = 0;
  bool edge = false;
  for (int i = 0; i < 8; i += 2) {
    const int q = move + Dir8[i];
    const int colour = b.tBoard[q];
    if (colour == OFFBOARD) edge = true;
    if (colour == enemy && b.tLibs[b.tString[q]] > 1) ++strongEnemies;
  }
  // At the edge one strong enemy diagonal is enough to refuse the eye; elsewhere it takes two.
  if (edge && strongEnemies > 0) return 0;
  return strongEnemies < 2 ? 1 : 0;
}

int CPFKo::GetValue(const CFeatureContext& context, int move) const {
  if (!move) return 0;
  const CBoard& b = context.Board;
  if (!(kairo::ShapePropertyOf(b.tShapeCode[move]) & kairo::KoShape)) return 0;
  // The first neighbour in atari in this order decides the level; later ones are not looked at.
  for (int d : Around) {
    const int q = move + d;
    const int colour = b.tBoard[q];
    if (colour != BLACK && colour != WHITE) continue;
    const int s = b.tString[q];
    if (b.tLibs[s] != 1) continue;
    if (b.tStones[s] > 1) return 0;
    if (colour == context.Own()) return q == context.PreviousOwnMove() ? 1 : 2;
    if (q == context.LastMove()) return 3;
    return q == context.PreviousEnemyMove() ? 4 : 5;
  }
  return 0;
}

int CPFFormalTerritory::GetValue(const CFeatureContext& context, int move) const {
  return context.Territory->Territory[move] != 0 ? 1 : 0;
}

int CPFExtension::GetValue(const CFeatureContext& context, int move) const {
  const int extension = context.Board.TwoLibExtension;
  // The pass is move 0 as well, so without the test for 0 it would get level 3 whenever no
  // extension is set.
  if (extension && move == extension) return 3;
  return context.Extension[move];
}

int CPFSelfAtari::GetValue(const CFeatureContext& context, int move) const {
  const int v = context.SelfAtari[move];
  if (!v || context.Board.Kos || context.IsLadderAtari(move)) return 0;
  return v;
}

int CPFShichoAtari::GetValue(const CFeatureContext& context, int move) const {
  return context.ShichoAtari[move];
}

}  // namespace KR_NS
