/*
 * Judges who will own each point by playing many random games to the end, and picks moves from the
 * same statistics. Run fills the win, ownership and first-move counters; ComputeMajorityOwner
 * turns the ownership counters into one owner per point, and ComputeStatus turns those owners into
 * Status and a score, in that order. GenerateMove repeats this chain to decide between its best
 * move, a pass and an unsettled point. The counters, Status, the candidate list and the scratch
 * boards are members shared by these steps, so each Run overwrites what the previous one left.
 */
#include "territory/CTerritoryPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "board/Score.h"

namespace KR_NS {

namespace {

// Score offset of the selection's mean and spread: twice the board area.
constexpr int M = 2 * A;

// The two statuses excluded here are the ones whose points FillingSweep may fill.
bool Settled(int status) { return status != Undecided && status != MustPlay; }
bool Stays(int status) { return status == BlackAlive || status == WhiteAlive; }

}  // namespace

CTerritoryPlayer::CTerritoryPlayer() = default;

// A refused PlayStone leaves the trial board as it was, so it is copied
// again only after a stone was played.
bool CTerritoryPlayer::Legal(const CBoard& board, int p) {
  // Trial must equal board on entry, so both collectors copy it before their first call.
  if (Trial.tBoard[p] != EMPTY || !Trial.PlayStone(p, 0)) return false;
  Trial = board;
  return true;
}

// Appends to the list without resetting it: the caller first puts PASS in slot 0 and sets
// CandidateCount to 1.
void CTerritoryPlayer::CollectCandidates(const CBoard& board) {
  Trial = board;
  for (int p = P - 1; p >= 0; --p)
    if (Legal(board, p)) Candidates[CandidateCount++] = p;
}

// Reads Status, so ComputeStatus must have run for this position. PASS is an index inside the loop
// and is accepted without a trial move.
void CTerritoryPlayer::CollectUnsettledCandidates(const CBoard& board) {
  CandidateCount = 0;
  Trial = board;
  for (int p = P - 1; p >= 0; --p) {
    if (Status[p] != Neutral && Status[p] != Undecided) continue;
    if (p == PASS || Legal(board, p)) Candidates[CandidateCount++] = p;
  }
}

int CTerritoryPlayer::SelectFirstMove() {
  const int n = PlayoutsDone;
  const double F = n + 1;
  // The extra M acts as one imaginary playout with a very high score: at n = 0 both mean and sigma
  // equal M, and its weight fades as 1 / (n + 1).
  const double mean = (ScoreSum + M) / F;
  // The spread of the scores so far. Before the first playout n is 0 and the
  // square term is taken as 0; the square is formed in 64 bits because a
  // lopsided 19x19 run passes 46,340 half points in total.
  const int64_t square = static_cast<int64_t>(ScoreSum) * ScoreSum;
  const int64_t meanSquare = n > 0 ? square / n : 0;
  const double sigma = std::sqrt((ScoreSquareSum - meanSquare + static_cast<double>(M) * M) / F);
  const double L = std::log(n + 2.0);
  const double K = 2 * std::sqrt(L / F);

  // The total must be complete before the second loop, which divides it by each candidate's own
  // prior.
  FirstMovePriorTotal = 0;
  for (int i = 0; i < CandidateCount; ++i) {
    const int m = Candidates[i];
    const double b = BlackCount[m], w = WhiteCount[m];
    // x is near 0 where both colours often end up owning the point. With b = w = 5, x = 1/11 and y
    // is capped at 0.4, a factor of about 1.49; with no counts yet, x = 1 and y = -3, a factor of
    // about 0.05.
    const double x = (w - b + 1) / (b + w + 1);
    const double y = std::min(1 - 4 * x * x, 0.4);
    FirstMovePrior[m] = std::exp(y) * PatternPlayer.Strengths[m];
    FirstMovePriorTotal += FirstMovePrior[m];
  }
  int best = PASS;
  for (int i = CandidateCount - 1; i >= 0; --i) {
    const int m = Candidates[i];
    const double k = FirstMoveCount[m] + 1;
    // An untried move has k = 1 and so starts from the mean alone. The last term is a penalty by
    // inverse share: a move holding a tenth of the prior total pays ten times K * sigma *
    // FirstMovePriorWeight, and K shrinks as playouts accumulate.
    FirstMoveValue[m] = (FirstMoveScore[m] + mean) / k +
                        FirstMoveExploration * sigma * std::sqrt(L / k) -
                        FirstMovePriorWeight * K * sigma * FirstMovePriorTotal / FirstMovePrior[m];
    // The first candidate examined is taken unconditionally, because FirstMoveValue[PASS] may be
    // left from an earlier call.
    if (i == CandidateCount - 1 || FirstMoveValue[m] > FirstMoveValue[best]) best = m;
  }
  return best;
}

// With selecting on, the candidate list must be filled beforehand. The counters are cleared here,
// but Status is not touched, so callers can still compare it afterwards.
void CTerritoryPlayer::Run(const CBoard& board, bool selecting) {
  ScoreSum = ScoreSquareSum = 0;
  std::memset(NeutralCount, 0, sizeof NeutralCount);
  std::memset(BlackCount, 0, sizeof BlackCount);
  std::memset(WhiteCount, 0, sizeof WhiteCount);
  std::memset(FirstMoveCount, 0, sizeof FirstMoveCount);
  std::memset(FirstMoveScore, 0, sizeof FirstMoveScore);
  // Only the selection reads the strengths.
  if (selecting) PatternPlayer.GetMoveStrengths(board);
  PlayoutsDone = 0;
  // The playouts judge who owns what in the end, so they draw with the
  // settling weights: the trained ones imitate expert choices, which leave
  // too many invaders alive when the game is played out (Settling off keeps
  // the board's own weights).
  Start = board;
  if (Settling) Start.UseSettlingWeights();
  while (PlayoutsDone < PlayoutsPerRun) {
    Work = Start;
    int m;
    if (selecting && CandidateCount > 0) {
      m = SelectFirstMove();
      Work.Play(m, 0);
    } else {
      m = RandomPlayer.GenerateMove(Work);
    }
    RandomPlayer.PlayToEnd(Work);

    int score = Score(Work);
    // From here the score is seen from the side to move on board; ExpectedScore turns it back.
    if (board.ToMove == 1) score = -score;
    // Added after the sign change, so the one-point bonus (two half points) goes to the side that
    // passed.
    if (m == PASS && board.Japanese) score += 2;
    FirstMoveCount[m] += 1;
    FirstMoveScore[m] += score;
    ScoreSum += score;
    ScoreSquareSum += score * score;

    CountOwnership(board, Work);
    ++PlayoutsDone;
  }
}

void CTerritoryPlayer::CountOwnership(const CBoard& given, const CBoard& work) {
  // Under territory scoring Score stamped the neutral points and what its
  // flood entered; area scoring leaves no point stamped.
  if (!work.Japanese) work.NewMark();
  const int* b = work.tBoard;
  for (int p = P - 1; p >= 0; --p) {
    if (b[p] == OFFBOARD) continue;
    int code = Owner(work, p);
    // A stamped point counts for a colour only if that colour's stone already stood there in the
    // given position. The stamps come from Score, so nothing may call NewMark on work between
    // Score and this loop.
    if (work.IsMarked(p) && given.tBoard[p] != code) code = 0;
    if (code == EMPTY) {
      ++NeutralCount[p];
    } else if (code == BLACK) {
      ++BlackCount[p];
    } else {
      ++WhiteCount[p];
    }
  }
}

void CTerritoryPlayer::ComputeMajorityOwner() {
  for (int p = P - 1; p >= 0; --p) {
    if (!OnBoard(p)) {
      MajorityOwner[p] = OFFBOARD;
      continue;
    }
    // Ties go to White first, then Black, because both tests are strict: counts of 40, 40 and 40
    // give WHITE.
    int owner = WHITE, best = WhiteCount[p];
    if (BlackCount[p] > best) owner = BLACK, best = BlackCount[p];
    if (NeutralCount[p] > best) owner = EMPTY;
    MajorityOwner[p] = owner;
  }
}

// Floods the connected points whose majority owner differs from what the board shows, dead stones
// and empty points alike, and gives them all one status. It relies on the stamp opened by
// ComputeStatus, which also keeps a region from being flooded again.
void CTerritoryPlayer::MarkArea(const CBoard& board, int p) {
  const int* b = board.tBoard;
  int count = 0, acc = 3;
  List[count++] = p;
  for (int i = 0; i < count; ++i) {
    const int q = List[i];
    for (int d = 3; d >= 0; --d) {
      const int r = q + Dir4[d];
      if (board.IsMarked(r)) continue;
      if (MajorityOwner[r] != b[r]) {
        List[count++] = r;
        board.SetMark(r);
      }
      // The owners of the region and its border are ANDed together. One colour throughout leaves
      // that colour; Black next to White leaves 0, hence Undecided.
      acc &= MajorityOwner[r];
    }
  }
  const int value = acc == BLACK ? BlackArea : acc == WHITE ? WhiteArea : Undecided;
  for (int i = 0; i < count; ++i) Status[List[i]] = value;
}

int CTerritoryPlayer::ComputeStatus(const CBoard& board, bool refine) {
  board.NewMark();
  for (int p = P - 1; p >= 0; --p) {
    const int owner = MajorityOwner[p];
    if (owner == board.tBoard[p] || owner == EMPTY) {
      Status[p] = owner == BLACK ? BlackAlive : owner == WHITE ? WhiteAlive : Neutral;
    } else if (!board.IsMarked(p)) {
      MarkArea(board, p);
    }
  }
  // Refinement must precede the scoring below, since it can turn area points into Undecided ones,
  // which score nothing. MustPlay has a meaning only inside it and is folded away next.
  if (refine) Refine(board);
  for (int p = P - 1; p >= 0; --p)
    if (Status[p] == MustPlay) Status[p] = Undecided;

  int score;
  if (board.Japanese) {
    score = -board.Komi + 2 * (board.tPrisoners[1] - board.tPrisoners[0]);
    for (int p = P - 1; p >= 0; --p) {
      if (!OnBoard(p)) continue;
      if (Status[p] == BlackArea) score += 2;
      if (Status[p] == WhiteArea) score -= 2;
      const int c = board.tBoard[p];
      // A lost stone counts as a prisoner on top of its area point: three BlackArea points, one
      // holding a white stone, give 3 * 2 + 2 = 8 half points.
      if ((c == BLACK || c == WHITE) && c != MajorityOwner[p]) score += c == WHITE ? 2 : -2;
    }
  } else {
    score = -board.Komi - 2 * board.Handicap;
    for (int p = P - 1; p >= 0; --p) {
      if (!OnBoard(p)) continue;
      if (Status[p] == BlackAlive || Status[p] == BlackArea) score += 2;
      if (Status[p] == WhiteAlive || Status[p] == WhiteArea) score -= 2;
    }
  }
  return score;
}

// Tries to make one filling move for the side to move on w, and passes if nothing could be filled.
// Points filled that were empty on board become Undecided, which is how a MustPlay mark is used
// up.
bool CTerritoryPlayer::FillingSweep(const CBoard& board, CBoard& w) {
  bool changed = false;
  for (int p = P - 1; p >= 0; --p) {
    if (Settled(Status[p]) || w.tBoard[p] != EMPTY) continue;
    if (!w.Play(p, 0)) continue;
    changed = true;
    bool capturedStaying = false;
    for (int i = 0; i < w.CapturedStrings; ++i)
      if (Stays(Status[w.tCapturedString[i]])) capturedStaying = true;
    const int string = w.tString[p];
    if (capturedStaying) {
      // Never take stones that stay off the board.
      w.UndoStone();
      changed = false;
    } else if (w.tLibs[string] == 1 && Status[p] == Undecided) {
      // A self-atari: its liberty must be played instead.
      const int a = w.tAtariLib[string];
      if (Settled(Status[a]) && board.tBoard[a] == EMPTY) Status[a] = Undecided;
      w.UndoStone();
      changed = false;
    } else if (board.tBoard[p] == EMPTY) {
      Status[p] = Undecided;
      return changed;
    }
  }
  if (!changed) w.Play(PASS, 0);
  return changed;
}

// Looks at the filled position for staying strings in atari and reopens points for the next
// filling round. Only points empty on the given board change status; the result tells Refine
// whether another round is needed.
bool CTerritoryPlayer::AtariCheck(const CBoard& board, CBoard& w) {
  bool changed = false;
  const int* b = w.tBoard;
  for (int p = P - 1; p >= 0; --p) {
    const int c = b[p];
    if ((c != BLACK && c != WHITE) || w.tLibs[w.tString[p]] != 1 || !Stays(Status[p])) continue;
    // A string that stays is in atari: capture an attacker that does not
    // stay, or else its liberty must be played.
    w.NewMark();
    int count = 0;
    List[count++] = p;
    w.SetMark(p);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      const int q = List[i];
      for (int d = 3; d >= 0 && !found; --d) {
        const int r = q + Dir4[d];
        if (b[r] == c) {
          if (!w.IsMarked(r)) {
            w.SetMark(r);
            List[count++] = r;
          }
        } else if (b[r] == Opponent(c) && !Stays(Status[r]) && Status[r] != Undecided) {
          found = true;
          const int a = w.tAtariLib[w.tString[r]];
          if (Settled(Status[a]) && board.tBoard[a] == EMPTY) {
            Status[a] = Undecided;
            changed = true;
          }
        }
      }
    }
    if (!found) {
      const int a = w.tAtariLib[w.tString[p]];
      if (Status[a] != MustPlay && board.tBoard[a] == EMPTY) {
        Status[a] = MustPlay;
        changed = true;
      }
    }
  }
  return changed;
}

