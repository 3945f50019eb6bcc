// The playout-only move restrictions: no self-atari that only gives the
// opponent stones (flags 2 and 4), and no filling of the point between own
// strings that keeps their eyes (flag 8).
#include "tactics/PlayoutRestrictions.h"

#include "board/CBoard.h"
#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

std::atomic<bool> NakadeFillsSharedLiberty{false};

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

// Whether an opponent string next to p (colour o) is in atari now.
bool OpponentInAtari(const CBoard& board, int p, int o) {
  for (int d : Around) {
    const int q = p + d;
    if (board.tBoard[q] == o && board.tLibs[board.tString[q]] == 1) return true;
  }
  return false;
}

// The self-atari test without the nakade exception.
int FirstForm(CBoard& board, int p, bool ownHadAtari, int followUp) {
  const int c = board.tBoard[p];
  const int stones = board.tStones[board.tString[p]];
  if (stones > 2) return 0;
  const bool oppInAtari = OpponentInAtari(board, p, 3 - c);
  if (!oppInAtari && (kairo::ShapePropertyOf(board.tShapeCode[p]) & kairo::FollowUpShape))
    return followUp;
  if (stones == 1) return SelfAtariAccepted;
  if (board.CapturedStrings > 0 || ownHadAtari || oppInAtari) return SelfAtariAccepted;
  return 0;
}

// The self-atari test that lets dead shapes be played inside the opponent's
// eye space (nakade) and sacrifices the exception test allows.
int SecondForm(CBoard& board, int p, bool ownHadAtari) {
  const int c = board.tBoard[p], o = 3 - c;
  const int stones = board.tStones[board.tString[p]];
  if (stones - board.CapturedStrings > 6) return 0;
  if (stones < 2 || stones > 6 || board.CapturedStrings > 0) return SelfAtariAccepted;
  // The group code compares the liberties of the opponent strings in atari,
  // which the atari analysis of this move has not refreshed yet.
  for (int d : Around) {
    const int q = p + d;
    if (board.tBoard[q] != o) continue;
    const int t = board.tString[q];
    if (board.tLibs[t] != 1) continue;
    board.NewMark();
    board.tAtariLib[t] = board.FindLiberty(q);
  }
  int shared = 1;
  if (!IsDeadShape(GroupCode(board, p, shared))) return 0;
  if (shared == 0 || NakadeFillsSharedLiberty.load(std::memory_order_relaxed)) return SelfAtariAccepted;
  return SelfAtariException(board, p, ownHadAtari) ? SelfAtariAccepted : 0;
}

}  // namespace

bool RefusesFillBetweenOwn(CBoard& board, int p, int oldCode, const int* ownList, int owns) {
  if (!(kairo::ShapePropertyOf(oldCode) & kairo::TwoRunShape)) return false;
  if (owns < 2) return true;
  const int c = board.tBoard[p];
  for (int i = owns - 1; i >= 0; --i) {
    const int s = ownList[i];
    const int libs = board.tLibs[s];  // p still counts among them
    if (libs > 2 || libs <= 1) return false;
    // The liberty besides p, found with p blocked.
    board.tBoard[p] = ~c;
    board.NewMark();
    const int other = board.FindLiberty(s);
    board.tBoard[p] = c;
    if (other == 0 || !(board.ShapeProperties(other) & kairo::OwnWallShape)) return false;
  }
  return true;
}

int SelfAtariVerdict(CBoard& board, int p, int flags, bool ownHadAtari, int followUp) {
  if (flags & NoSelfAtari) return FirstForm(board, p, ownHadAtari, followUp);
  return SecondForm(board, p, ownHadAtari);
}

}  // namespace KR_NS
