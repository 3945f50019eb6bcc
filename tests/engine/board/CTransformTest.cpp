// The eight board symmetries and the hashes built on them.
#include <gtest/gtest.h>

#include <set>

#include "BoardFixture.h"
#include "board/CTransform.h"
#include "board/Zobrist.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;

const CTransform& T(int i) { return *Transforms[i]; }

TEST(CTransform, MappingsArePermutationsWithTheirInverses) {
  const int inverse[8] = {0, 2, 1, 3, 4, 5, 6, 7};  // the turns undo each other, the rest themselves
  for (int i = 0; i < 8; ++i) {
    std::set<int> images;
    for (int p = 0; p < P; ++p) {
      const int q = T(i).Apply(p);
      ASSERT_GE(q, 0);
      ASSERT_LT(q, P);
      ASSERT_EQ(OnBoard(q), OnBoard(p)) << i << " " << p;
      ASSERT_EQ(T(inverse[i]).Apply(q), p) << i << " " << p;
      images.insert(q);
    }
    EXPECT_EQ(images.size(), static_cast<size_t>(P));
    const int pass = T(i).Apply(PASS);
    EXPECT_TRUE(pass == 0 || pass == S - 1 || pass == S * (S - 1) || pass == S * S - 1) << i;
  }
  // Transforms in their fixed order; the images of the corner A1 and of C2.
  const char* a1[8] = {"A1", "A9", "J1", "A1", "J9", "J9", "A9", "J1"};
  for (int i = 0; i < 8; ++i) {
    const int corner = T(i).Apply(Point(1, 1));
    EXPECT_TRUE(corner == Point(1, 1) || corner == Point(1, N) || corner == Point(N, 1) ||
                corner == Point(N, N));
    if (N == 9) {
      EXPECT_EQ(PointText(corner), a1[i]) << i;
    }
  }
  EXPECT_EQ(T(1).Apply(Point(3, 2)), Point(2, N - 2));  // quarter turn: C2 -> B7 on 9x9
  EXPECT_EQ(T(3).Apply(Point(3, 2)), Point(2, 3));      // diagonal reflection: C2 -> B3
}

TEST(CTransform, HashesOfSymmetricPositions) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  const uint64_t empty = SideKeys[0] ^ KoKeys[0] ^ PassKeys[0];
  for (int i = 0; i < 8; ++i) EXPECT_EQ(HashUnder(T(i), b), empty);
  const uint64_t corner33 = CanonicalMoveKey(b, Point(3, 3));
  EXPECT_EQ(CanonicalMoveKey(b, Point(N - 2, 3)), corner33);
  EXPECT_EQ(CanonicalMoveKey(b, Point(3, N - 2)), corner33);
  EXPECT_EQ(CanonicalMoveKey(b, Point(N - 2, N - 2)), corner33);
  EXPECT_NE(CanonicalMoveKey(b, Point(4, 3)), corner33);
  EXPECT_EQ(CanonicalMoveKey(b, Point(4, 3)), CanonicalMoveKey(b, Point(3, 4)));

  const int centre = Point((N + 1) / 2, (N + 1) / 2);
  ASSERT_EQ(b.Play(centre, 0), centre);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(HashUnder(T(i), b), HashUnder(T(0), b));
  b.Komi = 13;
  EXPECT_EQ(HashUnder(T(0), b), b.PositionKey() ^ 13u);
}

// A random game and its image under every symmetry, played side by side:
// each position's hash under t is the key of its image, and the canonical
// key of every move is that of the move's image.
TEST(CTransform, ImagesOfARandomGameShareTheirCanonicalKeys) {
  auto original = TestBoard::Make();
  std::unique_ptr<TestBoard> images[8];
  for (auto& image : images) image = TestBoard::Make();
  RandomMover mover(99);
  int candidates[P];
  for (int turn = 0; turn < A; ++turn) {
    CBoard& b = original->board;
    const int n = mover.Candidates(b, candidates);
    int move = PASS;
    for (int i = 0; i < n && move == PASS; ++i) {
      auto trial = std::make_unique<CBoard>(b);
      if (trial->Play(candidates[i], 0) == candidates[i]) move = candidates[i];
    }
    for (int i = 0; i < 8; ++i) {
      ASSERT_EQ(HashUnder(T(i), b), images[i]->board.PositionKey()) << i << " turn " << turn;
      ASSERT_EQ(CanonicalMoveKey(images[i]->board, T(i).Apply(move)), CanonicalMoveKey(b, move));
    }
    ASSERT_NE(b.Play(move, 0), 0);
    for (int i = 0; i < 8; ++i)
      ASSERT_NE(images[i]->board.Play(move == PASS ? PASS : T(i).Apply(move), 0), 0);
  }
}

}  // namespace
