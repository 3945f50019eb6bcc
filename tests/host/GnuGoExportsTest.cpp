// Random games played through the exports and in GNU Go side by side: the
// stones, the prisoners and the refusal codes must agree after every move.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "GtpClient.h"
#include "KR-Multi.h"
#include "TestScale.h"

namespace {

using kairo::testing::GtpClient;

const char* const GnuGo = "/usr/games/gnugo";

class GnuGoExports : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    KR_Initialize();
    ASSERT_TRUE(KR_SetBoardSize(W(), W()));
  }
  void TearDown() override { KR_Destroy(); }

  int W() const { return GetParam(); }
  int Stride() const { return W() + 2; }
  std::string Text(int p) const {
    if (p == 0) return "pass";
    return std::string(1, "ABCDEFGHJKLMNOPQRST"[p % Stride() - 1]) + std::to_string(p / Stride());
  }
  int FromText(const std::string& t) const {
    const std::string letters = "ABCDEFGHJKLMNOPQRST";
    return std::atoi(t.c_str() + 1) * Stride() + static_cast<int>(letters.find(t[0])) + 1;
  }
  std::vector<int> OnBoard() const {
    std::vector<int> points;
    for (int r = 1; r <= W(); ++r)
      for (int c = 1; c <= W(); ++c) points.push_back(r * Stride() + c);
    return points;
  }
  std::set<int> Stones(GtpClient& gnugo, const char* colour) {
    std::set<int> stones;
    for (const std::string& w : gnugo.Words(std::string("list_stones ") + colour)) stones.insert(FromText(w));
    return stones;
  }
};

TEST_P(GnuGoExports, RandomGamesAgreeOnStonesPrisonersAndRefusals) {
  if (!GtpClient::Runnable(GnuGo)) GTEST_SKIP() << GnuGo << " is not installed";
  GtpClient gnugo({GnuGo, "--mode", "gtp"});
  ASSERT_TRUE(gnugo.Send("boardsize " + std::to_string(W())));

  const int games = kairo::testing::Scaled(W() == 9 ? 16 : W() == 13 ? 6 : 3, 100);
  const char* colourName[2] = {"black", "white"};
  std::mt19937 random(W());
  int disagreements = 0, refusals[4] = {0, 0, 0, 0};
  long moves = 0;
  std::vector<std::string> notes;
  auto disagree = [&](const std::string& what) {
    if (++disagreements <= 10) notes.push_back(what);
  };
  std::vector<int> points = OnBoard();

  for (int g = 0; g < games; ++g) {
    KR_NewGame();
    ASSERT_TRUE(gnugo.Send("clear_board"));
    int passesInRow = 0, koPoint = 0;
    std::vector<int> board(Stride() * Stride(), 0);
    for (int turn = 0; turn < 3 * W() * W() && passesInRow < 2; ++turn) {
      const std::string where = "game " + std::to_string(g) + " turn " + std::to_string(turn);
      const int side = KR_GetPlayerToMove();
      const std::string colour = colourName[side];

      // At sampled positions every on-board point is tried: a refusal must be
      // an illegal point for GNU Go, with the code that says why, and a played
      // point a legal one (taken back at once).
      const bool sample = turn % 15 == 14;
      std::set<int> legal;
      if (sample)
        for (const std::string& w : gnugo.Words("all_legal " + colour)) legal.insert(FromText(w));
      // The retake of a fresh ko is tried first: refused with 1, and illegal for GNU Go.
      if (koPoint != 0) {
        ++refusals[1];
        if (KR_PlayMove(koPoint) != 1) disagree(where + ": ko retake at " + Text(koPoint) + " not refused as ko");
        std::vector<std::string> answer = gnugo.Words("is_legal " + colour + " " + Text(koPoint));
        if (answer.size() != 1 || answer[0] != "0") disagree(where + ": GNU Go allows the ko retake");
      }
      std::shuffle(points.begin(), points.end(), random);
      int move = 0;
      const bool passNow = random() % 50 == 0 || turn >= 2 * W() * W();
      for (int p : points) {
        if (!sample && (move != 0 || passNow || KR_GetStone(p) != 0)) continue;
        const bool occupied = KR_GetStone(p) != 0;
        const int code = KR_PlayMove(p);
        if (code == 0) {
          if (sample) {
            if (!legal.count(p)) disagree(where + ": " + Text(p) + " played, GNU Go forbids it");
            ASSERT_EQ(KR_Undo(), 0);
            if (move == 0 && !passNow) move = p;
          } else {
            move = p;
          }
          continue;
        }
        if (p != koPoint) ++refusals[code];
        if (sample && legal.count(p)) disagree(where + ": " + Text(p) + " refused, GNU Go allows it");
        const int expected = occupied ? 3 : p == koPoint ? 1 : 2;
        if (code != expected)
          disagree(where + ": " + Text(p) + " refused with " + std::to_string(code) + ", expected " +
                   std::to_string(expected));
      }
      // A sampled position's move was taken back with the others: play it again.
      if (sample && move != 0) {
        ASSERT_EQ(KR_PlayMove(move), 0);
      }
      if (move == 0) {
        ASSERT_EQ(KR_PlayMove(0), 0);
      }
      const std::string text = Text(move);
      if (!gnugo.Send("play " + colour + " " + text)) {
        disagree(where + ": GNU Go refuses " + colour + " " + text);
        break;
      }
      ++moves;
      passesInRow = move == 0 ? passesInRow + 1 : 0;

      // Stones and prisoners after the move.
      std::set<int> black = Stones(gnugo, "black"), white = Stones(gnugo, "white");
      std::vector<int> captured;
      for (int p : points) {
        const int ours = KR_GetStone(p);
        const int theirs = black.count(p) ? 1 : white.count(p) ? 2 : 0;
        if (ours != theirs) disagree(where + ": " + Text(p) + " differs after " + text);
        if (board[p] != 0 && ours == 0) captured.push_back(p);
        board[p] = ours;
      }
      for (int c = 0; c < 2; ++c) {
        // GNU Go counts the stones a colour has captured; we count a colour's stones lost.
        std::vector<std::string> n = gnugo.Words(std::string("captures ") + colourName[1 - c]);
        if (n.size() != 1 || std::atoi(n[0].c_str()) != KR_GetPrisoners(c))
          disagree(where + ": prisoners of " + colourName[c] + " differ after " + text);
      }
      // A single stone taken by a lone stone left with that one liberty makes
      // the point a ko for the opponent's next move.
      koPoint = 0;
      if (move != 0 && captured.size() == 1) {
        int empties = 0, friends = 0;
        for (int d : {1, -1, Stride(), -Stride()}) {
          empties += KR_GetStone(move + d) == 0;
          friends += KR_GetStone(move + d) == side + 1;
        }
        if (empties == 1 && friends == 0) koPoint = captured[0];
      }
    }
  }
  std::printf("%d games, %ld moves, refusals: %d ko, %d suicide, %d occupied; %d disagreements\n",
              games, moves, refusals[1], refusals[2], refusals[3], disagreements);
  for (const std::string& n : notes) ADD_FAILURE() << n;
  EXPECT_EQ(disagreements, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GnuGoExports, testing::Values(9, 13, 19),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "x" + std::to_string(info.param);
                         });

}  // namespace
