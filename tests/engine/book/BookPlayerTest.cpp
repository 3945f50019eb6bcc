// The opening book and its player: the built-in 9x9 book on the empty board,
// the draw in proportion to the counts, and what is never offered.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BoardFixture.h"
#include "book/CGOBookPlayer.h"
#include "search/CMCSearchPlayer.h"
#include "board/CTransform.h"
#include "TestScale.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;
using Candidate = CGOBookPlayer::Candidate;

std::vector<Candidate> Candidates(const CGOBookPlayer& player, const CBoard& board) {
  std::vector<Candidate> out(A);
  out.resize(player.ListCandidates(board, out.data()));
  return out;
}

// The board is as it was: no stone, side or pass changed.
void ExpectUnchanged(const CBoard& before, const CBoard& after) {
  EXPECT_EQ(std::memcmp(before.tBoard, after.tBoard, sizeof before.tBoard), 0);
  EXPECT_EQ(before.ToMove, after.ToMove);
  EXPECT_EQ(before.Passes, after.Passes);
  EXPECT_EQ(before.MoveCount, after.MoveCount);
}

TEST(BookPlayer, SearchPlayerLoadsTheBuiltInBookOn9x9Only) {
  auto search = std::make_unique<CMCSearchPlayer>();
  EXPECT_EQ(search->BookPlayer.Book, &search->Book);
  EXPECT_STREQ(search->BookPlayer.GetName(), "Kairo Book");
  EXPECT_EQ(search->Book.BookEntries.size(), static_cast<size_t>(BuiltInBookSize));
  auto t = TestBoard::Make();
  const CBoard before = t->board;
  if (N != 9) {
    EXPECT_EQ(BuiltInBookSize, 0);
    EXPECT_EQ(search->BookPlayer.GenerateMove(t->board), -1);
    ExpectUnchanged(before, t->board);
    return;
  }
  EXPECT_EQ(BuiltInBookSize, 235);
  for (int i = 0; i < BuiltInBookSize; ++i) {
    const BookRecord& r = BuiltInBook[i];
    if (i > 0) {
      EXPECT_LT(BuiltInBook[i - 1].Key, r.Key);
    }
    const int sum = r.Count[0] + r.Count[1] + r.Count[2];
    EXPECT_GE(sum, 2);
    EXPECT_LE(sum, 125);
  }
  const int move = search->BookPlayer.GenerateMove(t->board);
  ASSERT_GT(move, 0);
  EXPECT_EQ(t->board.tBoard[move], BLACK);
  EXPECT_EQ(t->board.ToMove, 1);
}

TEST(BookPlayer, EmptyBoardOffersSixClassesOnceEachAtTheirHighestPoint) {
  if (N != 9) GTEST_SKIP() << "only the 9x9 build has a book";
  CGOBook book;
  book.Insert(BuiltInBook, BuiltInBookSize);
  CGOBookPlayer player(&book);
  auto t = TestBoard::Make();
  const std::vector<Candidate> got = Candidates(player, t->board);
  const struct { const char* point; int sum; } want[] = {
      {"G7", 4}, {"F7", 36}, {"E7", 20}, {"F6", 37}, {"E6", 18}, {"E5", 125}};
  ASSERT_EQ(got.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(PointText(got[i].Point), want[i].point) << i;
    EXPECT_EQ(got[i].Sum, want[i].sum) << want[i].point;
  }
  // The counts of the classes, exactly.
  const struct { const char* point; CGOBook::Counts counts; } classes[] = {
      {"E5", {71, 24, 30}}, {"D4", {11, 17, 9}}, {"D3", {8, 17, 11}},
      {"E3", {11, 3, 6}},   {"E4", {9, 4, 5}},   {"C3", {4, 0, 0}}};
  for (const auto& c : classes) {
    const auto entry = book.BookEntries.find(CanonicalMoveKey(t->board, At(c.point)));
    ASSERT_NE(entry, book.BookEntries.end()) << c.point;
    EXPECT_EQ(entry->second, c.counts) << c.point;
  }
}

