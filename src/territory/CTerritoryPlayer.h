// The territory player: estimates who owns every point of a position from the
// ends of a fixed number of playouts, derives the status of every point (stone
// that stays, territory or dead stone, neutral, undecided) and the score, and
// chooses a territory-keeping move for won endgames.
#pragma once

#include "board/CBoard.h"
#include "player/CGoPlayer.h"
#include "features/CPatternPlayer.h"
#include "playout/CRandomPlayer.h"

namespace KR_NS {

// Values of Status and of the engine's final status array.
enum PointStatus : int {
  BlackAlive = 0,      // black stone that stays
  BlackArea = 1,       // black territory or a dead white stone
  WhiteAlive = 2,      // white stone that stays
  WhiteArea = 3,       // white territory or a dead black stone
  Neutral = 4,         // most playouts left it to nobody; every frame point
  Undecided = 5,       // its surroundings do not agree on one owner
  MustPlay = -1,       // refinement only: a point that must still be played
};

class CTerritoryPlayer : public CGoPlayer {
 public:
  CTerritoryPlayer();

  const char* GetName() override { return "Kairo Territory"; }
  void Reset() override { RandomPlayer.Reset(); }
  void Seed(int seed) override { RandomPlayer.Seed(seed); }
  // The territory-greedy move: keeps what the playouts give the side to move
  // and plays out the undecided points; passes when passing loses nothing.
  // Plays the move on board and returns it.
  int GenerateMove(CBoard& board) override;
  // Statuses of every point of a finished position (P entries) and the score
  // in half points, positive when Black is ahead.
  int ComputeFinalStatus(const CBoard& board, int status[P]) override;

  // One run of PlayoutsPerRun playouts from board, counting ownership. With
  // selecting, the first move of each playout is chosen among Candidates by
  // its results so far, else the playout player chooses it.
  void Run(const CBoard& board, bool selecting);
  // MajorityOwner from the counts of the last run.
  void ComputeMajorityOwner();
  // Status from MajorityOwner (refined by playing out the undecided points
  // when refine is set); returns the score from Black's view.
  int ComputeStatus(const CBoard& board, bool refine);
  // Plays out the undecided points of Status on a copy of board and marks
  // those that must still be played (Undecided, or MustPlay for the liberty
  // of a staying string in atari).
  void Refine(const CBoard& board);
  // Appends every legal first move of board to Candidates, highest point first.
  void CollectCandidates(const CBoard& board);
  // Candidates = the pass and the legal points of status Neutral or Undecided.
  void CollectUnsettledCandidates(const CBoard& board);

  // Ownership of point p from Black's view in the last run (0 White, 1 Black);
  // 0.5 before any run, and p outside the point array answers as the frame.
  double ExpectedOwner(int p) const;
  // Mean score of the last run from Black's view (board is the position it
  // started from); 0 before any run.
  double ExpectedScore(const CBoard& board) const;

  int PlayoutsPerRun = 100;
  // The playouts draw from the settling weights; off, from the board's own
  // (the trained ones), for a second opinion on a position.
  bool Settling = true;
  double FirstMoveExploration = 0.4;
  double FirstMovePriorWeight = 0.01;
  CRandomPlayer RandomPlayer;
  CPatternPlayer PatternPlayer;
  int PlayoutsDone = 0;
  int ScoreSum = 0;
  int ScoreSquareSum = 0;
  int NeutralCount[P] = {};
  int BlackCount[P] = {};
  int WhiteCount[P] = {};
  int FirstMoveCount[P] = {};
  int FirstMoveScore[P] = {};
  double FirstMoveValue[P] = {};
  double FirstMovePriorTotal = 0;
  double FirstMovePrior[P] = {};
  int CandidateCount = 0;
  int Candidates[A + 1] = {};
  int MajorityOwner[P] = {};
  int Status[P] = {};

 private:
  // The candidate with the largest selection value after n playouts.
  int SelectFirstMove();
  void CountOwnership(const CBoard& given, const CBoard& work);
  // Gathers the area of p (points whose majority owner is not their colour)
  // and gives every point of it the owner its boundary agrees on.
  void MarkArea(const CBoard& board, int p);
  bool FillingSweep(const CBoard& board, CBoard& w);
  bool AtariCheck(const CBoard& board, CBoard& w);
  // The first move played most often in the last run; the pass wins ties.
  int MostPlayedFirstMove() const;
  // Whether p is empty on board and may be played there (on Trial).
  bool Legal(const CBoard& board, int p);

  // Scratch boards, kept here so that no run copies onto the stack.
  CBoard Start;     // the given position, drawing with the settling weights
  CBoard Work;      // the playout board
  CBoard Trial;     // legality trials of the candidates
  CBoard Refined;   // the refinement's play-out of undecided points
  CBoard Passed;    // the position after a pass, for the greedy move
  int Kept[P] = {};  // a status array kept for comparison
  int List[P + 1] = {};  // an area or a string being walked
};

}  // namespace KR_NS
