// The additive lagged-Fibonacci generators of the engine: 55 words, lags 24
// and 55. CRandom gives 32-bit numbers (players' move choices), CRandom64
// 64-bit numbers (hash keys). Both are constexpr so key tables can be made
// at compile time, and both start from seed 0 unless reseeded.
#pragma once

#include <cstdint>

namespace kairo {

template <typename Word>
class CLaggedFibonacci {
 public:
  constexpr explicit CLaggedFibonacci(Word seed = 0) { Seed(seed); }

  // Fills the words from x = 7x + 123456789, word 54 first, then discards 200 steps.
  constexpr void Seed(Word seed) {
    for (int k = 54; k >= 0; --k) {
      seed = static_cast<Word>(seed * 7 + 123456789);
      x_[k] = seed;
    }
    i_ = 23;
    j_ = 54;
    for (int n = 0; n < 200; ++n) Next();
  }

  constexpr Word Next() {
    i_ = i_ == 0 ? 54 : i_ - 1;
    j_ = j_ == 0 ? 54 : j_ - 1;
    x_[j_] = static_cast<Word>(x_[j_] + x_[i_]);
    return x_[j_];
  }

  // The next number reduced to 0..n-1 (n > 0) as an unsigned remainder.
  constexpr Word Below(Word n) { return Next() % n; }

  // A number in [0, 1): the next output without its top bit, times 2^-31 in
  // double precision, rounded to single precision.
  float Uniform() {
    const uint32_t bits = static_cast<uint32_t>(Next()) & 0x7FFFFFFFu;
    return static_cast<float>(bits * 4.656612873077393e-10);
  }

 private:
  Word x_[55] = {};
  int i_ = 23;
  int j_ = 54;
};

using CRandom = CLaggedFibonacci<uint32_t>;
using CRandom64 = CLaggedFibonacci<uint64_t>;

}  // namespace kairo