// Alternates filling until two passes in a row with the atari check, continuing on the same filled
// board, until the check changes no status.
void CTerritoryPlayer::Refine(const CBoard& board) {
  CBoard& w = Refined;
  w = board;
  for (;;) {
    w.Passes = 0;
    w.PreviousMoves[0] = N + 1;
    while (w.Passes < 2) FillingSweep(board, w);
    if (!AtariCheck(board, w)) break;
  }
}

// Skips refinement, so the statuses come straight from the ownership counts. The caller's array
// must hold P entries.
int CTerritoryPlayer::ComputeFinalStatus(const CBoard& board, int status[P]) {
  Run(board, false);
  ComputeMajorityOwner();
  const int score = ComputeStatus(board, false);
  std::memcpy(status, Status, sizeof Status);
  return score;
}

// Chooses by visits, not by average score. PASS wins ties, and among equal points the higher index
// wins.
int CTerritoryPlayer::MostPlayedFirstMove() const {
  int best = PASS;
  for (int p = P - 1; p >= 1; --p)
    if (FirstMoveCount[p] > FirstMoveCount[best]) best = p;
  return best;
}

int CTerritoryPlayer::GenerateMove(CBoard& board) {
  Candidates[0] = PASS;
  CandidateCount = 1;
  CollectCandidates(board);
  Run(board, true);
  const int best = MostPlayedFirstMove();
  ComputeMajorityOwner();
  ComputeStatus(board, true);
  int undecided = 0;
  for (int p = P - 1; p >= 0; --p) undecided += Status[p] == Undecided;

  int move = best;
  if (undecided == 0) {
    if (best != PASS) {
      // Pass when the opponent's best reply to a pass changes no status.
      std::memcpy(Kept, Status, sizeof Status);
      Passed = board;
      Passed.Play(PASS, 0);
      // The pass just played must not count, or a single pass in reply would make two in a row.
      Passed.Passes = 0;
      Candidates[0] = PASS;
      CandidateCount = 1;
      CollectCandidates(Passed);
      Run(Passed, true);
      ComputeMajorityOwner();
      ComputeStatus(Passed, true);
      bool same = true;
      for (int p = P - 1; p >= 0; --p)
        if (OnBoard(p) && Status[p] != Kept[p]) same = false;
      if (same) move = PASS;
    }
  } else if (Status[best] != Undecided) {
    // Play the best unsettled point unless that gives up a settled one.
    std::memcpy(Kept, Status, sizeof Status);
    CollectUnsettledCandidates(board);
    Run(board, true);
    ComputeMajorityOwner();
    ComputeStatus(board, true);
    bool lost = false;
    // Neutral points count as settled here too, so a change in one also keeps the original move.
    for (int p = P - 1; p >= 0; --p)
      if (OnBoard(p) && Status[p] != Kept[p] && Kept[p] != Undecided) lost = true;
    if (!lost) move = MostPlayedFirstMove();
  }
  board.Play(move, 0);
  return move;
}

// Black's share, with a neutral result counted as half: 50 black and 20 neutral out of 100
// playouts give 0.6.
double CTerritoryPlayer::ExpectedOwner(int p) const {
  if (PlayoutsDone == 0) return 0.5;
  if (p < 0 || p >= P) return 0.0;
  return (NeutralCount[p] * 0.5 + BlackCount[p]) / PlayoutsDone;
}

// In half points. The board passed in must have the same side to move as the one given to the last
// Run, since the sign is undone from it.
double CTerritoryPlayer::ExpectedScore(const CBoard& board) const {
  if (PlayoutsDone == 0) return 0.0;
  const double value = static_cast<double>(ScoreSum) / PlayoutsDone;
  return board.ToMove == 1 ? -value : value;
}

}  // namespace KR_NS
