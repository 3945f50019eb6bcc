// Writes fuzzer seed inputs from real games: each game of an SGF collection
// becomes one export sequence (board size, handicap setup stones, the moves,
// and queries at the end; every fourth also computes the final status, which
// runs playouts). Usage: kairo-fuzz-seeds FILE COUNT OUTDIR
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ExportSequence.h"
#include "SgfReader.h"

using kairo::fuzz::SequenceWriter;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE COUNT OUTDIR\n", argv[0]);
    return 2;
  }
  std::vector<kairo::sgf::Game> games;
  std::string error;
  if (!kairo::sgf::ReadFile(argv[1], games, error) && games.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const int count = std::atoi(argv[2]);
  int written = 0;
  for (const kairo::sgf::Game& game : games) {
    if (written == count) break;
    if (game.Size != 9 && game.Size != 13 && game.Size != 19) continue;
    const bool scored = written % 4 == 3;
    SequenceWriter w(game.Size, scored);
    w.Op(kairo::fuzz::OpSetKomi).Byte(static_cast<uint8_t>(static_cast<int>(game.Komi * 2)));
    for (const auto& s : game.Setup) {
      if (s.Colour != 1) continue;
      w.Op(kairo::fuzz::OpHandicap).Point(kairo::fuzz::OnBoardCode(s.Col, s.Row, game.Size));
    }
    for (const auto& m : game.Moves) {
      if (m.IsPass()) {
        w.Op(kairo::fuzz::OpPass);
      } else {
        w.Move(m.Col, m.Row);
      }
    }
    w.Op(kairo::fuzz::OpGameQueries);
    if (scored) {
      w.Op(kairo::fuzz::OpComputeFinalStatus).Op(kairo::fuzz::OpExpectedScore);
      w.Op(kairo::fuzz::OpExpectedOwner).Point(kairo::fuzz::OnBoardCode(4, 4, game.Size));
    }
    w.Op(kairo::fuzz::OpUndo).Op(kairo::fuzz::OpFinalQueries);
    std::string path = std::string(argv[3]) + "/game-" + std::to_string(written + 1);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(w.Bytes().data()),
              static_cast<std::streamsize>(w.Bytes().size()));
    ++written;
  }
  std::printf("%d seeds written to %s\n", written, argv[3]);
  return 0;
}
