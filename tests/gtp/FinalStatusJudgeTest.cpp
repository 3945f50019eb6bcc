// The final-status judge on drawn 9x9 positions (dead shapes with the
// opponent on the vital point, seki, dame, an open boundary, a game in play)
// and on a finished game where a referee counted dead stones that the
// library's playouts leave alive.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CGtpEngine.h"
#include "FinalStatusJudge.h"
#include "GtpTestOptions.h"
#include "KR-Multi.h"
#include "SearchAccess.h"
#include "TestScale.h"

namespace {

using kairo::judge::Verdict;

constexpr int Size = 9, Stride = Size + 2;

int At(const char* v, int size = Size) {
  const char* columns = "ABCDEFGHJKLMNOPQRST";
  const int c = static_cast<int>(std::string(columns).find(v[0])) + 1;
  return std::atoi(v + 1) * (size + 2) + c;
}

// Rows top first: '#' black, 'O' white, '.' empty; as many rows as columns.
Verdict Judge(const std::vector<const char*>& rows, int toMove, int komi = 0,
              bool area = false, double seconds = 0) {
  const int size = static_cast<int>(rows.size());
  std::vector<int> stones((size + 2) * (size + 2), 3);
  int r = size;
  for (const char* line : rows) {
    int c = 1;
    for (const char* ch = line; *ch; ++ch) {
      if (*ch == ' ') continue;
      stones[r * (size + 2) + c] = *ch == '#' ? 1 : *ch == 'O' ? 2 : 0;
      ++c;
    }
    --r;
  }
  kairo::judge::Options options;
  options.AreaScoring = area;
  options.Seconds = seconds;
  Verdict v;
  EXPECT_TRUE(kairo::judge::JudgePosition(size, stones.data(), toMove, komi, 0, 0, 0, options, v));
  return v;
}

// The statuses, top row first, for failure messages.
std::string Drawn(const Verdict& v) {
  std::string text;
  for (int r = v.Size; r >= 1; --r) {
    for (int c = 1; c <= v.Size; ++c)
      text += static_cast<char>('0' + v.Status[r * (v.Size + 2) + c]);
    text += '\n';
  }
  return text;
}

bool Has(const std::vector<int>& points, const char* v) {
  return std::find(points.begin(), points.end(), At(v)) != points.end();
}

// A white group whose eye space is a dead shape with black stones inside.
TEST(FinalStatusJudge, DeadShapesWithTheOpponentOnTheVitalPoint) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> dead, alive;
    int score;  // half points
  };
  const std::vector<Case> cases = {
      {"straight three",
       {". # . O # . . . .", "O O O O # . . . .", "# # # # # . . . .", ". . . . . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . ."},
       {"A8", "D9", "D8"},
       {"B9", "E9"},
       2 * (81 - 8) + 2 * 5},
      {"pyramid four",
       {". # . O # . . . .", "O . O O # . . . .", "O O O # # . . . .", "# # # # . . . . .",
        ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . ."},
       {"A8", "A7", "D9"},
       {"B9"},
       2 * (81 - 9) + 2 * 7},
      // Next to the white group, Black's one string has two liberties: its
      // two eyes. White cannot race it.
      {"pyramid four beside a string short of liberties",
       {". # . O # # # # #", "O . O O # # # # #", "O O O O # # # # #", "# # # # # # # # #",
        "# # # # # # # # #", "# # # # # # # # #", "# # # # # # # # #", "# . # . # # # # #",
        "# # # # # # # # #"},
       {"D9", "A8", "D7"},
       {"B9", "E9"},
       2 * (2 + 3 + 8) + 2 * 8},
      {"square four beside a string short of liberties",
       {"# # # # # # # # #", "# . # . # # # # #", "# # # # # # # # #", "# # # # # # # # #",
        "# # # # # # # # #", "# # # # # O O O O", "# # # # # O O . .", "# # # # # O O . #",
        "# # # # # O O O O"},
       {"F4", "J4", "F1", "J1"},
       {"J2", "E1"},
       2 * (2 + 3 + 12) + 2 * 12},
  };
  for (const Case& c : cases) {
    for (int toMove : {0, 1}) {
      std::vector<const char*> rows = c.rows;
      const Verdict v = Judge({rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6],
                               rows[7], rows[8]},
                              toMove);
      for (const char* p : c.dead) EXPECT_TRUE(Has(v.Dead, p)) << c.name << ": " << p;
      for (const char* p : c.alive) EXPECT_FALSE(Has(v.Dead, p)) << c.name << ": " << p;
      EXPECT_EQ(v.Score, c.score) << c.name << ", to move " << toMove << "\n" << Drawn(v);
    }
  }
}

