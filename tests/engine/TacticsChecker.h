// Checks of the tactical annotations a stone move leaves on the board, and of
// the readers' answers, against facts recomputed from the stones.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "board/CBoard.h"
#include "tactics/LadderRead.h"
#include "tactics/Tactics.h"

namespace KR_NS {
namespace tactics_check {

constexpr int Around[4] = {Dir4[3], Dir4[2], Dir4[1], Dir4[0]};

// Liberty count of the string at p, counted afresh.
inline int CountLibs(const CBoard& b, int p, int* lastLib = nullptr) {
  bool seen[P] = {};
  int stack[P];
  int top = 0;
  int libs = 0;
  const int c = b.tBoard[p];
  stack[top++] = p;
  seen[p] = true;
  while (top > 0) {
    const int x = stack[--top];
    for (int d : Around) {
      const int y = x + d;
      if (seen[y]) continue;
      if (b.tBoard[y] == EMPTY) {
        seen[y] = true;
        ++libs;
        if (lastLib) *lastLib = y;
      } else if (b.tBoard[y] == c) {
        seen[y] = true;
        stack[top++] = y;
      }
    }
  }
  return libs;
}

inline bool IsLibertyOf(const CBoard& b, int lib, int stone) {
  if (lib <= 0 || lib >= P || b.tBoard[lib] != EMPTY) return false;
  for (int d : Around)
    if (b.tBoard[lib + d] == b.tBoard[stone] && b.tString[lib + d] == b.tString[stone]) return true;
  return false;
}

// Whether lib is the liberty of a string of colour c next to it that is in atari.
inline bool IsAtariLibOf(const CBoard& b, int lib, int c) {
  if (b.tBoard[lib] != EMPTY) return false;
  for (int d : Around) {
    const int y = lib + d;
    if (b.tBoard[y] == c && CountLibs(b, y) == 1) return true;
  }
  return false;
}

// Whether p is empty and joined through empty points to one of the stones
// the last move captured.
inline bool InCapturedRegion(const CBoard& b, int p) {
  if (b.tBoard[p] != EMPTY) return false;
  bool seen[P] = {};
  int stack[P];
  int top = 0;
  stack[top++] = p;
  seen[p] = true;
  while (top > 0) {
    const int x = stack[--top];
    for (int i = 0; i < b.CapturedStrings; ++i)
      if (x == b.tCapturedString[i]) return true;
    for (int d : Around) {
      const int y = x + d;
      if (!seen[y] && b.tBoard[y] == EMPTY) {
        seen[y] = true;
        stack[top++] = y;
      }
    }
  }
  return false;
}

// The annotations of the stone move just played, for the side now to move.
inline void CheckAnnotations(const CBoard& b) {
  const int own = b.ToMove + 1;
  const int opp = 3 - own;
  for (int p = 0; p < P; ++p) {
    if (b.tBoard[p] != BLACK && b.tBoard[p] != WHITE) continue;
    int lib = 0;
    if (CountLibs(b, p, &lib) == 1) {
      ASSERT_EQ(b.tAtariLib[b.tString[p]], lib) << PointText(p);
    }
  }
  ASSERT_LE(b.Escapes, 4);
  for (int i = 0; i < b.Escapes; ++i) {
    EXPECT_TRUE(IsAtariLibOf(b, b.tEscape[i], own)) << "escape " << PointText(b.tEscape[i]);
    EXPECT_GE(b.tEscapeValue[i], 0);
    EXPECT_LE(b.tEscapeValue[i], 11);
  }
  ASSERT_LE(b.EscapeCaptures, A);
  for (int i = 0; i < b.EscapeCaptures; ++i)
    EXPECT_TRUE(IsAtariLibOf(b, b.tEscapeCapture[i], opp))
        << "counter-capture " << PointText(b.tEscapeCapture[i]);
  ASSERT_LE(b.LadderChecks, 12);
  for (int i = 0; i < b.LadderChecks; ++i) {
    const int s = b.tLadderCheck[i];
    EXPECT_EQ(b.tBoard[s], own) << "ladder check " << PointText(s);
    EXPECT_EQ(CountLibs(b, s), 2) << "ladder check " << PointText(s);
  }
  if (b.NakadePoint != 0) {
    EXPECT_EQ(b.CapturedStrings, 1);
    EXPECT_GE(b.CapturedStones, 3);
    EXPECT_LE(b.CapturedStones, 6);
    EXPECT_TRUE(InCapturedRegion(b, b.NakadePoint)) << "nakade " << PointText(b.NakadePoint);
  }
  for (int point : {b.TwoLibAtari, b.TwoLibExtension})
    if (point != 0) {
      EXPECT_EQ(b.tBoard[point], EMPTY) << PointText(point);
    }
}

// Compares two boards but for the visit stamps, which readers may use.
inline bool SameButMarks(const CBoard& before, const CBoard& after) {
  CBoard copy = after;
  copy.Mark = before.Mark;
  std::memcpy(copy.tMark, before.tMark, sizeof copy.tMark);
  return std::memcmp(&copy, &before, sizeof copy) == 0;
}

// Whether x is a liberty of some string of colour c touching the string at s.
inline bool IsLibertyOfNeighbour(const CBoard& b, int x, int s, int c) {
  for (int p = 0; p < P; ++p) {
    if (b.tString[p] != b.tString[s] || b.tBoard[p] != b.tBoard[s]) continue;
    for (int d : Around)
      if (b.tBoard[p + d] == c && IsLibertyOf(b, x, p + d)) return true;
  }
  return false;
}

// Runs every reader on every string with one to three liberties and checks
// that the board is left alone and that the answers are points they can be.
inline void CheckReaders(CBoard& b) {
  bool done[P] = {};
  for (int p = P - 1; p > 0; --p) {
    const int c = b.tBoard[p];
    if ((c != BLACK && c != WHITE) || done[b.tString[p]]) continue;
    done[b.tString[p]] = true;
    const int libs = CountLibs(b, p);
    const CBoard before = b;
    if (libs == 2) {
      const int attack = ReadTwoLib(b, p, 1);
      EXPECT_TRUE(attack == 0 || IsLibertyOf(b, attack, p)) << PointText(p);
      const int answer = ReadTwoLib(b, p, 0);
      if (answer < 0) {
        EXPECT_TRUE(IsLibertyOf(b, -answer, p)) << PointText(p);
      } else if (answer > 0) {
        EXPECT_TRUE(IsLibertyOfNeighbour(b, answer, p, 3 - c)) << PointText(p);
      }
    } else if (libs == 3) {
      const int key = ReadThreeLib(b, p, 1);
      EXPECT_TRUE(key == 0 || IsLibertyOf(b, key, p)) << PointText(p);
      const int answer = ReadThreeLib(b, p, 0);
      EXPECT_TRUE(answer == 0 || IsLibertyOf(b, answer, p) || IsLibertyOfNeighbour(b, answer, p, 3 - c))
          << PointText(p);
    }
    EXPECT_TRUE(SameButMarks(before, b)) << "reader changed the board at " << PointText(p);
    if (libs <= 2) {
      LadderRead record;
      ReadLadder(record, b, p);
      EXPECT_TRUE(SameButMarks(before, b)) << "ladder changed the board at " << PointText(p);
      EXPECT_LE(record.Moves, A);
      if (libs == 1) {
        EXPECT_TRUE(record.Result == LadderNothing || record.Result == LadderNoEscape);
      } else {
        EXPECT_NE(record.Result, LadderNoEscape);
        ASSERT_GE(record.Moves, 1);
        EXPECT_EQ(record.tMove[0], PASS);
      }
      if (record.Result == LadderCaptured) {
        // The first attacking move is a liberty and leaves the string in atari.
        ASSERT_GE(record.Moves, 2);
        const int first = record.tMove[1];
        ASSERT_TRUE(IsLibertyOf(b, first, p)) << PointText(p);
        CBoard trial = b;
        if (trial.ToMove == c - 1) trial.Play(PASS, 0);
        ASSERT_EQ(trial.PlayStone(first, 0), first);
        EXPECT_EQ(CountLibs(trial, p), 1);
      }
    }
  }
}

}  // namespace tactics_check
}  // namespace KR_NS