TEST(BookPlayer, DrawsInProportionToTheCounts) {
  if (N != 9) GTEST_SKIP() << "only the 9x9 build has a book";
  CGOBook book;
  book.Insert(BuiltInBook, BuiltInBookSize);
  CGOBookPlayer player(&book);
  auto empty = TestBoard::Make();
  auto t = TestBoard::Make();
  // Running sums of the candidates G7 F7 E7 F6 E6 E5 over the total of 240.
  const int bound[6] = {4, 40, 60, 97, 115, 240};
  const char* point[6] = {"G7", "F7", "E7", "F6", "E6", "E5"};
  const int seeds = kairo::testing::Scaled(2400, 24000);
  int centre = 0;
  for (int seed = 1; seed <= seeds; ++seed) {
    player.Seed(seed);
    kairo::CRandom replica(static_cast<uint32_t>(seed));
    const uint32_t r = replica.Next() % 240u;
    int k = 0;
    while (static_cast<int>(r) >= bound[k]) ++k;
    t->board = empty->board;
    const int move = player.GenerateMove(t->board);
    ASSERT_EQ(PointText(move), point[k]) << "seed " << seed << ", r " << r;
    ASSERT_EQ(t->board.tBoard[move], BLACK);
    centre += move == At("E5");
  }
  const double share = static_cast<double>(centre) / seeds;
  EXPECT_NEAR(share, 125.0 / 240.0, 0.06) << centre << " of " << seeds;

  // A fresh player starts from seed 0 and advances by one number per move.
  CGOBookPlayer fresh(&book), again(&book);
  for (int i = 0; i < 5; ++i) {
    t->board = empty->board;
    auto u = TestBoard::Make();
    EXPECT_EQ(fresh.GenerateMove(t->board), again.GenerateMove(u->board));
  }
}

// A book filled through the observer operations, as records would fill it.
TEST(BookPlayer, CountSumsBelowTwoAndRefusedMovesGiveMinusOne) {
  auto t = TestBoard::Make();
  CBoard& b = t->board;
  CGOBook book;
  book.Begin();
  EXPECT_EQ(book.SetIndex(2), 2);
  book.RecordMove(b, At("C3"));  // sum 1: never offered
  book.SetIndex(1);
  book.RecordMove(b, At("D4"));
  book.SetIndex(7);  // no such count: records nothing
  book.RecordMove(b, At("D4"));
  book.RecordMove(b, At("E3"));
  EXPECT_EQ(book.BookEntries.size(), 2u);
  CGOBookPlayer player(&book);
  const CBoard before = b;
  EXPECT_EQ(player.GenerateMove(b), -1);
  ExpectUnchanged(before, b);

  // Sum 2 in another count: offered, once, at the highest of the four 4-4 points.
  book.Begin();
  book.RecordMove(b, At("D4"));
  EXPECT_EQ(book.BookEntries.size(), 2u);
  const std::vector<Candidate> got = Candidates(player, b);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Point, Point(N - 3, N - 3));
  EXPECT_EQ(got[0].Sum, 2);
  EXPECT_EQ(player.GenerateMove(b), Point(N - 3, N - 3));
  EXPECT_EQ(b.tBoard[Point(N - 3, N - 3)], BLACK);

  // A known move that the board refuses (here a suicide) is not played.
  auto s = TestBoard::Make();
  Place(s->board, {"O....", ".O...", "O...."}, 0);  // White A3, B2, A1 round the empty A2
  CGOBook suicide;
  suicide.RecordMove(s->board, At("A2"));
  suicide.RecordMove(s->board, At("A2"));
  CGOBookPlayer refused(&suicide);
  ASSERT_EQ(Candidates(refused, s->board).size(), 1u);
  const CBoard position = s->board;
  EXPECT_EQ(refused.GenerateMove(s->board), -1);
  ExpectUnchanged(position, s->board);
}

TEST(BookPlayer, NoBookOrAnEmptyOneOffersNothing) {
  auto t = TestBoard::Make();
  CGOBookPlayer none;
  EXPECT_EQ(none.GenerateMove(t->board), -1);
  CGOBook empty;
  CGOBookPlayer player(&empty);
  EXPECT_EQ(player.GenerateMove(t->board), -1);
  EXPECT_EQ(t->board.MoveCount, 0);
}

}  // namespace
