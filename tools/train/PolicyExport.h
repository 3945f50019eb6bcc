// kairo train policy-export: the training positions of the policy network,
// replayed from game records by the engine's own board and written as the
// network's input codes with the move played.
//
// File layout (little-endian): "KRPX", uint32 version 1, uint32 board width
// N, uint32 record bytes (4 + N * N); then one record per position before a
// stone move: uint16 the move's index (row - 1) * N + (column - 1), uint8
// 1 when Black is to move, uint8 the move number (capped at 255), N * N code
// bytes (network/PolicyInput.h). Passes are not recorded; a game stops at
// its first illegal move.
#pragma once

#include <cstdint>
#include <vector>

#include "TrainSupport.h"

namespace kairo::train {

constexpr uint32_t PolicyExportVersion = 1;

// The header of a file of positions of width n.
std::vector<unsigned char> PolicyExportHeader(int n);

}  // namespace kairo::train

// Per size build: appends the records of game to out; false when the game is
// of another size (nothing appended).
namespace bs_9x9 { bool ExportPolicyGame(const kairo::sgf::Game& game, std::vector<unsigned char>& out); }
namespace bs_13x13 { bool ExportPolicyGame(const kairo::sgf::Game& game, std::vector<unsigned char>& out); }
namespace bs_19x19 { bool ExportPolicyGame(const kairo::sgf::Game& game, std::vector<unsigned char>& out); }

int PolicyExportMain(int argc, char** argv);
