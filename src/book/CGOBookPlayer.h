// The opening-book player: among the moves its book knows for a position,
// plays one drawn in proportion to its play count.
#pragma once

#include <cstdint>

#include "book/CGOBook.h"
#include "player/CGoPlayer.h"
#include "board/CRandom.h"

namespace KR_NS {

class CGOBookPlayer : public CGoPlayer {
 public:
  // A move the book offers and the sum of its counts.
  struct Candidate {
    int Point;
    int64_t Sum;
  };

  explicit CGOBookPlayer(const CGOBook* book = nullptr) : Book(book) {}

  const char* GetName() override { return "Kairo Book"; }
  // Plays a book move on board and returns it, or returns -1 (board left
  // alone) when the book offers none or the drawn move is refused.
  int GenerateMove(CBoard& board) override;
  void Seed(int seed) override { Random.Seed(static_cast<uint32_t>(seed)); }

  // The moves offered on board, from the highest point down, each symmetry
  // class once (at its highest point) and only with a count sum of at least
  // MinCount; returns how many it wrote to out (room for A).
  int ListCandidates(const CBoard& board, Candidate* out) const;

  const CGOBook* Book;  // not owned
  int MinCount = 2;     // least count sum of a move offered
  kairo::CRandom Random;
};

}  // namespace KR_NS
