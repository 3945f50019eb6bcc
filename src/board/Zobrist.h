// Zobrist keys of this size build: stones, ko point, pass count and side to
// move. They are fixed numbers (64-bit generator, seed 0, drawn in a fixed
// order), so hashes stored in learned data stay valid across builds.
#pragma once

#include <array>
#include <cstdint>

#include "board/Geometry.h"

namespace KR_NS {

extern const std::array<uint64_t, 2 * P + 1> StoneKeys;  // at 2p + colour; index 0 unused
extern const std::array<uint64_t, P> KoKeys;             // at the ko point; [0] means no ko
extern const std::array<uint64_t, 3> PassKeys;           // at the pass count, 0..2
extern const std::array<uint64_t, 2> SideKeys;           // at the side to move

// The key of a pass count: counts above 2 share the key of 2, which every
// such position has anyway (the game is over after two passes).
inline uint64_t PassKey(int passes) { return PassKeys[passes < 2 ? passes : 2]; }

}  // namespace KR_NS
