// The records of one game for kairo train policy-export, in this size build.
#include <memory>
#include <string>

#include "GameReplay.h"
#include "network/PolicyInput.h"
#include "PolicyExport.h"

namespace KR_NS {

// Appends 4 + A bytes to out for each replayed move on the board; passes add nothing. A game of
// another size returns false with out unchanged.
bool ExportPolicyGame(const kairo::sgf::Game& game, std::vector<unsigned char>& out) {
  if (game.Size != N) return false;
  std::unique_ptr<OwnedBoard> position(new OwnedBoard());
  std::string error;
  ReplayMoves(game, *position, error, [&](CBoard& board, int i, int m) {
    if (m == PASS || !OnBoard(m)) return true;
    const size_t at = out.size();
    out.resize(at + 4 + A);
    const int label = row(m) * N + ColOf(m) - 1;
    // Low byte first: a label of 300 is stored as 44, 1.
    out[at] = static_cast<unsigned char>(label & 0xff);
    out[at + 1] = static_cast<unsigned char>(label >> 8);
    out[at + 2] = board.ToMove == 0 ? 1 : 0;
    // Saturates at 255, since the counter has one byte.
    out[at + 3] = static_cast<unsigned char>(i + 1 < 255 ? i + 1 : 255);
    PolicyCodes(board, &out[at + 4]);
    return true;
  });
  return true;
}

}  // namespace KR_NS
