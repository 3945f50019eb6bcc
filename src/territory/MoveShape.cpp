#include "territory/MoveShape.h"

#include "FatalError.h"

namespace KR_NS {

namespace {

// Directions as four-neighbour table indices, in the order the rules scan
// them: north (+S), east (+1), south (-S), west (-1).
constexpr int ScanOrder[4] = {3, 2, 1, 0};
// Column and row steps of the four-neighbour table (W, S, E, N).
constexpr int StepCol[4] = {-1, 0, 1, 0};
constexpr int StepRow[4] = {0, -1, 0, 1};

bool EmptyOrFrame(int colour) { return colour == EMPTY || colour == OFFBOARD; }

// The points around p seen from direction d (table index i) and a, the next
// direction anticlockwise: (x, y) is p + x*d + y*a. Positions are worked out
// in rows and columns, so a read that would leave the padded array, or wrap
// round into another row, is caught instead of reading a wrong point.
class CLocalView {
 public:
  CLocalView(const CBoard& board, int p, int i)
      : board_(board), col_(p % S), row_(p / S), dCol_(StepCol[i]), dRow_(StepRow[i]),
        aCol_(StepCol[(i + 1) & 3]), aRow_(StepRow[(i + 1) & 3]) {}

  int Point(int x, int y) const {
    const int col = col_ + x * dCol_ + y * aCol_;
    const int r = row_ + x * dRow_ + y * aRow_;
    kairo::FatalIf(col < 0 || col >= S || r < 0 || r >= S, "shape point beyond the frame",
                   "src/territory/MoveShape", __LINE__);
    return r * S + col;
  }
  int operator()(int x, int y) const { return board_.tBoard[Point(x, y)]; }

 private:
  const CBoard& board_;
  int col_, row_, dCol_, dRow_, aCol_, aRow_;
};

// The colour counts of the four orthogonal and the four diagonal neighbours;
// frame points count in none.
struct NeighbourCounts {
  int oOwn = 0, oOpp = 0, oEmpty = 0;
  int dOwn = 0, dOpp = 0, dEmpty = 0;

  NeighbourCounts(const CBoard& board, int p, int own) {
    for (int d : {S, 1, -S, -1}) Count(board.tBoard[p + d], own, oOwn, oOpp, oEmpty);
    for (int d : {S - 1, S + 1, -S + 1, -S - 1}) Count(board.tBoard[p + d], own, dOwn, dOpp, dEmpty);
  }