// Two strings without eyes share their two liberties: neither side may
// fill one, both live, the liberties are nobody's.
const std::initializer_list<const char*> SekiWithoutEyes = {
    "# O . # O . . . .", "# O . # O . . . .", "# O # # O . . . .",
    "# # O O O . . . .", ". # O . . . . . .", ". # O . . . . . .",
    ". # O . . . . . .", ". # O . . . . . .", ". # O . . . . . ."};

// The program's search may play out with other rules than the library's;
// the judge keeps the library's, so its answers do not depend on them.
TEST(FinalStatusJudge, KeepsTheLibraryPlayoutRulesWhateverTheSearchUses) {
  const std::vector<const char*> rows = {
      ". # . O # . . . .", "O . O O # . . . .", "O O O # # . . . .", "# # # # . . . . .",
      ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .", ". O O O . . . . .",
      ". O . O . . . . ."};
  kairo::gtp::SearchOverrides library;
  library.NakadeFillsSharedLiberty = false;
  kairo::gtp::SetSearchOverrides(library);
  const Verdict before = Judge(rows, 0);
  kairo::gtp::SetSearchOverrides(kairo::gtp::SearchOverrides{});
  const Verdict after = Judge(rows, 0);
  kairo::gtp::SetSearchOverrides(library);
  EXPECT_EQ(Drawn(after), Drawn(before));
  EXPECT_EQ(after.Score, before.Score);
  EXPECT_EQ(after.Ownership, before.Ownership);
}

TEST(FinalStatusJudge, SekiWithoutEyesLivesAndCountsForNobody) {
  for (int toMove : {0, 1}) {
    const Verdict v = Judge(SekiWithoutEyes, toMove);
    EXPECT_TRUE(v.Dead.empty());
    for (const char* p : {"B9", "B7", "D9", "C7"}) EXPECT_TRUE(Has(v.Seki, p)) << p;
    EXPECT_EQ(v.Status[At("C9")], kairo::judge::Neutral);
    EXPECT_EQ(v.Status[At("C8")], kairo::judge::Neutral);
    EXPECT_EQ(v.Score, 2 * (5 - 46));  // A1-A5 against D1-J5 and F6-J9
    EXPECT_EQ(Judge(SekiWithoutEyes, toMove, 0, true).Score, 2 * (19 - 60));
  }
}

