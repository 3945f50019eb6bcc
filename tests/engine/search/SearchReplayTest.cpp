// Replays fixed playouts and fixed searches (seeded, one thread, a fixed
// playout budget) and compares what they computed with values recorded from
// the engine: the final positions of the playouts, the chosen moves and the
// root's visit counts. A change meant to make the engine faster without
// changing its play must leave every value as it is. KAIRO_RECORD_REPLAY=1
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
      {0x608a696341c62f18ull, 0xac106f165fe58b9dull, 0xe5e1a9d158a9b143ull};
#elif KR_N == 13
      {0x8d5799865cc561f8ull, 0xeca9ff6fa9913245ull, 0xb33e20cfb4c9c617ull};
#else
      {0x2a27891b764369d4ull, 0x1324952e54a46479ull, 0xb72f82ea3fd6d61cull};
#endif
  for (int i = 0; i < 3; ++i) EXPECT_EQ(digests[i], Want[i]) << "start " << i;
}

// A search of a fixed budget from each start: the move, the root's games and
// the five most visited root children with their games.
TEST(SearchReplay, SearchesChooseTheRecordedMovesWithTheRecordedCounts) {
  // Playouts a move on average (twice that at most).
  constexpr int Budget = N == 9 ? 1000 : N == 13 ? 400 : 300;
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
      {"F4 1500 F4:732 F3:588 H3:48 F2:40 D3:33", "E3 1000 E3:632 B6:146 D3:131 E4:29 D2:27",
       "J2 1000 J2:451 G6:211 J4:160 H7:104 H1:47"};
#elif KR_N == 13
      {"J4 500 J4:140 H3:129 J6:103 J3:50 G4:27", "D10 500 D10:433 G11:23 F12:13 H12:11 H10:7",
       "B1 500 B1:198 C3:104 C4:53 A2:47 D2:37"};
#else
      {"R9 500 R9:305 S7:66 S8:57 B8:41 Q8:22", "E12 750 E12:464 D12:90 C11:68 D16:59 B9:30",
       "T10 500 T10:349 E12:63 R18:35 R17:26 P18:16"};
#endif
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], Want[i]) << "start " << i;
}

}  // namespace
}  // namespace KR_NS
