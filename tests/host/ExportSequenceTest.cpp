// The fuzzer's checks in the default suite: its committed corpus (seeds from
// real games and every input that once found a fault) and a few sequences
// written out here, each replayed from a fresh library state.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExportSequence.h"

namespace {

using kairo::fuzz::RunExportSequence;
using kairo::fuzz::SequenceWriter;
namespace op = kairo::fuzz;

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  if (DIR* dir = opendir(KAIRO_FUZZ_CORPUS)) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] != '.') files.push_back(std::string(KAIRO_FUZZ_CORPUS) + "/" + e->d_name);
    }
    closedir(dir);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ExportSequence, CorpusInputsKeepEveryCheck) {
  std::vector<std::string> files = CorpusFiles();
  ASSERT_FALSE(files.empty()) << "no corpus in " << KAIRO_FUZZ_CORPUS;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(RunExportSequence(bytes.data(), bytes.size()), "") << path;
  }
}

// Sequences that reach the corners of the model on purpose: ko, every kind of
// refusal, undo past the start, the life cycle and the calls that run playouts.
TEST(ExportSequence, WrittenSequencesKeepEveryCheck) {
  struct Case {
    const char* name;
    SequenceWriter w;
  };
  std::vector<Case> cases;
  // 9x9 ko: Black takes at E5, White may not retake at once, then may.
  cases.push_back({"ko", SequenceWriter(9)});
  cases.back().w.Move(4, 5).Move(5, 5).Move(5, 4).Move(6, 4).Move(5, 6).Move(6, 6).Move(1, 1)
      .Move(7, 5).Move(6, 5).Move(4, 5).Move(2, 2).Move(4, 5).Op(op::OpUndo).Op(op::OpUndo)
      .Op(op::OpPrisoners).Byte(1).Op(op::OpGameQueries);
  // Suicide, occupied, frame and out-of-range points, then undo past the start.
  cases.push_back({"refusals", SequenceWriter(13)});
  cases.back().w.Move(2, 1).Move(5, 5).Move(1, 2).Move(1, 1).Move(2, 1)
      .Op(op::OpPlayRaw).Point(0xc000).Op(op::OpPlayRaw).Point(0xe000).Op(op::OpPlayRaw).Point(0xe003)
      .Op(op::OpUndo).Op(op::OpUndo).Op(op::OpUndo).Op(op::OpUndo).Op(op::OpUndo).Op(op::OpUndo);
  // Handicap stones, komi, size changes, a refused size, destroy and make again.
  cases.push_back({"lifecycle", SequenceWriter(19)});
  cases.back().w.Op(op::OpHandicap).Point(op::OnBoardCode(4, 4, 19))
      .Op(op::OpHandicap).Point(op::OnBoardCode(16, 16, 19)).Op(op::OpHandicap).Point(0xe000)
      .Op(op::OpSetKomi).Byte(13).Op(op::OpSetBoardSize).Byte(3).Op(op::OpSetBoardSize).Byte(0)
      .Move(3, 3).Op(op::OpSetMemorySize).Byte(0x80).Op(op::OpDestroy).Move(3, 3).Op(op::OpUndo)
      .Op(op::OpGameQueries).Op(op::OpStone).Point(0).Op(op::OpInitialize).Move(3, 3).Op(op::OpInitialize)
      .Op(op::OpPrisoners).Byte(7).Op(op::OpExpectedOwner).Point(0xe002).Op(op::OpNewGame);
  // Handicap stones added in the middle of a game while White is to move: the
  // replay puts a White pass first; on an empty point the stone follows, on
  // an occupied point it is not placed, so one more pass ends the game.
  cases.push_back({"handicap mid-game", SequenceWriter(9)});
  cases.back().w.Move(3, 3).Op(op::OpHandicap).Point(op::OnBoardCode(5, 5, 9)).Op(op::OpGameQueries)
      .Op(op::OpPass).Op(op::OpGameQueries).Move(7, 7).Op(op::OpHandicap).Point(op::OnBoardCode(3, 3, 9))
      .Op(op::OpGameQueries).Op(op::OpPass).Op(op::OpGameQueries).Op(op::OpUndo).Op(op::OpGameQueries);
  // A handicap stone on a frame point is not placed either, and one on point
  // 0 is a Black pass: with the White pass before it, the game is over.
  cases.push_back({"handicap on the frame and on point 0", SequenceWriter(9)});
  cases.back().w.Move(3, 3).Op(op::OpHandicap).Point(0xc005).Op(op::OpGameQueries)
      .Op(op::OpHandicap).Point(0xc000).Op(op::OpGameQueries).Op(op::OpUndo).Op(op::OpGameQueries);
  // The calls that run playouts: a search with its move played, the final status.
  cases.push_back({"playouts", SequenceWriter(9, true)});
  cases.back().w.Move(5, 5).Op(op::OpSelectAndPlay).Byte(8).Byte(1).Byte(0).Op(op::OpPass)
      .Op(op::OpPass).Op(op::OpComputeFinalStatus).Op(op::OpUndo).Op(op::OpFinalQueries)
      .Op(op::OpExpectedScore).Op(op::OpExpectedOwner).Point(op::OnBoardCode(5, 5, 9))
      .Op(op::OpEvaluate);
  // Searches asked for no thread, a negative count, many threads; a large
  // node table and a negative one.
  cases.push_back({"odd arguments", SequenceWriter(13, true)});
  cases.back().w.Op(op::OpSetMemorySize).Byte(6).Move(4, 4)
      .Op(op::OpSelectMove).Byte(3).Byte(0xe0).Byte(0).Op(op::OpSetMemorySize).Byte(0x87)
      .Op(op::OpSelectAndPlay).Byte(5).Byte(0xe8).Byte(0).Op(op::OpSelectMove).Byte(2).Byte(0xf8).Byte(0)
      .Op(op::OpStopThinking).Op(op::OpGameQueries);
  for (const Case& c : cases) {
    const std::vector<uint8_t>& b = c.w.Bytes();
    EXPECT_EQ(RunExportSequence(b.data(), b.size()), "") << c.name;
  }
}

}  // namespace