// Fights that the playouts alone leave open: inner strings walled in by the
// other colour's living groups. GNU Go takes off the same stones (none in
// the seki) and counts the first seki as here; in the race it also leaves the two
// liberties Black has yet to fill as dame, where this count gives Black the
// area once White's stones come off.
TEST(FinalStatusJudge, CapturingRaceAndSekiWithEyes) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> dead, alive, seki, neutral;
    int territory, area;  // half points
  };
  const std::vector<Case> cases = {
      // Black's D6-D8 has three liberties, White's E6-E8 two: whoever moves
      // first, Black captures. C6-C8 are dame.
      {"race a move ahead",
       {"O O O O # # # . .", ". O . # O . # . .", "O O . # O # # . .", ". O . # O . # . .",
        "O O O O # # # . .", "# # # # # # # # #", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . ."},
       {"E6", "E7", "E8"},
       {"D6", "D7", "D8", "B8"},
       {},
       {"C6", "C7", "C8"},
       2 * (37 + 5 + 3 - 2),
       2 * (64 - 14)},
      // White's eye space is a pyramid four with Black on its vital point,
      // but Black's wall around it has one liberty: White captures it
      // whoever moves first and lives.
      {"dead shape that wins its race",
       {". # . O # O . . .", "O . O O # O . . .", "O O O O # O . . .", "# # # # # O . . .",
        "O O O . O O . . .", ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
        ". . . . . . . . ."},
       {"B9", "E9", "A6"},
       {"D9", "A8", "F9", "A5"},
       {},
       {},
       -2 * (64 + 9),
       -2 * 81},
      // Black's B9-C8 with the eye A9 and White's D9-F9 with the eye E9 share
      // C9: whoever fills it is captured. Both live; C9 is nobody's, and under
      // territory rules so are the eyes.
      {"seki with an eye each",
       {". # . O . O # . .", "# # # O O O # . .", "O O O # # # # . .", ". . O # . . . . .",
        ". . O # . . . . .", ". . O # . . . . .", ". . O # . . . . .", ". . O # . . . . .",
        ". . O # . . . . ."},
       {},
       {"B9", "C8", "D9", "F9"},
       {"B9", "A8", "D9", "F8"},
       {"C9", "A9", "E9"},
       2 * (36 - 12),
       2 * (53 - 27)},
      // Black's G1-J6 (liberties J1 and J5) and White's H2-J4 (J3 and J5)
      // share J5, and Black's J2 (J1 and J3) shares J3 with White: neither
      // side may fill J3 or J5. Black may fill J1 safely, joining J2, and
      // the seki stands; J1 is its eye. GNU Go lists the same stones in
      // seki and none dead.
      {"seki with a liberty one side may fill",
       {". . . . . . . . .", ". . . . . . . . .", ". . . . . O O O O", ". . . . . O O # #",
        ". . . . . O # # .", ". . . . . O # O O", ". . . . . O # O .", ". . . . . O # O #",
        ". . . . . O # # ."},
       {},
       {"G1", "H2", "J2", "J4"},
       {"G1", "H6", "H2", "J4", "J2"},
       {"J1", "J3", "J5"},
       -2 * 53,
       2 * (11 - 68)},
      // Black's corner group (liberties A4, B3, C1) encloses White's A2-A3
      // (A1, A4, B3) and B1 (A1, C1): Black lives whoever moves first, and
      // cannot capture White either, though each of B3 and C1 may be
      // filled once. A seki; A1 is White's eye. GNU Go lists the same
      // stones in seki and none dead.
      {"seki inside an enclosed corner",
       {". . . . . . . . .", ". . . . . . . . .", "O O O O . . . . .", "# # # O . . . . .",
        "# # O O . . . . .", ". # # O . . . . .", "O . # O O . . . .", "O # # # O . . . .",
        ". O . # O . . . ."},
       {},
       {"A2", "B1", "B2"},
       {"A2", "B1", "B2", "A6"},
       {"A1", "A4", "B3", "C1"},
       -2 * 50,
       2 * (12 - 66)},
  };
  for (const Case& c : cases) {
    const std::vector<const char*>& r = c.rows;
    for (int toMove : {0, 1}) {
      const Verdict v = Judge({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]}, toMove);
      for (const char* p : c.dead) EXPECT_TRUE(Has(v.Dead, p)) << c.name << ": " << p;
      for (const char* p : c.alive) EXPECT_FALSE(Has(v.Dead, p)) << c.name << ": " << p;
      for (const char* p : c.seki) EXPECT_TRUE(Has(v.Seki, p)) << c.name << ": " << p;
      for (const char* p : c.neutral)
        EXPECT_EQ(v.Status[At(p)], kairo::judge::Neutral) << c.name << ": " << p;
      EXPECT_EQ(v.Score, c.territory) << c.name << ", to move " << toMove << "\n" << Drawn(v);
      const Verdict area =
          Judge({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]}, toMove, 0, true);
      EXPECT_EQ(area.Score, c.area) << c.name << ", area, to move " << toMove << "\n"
                                    << Drawn(area);
    }
  }
}

