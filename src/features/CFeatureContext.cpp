#include "features/CFeatureContext.h"

#include <algorithm>

#include "board/CMiniPatterns.h"
#include "tactics/LadderRead.h"
#include "patterns/PatternHash.h"
#include "tactics/Tactics.h"

namespace KR_NS {

namespace {

// The four neighbours in the order N, E, S, W.
constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};

bool IsStone(int colour) { return colour == BLACK || colour == WHITE; }

bool Adjacent(int p, int q) {
  for (int d : Around)
    if (p + d == q) return true;
  return false;
}

// Playout weight of a shape code; invalid codes never occur on a real board.
uint32_t WeightOfCode(int code) {
  const int id = kairo::ShapeId[code];
  return id >= 0 ? kairo::ShapeWeight[id] : 0;
}

// The first two liberties met in a walk over the string of the stone at p.
void TwoLiberties(const CBoard& board, int p, int& l1, int& l2) {
  const int colour = board.tBoard[p];
  bool seen[P] = {};
  int stack[P];
  int top = 0;
  stack[top++] = p;
  seen[p] = true;
  l1 = l2 = 0;
  while (top) {
    const int q = stack[--top];
    for (int d : Around) {
      const int r = q + d;
      if (seen[r]) continue;
      if (board.tBoard[r] == EMPTY) {
        seen[r] = true;
        if (!l1) {
          l1 = r;
        } else {
          l2 = r;
          return;
        }
      } else if (board.tBoard[r] == colour) {
        seen[r] = true;
        stack[top++] = r;
      }
    }
  }
}

}  // namespace

CFeatureContext::CFeatureContext(const CBoard& board)
    : Board(board),
      OwnStorage(new CFeatureStorage),
      Territory(&OwnStorage->Territory),
      SelfAtari(),
      Extension(),
      Capture(),
      ShichoAtari(),
      PatternIndex(OwnStorage->PatternIndex) {
  Analyse();
}

CFeatureContext::CFeatureContext(const CBoard& board, CFeatureStorage& storage)
    : Board(board),
      Territory(&storage.Territory),
      SelfAtari(),
      Extension(),
      Capture(),
      ShichoAtari(),
      PatternIndex(storage.PatternIndex) {
  Analyse();
}

void CFeatureContext::Analyse() {
  std::fill(PatternIndex, PatternIndex + P * RingCount, 0);
  Territory->Attach(Board);
  Territory->FindSafeBlocks(BLACK);
  Territory->ExtendTerritory(BLACK);
  Territory->FindSafeBlocks(WHITE);
  Territory->ExtendTerritory(WHITE);
  FindSelfAtaris();
  ReadStrings();
  FindLastMoveReplies();
  FindSelfLadders();
  MarkLastMoveCapture();
  FindPatterns();
}

int CFeatureContext::ViewCode(int p) const {
  const int code = Board.tShapeCode[p];
  return Board.ToMove == 0 ? code : kairo::SwapColours(code);
}

bool CFeatureContext::ContainsLastMove(int s) const {
  const int last = LastMove();
  return last && IsStone(Board.tBoard[last]) && Board.tString[last] == s;
}

bool CFeatureContext::TouchesString(int p, int s) const {
  for (int d : Around) {
    const int q = p + d;
    if (IsStone(Board.tBoard[q]) && Board.tString[q] == s) return true;
  }
  return false;
}

// Moves that put the mover's new string into atari, graded by whether the
// string left would be a dead shape and whether the capture would help.
void CFeatureContext::FindSelfAtaris() {
  CBoard trial;
  for (int p = P - 1; p >= 0; --p) {
    if (Board.tBoard[p] != EMPTY) continue;
    const uint32_t properties = Board.ShapeProperties(p);
    if (!(properties & kairo::SelfAtariShape) || (properties & kairo::CaptureShape)) continue;
    trial = Board;
    if (trial.PlayStone(p, 0) != p) continue;
    if (trial.tLibs[trial.tString[p]] != 1) continue;
    int shared = 1;
    const int code = GroupCode(trial, p, shared);
    if (!IsDeadShape(code))
      SelfAtari[p] = 1;
    else if (shared)
      SelfAtari[p] = 2;
    else
      SelfAtari[p] = SelfAtariException(trial, p, (Board.tShapeCode[p] & kairo::AtariBits) != 0) ? 3 : 4;
  }
}

// Every string once, met at its highest stone: ladders of enemy strings with
// two liberties, captures of enemy strings in atari, escapes of own ones.
void CFeatureContext::ReadStrings() {
  bool visited[P] = {};
  const int enemy = Enemy();
  for (int p = P - 1; p >= 0; --p) {
    const int colour = Board.tBoard[p];
    if (!IsStone(colour)) continue;
    const int s = Board.tString[p];
    if (visited[s]) continue;
    visited[s] = true;
    const int libs = Board.tLibs[s];
    if (colour == enemy) {
      if (libs == 2) ReadEnemyTwoLibString(p);
      if (libs == 1) ReadEnemyAtari(p);
      if (Board.TwoLibAtari) ShichoAtari[Board.TwoLibAtari] = 6;
    } else if (libs == 1) {
      ReadOwnAtari(p);
    }
  }
}