 private:
  static void Count(int colour, int own, int& nOwn, int& nOpp, int& nEmpty) {
    if (colour == EMPTY) ++nEmpty;
    else if (colour == own) ++nOwn;
    else if (colour == Opponent(own)) ++nOpp;
  }
};

}  // namespace

int ClassifyLastMove(const CBoard& b) {
  const int p = b.PreviousMoves[0];
  if (p == PASS || !OnBoard(p)) return 0;
  const int own = b.tBoard[p];
  if (own != BLACK && own != WHITE) return 0;
  const int opp = Opponent(own);
  const int s = b.tString[p];
  const int libs = b.tLibs[s];
  const int stones = b.tStones[s];
  const int captured = b.CapturedStrings;
  const NeighbourCounts n(b, p, own);

  // The first direction in scan order whose view satisfies rule, or -1.
  auto firstWhere = [&](auto rule) {
    for (int i : ScanOrder)
      if (rule(CLocalView(b, p, i))) return i;
    return -1;
  };
  auto some = [&](auto rule) { return firstWhere(rule) >= 0; };

  int f = 0;

  // 1: an adjacent opponent string is left with one liberty.
  for (int d : {S, 1, -S, -1})
    if (b.tBoard[p + d] == opp && b.tLibs[b.tString[p + d]] == 1) f |= 0x1;

  // 2
  if (captured == 0 && !(f & 0x1) && some([&](const CLocalView& v) {
        if (v(1, 0) != opp || v(0, 1) != EMPTY || v(0, -1) != EMPTY || !EmptyOrFrame(v(-1, 0)))
          return false;
        return (v(1, 1) == own && v(1, -1) != own && EmptyOrFrame(v(-1, 1))) ||
               (v(1, -1) == own && v(1, 1) != own && EmptyOrFrame(v(-1, -1)));
      }))
    f |= 0x8;

  // 3 and 4: between two opponent stones that touch p, with an own stone or
  // an empty point on the diagonal they share.
  if (libs >= 2 && some([&](const CLocalView& v) {
        return v(1, 0) == opp && v(0, 1) == opp && v(1, 1) == own;
      }))
    f |= 0x20;
  if (libs >= 2 && !(f & (0x1 | 0x20)) && some([&](const CLocalView& v) {
        return v(1, 0) == opp && v(0, 1) == opp && v(1, 1) == EMPTY;
      }))
    f |= 0x2;

  // 5: all four neighbours are empty, so the points two steps out are at
  // most frame.
  if (libs == 4 && stones == 1 && n.dOwn == 1 && n.dEmpty == 3 && some([&](const CLocalView& v) {
        return v(1, 1) == own && v(2, 0) != own && v(0, 2) != own;
      }))
    f |= 0x40;

  // 6
  if (libs == 3 && stones == 1 && n.dOwn == 1 && n.oOpp == 1) {
    const int i = firstWhere([&](const CLocalView& v) { return v(1, 0) == opp; });
    const CLocalView v(b, p, i);
    if (v(1, 1) != own && v(1, -1) != own) f |= 0x80;
  }

  // 7
  if (stones == 2 && libs == 6 && n.dOwn == 0) f |= 0x100;

  // 8: (2, 1) and (2, -1) are read only once (1, 1) and (1, -1) are stones.
  if (n.oEmpty >= 3 && n.dOpp == 2 && some([&](const CLocalView& v) {
        return v(1, 0) == EMPTY && v(1, 1) == opp && v(1, -1) == opp && v(2, 1) != opp &&
               v(2, -1) != opp && v(0, 1) == EMPTY && v(0, -1) == EMPTY && v(-1, 0) != opp &&
               v(-1, 0) != OFFBOARD;
      }))
    f |= 0x400;

  // 9: next to the opponent's last move (a board point), which is not a pass.
  if (!(f & 0x1) && some([&](const CLocalView& v) {
        return v.Point(1, 0) == b.PreviousMoves[1] && v(1, 0) != OFFBOARD && v(-1, 0) == EMPTY &&
               v(2, 0) == opp;
      }))
    f |= 0x1000;

  if (n.oOwn == 1) {
    // 10a: the move steps from its own stone to the first or second line.
    if (n.oEmpty >= 2 && captured == 0 && n.oEmpty < libs) {
      const int i = firstWhere([&](const CLocalView& v) {
        return v(-1, 0) == own && (v(1, 0) == OFFBOARD || (v(1, 0) == EMPTY && v(2, 0) == OFFBOARD));
      });
      if (i >= 0) {
        const CLocalView v(b, p, i);
        const bool blocks = (v(0, 1) == opp && v(0, -1) == EMPTY) ||
                            (v(0, -1) == opp && v(0, 1) == EMPTY);
        f |= blocks ? 0x1000 : 0x4000;
      }
    }
  } else if (n.oOwn >= 2) {
    // 10b
    if (some([&](const CLocalView& v) {
          return (v(1, 0) == own && v(0, 1) == own && v(1, 1) == opp) ||
                 (v(1, 0) == own && v(-1, 0) == own && (v(0, 1) == opp || v(0, -1) == opp));
        }))
      f |= 0x20000;
  }

  // 11
  if (n.oEmpty == 3 && n.oOpp == 1 && n.dEmpty == 4) {
    const CLocalView v(b, p, firstWhere([&](const CLocalView& w) { return w(1, 0) == opp; }));
    if (v(2, 0) != own) f |= 0x40000;
  }

  // 12: (2, 0) is read after (1, 0) is found empty, (0, 2) after (0, 1) is
  // found own, (0, -2) after (0, -1).
  if (!(f & 0x400) && some([&](const CLocalView& v) {
        if (v(1, 0) != EMPTY || v(2, 0) != OFFBOARD || v(-1, 0) == own) return false;
        return (v(0, 1) == own && v(0, -1) == EMPTY && v(-1, -1) == opp && v(0, 2) != OFFBOARD) ||
               (v(0, -1) == own && v(0, 1) == EMPTY && v(-1, 1) == opp && v(0, -2) != OFFBOARD);
      }))
    f |= 0x4;

  // 13: the rest is about moves that joined an own string.
  if (stones < 2) return captured > 0 ? f | 0x10000 : f;

  // 14: with three empty neighbours the points behind p and beside it are
  // on the board, so the second and third points out are at most frame.
  if (n.oEmpty == 3 && n.dOpp == 1 && n.dOwn == 0) {
    const int i = firstWhere([&](const CLocalView& v) {
      return v(1, 0) == own && (v(1, 1) == opp || v(1, -1) == opp);
    });
    if (i >= 0) {
      const CLocalView v(b, p, i);
      const bool nearEdge = v(-2, 0) == OFFBOARD || (v(-2, 0) == EMPTY && v(-3, 0) == OFFBOARD);
      const bool besideFrame = v(0, 1) == OFFBOARD || v(0, -1) == OFFBOARD ||
                               v(0, 2) == OFFBOARD || v(0, -2) == OFFBOARD;
      f |= nearEdge && !besideFrame ? 0x4000 : 0x200;
    }
  }

  // 15: p is off the edge (no orthogonal neighbour is frame).
  if (n.oEmpty + n.oOpp == 3 && n.oOpp >= 1 && n.oEmpty >= 1 && n.oOwn == 1 &&
      some([&](const CLocalView& v) {
        if (v(1, 0) != EMPTY) return false;
        if (v(0, 1) == opp && v(0, -1) == opp && v(1, 1) == EMPTY && v(1, -1) == EMPTY) return true;
        if (v(-1, 0) != own || libs <= n.oEmpty) return false;
        return (v(0, 1) == opp && v(0, -1) == EMPTY && v(1, 1) == EMPTY && v(1, -1) == opp) ||
               (v(0, -1) == opp && v(0, 1) == EMPTY && v(1, -1) == EMPTY && v(1, 1) == opp) ||
               (v(0, 1) == opp && v(0, -1) == EMPTY && v(1, 1) == EMPTY && v(-1, -1) == opp) ||
               (v(0, -1) == opp && v(0, 1) == EMPTY && v(1, -1) == EMPTY && v(-1, 1) == opp);
      }))
    f |= 0x8000;

  // 16
  if (captured > 0) f |= 0x10000;
  return f;
}

}  // namespace KR_NS
