// Random games replayed in GNU Go over GTP: after every move the stones and
// prisoners must agree, and at sampled positions so must the legality of
// every empty point (simple ko and suicide illegal, repetition allowed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "GtpClient.h"

namespace {

using namespace KR_NS;
using namespace KR_NS::testing;
using kairo::testing::GtpClient;

// Plays each random game on our board and in a GNU Go process in step, so that both hold the same
// position whenever they are compared. Legal moves are compared before a move is chosen, stones
// and prisoners after it has been played on both sides. Differences are collected as notes and
// reported at the end, whereas a move refused by our own board stops the test at once.
const char* const GnuGo = "/usr/games/gnugo";

// True when the variable is set, not empty and not exactly "0".
bool Heavy() {
  const char* heavy = std::getenv("KAIRO_HEAVY");
  return heavy && *heavy && std::strcmp(heavy, "0") != 0;
}

// The rules of the game record: the simple ko point is forbidden, any other
// repetition is allowed.
bool LegalInGame(const CBoard& b, int p, CBoard& scratch) {
  // The ko point has to be tested here, because the flag used below would let the retake through.
  if (b.tBoard[p] != EMPTY || (b.Kos > 0 && b.tKo[0] == p)) return false;
  // The trial runs on a copy, so the game board stays unchanged; the caller supplies the copy to
  // avoid allocating one per point.
  scratch = b;
  return scratch.Play(p, AllowRepetition) == p;
}

// The scan covers the frame too, whose value matches neither colour. Sorting as text puts both
// programs' lists in one order.
std::vector<std::string> OurStones(const CBoard& b, int colour) {
  std::vector<std::string> stones;
  for (int p = 0; p < P; ++p)
    if (b.tBoard[p] == colour) stones.push_back(PointText(p));
  std::sort(stones.begin(), stones.end());
  return stones;
}

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

TEST(GnuGo, RandomGamesAgreeOnStonesPrisonersAndLegality) {
  if (!GtpClient::Runnable(GnuGo)) GTEST_SKIP() << GnuGo << " is not installed";
  GtpClient gnugo({GnuGo, "--mode", "gtp", "--boardsize", std::to_string(N)});
  ASSERT_TRUE(gnugo.Send("boardsize " + std::to_string(N)));

  // On 9x9 this gives 30 games, or 300 in a heavy run.
  const int games = (N == 9 ? 30 : N == 13 ? 12 : 5) * (Heavy() ? 10 : 1);
  const int sampleEvery = 10;  // and every position with a ko
  auto t = TestBoard::Make();
  auto scratch = std::make_unique<CBoard>();
  CBoard& b = t->board;
  const char* colourName[3] = {"", "black", "white"};
  int candidates[P];
  long moves = 0, samples = 0, captures = 0, kos = 0;
  int disagreements = 0;
  std::vector<std::string> notes;
  // Every difference is counted, but only the first ten are kept as text.
  auto disagree = [&](const std::string& what) {
    if (++disagreements <= 10) notes.push_back(what);
  };

  for (int g = 0; g < games; ++g) {
    const uint32_t seed = 7000 + g;
    RandomMover mover(seed);
    b.Clear();
    ASSERT_TRUE(gnugo.Send("clear_board"));
    int passesInRow = 0;
    // The cap, 243 turns on 9x9, ends games that repetition could prolong forever.
    for (int turn = 0; turn < 3 * A && passesInRow < 2; ++turn) {
      const std::string where = "game " + std::to_string(seed) + " turn " + std::to_string(turn);
      const int side = b.ToMove;
      const std::string colour = colourName[side + 1];

      if (turn % sampleEvery == sampleEvery - 1 || b.Kos > 0) {
        ++samples;
        std::vector<std::string> ours;
        for (int p = 0; p < P; ++p)
          if (OnBoard(p) && LegalInGame(b, p, *scratch)) ours.push_back(PointText(p));
        std::sort(ours.begin(), ours.end());
        if (Sorted(gnugo.Words("all_legal " + colour)) != ours) disagree(where + ": legal moves differ");
      }

      int move = PASS;
      // Now and then a side passes by choice; it also passes when no candidate is legal.
      if (mover.random.Below(100) >= 2) {
        const int n = mover.Candidates(b, candidates);
        for (int i = 0; i < n && move == PASS; ++i)
          if (LegalInGame(b, candidates[i], *scratch)) move = candidates[i];
      }
      ASSERT_NE(b.Play(move, AllowRepetition), 0) << where;
      passesInRow = move == PASS ? passesInRow + 1 : 0;
      ++moves;
      if (move != PASS && b.CapturedStones > 0) ++captures;
      if (b.Kos > 0) ++kos;
      const std::string text = move == PASS ? "pass" : PointText(move);
      if (!gnugo.Send("play " + colour + " " + text)) {
        disagree(where + ": GNU Go refuses " + colour + " " + text);
        // The two boards no longer match after a refusal, so the rest of this game would tell
        // nothing; the next one clears both.
        break;
      }
      for (int c = BLACK; c <= WHITE; ++c) {
        if (Sorted(gnugo.Words(std::string("list_stones ") + colourName[c])) != OurStones(b, c))
          disagree(where + ": " + colourName[c] + " stones differ after " + text);
        // GNU Go counts the stones a colour has captured.
        const std::vector<std::string> n = gnugo.Words(std::string("captures ") + colourName[c]);
        // Prisoners are indexed by the captured colour, so Black's captures (c = 1) are in entry 1
        // and White's (c = 2) in entry 0.
        if (n.size() != 1 || std::atoi(n[0].c_str()) != b.tPrisoners[2 - c])
          disagree(where + ": " + colourName[c] + " captures differ after " + text);
      }
      if (disagreements > 10) break;
    }
  }
  for (const std::string& note : notes) ADD_FAILURE() << note;
  EXPECT_EQ(disagreements, 0);
  // Agreement would mean little if no game had contained a capture or a ko.
  EXPECT_GT(captures, 0);
  EXPECT_GT(kos, 0);
  std::printf("%d games, %ld moves, %ld captures, %ld kos, %ld legality samples: %d disagreements\n",
              games, moves, captures, kos, samples, disagreements);
}

}  // namespace