// Final positions of GNU Go playing itself on 13x13 (to two passes), where
// the playouts alone misjudge a group; the dead stones are GNU Go's
// final_status_list dead, the same at level 10.
TEST(FinalStatusJudge, GnuGoSelfPlayEndingsOn13x13) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> dead;
  };
  const std::vector<Case> cases = {
      // Black's L9 shares K9 and L10 with the string of K10: White cannot
      // cut it off, though the playouts often do (with White to move, most
      // of the time). Only K6-K8 are dead.
      {"a stone joined by two shared liberties",
       {". . # # O . . . . . . . .", ". . # O . . . O # . # . .", ". . # O . O . O # . . . .",
        ". # O O . . O # # # . O .", ". . # # O . . O O . # . .", ". . # O O . . . . # O O .",
        ". . . # # O O O . # O . O", ". . # # # O . . . # O O #", ". # # O O . . . . O O # #",
        ". # O O O O O O O # # # .", "# # # O # # O # # . # . .", "# O # O O # # . . # . . .",
        "O O O O O # . # # . . . ."},
       {"K6", "K7", "K8"}},
      // Black's living wall shuts White's strings J2, K1, K3-L3, M2-N3 and
      // M4 into the corner with Black's M1: reading inside it (White first)
      // captures each of them, where the playouts keep them most of the
      // time. M1 lives; F11 and H11 are dead in the middle.
      {"strings walled into a corner",
       {". . . . . . . . # # O . .", ". . . . . # . . # O O . .", ". . . # # O . O # # O . .",
        ". . # O O # # . # # O . .", ". . # # O O # . # O . . .", ". # O O O . O # # O O O .",
        ". # # # O . O O # O . . O", "# . # # O . . O # # O O #", "# # O O O O . O # . # # #",
        "O O O O O # O O # # # O #", "O O O O # # # # # O O . O", "O # O # . # . # O . . O O",
        "# # # # . . . # . O . # ."},
       {"F11", "H11", "M4", "K3", "L3", "N3", "M2", "N2", "J2", "K1"}},
  };
  for (const Case& c : cases) {
    std::set<int> expected;
    for (const char* p : c.dead) expected.insert(At(p, 13));
    for (int toMove : {0, 1}) {
      const Verdict v = Judge(c.rows, toMove, 13, true);
      EXPECT_EQ(std::set<int>(v.Dead.begin(), v.Dead.end()), expected)
          << c.name << ", to move " << toMove << "\n" << Drawn(v);
    }
  }
}

// A recorded 19x19 game (W+6.5, GNU Go's count too): Black's group on the
// right, N12-T11 with L10-P7, has one eye, which it makes only by capturing
// N10-O10, and White fills its outer liberties first. The playouts that
// settle the board leave it standing three times in four; the trained
// playouts nearly never do, so it is dead, and White's N10-O10 inside it
// live in White's territory.
TEST(FinalStatusJudge, RaceLostByAGroupWithOneEyeOn19x19) {
  const std::vector<const char*> rows = {
      ". . . . . . . . . . . . . . . . . . .", ". # # # # O O . . . . . . . . . . . .",
      ". # O O # # # . . . . . . . . . . . .", "# . # O O O # O . . . # # # # # . # #",
      ". # # # O . O # # # # O # O O # # # O", ". . # O O . O O O . # O O O O O O O O",
      ". # O O . . . O # # # # O O # . . . .", "# # # O O O O O # # O O # # O O O O O",
      "O O O # O # # O # O O O # # # # # # #", "O # # # O # . O O O # # O O . . # O #",
      "O O # # # # # O . . O # # # # O O O O", "O . O # . . # # O O O O O . # # O O O",
      ". O O # # O O # O . O . # # # O O . .", "O . . O # O # . # O . O O O O # O . .",
      ". O O O # O # . # O . O # # # # O O O", ". O . O # O # # O O . . O O # O # # O",
      "O O O # # # # O . . O O O # # . # . #", ". # O # . # O O O . O # # . # # . . .",
      "# # # # . # . O . O O O # # . . . . ."};
  for (int toMove : {0, 1}) {
    const Verdict v = Judge(rows, toMove, 13);
    const std::set<int> dead(v.Dead.begin(), v.Dead.end());
    for (const char* p : {"N12", "O12", "N11", "T11", "R10", "T10", "L10", "M9", "P8", "Q8", "N7"})
      EXPECT_EQ(dead.count(At(p, 19)), 1u) << p << ", to move " << toMove << "\n" << Drawn(v);
    for (const char* p : {"N10", "O10", "Q9", "N8"})
      EXPECT_EQ(v.Status[At(p, 19)], kairo::judge::WhiteAlive) << p << ", to move " << toMove;
    // The empty points S6-T7 are White's: only living white strings border
    // them, though the playouts often capture those strings.
    for (const char* p : {"S7", "T7", "S6", "T6"})
      EXPECT_EQ(v.Status[At(p, 19)], kairo::judge::WhiteArea) << p << ", to move " << toMove;
  }
}

