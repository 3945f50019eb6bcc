// Levels of the move features on small positions drawn in the lower-left
// corner, Go-problem style: each case names the point and the level a move
// there shows for the side to move.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "FeaturePositions.h"
#include "HandTable.h"
#include "patterns/PatternHash.h"
#include "patterns/PatternTables.h"

namespace {

using namespace KR_NS;
using features::Place;

struct Expect {
  const char* Point;
  int Level;
};

// The ladder reader tries the attacker's liberty of higher playout weight
// first, so where both liberties capture, the ladder move a feature marks
// follows the shape weights. Such positions draw their weights from the
// fixed rule table, not from the trained one.
std::unique_ptr<features::Position> WithRuleWeights(std::unique_ptr<features::Position> position) {
  position->board.UseSettlingWeights();
  position->Rate();
  return position;
}

void ExpectLevels(const features::Position& position, const char* feature,
                  std::initializer_list<Expect> expected) {
  for (const Expect& e : expected)
    EXPECT_EQ(position.Value(feature, e.Point), e.Level) << feature << " at " << e.Point;
}

TEST(MoveFeatures, CaptureLevels) {
  // 5: the white stone in atari cannot run: extending at C1 leaves one liberty.
  auto net = Place({"# # . . .",
                    "# O . # ."}, 1, {"G7", "pass", "G6"});
  ExpectLevels(*net, "Capture", {{"C1", 5}, {"C2", 0}});

  // C3 is in atari and would escape at C2 (three liberties there).
  const std::initializer_list<const char*> runs = {". . . . .",
                                                   ". . # . .",
                                                   ". # O # .",
                                                   ". . . . .",
                                                   ". . . . ."};
  // 4: the last move is far away and Black has no previous move.
  ExpectLevels(*Place(runs, 1, {"G7", "pass", "G6"}), "Capture", {{"C2", 4}});
  // 3: White's last move D2 touches the liberty.
  ExpectLevels(*Place(runs, 1, {"G7", "pass", "D2"}), "Capture", {{"C2", 3}});

  // 6 and 7: Black's previous move B3 touches the white stone C3, which
  // would escape at C2; 6 when B3 is itself in atari (the capture saves it),
  // 7 when it is not.
  ExpectLevels(*Place({". O # . .",
                       "O . O # .",
                       ". . . . .",
                       ". . . . ."}, 0, {"B3", "G7"}),
               "Capture", {{"C2", 6}});
  ExpectLevels(*Place({". O # . .",
                       ". . O # .",
                       ". . . . .",
                       ". . . . ."}, 0, {"B3", "G7"}),
               "Capture", {{"C2", 7}});

  // 1: White's B3 put B2 into atari, and capturing C2 saves it. C2 alone
  // would be level 4 (it escapes by capturing B2 itself); the capture list
  // overrides that.
  const std::initializer_list<const char*> counter = {". . # .",
                                                      "O # O #",
                                                      ". . . ."};
  ExpectLevels(*Place(counter, 1, {"B3"}), "Capture", {{"C1", 1}});
  auto before = Place({". O # .",
                       "O # O #",
                       ". . . ."}, 1, {"G7", "pass", "G6"});
  ExpectLevels(*before, "Capture", {{"C1", 4}});

  // 2: capturing the stone just played (B1, which cannot run: 5 otherwise).
  ExpectLevels(*Place({". # . .",
                       ". . # ."}, 1, {"B1"}), "Capture", {{"A1", 2}});
  ExpectLevels(*Place({". # . .",
                       ". O # ."}, 1, {"G7", "pass", "G6"}), "Capture", {{"A1", 5}});

  // The stone just played, B2, is in atari at C2, but capturing it also
  // saves B1, which B2 put into atari: the capture list's 1 stays.
  ExpectLevels(*Place({". # . .",
                       "# . . .",
                       ". # O ."}, 1, {"B2"}), "Capture", {{"C2", 1}});
}

// Two white stones in atari share the liberty C3 (C4 would escape by
// capturing C5, level 4; C2 alone cannot, level 5): the stone met first from
// the highest point index down decides.
TEST(MoveFeatures, SharedLibertyTakesTheLevelOfTheHigherString) {
  ExpectLevels(*Place({". . O . . .",
                       ". O # . . .",
                       ". # O # . .",
                       ". # . . . .",
                       ". # O # . .",
                       ". . # . . ."}, 1, {"G7", "pass", "G6"}),
               "Capture", {{"C3", 4}});
  // Upside down: now the upper stone C5 is the one that cannot escape.
  ExpectLevels(*Place({". . # . . .",
                       ". # O # . .",
                       ". # . . . .",
                       ". # O # . .",
                       ". O # . . .",
                       ". . O . . ."}, 1, {"G7", "pass", "G6"}),
               "Capture", {{"C4", 5}});
}

TEST(MoveFeatures, ExtensionLevels) {
  // 1: White's E4 put E3 into atari; extending at E2 gives three liberties.
  ExpectLevels(*Place({". . . O # O",
                       ". . . . . .",
                       ". . . . . ."}, 1, {"E4"}),
               "Extension", {{"E2", 1}, {"F2", 0}});
  // 2: B2 is in atari and extending at B1 only runs into a ladder.
  ExpectLevels(*Place({". O . .",
                       "O # O .",
                       ". . . ."}, 1, {"G7", "pass", "G6"}),
               "Extension", {{"B1", 2}});
  // 4: a stone at B2 would have two liberties and be caught in a ladder. The
  // level counts only shapes the playouts like (above the empty point's
  // weight); with Black's C1 on its diagonal B2 is one in the rule table and
  // in the trained one.
  ExpectLevels(*Place({". O . .",
                       ". . O .",
                       ". . # ."}, 1, {"G7", "pass", "G6"}),
               "Extension", {{"B2", 4}, {"A2", 0}, {"B1", 0}});
}

// White's D5 leaves Black's C3-C5 with two liberties: C6 is a dead end, so
// Black must extend at C2 (the board's two-liberty extension). That point is
// "Extension" 3 and "ShichoAtari" 6, and the shape features are off there.
TEST(MoveFeatures, TwoLibertyExtension) {
  auto position = Place({". . . . .",
                         ". . O . .",
                         ". O . O .",
                         ". O # . .",
                         ". O # O .",
                         ". O # O .",
                         ". . . . .",
                         ". . . . ."}, 1, {"D5"});
  ASSERT_EQ(position->board.TwoLibExtension, PointOfText("C2"));
  ExpectLevels(*position, "Extension", {{"C2", 3}});
  ExpectLevels(*position, "ShichoAtari", {{"C2", 6}});
  ExpectLevels(*position, "LPF-Pattern", {{"C2", 0}});
  EXPECT_GT(position->Value("LPF-Pattern", "B2"), 0);
}

TEST(MoveFeatures, SelfAtariLevels) {
  // 1: A1 leaves A1-A4 in atari, a line of four that is no dead shape.
  auto line = Place({"O . .",
                     "# O .",
                     "# O .",
                     "# O .",
                     ". . ."}, 1, {"G7", "pass", "G6"});
  EXPECT_EQ(line->context->SelfAtari[PointOfText("A1")], 1);
  ExpectLevels(*line, "SelfAtari", {{"A1", 1}, {"B1", 0}});
  // 3 and 4: a lone stone at E3 among white stones. After White takes it
  // at E2, that stone could be captured in turn when D2 and F2 are white
  // (3), not when E2 has open points around it (4).
  ExpectLevels(*Place({". . . . O .",
                       ". . . O . O",
                       ". . . O . O",
                       ". . . . . ."}, 1, {"G7", "pass", "G6"}),
               "SelfAtari", {{"E3", 3}});
  ExpectLevels(*Place({". . . . O .",
                       ". . . O . O",
                       ". . . . . .",
                       ". . . . . ."}, 1, {"G7", "pass", "G6"}),
               "SelfAtari", {{"E3", 4}});
}

// B1 and A1 put a lone black stone into atari where the white string next
// to it is left in atari on the same point: level 2. Black's A1 is also the
// first move of a ladder that captures that string, which switches the
// self-atari and the shape features off there.
TEST(MoveFeatures, SelfAtariSharingTheLibertyAndLadderAtari) {
  auto race = WithRuleWeights(Place({"# # # . .",
                                     "O O O # .",
                                     ". . O # ."}, 1, {"G7", "pass", "G6"}));
  EXPECT_EQ(race->context->SelfAtari[PointOfText("B1")], 2);
  EXPECT_EQ(race->context->SelfAtari[PointOfText("A1")], 2);
  ExpectLevels(*race, "SelfAtari", {{"B1", 2}, {"A1", 0}});
  ExpectLevels(*race, "ShichoAtari", {{"A1", 3}, {"B1", 0}});
  ExpectLevels(*race, "LPF-Pattern", {{"A1", 0}});
  EXPECT_GT(race->Value("LPF-Pattern", "B1"), 0);
}

// The geometric patterns of a point are read from size 0 up to the first size
// missing from the tables; a ladder atari takes none of them.
TEST(MoveFeatures, GeometricPatterns) {
  auto race = WithRuleWeights(Place({"# # # . .",
                                     "O O O # .",
                                     ". . O # ."}, 1, {"G7", "pass", "G6"}));
  const int a1 = PointOfText("A1"), b1 = PointOfText("B1");
  std::vector<kairo::HandTable> tables;
  for (int k = 0; k < RingCount; ++k) tables.emplace_back(kairo::GeometricTableShapes[k].Mask, 16);
  for (int p : {a1, b1}) {
    uint64_t hashes[RingCount];
    PatternHashes(race->board, p, hashes);
    for (int k = 0; k < RingCount; ++k)
      if (p == a1 || k != 3) tables[k].Insert(hashes[k], 100 * k + (p == a1 ? 1 : 2));
  }
  for (int k = 0; k < RingCount; ++k) tables[k].AttachTo(kairo::GeometricTables[k]);
  const CFeatureContext& context = race->Rate();
  kairo::AttachLearnedTables();
  for (int k = 0; k < RingCount; ++k) {
    const std::string name = "Pattern(" + std::to_string(k) + ")";
    SCOPED_TRACE(name);
    EXPECT_EQ(context.Pattern(a1, k), 100 * k + 1);
    EXPECT_EQ(race->Value(name, "A1"), 0);  // ShichoAtari 3
    EXPECT_EQ(race->Value(name, "B1"), k < 3 ? 100 * k + 2 : 0);
  }
}

TEST(MoveFeatures, ShichoAtariLevels) {
  // White's A1 is caught by a ladder (Black A2 or B1, then the other): the
  // first attacking move gets 1 when the ladder ends next to Black's
  // previous move B2, else 2 when A1 was the last move, else 3.
  struct Case {
    std::initializer_list<const char*> Rows;
    std::initializer_list<const char*> Moves;
    int Level;
  } const ladders[] = {
      {{". . .", "O . ."}, {"B2", "G7"}, 1},
      {{". # .", ". . ."}, {"A1"}, 2},
      {{". # .", "O . ."}, {"G7", "pass", "G6"}, 3},
  };
  for (const Case& c : ladders) {
    auto position = Place(c.Rows, c.Moves.size() == 2 ? 0 : 1, c.Moves);
    const int a2 = position->Value("ShichoAtari", "A2");
    const int b1 = position->Value("ShichoAtari", "B1");
    EXPECT_EQ(std::max(a2, b1), c.Level);
    EXPECT_EQ(std::min(a2, b1), 0);
  }

  // E2 has two liberties and escapes whichever Black takes: both liberties
  // get 4 when E2 was the last move, else 5.
  ExpectLevels(*Place({". . . . #",
                       ". . . . .",
                       ". . . . #"}, 1, {"E2"}),
               "ShichoAtari", {{"D2", 4}, {"F2", 4}});
  ExpectLevels(*Place({". . . . #",
                       ". . . . O",
                       ". . . . #"}, 1, {"G7", "pass", "G6"}),
               "ShichoAtari", {{"D2", 5}, {"F2", 5}});

  // After a ko capture (White's B2 takes C2), the liberties of such a
  // string get 6 plus its stones, at most 4.
  struct Ko {
    const char* Top;
    const char* Middle;
    const char* Bottom;
    const char* Liberty;
    int Level;
  } const kos[] = {
      {". . . . # . . .", ". . . . O . . .", ". . . . # . . .", "D6", 7},
      {". . . # # . . .", ". . . O O . . .", ". . . # # . . .", "C6", 8},
      {". . # # # . . .", ". . O O O . . .", ". . # # # . . .", "B6", 9},
      {". . # # # # . .", ". . O O O O . .", ". . # # # # . .", "G6", 10},
  };
  for (const Ko& k : kos) {
    auto position = Place({k.Top, k.Middle, k.Bottom,
                           ". . . . . . . .",
                           ". # O . . . . .",
                           "# . # O . . . .",
                           ". # O . . . . ."}, 1, {"B2"});
    ASSERT_EQ(position->board.Kos, 1);
    ExpectLevels(*position, "ShichoAtari", {{k.Liberty, k.Level}});
  }
}

TEST(MoveFeatures, KoLevels) {
  // White's B2 captures C2; from Black's view C2 retakes the ko (3 at once,
  // 4 after a pair of threats, 5 later); from White's view C2 connects it (1
  // right after the capture, 2 later).
  const std::initializer_list<const char*> ko = {". # O .",
                                                 "# . # O",
                                                 ". # O ."};
  struct Case {
    std::initializer_list<const char*> Moves;
    int Level;
  } const cases[] = {
      {{"B2"}, 3},
      {{"B2", "G7", "G6"}, 4},
      {{"B2", "G7", "G6", "G5", "G4"}, 5},
      {{"B2", "G7"}, 1},
      {{"B2", "G7", "G6", "G5"}, 2},
  };
  for (const Case& c : cases) {
    auto position = Place(ko, 1, c.Moves);
    ExpectLevels(*position, "Ko", {{"C2", c.Level}, {"D3", 0}});
    // Ko moves take no shape level.
    ExpectLevels(*position, "LPF-Pattern", {{"C2", 0}});
  }
}

TEST(MoveFeatures, EyeLevels) {
  struct Case {
    std::initializer_list<const char*> Rows;
    const char* Point;
    int Level;
  } const cases[] = {
      // C3 in the open: no, one, two white diagonal stones that are not in atari.
      {{". . . . .", ". . # . .", ". # . # .", ". . # . .", ". . . . ."}, "C3", 1},
      {{". . . . .", ". O # . .", ". # . # .", ". . # . .", ". . . . ."}, "C3", 1},
      {{". . . . .", ". O # . .", ". # . # .", ". . # O .", ". . . . ."}, "C3", 0},
      // A2 on the edge: a white diagonal stone spoils it unless it is in atari.
      {{". . . .", "# O . .", ". # . .", "# . . ."}, "A2", 0},
      {{". # . .", "# O . .", ". # . .", "# . . ."}, "A2", 1},
      // Not an eye: a white neighbour, an empty neighbour.
      {{". . . .", "# . . .", ". O . .", "# . . ."}, "A2", 0},
      {{". . . . .", ". . # . .", ". # . . .", ". . # . .", ". . . . ."}, "C3", 0},
  };
  for (const Case& c : cases) ExpectLevels(*Place(c.Rows, 0), "Eye", {{c.Point, c.Level}});
}

// A black group with two one-point eyes, A2 and C2, is unconditionally
// alive: the eyes are its formal territory; the points outside are not.
TEST(MoveFeatures, FormalTerritory) {
  auto position = Place({"# # # # .",
                         ". # . # .",
                         "# # # # ."}, 0);
  ExpectLevels(*position, "FormalTerritory", {{"A2", 1}, {"C2", 1}, {"E2", 0}, {"E3", 0}});
  ExpectLevels(*position, "Eye", {{"A2", 1}, {"C2", 1}});
}

TEST(MoveFeatures, BorderDistance) {
  auto position = Place({}, 0);
  if constexpr (N == 9) {
    ExpectLevels(*position, "BorderDist",
                 {{"A1", 1}, {"E1", 1}, {"J5", 1}, {"B7", 2}, {"C3", 3}, {"D4", 4}, {"F6", 4},
                  {"E4", 4}, {"E5", 0}});
  } else if constexpr (N == 19) {
    ExpectLevels(*position, "BorderDist",
                 {{"A1", 1}, {"T19", 1}, {"C17", 3}, {"D4", 4}, {"Q16", 4}, {"E5", 0},
                  {"K10", 0}, {"E10", 0}});
  } else {
    ExpectLevels(*position, "BorderDist", {{"A1", 1}, {"D4", 4}, {"K10", 4}, {"E5", 0}, {"G7", 0}});
  }
  EXPECT_EQ(position->Value("BorderDist", "pass"), 0);
}

TEST(MoveFeatures, DistancesToThePreviousMoves) {
  // Black C3, White E5: last move E5, previous own move C3.
  auto position = Place({}, 0, {"C3", "E5"});
  struct Case {
    const char* Point;
    int Previous, Own, Min;
  } const cases[] = {
      {"E6", 1, 8, 2},   // next to E5: ring distance 2 from it, 8 from C3
      {"D3", 4, 2, 2},   // 5 from E5, next to C3
      {"F6", 2, 9, 3},   // diagonal to E5
      {"J9", 11, 16, 12},  // 12 from E5, 18 from C3 (capped)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Point);
    EXPECT_EQ(position->Value("PreviousDist", c.Point), c.Previous);
    EXPECT_EQ(position->Value("PPDist", c.Point), c.Own);
    EXPECT_EQ(position->Value("MinDist", c.Point), c.Min);
  }
  // After a pass there is no last move: only the previous own move counts.
  auto afterPass = Place({}, 0, {"C3", "pass"});
  EXPECT_EQ(afterPass->Value("PreviousDist", "D3"), 0);
  EXPECT_EQ(afterPass->Value("MinDist", "D3"), 0);
  EXPECT_EQ(afterPass->Value("PPDist", "D3"), 2);
  EXPECT_EQ(afterPass->Value("Pass", "pass"), 2);
  EXPECT_EQ(position->Value("Pass", "pass"), 1);
  EXPECT_EQ(position->Value("Pass", "D3"), 0);
}

}  // namespace
