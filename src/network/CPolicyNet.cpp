#include "network/CPolicyNet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "network/PolicyInput.h"

namespace KR_NS {

namespace {

// The convolutions compute rows 1..N of the padded grid, frame columns
// included (masked to 0 afterwards), in tiles of Tile points: Span points
// from First.
constexpr int Tile = 16;
constexpr int First = S;
constexpr int Span = (N * S + Tile - 1) / Tile * Tile;
// Reads reach one point before the grid and S + 1 past the last tile.
constexpr int Lead = 16;
constexpr int ChannelStride = (Lead + std::max(P, First + Span + S + 1) + 15) / 16 * 16;

constexpr int Offsets[9] = {-S - 1, -S, -S + 1, -1, 0, 1, S - 1, S, S + 1};

// Vectors of the compiler's vector extension: SSE registers on any x86-64,
// AVX in the dispatched variant, plain scalar code where neither exists.
typedef float Vec4 __attribute__((vector_size(16)));
typedef float Vec8 __attribute__((vector_size(32)));

// Unaligned load (through a reference: an AVX vector returned by value
// would change the calling convention of the generic build).
template <class V>
__attribute__((always_inline)) inline void Load(V& v, const float* p) {
  std::memcpy(&v, p, sizeof v);
}

// One 3x3 convolution with bias, an optional residual sum, ReLU and the
// on-board mask, over tiles of four output channels by two vectors of
// points held in registers. Each output value sums the bias, then input
// channels in order, taps in order, with no fused multiply-add: the same
// bits whatever the vector width, so the dispatched variants agree exactly.
// residual may be out itself (each value is read just before it is written).
template <class V>
__attribute__((always_inline)) inline void ConvolveTiles(
    const float* in, int inputs, float* out, int outputs, const float* packed,
    const float* bias, const float* residual, const float* mask) {
  constexpr int L = sizeof(V) / sizeof(float);
  static_assert(Span % (2 * L) == 0, "tiles cover the span");
  for (int g = 0; g < outputs / 4; ++g) {
    const float* wg = packed + g * inputs * 36;
    for (int q0 = First; q0 < First + Span; q0 += 2 * L) {
      V acc[4][2];
      for (int o = 0; o < 4; ++o) acc[o][0] = acc[o][1] = V{} + bias[g * 4 + o];
      for (int ic = 0; ic < inputs; ++ic) {
        const float* src = in + ic * ChannelStride + q0;
        const float* w = wg + ic * 36;
        for (int t = 0; t < 9; ++t) {
          V s0, s1;
          Load(s0, src + Offsets[t]);
          Load(s1, src + Offsets[t] + L);
          for (int o = 0; o < 4; ++o) {
            const V wv = V{} + w[t * 4 + o];
            acc[o][0] += wv * s0;
            acc[o][1] += wv * s1;
          }
        }
      }
      for (int o = 0; o < 4; ++o) {
        float values[2 * L];
        std::memcpy(values, acc[o], sizeof values);
        float* dst = out + (g * 4 + o) * ChannelStride + q0;
        const float* res = residual ? residual + (g * 4 + o) * ChannelStride + q0 : nullptr;
        for (int j = 0; j < 2 * L; ++j) {
          float v = values[j];
          if (res) v += res[j];
          v = v > 0.0f ? v : 0.0f;
          dst[j] = v * mask[q0 + j];
        }
      }
    }
  }
}

void ConvolveGeneric(const float* in, int inputs, float* out, int outputs, const float* packed,
                     const float* bias, const float* residual, const float* mask) {
  ConvolveTiles<Vec4>(in, inputs, out, outputs, packed, bias, residual, mask);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KR_POLICY_AVX2 1
__attribute__((target("avx2"))) void ConvolveAvx2(const float* in, int inputs, float* out,
                                                  int outputs, const float* packed,
                                                  const float* bias, const float* residual,
                                                  const float* mask) {
  ConvolveTiles<Vec8>(in, inputs, out, outputs, packed, bias, residual, mask);
}
#elif defined(__i386__) && defined(__GNUC__) && !defined(__SSE2__)
// 32-bit x86 builds target processors without SSE; where it exists the
// vectors go to its registers instead of scalar x87 code.
#define KR_POLICY_SSE2 1
__attribute__((target("sse2"))) void ConvolveSse2(const float* in, int inputs, float* out,
                                                  int outputs, const float* packed,
                                                  const float* bias, const float* residual,
                                                  const float* mask) {
  ConvolveTiles<Vec4>(in, inputs, out, outputs, packed, bias, residual, mask);
}
#endif

using ConvolveFunction = void (*)(const float*, int, float*, int, const float*, const float*,
                                  const float*, const float*);

ConvolveFunction PickConvolve() {
#ifdef KR_POLICY_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return ConvolveAvx2;
#endif
#ifdef KR_POLICY_SSE2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("sse2")) return ConvolveSse2;
#endif
  return ConvolveGeneric;
}

}  // namespace

CPolicyNet::CPolicyNet(const kairo::PolicyWeights* weights) {
  Weights = weights ? weights : kairo::EmbeddedPolicyWeights();
  if (!Weights) return;
  const int f = Weights->Filters;
  const int convs = 1 + 2 * Weights->Blocks;
  PackedOffset.reset(new int[convs + 1]);
  size_t total = 0;
  for (int c = 0; c < convs; ++c) {
    PackedOffset[c] = static_cast<int>(total);
    total += Weights->ConvWeights[c].size();
  }
  PackedOffset[convs] = static_cast<int>(total);
  Packed.reset(new float[total]);
  Biases.reset(new float[size_t(convs) * f]);
  for (int c = 0; c < convs; ++c) {
    const int inputs = c == 0 ? Weights->Planes : f;
    const std::vector<float>& w = Weights->ConvWeights[c];
    float* packed = Packed.get() + PackedOffset[c];
    for (int o = 0; o < f; ++o)
      for (int i = 0; i < inputs; ++i)
        for (int t = 0; t < 9; ++t)
          packed[((o / 4 * inputs + i) * 9 + t) * 4 + o % 4] = w[(size_t(o) * inputs + i) * 9 + t];
    std::copy(Weights->ConvBiases[c].begin(), Weights->ConvBiases[c].end(), Biases.get() + c * f);
  }
  // Two activation sets of f channels, the input planes and the mask, zeroed
  // once: frame and slack stay zero for good.
  const size_t channels = 2 * size_t(f) + kairo::PolicyPlaneCount + 1;
  Buffer.reset(new float[channels * ChannelStride]());
  Activation[0] = Buffer.get() + Lead;
  Activation[1] = Activation[0] + size_t(f) * ChannelStride;
  Input = Activation[1] + size_t(f) * ChannelStride;
  Activation[2] = Input + size_t(kairo::PolicyPlaneCount) * ChannelStride;  // the mask
  for (int p = 0; p < P; ++p) Activation[2][p] = OnBoard(p) ? 1.0f : 0.0f;
  Filters = f;
  Blocks = Weights->Blocks;
}

CPolicyNet::~CPolicyNet() = default;

void CPolicyNet::Evaluate(const CBoard& board, float logits[P]) {
  uint8_t codes[A];
  PolicyCodes(board, codes);
  EvaluateCodes(codes, board.ToMove == 0, logits);
}

void CPolicyNet::EvaluateCodes(const uint8_t codes[A], int blackToMove, float logits[P]) {
  if (!Available()) {
    for (int p = 0; p < P; ++p)
      if (OnBoard(p)) logits[p] = 0.0f;
    return;
  }
  static const ConvolveFunction Convolve = PickConvolve();
  const int f = Filters;
  const float* mask = Activation[2];
  ExpandPolicyCodes(codes, blackToMove, Input, ChannelStride);
  float* x = Activation[0];
  float* t = Activation[1];
  Convolve(Input, kairo::PolicyPlaneCount, x, f, Packed.get(), Biases.get(), nullptr, mask);
  for (int b = 0; b < Blocks; ++b) {
    const int c1 = 1 + 2 * b, c2 = c1 + 1;
    Convolve(x, f, t, f, Packed.get() + PackedOffset[c1], Biases.get() + c1 * f, nullptr, mask);
    Convolve(t, f, x, f, Packed.get() + PackedOffset[c2], Biases.get() + c2 * f, x, mask);
  }
  const float* head = Weights->HeadWeights.data();
  for (int p = 0; p < P; ++p) {
    if (!OnBoard(p)) continue;
    float v = Weights->HeadBias;
    for (int c = 0; c < f; ++c) v += head[c] * x[c * ChannelStride + p];
    logits[p] = v;
  }
}

void CPolicyNet::Softmax(const float logits[P], const int* moves, int count,
                         float* probabilities) {
  if (count <= 0) return;
  float top = logits[moves[0]];
  for (int i = 1; i < count; ++i) top = std::max(top, logits[moves[i]]);
  double total = 0;
  for (int i = 0; i < count; ++i) {
    probabilities[i] = std::exp(logits[moves[i]] - top);
    total += probabilities[i];
  }
  for (int i = 0; i < count; ++i) probabilities[i] = static_cast<float>(probabilities[i] / total);
}

}  // namespace KR_NS
