// Random games with the tactical annotations and the readers checked after
// every move. KAIRO_HEAVY=1 plays many more games, the sanitizer builds an
// eighth.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "TacticsChecker.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;

bool OwnEye(const CBoard& b, int p, int c) {
  for (int d : tactics_check::Around)
    if (b.tBoard[p + d] != c && b.tBoard[p + d] != OFFBOARD) return false;
  return true;
}

// One uniformly random legal move that fills no own one-point eye, or a pass.
int RandomMove(CBoard& b, std::mt19937& rng) {
  int points[A];
  int n = 0;
  for (int p = 0; p < P; ++p)
    if (b.tBoard[p] == EMPTY && !OwnEye(b, p, b.ToMove + 1)) points[n++] = p;
  while (n > 0) {
    const int i = static_cast<int>(rng() % n);
    const int p = points[i];
    if (b.Play(p, 0) == p) return p;
    points[i] = points[--n];
  }
  b.Play(PASS, 0);
  return PASS;
}

TEST(TacticsRandomGames, AnnotationsAndReadersHoldAfterEveryMove) {
  const int games = kairo::testing::Scaled(40, 1000) * 81 / A + 1;
  struct Owner {
    History history;
    CBoard board;
  };
  auto owner = std::make_unique<Owner>();
  std::mt19937 rng(2024);
  for (int game = 0; game < games; ++game) {
    CBoard& b = owner->board;
    b.AttachHistory(&owner->history);
    int passes = 0;
    for (int move = 0; move < 3 * A && passes < 2; ++move) {
      const int p = RandomMove(b, rng);
      passes = p == PASS ? passes + 1 : 0;
      if (p == PASS) continue;
      SCOPED_TRACE(::testing::Message() << "game " << game << " move " << move << " at " << PointText(p));
      tactics_check::CheckAnnotations(b);
      tactics_check::CheckReaders(b);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