// Recorded 19x19 games, counted as here, where dead stones beside a seki's
// strings decide whether it is one: taken off, they give those strings
// liberties. A dead string with two eyes of its own may be a seki's.
TEST(FinalStatusJudge, SekiBesideDeadStonesOn19x19) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> dead, alive, seki, area;
  };
  const std::vector<Case> cases = {
      // B+2.5. Black's A3-E3 has only A1 and C2 beside White's B2 and C1, so
      // neither side may fill C2; but White's E1-F3 beside it is in atari and
      // dead, and taking it gives Black the liberties to capture B2 and C1.
      {"a dead string in atari",
       {". O . . . O . . O # # # . O O # # # .", "O . O O # . O O O O # # . O # # . # O",
        "# O O O # . O # O O # O O O O # # O .", "# # O # O O O # # # # O # # O O # . .",
        ". # # # # # O O . . # # # . O # # # .", ". # O # # O O O O O # O O O O # O # #",
        ". # O O O O # # O # # O . O . O O # O", "# # # O # # # # # # # # O O # . . O O",
        "# O # O O # . # O O # # # # O . O O .", "O O # # # . # # O . O O O O O O . O .",
        ". O O O # # O O O O O O # # # # O # #", ". . O # # # # # O # # O # . O O . O .",
        "O # O # O O O # # # # # # # O O O O .", ". O . O O O # O # O # O # # # # O . .",
        "O O O O # # # O O O O O . . O O O O O", "O # O O O # # # O O # O O O O . # O #",
        "# # # # # O # # # O # # # O # # # # #", "# O . # O O # # O # # # . # O O # . .",
        ". . O # O . . . . . . . # . # . . . ."},
       {"B2", "C1", "E1", "E2", "F2", "F3"},
       {"A2", "D1", "B4"},
       {},
       {"A1", "B1", "C2"}},
      // W+1.5. Black's B18-C19 and White's A19-G10 share B19 and C17, but
      // Black's dead H10-L7 beside White's group has one eye only: taken
      // off, it leaves White liberties enough to capture B18-C19.
      {"a dead string with one eye",
       {"O . # O O O O O # . # # # O O . . . .", "O # # O # # O # # . . O O # O O O O .",
        "O O . O # # O # . . . . . # . # # O .", "O O O O # # O # # O . . . # # # O # O",
        "O # O # # O O O # . . . O # O O O . .", "# # # . # O O # # O # O # . # # O O O",
        ". # . . # O O # # # # # # . # . # # #", "# # # . # # O # O O # O # . # . # . #",
        ". # . . . # O O # O O O # # . # . # .", ". . . # # # O # # O O . O # # # . # #",
        "# # # . . . # O # O . O O O # O # # O", ". . . # # # # O # # O O . # O O # O O",
        ". # . # O # O O . # # O . # # O O . O", ". . # O O O O O . . . O # # O . . O O",
        ". # O O . # # O . # # O # O O O O O #", ". # # O O O # # # . O # # O . # # # #",
        "# # O O . # O O O O O # # # # # . . .", "# O . O . # O . . # O O O # # . # . .",
        "O O O . . . . . . . . . O O O # . . ."},
       {"B18", "C18", "C19"},
       {"A19", "D19"},
       {},
       {"B19", "C17"}},
      // W+4.5. White's F2-K2, dead by the playouts, has the eyes F1 and H1:
      // with White's D1-E1 it lives in seki with Black's A1-E3.
      {"a dead string with two eyes",
       {". . . . . . . . . . . . O O O . O # .", ". . . O O # O . . . . O O # O O O # .",
        ". . O O # O . O . . O O # # O # # . .", "O O O # # O O . O . O # # . # . # # #",
        "O # O # . # # O . O O O # # . . # O #", "# # # # . # O O O O O # # # # # O O O",
        ". # . . . # # O # # # O O # O O O . .", "O O # . # . O O # . . # O O O # O # O",
        ". O O # . # # # . # # # O O O # # O .", ". O # # # O O # # . # . O # # # O O .",
        "O . O O O O O # . # O O O # . # O . .", "O O O . . O # # . # # # O # # . # O .",
        "O # # O O # O . # O . # # O # # # O O", "O # # # # # # # # O O O O O # O O O #",
        "O O O # O O O O O # O # O O . O # # #", "O # O O O # # # # # # # # O O O # . .",
        "# # # # # O # O O # . . # # O # # . .", "# . # . # O O O O O # # # . # . . . .",
        "# # # O O . O . O # # . . . . . . . ."},
       {},
       {"G1", "D1", "C1"},
       {"G1", "D1", "C1"},
       {}},
  };
  for (const Case& c : cases) {
    for (int toMove : {0, 1}) {
      const Verdict v = Judge(c.rows, toMove, 13);
      const std::set<int> dead(v.Dead.begin(), v.Dead.end()), seki(v.Seki.begin(), v.Seki.end());
      for (const char* p : c.dead)
        EXPECT_EQ(dead.count(At(p, 19)), 1u) << c.name << ": " << p << ", to move " << toMove << "\n"
                                            << Drawn(v);
      for (const char* p : c.alive) EXPECT_EQ(dead.count(At(p, 19)), 0u) << c.name << ": " << p;
      for (const char* p : c.seki) EXPECT_EQ(seki.count(At(p, 19)), 1u) << c.name << ": " << p;
      if (c.seki.empty()) {
        for (const char* p : c.alive) EXPECT_EQ(seki.count(At(p, 19)), 0u) << c.name << ": " << p;
      }
      for (const char* p : c.area) {
        const int owner = v.Status[At(p, 19)];
        EXPECT_TRUE(owner == kairo::judge::BlackArea || owner == kairo::judge::WhiteArea)
            << c.name << ": " << p << ", to move " << toMove;
      }
    }
  }
}

