// Replays fixed playouts and fixed searches (seeded, one thread, a fixed
// playout budget) and compares what they computed with values recorded from
// the engine: the final positions of the playouts, the chosen moves and the
// root's visit counts. A change meant to make the engine faster without
// changing its play must leave every value as it is. The learned tables are
// attached, as the library attaches them. KAIRO_RECORD_REPLAY=1
// prints the present values in the tables' form instead of checking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/Score.h"
#include "patterns/PatternTables.h"
#include "search/CMCSearchPlayer.h"

namespace KR_NS {
namespace {

using testing::TestBoard;

bool Recording() {
  const char* v = std::getenv("KAIRO_RECORD_REPLAY");
  return v && *v == '1';
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

// The start positions: the playout policy's own game stopped after moves
// stone moves (0: the empty board), komi 6.5.
std::unique_ptr<TestBoard> Position(int moves, int seed) {
  auto b = TestBoard::Make();
  b->board.Komi = 13;
  CRandomPlayer player;
  player.Seed(seed);
  while (b->board.MoveCount < moves) player.GenerateMove(b->board);
  b->board.Passes = 0;
  return b;
}

struct Start {
  int Moves;
  int Seed;
};
constexpr Start Starts[] = {{2, 1}, {A / 6, 2}, {A / 3, 3}};

// Digest of playouts from each start: every final position's stone hash,
// move count and score.
TEST(SearchReplay, PlayoutsReplayTheRecordedGames) {
  kairo::AttachLearnedTables();
  constexpr int Playouts = 40;
  uint64_t digests[3];
  for (int i = 0; i < 3; ++i) {
    auto start = Position(Starts[i].Moves, Starts[i].Seed);
    auto b = TestBoard::Make();
    CRandomPlayer player;
    player.Seed(100 + i);
    uint64_t h = 0;
    for (int k = 0; k < Playouts; ++k) {
      b->board = start->board;
      b->board.HistoryPtr = &b->history;
      b->history = start->history;
      player.PlayToEnd(b->board);
      h = Mix(h, b->board.StoneHash);
      h = Mix(h, static_cast<uint64_t>(b->board.MoveCount));
      h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(Score(b->board))));
    }
    digests[i] = h;
  }
  if (Recording()) {
    std::printf("playouts %dx%d: {0x%016llxull, 0x%016llxull, 0x%016llxull}\n", N, N,
                static_cast<unsigned long long>(digests[0]), static_cast<unsigned long long>(digests[1]),
                static_cast<unsigned long long>(digests[2]));
    return;
  }
  constexpr uint64_t Want[3] =
#if KR_N == 9
      {0x5e4084dfcc6c8dffull, 0x0aa0dc6254326c1dull, 0x2849233df280f55full};
#elif KR_N == 13
      {0xeaf57924d534e795ull, 0x30465afe7d29f385ull, 0xa7a398dfa10c09faull};
#else
      {0xae8c45e39444d7acull, 0xbe20c2e330490665ull, 0xa71952887d5ecf0dull};
#endif
  for (int i = 0; i < 3; ++i) EXPECT_EQ(digests[i], Want[i]) << "start " << i;
}

// A search of a fixed budget from each start: the move, the root's games and
// the five most visited root children with their games.
TEST(SearchReplay, SearchesChooseTheRecordedMovesWithTheRecordedCounts) {
  // Playouts a move on average (twice that at most).
  constexpr int Budget = N == 9 ? 1000 : N == 13 ? 400 : 300;
  kairo::AttachLearnedTables();
  std::string got[3];
  for (int i = 0; i < 3; ++i) {
    auto start = Position(Starts[i].Moves, Starts[i].Seed);
    auto player = std::make_unique<CMCSearchPlayer>();
    std::ostringstream log;
    player->Log.AttachStream(&log);
    // The game's playouts left, so that this move's allotment is Budget.
    const int moves = start->board.MoveCount;
    const int share = N == 9 ? 30 : N == 13 ? 60 : moves > 160 ? 80 : 240 - moves;
    player->PlayoutBudget = Budget;
    player->PlayoutBudgetOn = true;
    player->PlayoutsLeft = Budget * share;
    auto rootBoard = TestBoard::Make();
    rootBoard->board = start->board;
    CBoard& board = start->board;
    const int move = player->Think(board, TimeControl{0, 300, 0, 0}, tsit{0, 1}, true, nullptr);
    CHashEntry* root = player->Tree.Lookup(rootBoard->board);
    ASSERT_NE(root, nullptr);
    const CMCNode* node = CMCTree::NodeOf(*root);
    ASSERT_NE(node, nullptr);
    std::vector<std::pair<int, int>> children;  // (games, move)
    for (int k = 0; k < node->ChildCount; ++k)
      if (const CHashEntry* e = node->ChildEntry(k)) children.emplace_back(e->Games.load(), node->Move(k));
    std::sort(children.begin(), children.end(), [](auto a, auto b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::ostringstream text;
    text << PointText(move) << ' ' << root->Games.load();
    for (size_t k = 0; k < children.size() && k < 5; ++k)
      text << ' ' << PointText(children[k].second) << ':' << children[k].first;
    got[i] = text.str();
  }
  if (Recording()) {
    std::printf("searches %dx%d: {\"%s\", \"%s\", \"%s\"}\n", N, N, got[0].c_str(), got[1].c_str(),
                got[2].c_str());
    return;
  }
  const char* const Want[3] =
#if KR_N == 9
      {"E4 1000 E4:569 E7:146 F6:105 H6:88 E3:39", "D5 1000 D5:633 C6:236 G7:47 E6:35 C8:21",
       "C4 1250 C4:713 B6:237 E2:113 G2:98 D5:34"};
#elif KR_N == 13
      {"D3 1000 D3:292 C7:203 C3:118 C11:109 E6:88", "E5 1000 E5:242 D7:183 E7:145 C6:112 F6:100",
       "G2 750 G2:233 G9:198 K6:102 L7:58 L6:45"};
#else
      {"D4 500 D4:173 D16:116 C4:102 C16:54 D17:43", "D11 750 D11:156 E8:150 G8:130 J3:107 R17:101",
       "L7 500 L7:217 T14:122 S9:93 S13:52 O16:11"};
#endif
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], Want[i]) << "start " << i;
}

}  // namespace
}  // namespace KR_NS
