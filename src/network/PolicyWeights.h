// The policy network's weights as the library embeds them (data/PolicyNet.bin):
// a small residual convolutional net with batch norm folded into the
// convolutions, stored as half-precision floats and widened once on first use.
// Size-independent: the net is fully convolutional, so the three size builds
// share one parsed copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kairo {

// Input planes of the net; their meaning is PolicyInput.h's.
constexpr int PolicyPlaneCount = 13;

struct PolicyWeights {
  int Planes = 0;
  int Filters = 0;
  int Blocks = 0;
  // Convolution 0 is the input layer (Planes -> Filters), then two per
  // residual block (Filters -> Filters). Weights [out][in][3][3], bias [out].
  std::vector<std::vector<float>> ConvWeights;
  std::vector<std::vector<float>> ConvBiases;
  std::vector<float> HeadWeights;  // 1x1 convolution Filters -> 1
  float HeadBias = 0;
};

// Parses a weights file: "KRPN", uint32 version 1, planes, filters, blocks
// (little-endian), then the half floats of every convolution in order (input
// layer, the blocks' two each, the head; weights before biases). False with
// a reason when the bytes are not such a file or its shape is out of range.
bool ParsePolicyWeights(const unsigned char* data, size_t size, PolicyWeights& out,
                        std::string& error);

// The embedded weights, parsed on first call (thread-safe); null when the
// build embeds none or they do not parse.
const PolicyWeights* EmbeddedPolicyWeights();

// IEEE half to float, without relying on the platform.
float HalfToFloat(uint16_t h);

}  // namespace kairo