// Recorded 19x19 games, counted as here, where the playouts misjudge a large
// group that the tree search, the attacker moving first, settles: one that
// stands in most playouts but dies, and one that falls in most (they
// approach it from both sides at random) but stands; with either side to
// move in the position. The search starts only while the budget leaves room
// for it, so a sanitized build, many times slower, gets more processor time.
TEST(FinalStatusJudge, GroupsTheTreeSearchSettlesOn19x19) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<const char*> dead, alive;
  };
  const std::vector<Case> cases = {
      // B+17.5. White's J16-O17 in the top centre has an eye space that
      // Black's J19 and N19 spoil; the playouts leave it standing in 56%.
      {"an eye space spoilt from inside",
       {". . . . O # # # O . # . O . O # O . O", "O O . O . O # # O O . . O O # # O O .",
        "O # O . . O O # O O O O O O . # O . O", "# # O O . . O # O # O # O # # # # O O",
        "# . # . O O O # # # # # # # . # O O O", ". # # # # # O O O # . O O O # # O # O",
        ". . # O # # O # # O O O . . O # # # #", ". # O O O # # . . # O . . . O . # . .",
        ". O # O O # . # # # # O O O # # # # #", ". # # O . O O O # O # # O O O # O O #",
        "# . # O . . O # O O . # O . . O . O O", ". # O O . # O # # O O # O O . . O . O",
        ". # # O O O # . # O # # O . O O O O #", ". . . # # # O O O O O # . O . # O # #",
        ". O # # O # # O . # # # O O O # # # #", "# # # . O O O O # # O O O # # . # . .",
        "O # # O . O # # . # O O # # O # . . .", "O O O . O O O # . # O # # . . . . . .",
        ". . . . O O # # # O O O # . . . . . ."},
       {"J18", "K18", "N18", "O18", "J17", "O17", "J16", "L16", "N16"},
       {"H19", "Q19"}},
      // W+3.5. Black's B4-F1 in the lower left has no second eye once White
      // plays inside; the playouts leave it standing in 58%.
      {"a corner group short of an eye",
       {". # # . . . . . . . . . . . . . . . .", "O O # # . . # # O . . . . . . . # . .",
        ". O O # . # # O # # # # # . . . O # #", ". O O O # # O O O # # O O # # # # O #",
        "O . O # # # . O O # O O . O . . . O .", ". O O O # . O O . O . O O O O O O O O",
        "O O # # # # # O # # O O # # # # # O #", "# # # # . . O O O O # # O O # . O # #",
        ". O O # O O O . O O O # # O # O # # .", "# # # # # # O O # O # # . O # # . # .",
        "O O # # . . # # # # # . O O O O # . .", "O . O O # # . # # . O O O # # # . # #",
        "O . O # # # # O O O O # O O # . # # O", ". O O # O O O O # O # # # # . # O O O",
        ". O O # O . O # # # # O # # # O O . .", "O # O O . O . O # # O O O O # O O # #",
        ". # # # O O O O O O O # O # # # O O .", "# O . # # O O . O . O # # . # O O . .",
        ". O O . # # O O # # # # . # O O . . ."},
       {"B4", "B3", "C3", "D3", "D2", "E2", "E1", "F1", "A2"},
       {"B1", "C1", "B2"}},
      // W+7.5. White's R10-T18 on the right side stands in 25% of the
      // playouts; Black, moving first, leaves it standing.
      {"a side group the playouts cut apart",
       {". O . . O O O # # O . O . # . # . # .", "O . O . . O # # O . . O # # # O # # O",
        "# O O O O O # # O O O O O O # O O # O", "# # # # O # # O . . O O # # # # O O .",
        ". # . # # # O O . # O # # # . O # O O", "# O O O . # # O . . O O # # O O # O .",
        "# # # . . # O O . . . # O # # # # O .", "O # # O . # O # O O O # O O O # # O O",
        "O O # O # # O # # O # O . . O # O O #", "O O O # # # O O # # # O O O O O # # #",
        "# # O O . # . # # # O O # # O O # . .", "# . # O . # # # . # O # . # O # . O .",
        "# # # O O O O # # O O # # . # # # # #", "O O # O # O O O O . # O O # # O O O #",
        ". # . # # # O . # . O O # # # # # O #", ". . # # . # O . . O O # # O # O # O O",
        ". . . # # O O . . . O # . O O O O . O", ". . . # # # O O . . O # O . . . . O .",
        ". . . . # # # O . . . O . O . . . . O"},
       {},
       {"R11", "S11", "S13", "S15", "S16", "T12", "T17", "T18", "Q17", "Q18"}},
      // B+10.5. Black's N13-P17 at the top stands in 26% of the playouts;
      // White, moving first, leaves it standing.
      {"a group in a race the playouts lose",
       {". . . . . . . # . # O # # O O O . . .", ". . . . . # # # # # O O # # O O . . .",
        ". . . # # . . # . # . O . # # O O . .", ". . # # . # . . . # # O . # O # . . .",
        "# # O . . O # # # O O O . # O O . . .", "# O # # . . # O O # # O # # # O O . .",
        "O O # O O # # O O O # # O O O O . O O", ". O O # # # O O O O # . # O . . . O #",
        ". . O . . O . O # # # # # O . O O # #", ". . O # # O . O . # O O # # O O # # .",
        "O O O # # O O # # O O O O # # O # . .", "# # O O O O O # O # # . O O # # . # .",
        "# . # O # # O # O O # O . O O # . . #", ". # # # O # O # # O O O O . # O # # O",
        ". # O O O # # # . # # O . . . O O O O", ". # # O O # O # . . # O O O O O O # O",
        "# # O # O O O # # # O O # # O # # # O", "# O O . O O # # # . # # # . # . # O O",
        "# # O . . O O # # . . . . # . # . # ."},
       {},
       {"M19", "N18", "N19", "O14", "O15", "O16", "O17", "O18", "P14", "P17"}},
  };
  const double seconds = kairo::testing::EnvSet("KAIRO_SANITIZED") ? 5.0 : 0.0;
  for (const Case& c : cases) {
    for (int toMove : {0, 1}) {
      const Verdict v = Judge(c.rows, toMove, 13, false, seconds);
      const std::set<int> dead(v.Dead.begin(), v.Dead.end());
      for (const char* p : c.dead)
        EXPECT_EQ(dead.count(At(p, 19)), 1u) << c.name << ": " << p << ", to move " << toMove << "\n"
                                            << Drawn(v);
      for (const char* p : c.alive)
        EXPECT_EQ(dead.count(At(p, 19)), 0u) << c.name << ": " << p << ", to move " << toMove << "\n"
                                            << Drawn(v);
    }
  }
}

