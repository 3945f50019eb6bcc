// The position: stones, strings with liberty and stone counts, prisoners, ko,
// the repetition history, incremental 3x3 shape codes and playout weights,
// and the tactical annotations of the last move. A plain fixed-size record
// with no owned heap memory: copying a board is a byte copy.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "board/CMiniPatterns.h"
#include "board/CRandom.h"
#include "board/Geometry.h"

namespace KR_NS {

using kairo::CRandom;
using kairo::CRandom64;

// Capacity of the repetition history, in stone moves.
constexpr int H = 10 * A;

// Stone hashes of the positions after each stone move since Clear, with the
// smallest empty-point count seen up to each of them (entry 0: empty board).
struct History {
  uint64_t StoneHash[H];
  int MinEmpties[H];
};

// Move flags of Play and PlayStone.
constexpr int AllowRepetition = 1;      // record, but do not refuse, a repeated position
constexpr int NoSelfAtari = 2;          // playout restriction against self-atari
constexpr int NoSelfAtariNakade = 4;    // the same with the nakade exception; ignored with 2
constexpr int NoFillBetweenOwn = 8;     // playout restriction against filling between own strings

// Playout weights of one colour: total, per-row sums and per-point weights.
struct WeightBlock {
  int WeightTotal;
  int tRowWeight[N];
  int tPointWeight[P];
};

class CBoard {
 public:
  int tBoard[P];          // colour per point: 0 empty, 1 black, 2 white, 3 frame
  int ToMove;             // side to move, 0 black, 1 white
  int Passes;             // consecutive passes at the end of the move sequence
  int Komi;               // half points for White
  int Handicap;           // handicap stones placed
  bool Japanese;          // territory scoring instead of area scoring
  int tPrisoners[2];      // captured stones of colour 1 and 2
  uint64_t StoneHash;     // XOR of StoneKeys[2p + c] over all stones
  History* HistoryPtr;    // the history this board records into (not owned)
  int MoveCount;          // stone moves since Clear
  int Kos;                // entries in tKo
  int tKo[A];             // points the side to move may not play because of ko
  int Empties;            // empty on-board points
  int tString[P];         // string id of each stone (a point of the string)
  int tLibs[P];           // liberties per string id
  int tStones[P];         // stones per string id
  int tAtariLib[P];       // per string id: a liberty; the only one when tLibs is 1
  WeightBlock Weights[2]; // playout weights for black, then white
  int CapturedStrings;    // strings captured by the last stone move
  int tCapturedString[4]; // a stone point of each, in capture order
  int CapturedStones;     // stones captured by the last stone move
  int AtariChanged;       // entries in tAtariChanged
  int tAtariChanged[A];   // points whose atari bits the last stone move recomputed
  int tShapeCode[P];      // 3x3 shape code; exact for empty points, atari bits 0 on stones
  int tFirstCode[2][P];   // per side: code of a point just before it first played there, or -1
  mutable int Mark;       // current visit generation (scratch: readers may stamp)
  mutable int tMark[P];   // visit stamp per point or string id
  int Dirty;              // entries in tDirty
  int tDirty[A];          // points whose weights the current stone move must recompute
  int PreviousMoves[3];   // the last three moves, newest first (0 = pass)
  int Escapes;            // entries in tEscape and tEscapeValue
  int tEscape[4];         // atari-escape moves for the side to move
  int tEscapeValue[4];    // urgency class 0..11 of each escape
  int EscapeCaptures;     // entries in tEscapeCapture
  int tEscapeCapture[A];  // moves capturing an attacker in atari
  int LadderChecks;       // entries in tLadderCheck
  int tLadderCheck[12];   // strings to read with the two-liberty reader after this move
  int TwoLibExtension;    // where the side to move extends to save a two-liberty string, or 0
  int TwoLibAtari;        // where the side to move attacks a two-liberty string, or 0
  int NakadePoint;        // vital point of the dead shape left by the last capture, or 0
  // What UndoStone cannot rebuild from the position: the pass count before the
  // last stone move and whether that move gave its point a first code.
  int UndoPasses;
  bool UndoFirstCode;
  // The playout weights come from the settling table instead of the trained
  // one (UseSettlingWeights).
  bool SettlingWeights;

  // Stores the history pointer, zeroes both weight blocks and clears the board.
  void AttachHistory(History* history);
  // The empty board; callers set Komi, Japanese and Handicap afterwards.
  void Clear();
  // Move 0 passes and returns 1; an occupied point returns 0; else PlayStone.
  int Play(int move, int flags);
  // Places a stone of the side to move on the empty point p. Returns p when
  // played, 0 when refused (board unchanged but for repetition bookkeeping),
  // or the result of a follow-up move that a playout restriction chose instead.
  int PlayStone(int p, int flags);
  // Takes back the last stone move; valid only right after a successful
  // PlayStone. Stones, strings, hash, codes, weights, passes and first codes
  // are restored (own strings next to the point may get new ids); a ko ban
  // of the position before is not (Kos becomes 0).
  void UndoStone();
  // Key of the position for the search's transposition table.
  uint64_t PositionKey() const;
  // When the stone move p is certainly legal and captures nothing (an empty
  // neighbour, no neighbouring opponent string in atari, no repetition),
  // sets key to the PositionKey that Play(p, 0) would give and returns true;
  // otherwise false. The board and its history are left untouched.
  bool KeyAfterQuietMove(int p, uint64_t& key) const;
  // Diagnostic text of the position.
  void Dump(std::ostream& out) const;

  // Shape-code and weight maintenance.
  void SetNeighbourColour(int p, int c);
  void ClearNeighbourColour(int p);
  int ComputeShapeCode(int p) const;
  void UpdateAtariBits(int p);
  void UpdateWeights(int p);
  // Draws the playout weights from the settling table from now on (copies of
  // the board keep it): recomputes every empty point and keeps the ko bans.
  void UseSettlingWeights();
  void ZeroWeight(int colour, int p);
  // Shape property word of p's code from the view of the side to move.
  uint32_t ShapeProperties(int p) const;

  // Visit generations: a new one makes every stamp stale at once.
  int NewMark() const { return ++Mark; }
  bool IsMarked(int x) const { return tMark[x] == Mark; }
  void SetMark(int x) const { tMark[x] = Mark; }

  // Depth-first search for a liberty of the string of the stone at from, in
  // the current visit generation; 0 when it has none unstamped. A point set
  // to the complement of the string's colour is passed over (blocked).
  int FindLiberty(int from);
  // Adds p to tDirty (dropping repeated entries should the list fill up).
  void AppendDirty(int p);

 private:
  void PlayPass();
  // Records the position after the stone move in the history; true when it
  // repeats an earlier one (or the history is full).
  bool RecordAndTestRepetition();
  void RemoveString(int from, int colour, int capturer);
  void RestoreString(int from, int colour);
  void MergeAround(int p, int string, int colour);
  void RebuildOwnStrings(int p, int colour);
  void GiveBackLiberties(int p, int colour);
  void RecomputeAtariBits(int p);
  void ShortTakeBack(int p, int colour);
  void FullTakeBack(int p, int colour);
};

}  // namespace KR_NS
