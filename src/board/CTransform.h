// The eight symmetries of the square board as point mappings of the padded
// array, and the position hashes built on them: the hash of the board seen
// through one symmetry, and a key of a position-and-move pair that all eight
// symmetric copies share.
#pragma once

#include <cstdint>

#include "board/CBoard.h"

namespace KR_NS {

// The identity; each subclass maps row * S + col (frame included) to its image.
class CTransform {
 public:
  constexpr CTransform() = default;
  virtual int Apply(int p) const { return p; }
  virtual ~CTransform() = default;
};

// Quarter turn.
class CRotateR : public CTransform {
 public:
  int Apply(int p) const override { return (S - 1 - p % S) * S + p / S; }
};

// Quarter turn the other way.
class CRotateL : public CTransform {
 public:
  int Apply(int p) const override { return (p % S) * S + (S - 1 - p / S); }
};

// Reflection in the diagonal through point 0.
class CSSym : public CTransform {
 public:
  int Apply(int p) const override { return (p % S) * S + p / S; }
};

// Reflection in the other diagonal.
class CBSSym : public CTransform {
 public:
  int Apply(int p) const override { return (S - 1 - p % S) * S + (S - 1 - p / S); }
};

// Half turn.
class CCSym : public CTransform {
 public:
  int Apply(int p) const override { return S * S - 1 - p; }
};

// Reflection that exchanges top and bottom.
class CHSym : public CTransform {
 public:
  int Apply(int p) const override { return (S - 1 - p / S) * S + p % S; }
};

// Reflection that exchanges left and right.
class CVSym : public CTransform {
 public:
  int Apply(int p) const override { return (p / S) * S + (S - 1 - p % S); }
};

// Identity, CRotateR, CRotateL, CSSym, CBSSym, CCSym, CHSym, CVSym, in this order.
extern const CTransform* const Transforms[8];

// The hash of the board as it would be after applying t: stones, side to
// move, ko point and pass count (no komi).
uint64_t HashUnder(const CTransform& t, const CBoard& board);

// The smallest of hash-under-t plus t's image of move over the eight
// symmetries: equal for position-and-move pairs that are images of each other.
uint64_t CanonicalMoveKey(const CBoard& board, int move);

}  // namespace KR_NS