// Columns of both colours face each other across empty points: dame. With
// a gap in White's wall the boundary is not finished: its dame are noted.
TEST(FinalStatusJudge, DameAndAnUnfinishedBoundary) {
  const char* closed = ". . . # . O . . .";
  const char* gap = ". . . # . . . . .";
  const Verdict v = Judge({closed, closed, closed, closed, closed, closed, closed, closed, closed}, 1);
  for (const char* p : {"E9", "E5", "E1"}) {
    EXPECT_TRUE(Has(v.Dame, p)) << p;
    EXPECT_EQ(v.Status[At(p)], kairo::judge::Neutral) << p;
  }
  EXPECT_TRUE(v.Unfinished.empty());
  EXPECT_EQ(v.Score, 0);
  const Verdict open = Judge({closed, closed, closed, closed, gap, closed, closed, closed, closed}, 1);
  EXPECT_TRUE(Has(open.Unfinished, "E4"));
  // The region is large: counted as a game in play, by the playouts.
  EXPECT_EQ(open.Status[At("H5")], kairo::judge::WhiteArea);
  EXPECT_EQ(open.Status[At("E4")], kairo::judge::Neutral);
  EXPECT_EQ(open.Score, 0);
}

// A game still in play gets an answer within its budget.
TEST(FinalStatusJudge, GameInPlayAnswersItsEstimate) {
  const Verdict v = Judge({". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . # . . . .", ". . . . . . . . .",
                           ". . . . . . . . .", ". . . . . . . . .", ". . . . . . . . ."},
                          1, 13);
  EXPECT_TRUE(v.Dead.empty());
  EXPECT_LT(v.Seconds, 5.0);
}