void CFeatureContext::ReadEnemyTwoLibString(int p) {
  const int s = Board.tString[p];
  LadderRead read;
  ReadLadder(read, Board, p);
  if (read.Result == LadderCaptured) {
    ShichoAtari[read.tMove[1]] = read.Flag ? 1 : ContainsLastMove(s) ? 2 : 3;
    return;
  }
  int v;
  if (Board.Kos == 0)
    v = ContainsLastMove(s) ? 4 : 5;
  else
    v = 6 + std::min(Board.tStones[s], 4);
  int l1, l2;
  TwoLiberties(Board, p, l1, l2);
  ShichoAtari[l1] = ShichoAtari[l2] = v;
}

void CFeatureContext::ReadEnemyAtari(int p) {
  const int s = Board.tString[p];
  const int l = Board.tAtariLib[s];
  if (Capture[l]) return;
  LadderRead read;
  ReadLadder(read, Board, p);
  if (read.Result == LadderNoEscape) {
    Capture[l] = 5;
    return;
  }
  const int last = LastMove();
  const int previous = PreviousOwnMove();
  if (last && Adjacent(l, last)) {
    Capture[l] = 3;
  } else if (!previous || !TouchesString(previous, s)) {
    Capture[l] = 4;
  } else {
    // The capture saves the stone played last time, or just touches it.
    const bool previousInAtari = Board.tBoard[previous] == Own() &&
                                 Board.tLibs[Board.tString[previous]] == 1;
    Capture[l] = previousInAtari ? 6 : 7;
  }
}

void CFeatureContext::ReadOwnAtari(int p) {
  const int l = Board.tAtariLib[Board.tString[p]];
  if (SelfAtari[l]) return;
  LadderRead read;
  ReadLadder(read, Board, p);
  if (read.Result == LadderNoEscape && Board.Kos == 0) Extension[l] = 2;
}

// Answers to the last move: counter-captures that save an own string it put
// into atari, and extensions of own strings next to it.
void CFeatureContext::FindLastMoveReplies() {
  const int last = LastMove();
  if (!last) return;
  for (int i = 0; i < Board.EscapeCaptures; ++i) Capture[Board.tEscapeCapture[i]] = 1;
  const int own = Own();
  for (int d : Around) {
    const int y = last + d;
    if (Board.tBoard[y] != own) continue;
    const int s = Board.tString[y];
    if (Board.tLibs[s] != 1) continue;
    const int l = Board.tAtariLib[s];
    if (SelfAtari[l]) continue;
    Extension[l] = 1;
    LadderRead read;
    ReadLadder(read, Board, y);
    if (read.Result == LadderNoEscape && Board.Kos == 0) Extension[l] = 2;
  }
}

// Moves whose shape the playouts like but that leave the new string with two
// liberties and caught in a ladder.
void CFeatureContext::FindSelfLadders() {
  const uint32_t emptyWeight = WeightOfCode(0);
  const int own = Own(), enemy = Enemy();
  CBoard trial;
  for (int p = P - 1; p >= 0; --p) {
    if (Board.tBoard[p] != EMPTY || Extension[p]) continue;
    if (WeightOfCode(ViewCode(p)) <= emptyWeight) continue;
    int e = 0;
    for (int d : Around) e += Board.tBoard[p + d] == EMPTY;
    int g = 0, t = 0;
    for (int d : Around) {
      const int q = p + d;
      const int colour = Board.tBoard[q];
      if (colour == enemy) {
        if (Board.tLibs[Board.tString[q]] == 1) g += 3;
      } else if (colour == own) {
        const int libs = Board.tLibs[Board.tString[q]];
        t += libs - 1;
        g = std::max(g, libs - e);
      }
    }
    if (g + e >= 3 || t + e <= 1) continue;
    trial = Board;
    if (trial.PlayStone(p, 0) != p || trial.tLibs[trial.tString[p]] != 2) continue;
    LadderRead read;
    ReadLadder(read, trial, p);
    if (read.Result == LadderCaptured) Extension[p] = 4;
  }
}

// Capturing the stone just played, unless the capture already saves a string.
void CFeatureContext::MarkLastMoveCapture() {
  const int last = LastMove();
  if (!last || !IsStone(Board.tBoard[last])) return;
  const int s = Board.tString[last];
  if (Board.tLibs[s] != 1) return;
  const int l = Board.tAtariLib[s];
  if (Capture[l] != 1) Capture[l] = 2;
}

void CFeatureContext::FindPatterns() {
  for (int p = P - 1; p >= 0; --p) {
    if (Board.tBoard[p] != EMPTY) continue;
    GeometricPatterns(Board, p, &PatternIndex[p * RingCount]);
  }
}

}  // namespace KR_NS
