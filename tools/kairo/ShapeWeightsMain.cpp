// Writes the provisional playout weights of the 3x3 shapes (data/ShapeWeight.bin,
// one little-endian uint32 per shape) until trained weights replace them.
// The rule, from the view of the player to move (colour 1):
//   shapes 0, 1, 2, 5, 7 keep their known weights 701, 797, 1344, 8495, 16601;
//   a capture point weighs 102972;
//   a point next to an own stone in atari weighs 40000;
//   a self-atari point weighs 40;
//   any other point weighs 701 * (1 + stones among the eight neighbours) / (1 + edges among
//   the four direct neighbours).
// Eyes and suicide points get 1 here; the shape table zeroes them at load time.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CMiniPatterns.h"
#include "Subcommands.h"

using namespace kairo;

static uint32_t ProvisionalWeight(int shape) {
  switch (shape) {
    case 0: return 701;
    case 1: return 797;
    case 2: return 1344;
    case 5: return 8495;
    case 7: return 16601;
  }
  const uint32_t property = ShapeProperty[shape];
  const int code = ShapeSmallestCode[shape];
  if (property & (EyeShape | SuicideShape)) return 1;
  if (property & CaptureShape) return 102972;
  int stones = 0, edges = 0;
  bool ownAtari = false;
  for (int k = 0; k < 8; ++k) {
    const int v = (code >> (2 * k)) & 3;
    if (v == 1 || v == 2) ++stones;
    if (k & 1) {
      if (v == 3) ++edges;
      if (v == 1 && ((code >> (16 + k / 2)) & 1)) ownAtari = true;
    }
  }
  if (ownAtari) return 40000;
  if (property & SelfAtariShape) return 40;
  return 701u * (1 + stones) / (1 + edges);
}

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
    const uint32_t w = ProvisionalWeight(s);
    for (int b = 0; b < 4; ++b) bytes[4 * s + b] = static_cast<unsigned char>(w >> (8 * b));
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(bytes, 1, sizeof bytes, out) != sizeof bytes || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
