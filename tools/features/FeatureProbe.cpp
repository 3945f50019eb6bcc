// The feature probe of one size build: replays a game to a move and prints
// the feature levels, strengths and probabilities of the played move and of
// the strongest moves.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "features/CFeatureContext.h"
#include "features/CPatternPlayer.h"
#include "GameReplay.h"
#include "patterns/PatternTables.h"

namespace KR_NS {

namespace {

void PrintBoard(const CBoard& b, int mark, std::ostream& out) {
  for (int r = N; r >= 1; --r) {
    out << std::setw(2) << r << ' ';
    for (int col = 1; col <= N; ++col) {
      const int p = Point(col, r);
      out << (p == mark ? '*' : ColourChars[b.tBoard[p]]) << ' ';
    }
    out << '\n';
  }
  out << "   ";
  for (int col = 1; col <= N; ++col) out << PointText(Point(col, 1))[0] << ' ';
  out << '\n';
}

std::string MoveText(int p) { return p == PASS ? "pass" : PointText(p); }

// One line per move: rank, point, strength, probability, then every feature
// the move shows as name=level with the level's gamma.
void PrintMove(const CPatternPlayer& player, const CFeatureContext& context, int rank, int move,
               std::ostream& out) {
  const CFeatureSet& set = *player.FeatureSet;
  const float strength = player.Strengths[move];
  out << std::setw(4) << rank << "  " << std::left << std::setw(5) << MoveText(move)
      << std::right << "  strength " << std::setw(11) << strength << "  p "
      << std::setw(9) << strength / player.TotalStrength << " ";
  if (move == PASS) {
    // The pass takes the gamma of level 1 of "Pass"; no other feature is rated.
    out << " Pass=1 (" << set.Gammas[0] << ")\n";
    return;
  }
  if (context.Board.tBoard[move] != EMPTY) {
    out << " (occupied)\n";
    return;
  }
  for (size_t f = 0; f < set.Features.size(); ++f) {
    const int v = set.Features[f]->GetValue(context, move);
    if (v) out << ' ' << set.Features[f]->Name << '=' << v << " (" << set.Gamma(f, v) << ')';
  }
  out << '\n';
}

}  // namespace

// Returns the exit status: 0, or 1 after a message on error.
int ProbeFeatures(const kairo::sgf::Game& game, int moveNumber, int top) {
  std::string error;
  std::unique_ptr<ReplayedPosition> position = ReplayGame(game, moveNumber, error);
  if (!position) {
    std::cerr << error << '\n';
    return 1;
  }
  kairo::AttachLearnedTables();
  const CBoard& board = position->board;
  const bool recorded = moveNumber <= static_cast<int>(game.Moves.size());
  const int played = recorded ? MovePoint(game.Moves[moveNumber - 1]) : -1;

  std::cout << std::setprecision(6);
  PrintBoard(board, played, std::cout);
  std::cout << "Move " << moveNumber << ", " << (board.ToMove ? "White" : "Black")
            << " to move; last moves " << MoveText(board.PreviousMoves[0]) << ", "
            << MoveText(board.PreviousMoves[1]) << ", " << MoveText(board.PreviousMoves[2])
            << "; ko entries " << board.Kos << '\n';

  std::unique_ptr<CPatternPlayer> player(new CPatternPlayer());
  player->GetMoveStrengths(board);
  const CFeatureContext context(board);

  std::vector<int> moves;
  for (int p = 0; p < P; ++p)
    if (player->Strengths[p] > 0) moves.push_back(p);
  std::stable_sort(moves.begin(), moves.end(), [&](int a, int b) {
    return player->Strengths[a] > player->Strengths[b];
  });
  std::cout << "Total strength " << player->TotalStrength << " over " << moves.size()
            << " moves\n";
  if (recorded) {
    const auto at = std::find(moves.begin(), moves.end(), played);
    std::cout << "\nPlayed (*):\n";
    PrintMove(*player, context, at == moves.end() ? 0 : static_cast<int>(at - moves.begin()) + 1,
              played, std::cout);
  }
  std::cout << "\nStrongest:\n";
  for (int i = 0; i < top && i < static_cast<int>(moves.size()); ++i)
    PrintMove(*player, context, i + 1, moves[i], std::cout);
  return 0;
}

}  // namespace KR_NS
