// Decodes a byte string into a sequence of calls of the library's exports and
// checks after every call that the answers stay in their documented ranges and
// agree with a model of the game kept beside the library. Used by the fuzzer
// and by the test that replays its corpus. Only the public header is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kairo::fuzz {

// Input format. The first byte picks the board size (byte % 3: 9, 13, 19);
// its bit 7 allows the calls that run playouts (a few per input; without the
// bit they are decoded and skipped).
// Then a stream of operations: a byte below 128 is a move, followed by a
// two-byte point code (big-endian); any other byte is (byte - 128) % OpCount
// of the operations below, each followed by the argument bytes it names.
// Missing bytes read as 0.
enum Op : uint8_t {
  OpPass,               // KR_PlayMove(0)
  OpUndo,               //
  OpHandicap,           // point code
  OpSetKomi,            // 1 byte, signed
  OpNewGame,            //
  OpSetBoardSize,       // 1 byte: size code
  OpSetMemorySize,      // 1 byte: entries code, bit 7 the shrink flag
  OpInitialize,         //
  OpDestroy,            //
  OpSelectMove,         // 3 bytes: playouts, threads and resign flag, seconds left
  OpSelectAndPlay,      // as OpSelectMove, then plays the answer
  OpEvaluate,           //
  OpStopThinking,       //
  OpComputeFinalStatus, //
  OpFinalQueries,       // KR_GetFinalScore and KR_GetFinalStatus
  OpGameQueries,        // KR_IsGameOver, KR_MoveShape, KR_GetPlayerToMove, KR_GetKomi
  OpExpectedOwner,      // point code
  OpExpectedScore,      //
  OpPrisoners,          // 1 byte: colour code
  OpStone,              // point code
  OpPlayRaw,            // point code, for off-board and out-of-range moves
  OpCount
};

// Point codes: a 16-bit value v. v >> 13 below 6: on-board point number
// (v & 0x1fff) % (N*N), counted row by row from A1; 6: any point index
// (v & 0x1fff) % (N+2)^2, frame and pass included; 7: one of eight values
// outside the point array (negative, just past the end, huge).
uint16_t OnBoardCode(int col, int row, int width);  // col, row from 1

// Builds inputs: for the seed corpus, regression inputs and tests.
class SequenceWriter {
 public:
  explicit SequenceWriter(int width, bool heavy = false);
  SequenceWriter& Move(int col, int row);  // col, row from 1
  SequenceWriter& Op(uint8_t op);
  SequenceWriter& Byte(uint8_t b);
  SequenceWriter& Point(uint16_t code);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int width_;
  std::vector<uint8_t> bytes_;
};

// Runs one input from a known library state: engine instances made when
// there are none, node tables emptied, a new game of the input's size with
// komi 0. Returns an empty string when every check held, else a description
// of the first failed check with the call that broke it. Without playouts the
// calls that run playouts are skipped whatever the input says.
std::string RunExportSequence(const uint8_t* data, size_t size, bool playouts = true);

}  // namespace kairo::fuzz