TEST(FinalStatusJudge, RefusesBoardsItCannotJudge) {
  std::vector<int> stones(Stride * Stride, 0);
  Verdict v;
  EXPECT_FALSE(kairo::judge::JudgePosition(10, stones.data(), 0, 0, 0, 0, 0, {}, v));
  EXPECT_FALSE(kairo::judge::JudgePosition(9, nullptr, 0, 0, 0, 0, 0, {}, v));
  EXPECT_FALSE(kairo::judge::JudgePosition(9, stones.data(), 0, 0, 0, 0, 0, {}, v));  // no frame
}

// GNU Go (Black) against Kairo, played to two passes: White's group at the
// top left has a four-point eye space with Black on its vital point and is
// dead; the referee counted W+9.
TEST(FinalStatusJudge, FourPointEyeSpaceGameCountsAsTheReferee) {
  std::ostringstream out, err;
  kairo::gtp::CGtpEngine engine(kairo::testing::GtpTestOptions(), out, err);
  const std::string file = KAIRO_SHARED_DIR "/data/games/dead-group-four-point-eye-space.sgf";
  ASSERT_TRUE(engine.HandleLine("loadsgf " + file));
  if (out.str().rfind("=", 0) != 0) GTEST_SKIP() << "no " << file;
  out.str("");
  engine.HandleLine("final_score");
  EXPECT_EQ(out.str(), "= W+9\n\n");
  out.str("");
  engine.HandleLine("final_status_list dead");
  for (const char* p : {"D9", "A8", "C8", "D8", "A7", "B7", "C7"})
    EXPECT_NE(out.str().find(p), std::string::npos) << p << " in " << out.str();
  // Each side's territory: empty points only, never both sides' at once.
  auto listed = [&](const std::string& kind) {
    out.str("");
    engine.HandleLine("final_status_list " + kind);
    std::istringstream text(out.str().substr(1));
    std::vector<std::string> points;
    for (std::string p; text >> p;) points.push_back(p);
    return points;
  };
  const std::vector<std::string> deadList = listed("dead");
  const std::set<std::string> dead(deadList.begin(), deadList.end());
  std::set<std::string> seen;
  for (const char* kind : {"black_territory", "white_territory"}) {
    const std::vector<std::string> points = listed(kind);
    for (const std::string& p : points) {
      EXPECT_TRUE(seen.insert(p).second) << p << " counted for both";
      EXPECT_EQ(dead.count(p), 0u) << p << " is a dead stone";
    }
    EXPECT_GT(points.size(), 5u) << kind << ": " << out.str();
  }
}

}  // namespace
