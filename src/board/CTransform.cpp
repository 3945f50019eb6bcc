/*
 * Hashes a board through each symmetry by moving the key indices, not the stones, and takes the
 * smallest hash-plus-move as the shared key.
 */
#include "board/CTransform.h"

#include "board/Zobrist.h"

namespace KR_NS {

namespace {
const CTransform identity;
const CRotateR rotateR;
const CRotateL rotateL;
const CSSym sSym;
const CBSSym bsSym;
const CCSym cSym;
const CHSym hSym;
const CVSym vSym;
}  // namespace

const CTransform* const Transforms[8] = {&identity, &rotateR, &rotateL, &sSym,
                                         &bsSym,    &cSym,    &hSym,    &vSym};

uint64_t HashUnder(const CTransform& t, const CBoard& board) {
  uint64_t h = 0;
  for (int p = P - 1; p >= 0; --p) {
    const int k = board.tBoard[p];
    // The frame's 3 must stay out: 2p + 3 is the index of Black at p + 1.
    if (k == BLACK || k == WHITE) h ^= StoneKeys[2 * t.Apply(p) + k];
  }
  h ^= SideKeys[board.ToMove];
  // tKo[0] is 0 whenever there is no ko, whatever Kos says.
  h ^= board.tKo[0] != 0 ? KoKeys[t.Apply(board.tKo[0])] : KoKeys[0];
  return h ^ PassKey(board.Passes);
}

uint64_t CanonicalMoveKey(const CBoard& board, int move) {
  // The move's image joins each hash before comparing, since symmetric copies yield the same eight
  // sums, merely in another order.
  uint64_t best = HashUnder(*Transforms[0], board) + static_cast<uint64_t>(static_cast<int64_t>(move));
  for (int i = 7; i >= 1; --i) {
    const uint64_t v = HashUnder(*Transforms[i], board) +
                       static_cast<uint64_t>(static_cast<int64_t>(Transforms[i]->Apply(move)));
    if (v < best) best = v;
  }
  return best;
}

}  // namespace KR_NS
