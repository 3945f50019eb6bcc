// Moves on the position: placing a stone with its captures, merges, suicide
// and repetition tests, the take-backs, and the upkeep of shape codes,
// playout weights and the tactical notes for the side that moves next.
#include "board/CBoard.h"

#include <cstring>
#include <ostream>
#include <type_traits>

#include "tactics/PlayoutRestrictions.h"
#include "board/Score.h"
#include "tactics/Tactics.h"
#include "board/Zobrist.h"

namespace KR_NS {

// Clear wipes the whole object with memset, which relies on this too.
static_assert(std::is_trivially_copyable<CBoard>::value, "boards are copied as bytes");

namespace {

// Direct neighbours in visiting order N, E, S, W (Dir4 indices 3, 2, 1, 0).
constexpr int NESW[4] = {3, 2, 1, 0};
// Ring position of a point seen from its neighbour at Dir8[k].
constexpr int Across(int k) { return (k + 4) & 7; }
// Each ring position takes two bits, so position 5 sits in bits 10 and 11.
constexpr int Ring(int code, int k) { return (code >> (2 * k)) & 3; }

}  // namespace

// The pointer has to be set before Clear runs, because Clear carries it across its wipe and writes
// history entry 0 through it.
void CBoard::AttachHistory(History* history) {
  HistoryPtr = history;
  std::memset(Weights, 0, sizeof Weights);
  Clear();
}

void CBoard::Clear() {
  History* history = HistoryPtr;
  // The wipe also resets Komi, Handicap, Japanese and SettlingWeights, so a board that used the
  // settling table goes back to the trained one.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  HistoryPtr = history;
  // The frame goes in first because the shape codes below read it. They are computed for on-board
  // points only, whose eight neighbours all lie inside the array.
  for (int p = 0; p < P; ++p) {
    const int r = p / S, col = p % S;
    if (r == 0 || r == S - 1 || col == 0 || col == S - 1) tBoard[p] = OFFBOARD;
  }
  Empties = A;
  for (int p = 0; p < P; ++p) {
    tShapeCode[p] = tBoard[p] == EMPTY ? ComputeShapeCode(p) : 0;
    tFirstCode[0][p] = tFirstCode[1][p] = -1;
  }
  for (int p = 0; p < P; ++p)
    if (tBoard[p] == EMPTY) UpdateWeights(p);
  // Entry 0 holds the largest possible empty count, which stops the backward scan of the
  // repetition test before it can run below index 0.
  HistoryPtr->StoneHash[0] = 0;
  HistoryPtr->MinEmpties[0] = A;
}

int CBoard::Play(int move, int flags) {
  if (move == PASS) {
    PlayPass();
    return 1;
  }
  // Frame points hold OFFBOARD, so this test refuses them as well as occupied points.
  if (tBoard[move] != EMPTY) return 0;
  return PlayStone(move, flags);
}

// A pass adds no history entry and leaves MoveCount alone. Lifting a ban means recomputing the
// weight that was zeroed for it, and tKo[0] returns to 0 because PositionKey reads it even when
// Kos is 0.
void CBoard::PlayPass() {
  while (Kos > 0) {
    const int q = tKo[--Kos];
    if (tBoard[q] == EMPTY) UpdateWeights(q);
  }
  ToMove = 1 - ToMove;
  ++Passes;
  tKo[0] = 0;
  PreviousMoves[2] = PreviousMoves[1];
  PreviousMoves[1] = PreviousMoves[0];
  PreviousMoves[0] = PASS;
  Escapes = EscapeCaptures = 0;
  TwoLibExtension = TwoLibAtari = NakadePoint = 0;
}

// The stages are ordered by how much a refusal must undo. Suicide is tested before the hash or any
// own string changes, repetition after captures but before merging, and self-atari last, when only
// FullTakeBack can separate the strings again. Counters and ToMove change after the last possible
// refusal, so earlier steps see the values from before the move.
int CBoard::PlayStone(int p, int flags) {
  const int c = ToMove + 1, o = 3 - c;

  // The stone and the ring codes around it.
  Dirty = 0;
  AtariChanged = 0;
  const int oldCode = tShapeCode[p];
  // Stones carry no atari bits. The full code stays in oldCode, and the take-backs rebuild the
  // bits from the liberty counts.
  tShapeCode[p] &= 0xFFFF;
  SetNeighbourColour(p, c);
  tBoard[p] = c;
  tString[p] = p;
  // Until the merge counts them, p's liberties must not read as one: the
  // captures below recompute atari marks next to p while they add liberties.
  tLibs[p] = P;
  tStones[p] = 1;
  tAtariLib[p] = 0;
  for (int k = 7; k >= 0; --k) {
    const int q = p + Dir8[k];
    if (tBoard[q] == EMPTY) tDirty[Dirty++] = q;
  }

  // The opponent strings around lose the liberty p.
  NewMark();
  // Stamping the string id makes a string that touches p with several stones lose the liberty once
  // only.
  for (int i : NESW) {
    const int q = p + Dir4[i];
    if (tBoard[q] == o && !IsMarked(tString[q])) {
      SetMark(tString[q]);
      --tLibs[tString[q]];
    }
  }

  // Captures.
  CapturedStones = -Empties;
  CapturedStrings = 0;
  for (int i : NESW) {
    const int q = p + Dir4[i];
    // A string already removed through another neighbour is now EMPTY and fails the colour test,
    // so it is listed once.
    if (tBoard[q] == o && tLibs[tString[q]] == 0) {
      tCapturedString[CapturedStrings++] = q;
      RemoveString(q, o, c);
    }
  }
  CapturedStones += Empties;

  // What the neighbours are after the captures.
  NewMark();
  int empties = 0, lastEmpty = 0;
  int ownList[4], owns = 0, biggest = 0, maxLibs = 0;
  bool ownHadAtari = false;
  int atariList[4], ataris = 0;
  int bigList[4], bigs = 0;
  LadderChecks = 0;
  for (int i : NESW) {
    const int q = p + Dir4[i];
    const int v = tBoard[q];
    if (v == EMPTY) {
      ++empties;
      lastEmpty = q;
      continue;
    }
    if (v == OFFBOARD) continue;
    const int s = tString[q];
    if (IsMarked(s)) continue;
    SetMark(s);
    if (v == c) {
      ownList[owns++] = s;
      if (biggest == 0 || tStones[s] > tStones[biggest]) biggest = s;
      // Own strings still count p as a liberty here, so a maximum of 1 means that none of them has
      // a liberty other than the point being filled.
      if (tLibs[s] > maxLibs) maxLibs = tLibs[s];
      if (tLibs[s] == 1) ownHadAtari = true;
    } else if (tLibs[s] == 1) {
      atariList[ataris++] = q;
    } else if (tLibs[s] == 2 && tStones[s] >= 3) {
      tLadderCheck[LadderChecks++] = q;
    } else if (tLibs[s] == 3 && tStones[s] >= 6) {
      bigList[bigs++] = q;
    }
  }

  // Suicide, and the restriction against filling between own strings.
  if (empties == 0 &&
      (maxLibs <= 1 || ((flags & NoFillBetweenOwn) &&
                        RefusesFillBetweenOwn(*this, p, oldCode, ownList, owns)))) {
    // With no empty neighbour there was no capture, since a capture would have emptied one. Only
    // the stone, the opponent's liberties and the codes have to be put back.
    ShortTakeBack(p, c);
    return 0;
  }

  // Positional superko.
  StoneHash ^= StoneKeys[2 * p + c];
  if (RecordAndTestRepetition() && !(flags & AllowRepetition)) {
    StoneHash ^= StoneKeys[2 * p + c];
    // The captured stones must return while p is still occupied, because RestoreString needs p as
    // a wall. The own strings have not been merged, so the short take-back is enough.
    for (int i = CapturedStrings - 1; i >= 0; --i) RestoreString(tCapturedString[i], o);
    ShortTakeBack(p, c);
    // Keep playouts of the same side from drawing p again before the next move.
    WeightBlock& mine = Weights[ToMove];
    // A point already banned has weight 0, so it is not entered in tKo a second time.
    if (mine.tPointWeight[p] != 0) {
      tKo[Kos++] = p;
      ZeroWeight(c, p);
    }
    return 0;
  }

  // The string of p.
  int s = p;
  if (biggest != 0) {
    // Keeping the id of the largest string means that only the smaller ones are relabelled. Its
    // liberty p is now filled, hence the decrement before the new liberties are added.
    s = biggest;
    --tLibs[s];
    MergeAround(p, s, c);
  } else {
    tLibs[p] = empties;
  }

  // A string left in atari, and the self-atari restrictions.
  if (tLibs[s] == 1) {
    // If p has an empty neighbour, that is the single liberty and it is already in the dirty list.
    // Otherwise the liberty lies elsewhere in the string and must be searched for and listed.
    int lib = lastEmpty;
    if (empties == 0) {
      NewMark();
      lib = FindLiberty(p);
      AppendDirty(lib);
    }
    tAtariLib[s] = lib;
    if (flags & (NoSelfAtari | NoSelfAtariNakade)) {
      const int verdict = SelfAtariVerdict(*this, p, flags, ownHadAtari, lastEmpty);
      if (verdict != SelfAtariAccepted) {
        FullTakeBack(p, c);
        // The replacement is played with flags 0, so it skips the self-atari check and cannot lead
        // to a further replacement. The take-back before it matters, as the new move starts from
        // the earlier position.
        return verdict > 0 ? PlayStone(verdict, 0) : 0;
      }
    }
    UpdateAtariBits(lib);
  }

  // Commit; the opponent strings put in atari are analysed for their owner.
  PreviousMoves[2] = PreviousMoves[1];
  PreviousMoves[1] = PreviousMoves[0];
  PreviousMoves[0] = p;
  Escapes = EscapeCaptures = 0;
  for (int i = ataris - 1; i >= 0; --i) AnalyseAtari(*this, atariList[i]);

  // Playout weights: the point played, lifted ko bans, every dirty point.
  ZeroWeight(BLACK, p);
  ZeroWeight(WHITE, p);
  // Lifted bans need their own pass: their weights were zeroed without a change of shape, so the
  // dirty list need not contain them.
  while (Kos > 0) {
    const int q = tKo[--Kos];
    if (tBoard[q] == EMPTY) UpdateWeights(q);
  }
  for (int i = Dirty - 1; i >= 0; --i) UpdateWeights(tDirty[i]);

  // The vital point of a dead shape just captured.
  NakadePoint = 0;
  // ToMove has not been flipped yet, so the shape at p is judged from the capturer's side.
  if (CapturedStones >= 3 && CapturedStones <= 6 && CapturedStrings == 1 &&
      (ShapeProperties(p) & kairo::NakadeCandidate)) {
    int shared = 1;
    if (IsDeadShape(GroupCode(*this, tCapturedString[0], shared)))
      NakadePoint = VitalPoint(*this, tCapturedString[0]);
  }

  // Simple ko.
  if (CapturedStones == 1 && tStones[s] == 1 && tLibs[s] == 1) {
    // A lone stone with one liberty that has just taken one stone has the captured point as that
    // liberty, so lastEmpty is the ko point. PlayStone does not consult tKo for legality; the ban
    // acts through the zeroed weight, while retaking is refused by the repetition test.
    Kos = 1;
    tKo[0] = lastEmpty;
    // This has to follow the dirty-point updates, which would otherwise give the banned point its
    // weight back.
    ZeroWeight(o, lastEmpty);
  } else {
    Kos = 0;
    tKo[0] = 0;
  }

  UndoPasses = Passes;
  // Only the first play of a side on a point stores a code, and the flag tells UndoStone whether
  // to erase it.
  UndoFirstCode = tFirstCode[ToMove][p] < 0;
  if (UndoFirstCode) tFirstCode[ToMove][p] = oldCode;
  ++MoveCount;
  --Empties;
  Passes = 0;
  ToMove = 1 - ToMove;
  TwoLibExtension = TwoLibAtari = 0;

  // Two- and three-liberty strings, read for the side now to move (colour o).
  for (int i = LadderChecks - 1; i >= 0; --i) {
    const int r = ReadTwoLib(*this, tLadderCheck[i], 0);
    // A negative result carries an extension point in its absolute value, a positive one an
    // attacking point.
    if (r < 0) TwoLibExtension = -r;
    else if (r > 0) TwoLibAtari = r;
  }
  if (TwoLibExtension != 0 && TwoLibAtari == 0) TwoLibAtari = TwoLibExtension;
  // The weaker candidates are read only if the strings touching p gave nothing: first nearby
  // diagonal strings, then large ones with three liberties.
  if (TwoLibAtari == 0) {
    // Diagonals NW, NE, SE, SW with the two points between each and p.
    const int diagonals[4][3] = {{p + S - 1, p + S, p - 1},
                                 {p + S + 1, p + 1, p + S},
                                 {p - S + 1, p - S, p + 1},
                                 {p - S - 1, p - 1, p - S}};
    for (const auto& d : diagonals) {
      const int q = d[0];
      // An opponent stone on either point between would join the diagonal stone to a string
      // touching p, which was classified above.
      if (tBoard[q] != o || tBoard[d[1]] == o || tBoard[d[2]] == o) continue;
      const int t = tString[q];
      if (tStones[t] < 3 || tLibs[t] != 2) continue;
      const int r = ReadTwoLib(*this, q, 0);
      if (r > 0) TwoLibAtari = r;
    }
    if (TwoLibAtari == 0) {
      for (int i = bigs - 1; i >= 0; --i) {
        const int r = ReadThreeLib(*this, bigList[i], 0);
        if (r > 0) TwoLibAtari = r;
      }
    }
  }
  // The mover's own string is read too, and a positive result replaces any attack found before.
  if (CapturedStones == 2 && tLibs[s] == 2 && tStones[s] >= 4) {
    const int r = ReadTwoLib(*this, p, 1);
    if (r > 0) TwoLibAtari = r;
  }
  return p;
}

// Depends on the capture, dirty and atari lists of the last PlayStone, so no other stone may be
// played in between. ToMove is flipped first to make c the colour being removed, and the capture
// counts are cleared only after FullTakeBack has used them.
void CBoard::UndoStone() {
  const int p = PreviousMoves[0];
  ++Empties;
  ToMove = 1 - ToMove;
  const int c = ToMove + 1;
  --MoveCount;
  TwoLibExtension = TwoLibAtari = NakadePoint = 0;
  Escapes = EscapeCaptures = 0;
  Kos = 0;
  tKo[0] = 0;
  Passes = UndoPasses;
  if (UndoFirstCode) tFirstCode[ToMove][p] = -1;
  PreviousMoves[0] = PreviousMoves[1];
  PreviousMoves[1] = PreviousMoves[2];
  FullTakeBack(p, c);
  CapturedStrings = CapturedStones = 0;
  for (int i = Dirty - 1; i >= 0; --i) {
    const int q = tDirty[i];
    // Dirty points where captured stones stand again get weight 0, as occupied points must never
    // be drawn.
    if (tBoard[q] == EMPTY) {
      UpdateWeights(q);
    } else {
      ZeroWeight(BLACK, q);
      ZeroWeight(WHITE, q);
    }
  }
  UpdateWeights(p);
}

// Runs after the captures but before MoveCount and Empties are advanced, hence the + 1 and - 1.
// MinEmpties never rises with the index, so the scan can stop at the first entry above e. With
// minima 50, 49, 48, 48 and e = 49, it compares the last three and stops at 50, since everything
// older had at least 50 empties.
bool CBoard::RecordAndTestRepetition() {
  const int k = MoveCount + 1;
  const int e = Empties - 1;
  // A full history counts as a repetition, which also prevents writing past the arrays.
  if (k >= H) return true;
  History& h = *HistoryPtr;
  h.StoneHash[k] = StoneHash;
  if (h.MinEmpties[k - 1] > e) {
    h.MinEmpties[k] = e;  // fewer empty points than ever: nothing to repeat
    return false;
  }
  h.MinEmpties[k] = h.MinEmpties[k - 1];
  // Entry 0 (the empty board) has more empty points than any later position.
  for (int j = k - 1; h.MinEmpties[j] <= e; --j)
    if (h.StoneHash[j] == StoneHash) return true;
  return false;
}

// Expects a string without liberties. Stones are emptied as they are popped, so points pushed more
// than once are skipped by the colour test, and four pushes per stone bound the stack.
void CBoard::RemoveString(int from, int colour, int capturer) {
  int stack[4 * A + 4];
  int n = 0;
  stack[n++] = from;
  while (n > 0) {
    const int q = stack[--n];
    if (tBoard[q] != colour) continue;
    const int code = tShapeCode[q];
    ClearNeighbourColour(q);
    tBoard[q] = EMPTY;
    ++Empties;
    StoneHash ^= StoneKeys[2 * q + colour];
    AppendDirty(q);
    ++tPrisoners[colour - 1];
    // Diagonal points that may now be eyes of the capturer.
    auto eye = [&](int a, int b, int diagonal, int point) {
      // With no liberties in the string, a point diagonal to q that was empty before has capturer
      // stones on both points between. Other empty diagonals were removed by this capture and are
      // already listed, so no changed code is missed.
      if (Ring(code, a) == capturer && Ring(code, b) == capturer && Ring(code, diagonal) == EMPTY)
        AppendDirty(point);
    };
    eye(kairo::RingE, kairo::RingN, kairo::RingNE, q + S + 1);
    eye(kairo::RingN, kairo::RingW, kairo::RingNW, q + S - 1);
    eye(kairo::RingW, kairo::RingS, kairo::RingSW, q - S - 1);
    eye(kairo::RingS, kairo::RingE, kairo::RingSE, q - S + 1);
    // A new generation for each removed stone lets every capturer string gain this liberty exactly
    // once.
    NewMark();
    for (int i : NESW) {
      const int y = q + Dir4[i];
      if (tBoard[y] == colour) {
        stack[n++] = y;
      } else if (tBoard[y] == capturer && !IsMarked(tString[y])) {
        const int s = tString[y];
        SetMark(s);
        // Going from one liberty to two ends the atari, so the mark at the old last liberty must
        // be refreshed. If that liberty was p, it is occupied now and carries no mark.
        if (++tLibs[s] == 2 && tBoard[tAtariLib[s]] == EMPTY) {
          UpdateAtariBits(tAtariLib[s]);
          AppendDirty(tAtariLib[s]);
        }
      }
    }
  }
}

// Refills the empty region around from. This recovers exactly the captured string because capturer
// stones and the frame enclose it, provided p has not been emptied yet. String ids and stone
// counts were left untouched by the removal, so only liberties, codes, hash and prisoners need
// reversing.
void CBoard::RestoreString(int from, int colour) {
  const int other = 3 - colour;
  int stack[4 * A + 4];
  int n = 0;
  stack[n++] = from;
  while (n > 0) {
    const int q = stack[--n];
    if (tBoard[q] != EMPTY) continue;
    tBoard[q] = colour;
    --tPrisoners[colour - 1];
    tShapeCode[q] &= 0xFFFF;
    SetNeighbourColour(q, colour);
    --Empties;
    StoneHash ^= StoneKeys[2 * q + colour];
    NewMark();
    for (int i : NESW) {
      const int y = q + Dir4[i];
      if (tBoard[y] == other && !IsMarked(tString[y])) {
        SetMark(tString[y]);
        --tLibs[tString[y]];
      }
    }
    // West, east and south are filled before the fill goes on north.
    stack[n++] = q + S;
    stack[n++] = q - S;
    stack[n++] = q + 1;
    stack[n++] = q - 1;
  }
}

// Floods from p into the neighbouring own strings and moves each stone to the kept id. An empty
// point counts only if no other stone of the kept string touches it. If that string is down to 2
// liberties and p has two empty neighbours, one already shared with it, the total becomes 3.
void CBoard::MergeAround(int p, int string, int colour) {
  int queue[4 * A + 4];
  int n = 0;
  queue[n++] = p;
  for (int h = 0; h < n; ++h) {
    const int x = queue[h];
    // A stone may be queued by several neighbours before it is relabelled; later copies stop here.
    if (tString[x] == string) continue;
    tString[x] = string;
    ++tStones[string];
    for (int i : NESW) {
      const int y = x + Dir4[i];
      if (tBoard[y] == EMPTY) {
        bool counted = false;
        for (int d : Dir4) {
          const int z = y + d;
          if (z != x && tBoard[z] == colour && tString[z] == string) counted = true;
        }
        if (!counted) ++tLibs[string];
      } else if (tBoard[y] == colour && tString[y] != string) {
        queue[n++] = y;
      }
    }
  }
}

// Run after p is emptied, so that p counts as a liberty again. Each flood takes a fresh generation
// because two separated strings may share liberties, while stamps from firstMark on reveal stones
// already reached in this call.
void CBoard::RebuildOwnStrings(int p, int colour) {
  const int firstMark = Mark + 1;
  for (int i : NESW) {
    const int q = p + Dir4[i];
    if (tBoard[q] != colour || tMark[q] >= firstMark) continue;  // done by an earlier flood
    NewMark();
    tLibs[q] = tStones[q] = 0;
    int stack[A + 4];
    int n = 0;
    SetMark(q);
    stack[n++] = q;
    while (n > 0) {
      const int x = stack[--n];
      tString[x] = q;
      ++tStones[q];
      for (int j = 0; j < 4; ++j) {
        const int y = x + Dir4[j];
        if (IsMarked(y)) continue;
        if (tBoard[y] == colour) {
          SetMark(y);
          stack[n++] = y;
        } else if (tBoard[y] == EMPTY) {
          SetMark(y);
          ++tLibs[q];
          // Keeps the last liberty found, which is the only one when the count ends at 1.
          tAtariLib[q] = y;
        }
      }
    }
  }
}

// Reverses the decrement PlayStone made for p, again once per string. A captured string goes from
// 0 back to 1.
void CBoard::GiveBackLiberties(int p, int colour) {
  NewMark();
  for (int i : NESW) {
    const int q = p + Dir4[i];
    if (tBoard[q] == colour && !IsMarked(tString[q])) {
      SetMark(tString[q]);
      ++tLibs[tString[q]];
    }
  }
}

// For refusals before merging. Liberties are returned first because the atari bits are derived
// from them.
void CBoard::ShortTakeBack(int p, int colour) {
  tBoard[p] = EMPTY;
  GiveBackLiberties(p, 3 - colour);
  ClearNeighbourColour(p);
  for (int i = 0; i < AtariChanged; ++i) RecomputeAtariBits(tAtariChanged[i]);
  RecomputeAtariBits(p);
}

// Also the stone part of UndoStone.
void CBoard::FullTakeBack(int p, int colour) {
  StoneHash ^= StoneKeys[2 * p + colour];
  // Has to come before p is emptied, or the refill would spill through p.
  for (int i = CapturedStrings - 1; i >= 0; --i) RestoreString(tCapturedString[i], 3 - colour);
  tBoard[p] = EMPTY;
  GiveBackLiberties(p, 3 - colour);
  RebuildOwnStrings(p, colour);
  ClearNeighbourColour(p);
  // A listed liberty may be a captured point that holds a stone again, as after a ko capture, and
  // stones keep no atari bits.
  for (int i = 0; i < AtariChanged; ++i)
    if (tBoard[tAtariChanged[i]] == EMPTY) RecomputeAtariBits(tAtariChanged[i]);
  RecomputeAtariBits(p);
}

int CBoard::FindLiberty(int from) {
  // The mask rejects colours with a bit outside the string's own: for Black, 2 and 3 fail while 0
  // and 1 pass.
  const int mask = ~tBoard[from];
  // Each visited stone pops one entry and pushes four, a net gain of three, so A stones fit.
  int stack[3 * A + 4];
  int n = 0;
  stack[n++] = from;
  while (n > 0) {
    const int x = stack[--n];
    if ((tBoard[x] & mask) != 0 || IsMarked(x)) continue;
    SetMark(x);
    if (tBoard[x] == EMPTY) return x;
    // Pushed W, S, E, N so that N is searched first, then E, S, W.
    for (int d : Dir4) stack[n++] = x + d;
  }
  // Point 0 is a frame corner and can never be a liberty.
  return 0;
}

void CBoard::AppendDirty(int p) {
  if (Dirty == A) {
    // Only repeated entries can fill the list (at most A - 1 points are
    // empty), and the order of recomputation does not matter: drop repeats.
    bool seen[P] = {};
    int kept = 0;
    for (int i = 0; i < Dirty; ++i)
      if (!seen[tDirty[i]]) seen[tDirty[i]] = true, tDirty[kept++] = tDirty[i];
    Dirty = kept;
    if (seen[p]) return;
  }
  tDirty[Dirty++] = p;
}

void CBoard::SetNeighbourColour(int p, int c) {
  // OR works only while the field is zero, so p must have been empty. The north neighbour, k = 1,
  // sees p at position 5, its south.
  for (int k = 0; k < 8; ++k) tShapeCode[p + Dir8[k]] |= c << (2 * Across(k));
}

void CBoard::ClearNeighbourColour(int p) {
  for (int k = 0; k < 8; ++k) tShapeCode[p + Dir8[k]] &= ~(3 << (2 * Across(k)));
}

int CBoard::ComputeShapeCode(int p) const {
  int code = 0;
  for (int k = 0; k < 8; ++k) code |= tBoard[p + Dir8[k]] << (2 * k);
  if (tBoard[p] == EMPTY)
    for (int i = 0; i < 4; ++i) {
      const int q = p + Dir4[i];
      if (tBoard[q] != EMPTY && tLibs[tString[q]] == 1) code |= AtariBit[i];
    }
  return code;
}

void CBoard::RecomputeAtariBits(int p) {
  int code = tShapeCode[p] & 0xFFFF;
  for (int i = 0; i < 4; ++i) {
    const int q = p + Dir4[i];
    // Frame points belong to string 0, which never has a liberty.
    if (tBoard[q] != EMPTY && tLibs[tString[q]] == 1) code |= AtariBit[i];
  }
  tShapeCode[p] = code;
}

void CBoard::UpdateAtariBits(int p) {
  RecomputeAtariBits(p);
  // The list lets a take-back recompute these marks once the liberties are restored. Repeats do no
  // harm.
  if (AtariChanged < A) tAtariChanged[AtariChanged++] = p;
}

// Applies the difference to the total and row sum, keeping them equal to the sums of the point
// weights. White uses the same table with colours swapped. Any ko ban on p is overwritten, so bans
// must be set afterwards.
void CBoard::UpdateWeights(int p) {
  const int code = tShapeCode[p];
  const uint32_t* table = SettlingWeights ? kairo::SettlingShapeWeight : kairo::ShapeWeight;
  const int w[2] = {static_cast<int>(table[kairo::ShapeId[code]]),
                    static_cast<int>(table[kairo::ShapeId[kairo::SwapColours(code)]])};
  for (int side = 0; side < 2; ++side) {
    WeightBlock& block = Weights[side];
    const int d = w[side] - block.tPointWeight[p];
    block.WeightTotal += d;
    block.tRowWeight[row(p)] += d;
    block.tPointWeight[p] = w[side];
  }
}

void CBoard::UseSettlingWeights() {
  SettlingWeights = true;
  for (int p = 0; p < P; ++p)
    if (tBoard[p] == EMPTY) UpdateWeights(p);
  // The loop above restored the weights of banned points, so the bans are applied again.
  for (int i = 0; i < Kos; ++i)
    if (tBoard[tKo[i]] == EMPTY) ZeroWeight(ToMove + 1, tKo[i]);
}

void CBoard::ZeroWeight(int colour, int p) {
  WeightBlock& block = Weights[colour - 1];
  block.WeightTotal -= block.tPointWeight[p];
  block.tRowWeight[row(p)] -= block.tPointWeight[p];
  block.tPointWeight[p] = 0;
}

uint32_t CBoard::ShapeProperties(int p) const {
  const int code = tShapeCode[p];
  // The table describes shapes with colour 1 as the own side, so White's view swaps the colours.
  return kairo::ShapePropertyOf(ToMove == 0 ? code : kairo::SwapColours(code));
}

uint64_t CBoard::PositionKey() const {
  return StoneHash ^ KoKeys[tKo[0]] ^ PassKey(Passes) ^ SideKeys[ToMove] ^
         static_cast<uint64_t>(static_cast<int64_t>(Komi));
}

bool CBoard::KeyAfterQuietMove(int p, uint64_t& key) const {
  if (p == PASS || tBoard[p] != EMPTY) return false;
  const int c = ToMove + 1, o = 3 - c;
  bool liberty = false;
  for (int d : Dir4) {
    const int q = p + d;
    if (tBoard[q] == EMPTY) liberty = true;
    else if (tBoard[q] == o && tLibs[tString[q]] == 1) return false;
  }
  // An empty neighbour rules out suicide without looking at the own strings.
  if (!liberty) return false;
  // The repetition test of RecordAndTestRepetition, reading the history only.
  const uint64_t hash = StoneHash ^ StoneKeys[2 * p + c];
  const int k = MoveCount + 1;
  const int e = Empties - 1;
  if (k >= H) return false;
  const History& h = *HistoryPtr;
  if (h.MinEmpties[k - 1] <= e)
    for (int j = k - 1; h.MinEmpties[j] <= e; --j)
      if (h.StoneHash[j] == hash) return false;
  // A move without captures cannot create a ko, and a stone ends a run of passes, so both keys
  // take their zero entries.
  key = hash ^ KoKeys[0] ^ PassKey(0) ^ SideKeys[1 - ToMove] ^
        static_cast<uint64_t>(static_cast<int64_t>(Komi));
  return true;
}

void CBoard::Dump(std::ostream& out) const {
  for (int r = S - 1; r >= 0; --r) {
    for (int col = 0; col < S; ++col) {
      const int p = r * S + col;
      const int v = tBoard[p];
      if (v != OFFBOARD) {
        out << ColourChars[v];
      } else if (r >= 1 && r <= N) {
        // Row labels take two characters, like the blank corners, to keep the columns aligned.
        if (r < 10) out << ' ';
        out << r;
      } else if (col >= 1 && col <= N) {
        out << PointText(p)[0];
      } else {
        out << "  ";
      }
      out << ' ';
    }
    out << '\n';
  }
  out << "PreviousMoves = " << PointText(PreviousMoves[2]) << ' ' << PointText(PreviousMoves[1])
      << ' ' << PointText(PreviousMoves[0]) << '\n';
  out << "TwoLibAtari = " << PointText(TwoLibAtari) << '\n';
  out << "Kos = " << Kos << '\n';
  out << "tKo[] = {";
  for (int i = 0; i < Kos; ++i) out << (i ? ", " : "") << PointText(tKo[i]);
  out << "}\n";
  // Scores and komi are stored in half points.
  out << "Score = " << Score(*this) * 0.5 << '\n';
  out << "Japanese = " << (Japanese ? 1 : 0) << '\n';
  out << "h = " << static_cast<int64_t>(PositionKey()) << '\n';
  out << "Komi = " << Komi * 0.5 << '\n';
  out << ColourChars[ToMove + 1] << " to move\n";
}

}  // namespace KR_NS
