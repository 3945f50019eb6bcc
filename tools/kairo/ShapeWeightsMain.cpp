// Writes the provisional playout weights of the 3x3 shapes (data/ShapeWeight.bin,
// one little-endian uint32 per shape): the library's rule weights
// (RuleShapeWeight), before training replaced them and where training starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/CMiniPatterns.h"
#include "Subcommands.h"

using namespace kairo;

int ShapeWeightsMain(int argc, char** argv) {
  const char* usage =
      "usage: kairo shapeweights FILE\n"
      "Writes the provisional playout weights of the 3x3 shapes to FILE (data/ShapeWeight.bin).\n";
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (argc != 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  unsigned char bytes[ShapeCount * 4];
  for (int s = 0; s < ShapeCount; ++s) {
    const uint32_t w = RuleShapeWeight(s);
    for (int b = 0; b < 4; ++b) bytes[4 * s + b] = static_cast<unsigned char>(w >> (8 * b));
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
