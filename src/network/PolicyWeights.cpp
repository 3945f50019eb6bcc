/*
 * Decodes a packed weights file into float vectors and keeps one parsed copy of the embedded file.
 * The header is checked first, then the shape, then the exact length it implies, and only then are
 * values read. A single cursor runs through the values, so the order of the reads is the file
 * format.
 */
#include "network/PolicyWeights.h"

#include <cmath>
#include <cstring>

#include "LearnedData.h"

KR_DECLARE_BLOB(kairo_policy_net)

namespace kairo {

namespace {

// Assembling bytes by shifts works at any alignment and on any host byte order.
uint32_t ReadU32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

float HalfToFloat(uint16_t h) {
  const int sign = h >> 15;
  const int exponent = (h >> 10) & 0x1f;
  const int mantissa = h & 0x3ff;
  float v;
  // Exponent 0 covers zero and the subnormals, which have no implicit leading bit.
  if (exponent == 0)
    v = std::ldexp(static_cast<float>(mantissa), -24);
  else if (exponent == 31)
    v = mantissa ? NAN : INFINITY;
  else
    v = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
  return sign ? -v : v;
}

bool ParsePolicyWeights(const unsigned char* data, size_t size, PolicyWeights& out,
                        std::string& error) {
  if (size < 20 || std::memcmp(data, "KRPN", 4) != 0) {
    error = "not a policy network file";
    return false;
  }
  if (ReadU32(data + 4) != 1) {
    error = "policy network file of an unknown version";
    return false;
  }
  const uint32_t planes = ReadU32(data + 8), filters = ReadU32(data + 12),
                 blocks = ReadU32(data + 16);
  if (planes != PolicyPlaneCount || filters < 4 || filters > 256 || filters % 4 != 0 ||
      blocks > 40) {
    error = "policy network of an unsupported shape";
    return false;
  }
  // With 4 filters and no blocks this is 468 + 4 + 0 + 4 + 1 = 477 values, so the file must have
  // 974 bytes.
  const size_t halves = size_t(filters) * planes * 9 + filters +
                        size_t(blocks) * 2 * (size_t(filters) * filters * 9 + filters) +
                        filters + 1;
  // This equality keeps every later read within data, since the reads themselves check no bounds.
  if (size != 20 + 2 * halves) {
    error = "policy network file of the wrong length";
    return false;
  }
  const unsigned char* p = data + 20;
  auto take = [&](std::vector<float>& v, size_t count) {
    v.resize(count);
    for (size_t i = 0; i < count; ++i, p += 2) {
      v[i] = HalfToFloat(static_cast<uint16_t>(p[0] | p[1] << 8));
      if (!std::isfinite(v[i])) return false;
    }
    return true;
  };
  out.Planes = static_cast<int>(planes);
  out.Filters = static_cast<int>(filters);
  out.Blocks = static_cast<int>(blocks);
  const int convs = 1 + 2 * out.Blocks;
  out.ConvWeights.assign(convs, {});
  out.ConvBiases.assign(convs, {});
  // A non-finite value ends only its own read; later ones still run, with the cursor behind but in
  // bounds. On failure out is left partly filled.
  bool finite = true;
  for (int c = 0; c < convs; ++c) {
    const size_t in = c == 0 ? planes : filters;
    finite &= take(out.ConvWeights[c], size_t(filters) * in * 9);
    finite &= take(out.ConvBiases[c], filters);
  }
  std::vector<float> bias;
  finite &= take(out.HeadWeights, filters);
  finite &= take(bias, 1);
  if (!finite) {
    error = "policy network file with a value that is not finite";
    return false;
  }
  out.HeadBias = bias[0];
  return true;
}

const PolicyWeights* EmbeddedPolicyWeights() {
  struct Parsed {
    PolicyWeights Weights;
    bool Ok;
    Parsed() {
      const Blob blob = KR_BLOB(kairo_policy_net);
      std::string error;
      Ok = ParsePolicyWeights(blob.Data, blob.Size, Weights, error);
    }
  };
  // The static runs the parse once, and a failed result is kept too, so later calls return null
  // without retrying.
  static const Parsed parsed;
  return parsed.Ok ? &parsed.Weights : nullptr;
}

}  // namespace kairo
