/*
 * Rates each empty point by multiplying the gammas of its features, then draws a move with
 * probability proportional to its strength. GenerateMove refills Strengths first and zeroes the
 * entries of refused moves as it goes.
 */
#include "features/CPatternPlayer.h"

#include "board/CBoard.h"
#include "features/CFeatureContext.h"

namespace KR_NS {

CPatternPlayer::CPatternPlayer()
    : Random(0),
      FeatureSet(&StandardFeatureSet()),
      Strengths(),
      TotalStrength(0),
      Storage(new CFeatureStorage) {}

CPatternPlayer::~CPatternPlayer() = default;

const CFormalTerritory& CPatternPlayer::Territory() const { return Storage->Territory; }

void CPatternPlayer::Seed(int seed) { Random.Seed(static_cast<uint32_t>(seed)); }

void CPatternPlayer::GetMoveStrengths(const CBoard& board) {
  const CFeatureContext context(board, *Storage);
  const CFeatureSet& set = *FeatureSet;
  const int features = static_cast<int>(set.Features.size());
  float total = 0;
  for (int p = P - 1; p >= 0; --p) {
    if (board.tBoard[p] != EMPTY) {
      Strengths[p] = 0;
      continue;
    }
    float s = 1.0f;
    for (int f = features - 1; f >= 0; --f) {
      const int v = set.Features[f]->GetValue(context, p);
      if (v) s *= set.Gammas[set.FirstGamma[f] + v - 1];
    }
    Strengths[p] = s;
    total += s;
  }
  // Gammas[0] is level 1 of Pass because that feature is added first. The loop also writes entry
  // 0, so this must come after it.
  Strengths[PASS] = set.Gammas[0];
  TotalStrength = set.Gammas[0] + total;
}

int CPatternPlayer::GenerateMove(CBoard& board) {
  GetMoveStrengths(board);
  for (;;) {
    // Summed anew each round, since refused moves have dropped to 0.
    float total = 0;
    for (int p = P - 1; p >= 0; --p) total += Strengths[p];
    float r = Random.Uniform() * total;
    int chosen = PASS;
    for (int p = P - 1; p >= 0; --p) {
      if (Strengths[p] > 0) {
        // Kept even if rounding leaves r at 0 or above to the end, so the last positive entry is
        // then played.
        chosen = p;
        r -= Strengths[p];
        if (r < 0) break;
      }
    }
    if (board.Play(chosen, 0)) return chosen;
    Strengths[chosen] = 0;
  }
}

}  // namespace KR_NS
