// The ladder reader.
#include "tactics/LadderRead.h"

#include "board/CMiniPatterns.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};  // N, E, S, W

// A line longer than the record holds is treated as an escape.
bool Append(LadderRead& record, int move) {
  if (record.Moves >= A) return false;
  record.tMove[record.Moves++] = move;
  return true;
}

// Liberty estimate of a point for the colour of the defender.
int DefenderEstimate(const CBoard& b, int colour, int p) {
  int code = b.tShapeCode[p];
  if (colour == WHITE) code = kairo::SwapColours(code);
  return kairo::LibertyEstimate(kairo::ShapePropertyOf(code));
}

// Tries the attacker's preferred liberty on a copy of b. The copy lives in
// its own frame so that the recursion of the ladder keeps small frames.
[[gnu::noinline]] bool TryAttack(LadderRead& record, CBoard& b, int s, int move) {
  // b changes only on success; moves recorded by a failed try are left for the caller to drop.
  CBoard trial = b;
  if (trial.PlayStone(move, 0) != move) return false;
  if (!Append(record, move)) return false;
  if (!DefendStep(record, trial, s)) return false;
  b = trial;
  return true;
}

}  // namespace

// Needs the string in atari with its owner to move. True means the string is caught, false that it
// gets away; AttackStep answers in the same sense.
bool DefendStep(LadderRead& record, CBoard& b, int s) {
  b.Escapes = 0;
  b.EscapeCaptures = 0;
  AnalyseAtari(b, s);
  const int lib = b.tAtariLib[b.tString[s]];
  const int* weight = b.Weights[b.ToMove].tPointWeight;
  if (b.EscapeCaptures >= 2) return false;
  // A capture away from the liberty leaves the defender two ways out, which counts as an escape.
  if (b.EscapeCaptures == 1 && b.tEscapeCapture[0] != lib && weight[b.tEscapeCapture[0]] != 0)
    return false;
  const int move = b.EscapeCaptures == 1 ? b.tEscapeCapture[0] : lib;
  if (b.PlayStone(move, 0) != move) return true;
  if (!Append(record, move)) return false;
  const int libs = b.tLibs[b.tString[s]];
  if (libs > 2) return false;
  if (libs == 1) return true;
  return AttackStep(record, b, s);
}

bool AttackStep(LadderRead& record, CBoard& b, int s) {
  b.NewMark();
  const int l1 = b.FindLiberty(s);
  b.NewMark();
  // Marking the first liberty makes the second search pass over it.
  b.SetMark(l1);
  const int l2 = b.FindLiberty(s);

  int move;
  // The attacker must take a point where the defender would gain too many liberties, so no
  // alternative is tried.
  if (DefenderEstimate(b, record.Colour, l1) > 3) {
    move = l1;
  } else if (DefenderEstimate(b, record.Colour, l2) > 3) {
    move = l2;
  } else {
    const int* weight = b.Weights[b.ToMove].tPointWeight;
    const int preferred = weight[l1] > weight[l2] ? l1 : l2;
    const int other = preferred == l1 ? l2 : l1;
    // The budget is shared by the whole reading and each branching costs one. Once it is spent
    // only the preferred liberty is followed, which keeps the tree of lines from exploding.
    if (record.Budget == 0) {
      move = preferred;
    } else {
      --record.Budget;
      const int moves = record.Moves;
      if (TryAttack(record, b, s, preferred)) return true;
      // The failed line was played on a copy, so b still stands at the branch and only the record
      // has to be cut back.
      record.Moves = moves;
      move = other;
    }
  }
  if (b.PlayStone(move, 0) != move) return false;
  if (!Append(record, move)) return false;
  return DefendStep(record, b, s);
}

void ReadLadder(LadderRead& record, const CBoard& board, int s) {
  record.Colour = board.tBoard[s];
  record.Point = s;
  record.Result = LadderNothing;
  record.Moves = 0;
  record.Flag = 0;
  record.Budget = LadderBudget;
  CBoard b = board;
  const int owner = record.Colour - 1;
  const int libs = b.tLibs[b.tString[s]];
  if (libs == 1) {
    if (b.ToMove != owner) b.Play(PASS, 0);
    if (DefendStep(record, b, s)) record.Result = LadderNoEscape;
  } else if (libs == 2) {
    if (b.ToMove == owner) b.Play(PASS, 0);
    // The leading PASS stands for the defender's turn, so a count above 1 below means that the
    // attacker has moved.
    Append(record, PASS);
    if (AttackStep(record, b, s)) {
      record.Result = LadderCaptured;
      const int previous = board.PreviousMoves[1];
      if (previous != PASS) {
        // After a success b holds the end of the line, so this asks whether the previous move
        // touches the string as it has grown by then.
        const int string = b.tString[s];
        for (int d : Around) {
          const int y = previous + d;
          if (b.tBoard[y] == record.Colour && b.tString[y] == string) record.Flag = 1;
        }
      }
    } else if (b.NakadePoint != 0 && record.Moves > 1) {
      record.Result = LadderDeadShape;
    }
  }
}

}  // namespace KR_NS
