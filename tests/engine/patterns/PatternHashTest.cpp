// Point states, ring and pattern hashes, and their lookups in the geometric
// and playout tables, on positions set up from diagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "DiagramBoard.h"
#include "HandTable.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"
#include "playout/CRandomPlayer.h"
#include "OwnedBoard.h"

namespace {

using namespace KR_NS;

constexpr int Centre = Point((N + 1) / 2, (N + 1) / 2);

int At(int dx, int dy) { return Centre + dy * S + dx; }

// Ring distance from column and row differences, as the test's own measure.
int Distance(int p, int q) {
  const int dx = std::abs(q % S - p % S), dy = std::abs(q / S - p / S);
  return dx + dy + std::max(dx, dy);
}

std::unique_ptr<CBoard> Swapped(const CBoard& b) {
  std::unique_ptr<CBoard> s(new CBoard(b));
  for (int p = 0; p < P; ++p)
    if (s->tBoard[p] == BLACK || s->tBoard[p] == WHITE) s->tBoard[p] = Opponent(s->tBoard[p]);
  s->ToMove = 1 - b.ToMove;
  return s;
}

TEST(PatternHash, PointStatesFromTheSideToMove) {
  auto b = EmptyDiagramBoard();
  PlaceAround(*b, Centre, {". # . . . O .",
                           ". . . . . # .",
                           ". # O O # . .",
                           ". O # # . . .",
                           ". . O O . . .",
                           ". . . . # O #",
                           ". . . . . # ."});
  struct Case {
    int dx, dy, libs, black, white;  // states with black and with white to move
  } cases[] = {
      {-2, 3, 4, 5, 6},   // black, 4 liberties count as 3
      {2, 3, 3, 6, 5},    // white, 3
      {2, 2, 3, 5, 6},    // black, 3
      {-2, 1, 2, 3, 4},   // black, 2
      {0, 1, 2, 4, 3},    // white pair, 2
      {0, 0, 1, 1, 2},    // black pair in atari
      {2, -2, 1, 2, 1},   // white in atari
      {0, -1, 4, 6, 5},   // white pair, 4
      {3, 3, 0, 0, 0},    // empty
  };
  for (const Case& t : cases) {
    const int q = At(t.dx, t.dy);
    if (t.libs) {
      EXPECT_EQ(b->tLibs[b->tString[q]], t.libs) << t.dx << "," << t.dy;
    }
    b->ToMove = 0;
    EXPECT_EQ(PointState(*b, q), t.black) << t.dx << "," << t.dy;
    b->ToMove = 1;
    EXPECT_EQ(PointState(*b, q), t.white) << t.dx << "," << t.dy;
  }
}

// Hashes from an independent implementation of the keys and the rings. Sizes
// up to 8 reach 5 lines and hash alike in every build; on 9x9 size 11 of C3
// reaches the top edge 6 lines away, where the keys differ.
TEST(PatternHash, KnownHashes) {
  auto empty = EmptyDiagramBoard();
  uint64_t h[RingCount];
  if (N == 19) {
    PatternHashes(*empty, Point(10, 10), h);
    EXPECT_EQ(h[0], 0x274b2f84fa66497full);
    EXPECT_EQ(h[11], 0x1b16326212d9f173ull);
  }
  PatternHashes(*empty, Point(1, 1), h);
  EXPECT_EQ(h[0], 0x0c3227421a4f3852ull);
  EXPECT_EQ(h[8], 0x59ecbf538f758d0full);

  auto b = EmptyDiagramBoard();
  for (const char* t : {"C4", "D4", "D3", "F6", "H3"}) b->tBoard[PointOfText(t)] = BLACK;
  for (const char* t : {"C5", "E4", "E3", "D2", "B2", "A7"}) b->tBoard[PointOfText(t)] = WHITE;
  SettleStrings(*b);
  struct Case {
    int side;
    uint64_t size0, size5, size8, size11, size11on9x9;
  } cases[] = {
      {0, 0x3cf8bc46c58f4d75ull, 0xb7036ba23fc313b2ull, 0x3bf0ee778a6283deull,
       0x2c84fe9e9555a635ull, 0xe07a46e9f8be995dull},
      {1, 0xcd6950aacc4b3594ull, 0x129e67071ef783e2ull, 0xbb897d9a94915471ull,
       0xacfd6d738ba6719aull, 0x6003d504e64d4ef2ull},
  };
  for (const Case& c : cases) {
    b->ToMove = c.side;
    PatternHashes(*b, PointOfText("C3"), h);
    EXPECT_EQ(h[0], c.size0) << c.side;
    EXPECT_EQ(h[5], c.size5) << c.side;
    EXPECT_EQ(h[8], c.size8) << c.side;
    EXPECT_EQ(h[11], N == 9 ? c.size11on9x9 : c.size11) << c.side;
  }
}

TEST(PatternHash, PatternHashIsTheXorOfItsRings) {
  auto b = RandomDiagramBoard(7, A / 2);
  for (int p = 0; p < P; ++p) {
    uint64_t hashes[RingCount];
    PatternHashes(*b, p, hashes);
    uint64_t h = 0;
    for (int k = 0; k < RingCount; ++k) {
      uint64_t ring = 0;
      for (int i = 0; i < PatternRing(p, k).Size; ++i) {
        const int q = PatternRing(p, k).tPoint[i];
        ring ^= PatternKey(q - p, PointState(*b, q));
      }
      EXPECT_EQ(RingHash(*b, p, k), ring);
      h ^= ring;
      EXPECT_EQ(hashes[k], h) << PointText(p) << " size " << k;
      if (!OnBoard(p)) {
        EXPECT_EQ(hashes[k], 0u);
      }
    }
  }
}

// The playout's ring hashes, read through its own keys, agree with the ring
// tables at every point (frame included) of positions from playout games,
// whose captured points keep stale string ids.
TEST(PatternHash, PlayoutRingHashesAgreeWithTheRings) {
  auto o = std::make_unique<OwnedBoard>();
  CRandomPlayer player;
  for (int seed = 1; seed <= 3; ++seed) {
    o->board.Clear();
    player.Seed(seed);
    for (int move = 0; move < 3 * A / 2 && o->board.Passes < 3; ++move) {
      player.GenerateMove(o->board);
      if (move % 7 != 0) continue;
      for (int p = 0; p < P; ++p)
        for (int k = 0; k < 2; ++k)
          ASSERT_EQ(PlayoutRingHash(o->board, p, k), RingHash(o->board, p, k))
              << PointText(p) << " ring " << k << " move " << move << " seed " << seed;
    }
  }
}

// Swapping every stone's colour and the side to move gives the same pattern;
// changing only the side to move gives another one wherever a stone is near.
TEST(PatternHash, ColourSwapWithTheSideToMoveKeepsEveryHash) {
  for (unsigned seed : {1u, 2u, 3u}) {
    auto b = RandomDiagramBoard(seed, A / 2, seed % 2);
    auto swapped = Swapped(*b);
    auto otherSide = std::unique_ptr<CBoard>(new CBoard(*b));
    otherSide->ToMove = 1 - b->ToMove;
    for (int p = 0; p < P; ++p) {
      if (!OnBoard(p) || b->tBoard[p] != EMPTY) continue;
      uint64_t h[RingCount], hs[RingCount], ho[RingCount];
      PatternHashes(*b, p, h);
      PatternHashes(*swapped, p, hs);
      PatternHashes(*otherSide, p, ho);
      for (int k = 0; k < RingCount; ++k) EXPECT_EQ(h[k], hs[k]) << PointText(p) << " size " << k;
      EXPECT_NE(h[RingCount - 1], ho[RingCount - 1]) << PointText(p);
    }
  }
}

// On an empty board the hash of a size holds exactly the keys of the
// on-board points in reach; one stone changes the sizes that reach it and no
// other, whatever the edge or corner in between.
TEST(PatternHash, PatternsReachOnlyOnBoardPointsWithinTheirSize) {
  auto b = EmptyDiagramBoard();
  const int points[] = {Point(1, 1), Point(N, 1), Point(N, 2), Point(1, N - 3), Point(4, N),
                        Centre, Point(N - 1, (N + 1) / 2)};
  for (int p : points) {
    uint64_t empty[RingCount];
    PatternHashes(*b, p, empty);
    for (int k = 0; k < RingCount; ++k) {
      uint64_t expected = 0;
      for (int q = 0; q < P; ++q)
        if (OnBoard(q) && q != p && Distance(p, q) <= std::max(3, k + 3))
          expected ^= PatternKey(q - p, 0);
      EXPECT_EQ(empty[k], expected) << PointText(p) << " size " << k;
    }
    for (int q = 0; q < P; ++q) {
      if (!OnBoard(q) || q == p) continue;
      b->tBoard[q] = WHITE;
      SettleStrings(*b);
      uint64_t h[RingCount];
      PatternHashes(*b, p, h);
      for (int k = 0; k < RingCount; ++k)
        EXPECT_EQ(h[k] != empty[k], Distance(p, q) <= std::max(3, k + 3))
            << PointText(p) << " stone " << PointText(q) << " size " << k;
      b->tBoard[q] = EMPTY;
    }
    SettleStrings(*b);
  }
}

// Tables that hold sizes 0, 1, 2 and 4 of one point's patterns, and the
// learned tables back in place afterwards.
class PatternLookup : public testing::Test {
 protected:
  void TearDown() override { kairo::AttachLearnedTables(); }
};

// With the shipped playout tables, the all-empty neighbourhood is absent
// from table A at every point of an empty board, wherever the edges are:
// every point weighs 1.
TEST_F(PatternLookup, EmptyBoardPointsWeighOne) {
  kairo::AttachLearnedTables();
  auto b = EmptyDiagramBoard();
  for (int p = 0; p < P; ++p) {
    if (b->tBoard[p] == EMPTY) {
      EXPECT_EQ(PlayoutPatternWeight(*b, p), 1.0f) << PointText(p);
    }
  }
}

TEST_F(PatternLookup, GeometricSearchStopsAtTheFirstAbsentSize) {
  auto b = RandomDiagramBoard(5, A / 3);
  int p = Centre;
  while (b->tBoard[p] != EMPTY) ++p;
  uint64_t h[RingCount];
  PatternHashes(*b, p, h);
  std::vector<kairo::HandTable> tables;
  for (int k = 0; k < RingCount; ++k) tables.emplace_back(kairo::GeometricTableShapes[k].Mask, 16);
  for (int k : {0, 1, 2, 4}) ASSERT_TRUE(tables[k].Insert(h[k], 100 + k));
  for (int k = 0; k < RingCount; ++k) tables[k].AttachTo(kairo::GeometricTables[k]);
  int indices[RingCount] = {};
  ASSERT_EQ(GeometricPatterns(*b, p, indices), 3);
  EXPECT_EQ(indices[0], 100);
  EXPECT_EQ(indices[1], 101);
  EXPECT_EQ(indices[2], 102);
  EXPECT_EQ(indices[3], 0);  // untouched
  // The same pattern seen by the other side is another pattern.
  b->ToMove = 1;
  EXPECT_EQ(GeometricPatterns(*b, p, indices), 0);
}

TEST_F(PatternLookup, PlayoutWeightMultipliesTheTwoTables) {
  auto b = RandomDiagramBoard(9, A / 3);
  int points[3];
  for (int p = P - 1, n = 0; p >= 0 && n < 3; --p)
    if (b->tBoard[p] == EMPTY) points[n++] = p;
  kairo::HandTable a(kairo::PlayoutTableAShape.Mask, 4), bt(kairo::PlayoutTableBShape.Mask, 4);
  uint64_t h[3][RingCount];
  for (int i = 0; i < 3; ++i) PatternHashes(*b, points[i], h[i]);
  // Point 0: both tables; point 1: A only; point 2: B only.
  ASSERT_TRUE(a.InsertWeight(h[0][0], 2.5f));
  ASSERT_TRUE(bt.InsertWeight(h[0][1], 0.5f));
  ASSERT_TRUE(a.InsertWeight(h[1][0], 3.0f));
  ASSERT_TRUE(bt.InsertWeight(h[2][1], 7.0f));
  a.AttachTo(kairo::PlayoutTableA);
  bt.AttachTo(kairo::PlayoutTableB);
  EXPECT_EQ(PlayoutPatternWeight(*b, points[0]), 1.25f);
  EXPECT_EQ(PlayoutPatternWeight(*b, points[1]), 3.0f);
  EXPECT_EQ(PlayoutPatternWeight(*b, points[2]), 1.0f);
}

// Every point's playout weight is found under its size-0 hash, edges and
// corners included, with stones of every liberty count around (table B
// empty).
TEST_F(PatternLookup, PlayoutWeightOfEveryPointUsesItsNeighbourPattern) {
  auto b = RandomDiagramBoard(13, A / 2);
  kairo::HandTable a(kairo::PlayoutTableAShape.Mask, 4), none(kairo::PlayoutTableBShape.Mask, 4);
  none.AttachTo(kairo::PlayoutTableB);
  std::vector<std::pair<uint64_t, float>> stored;
  for (int p = 0; p < P; ++p) {
    if (b->tBoard[p] != EMPTY) continue;
    const uint64_t h = RingHash(*b, p, 0);
    if (std::none_of(stored.begin(), stored.end(), [&](auto& e) { return e.first == h; }) &&
        a.InsertWeight(h, 2.0f + static_cast<float>(stored.size())))
      stored.push_back({h, 2.0f + static_cast<float>(stored.size())});
  }
  a.AttachTo(kairo::PlayoutTableA);
  int checked = 0;
  for (int p = 0; p < P; ++p) {
    if (b->tBoard[p] != EMPTY) continue;
    const uint64_t h = RingHash(*b, p, 0);
    for (auto& e : stored)
      if (e.first == h) {
        EXPECT_EQ(PlayoutPatternWeight(*b, p), e.second) << PointText(p);
        ++checked;
      }
  }
  EXPECT_GT(checked, A / 4);
}

}  // namespace
