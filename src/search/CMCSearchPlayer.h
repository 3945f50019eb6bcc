// The search player: the engine's main player. Think consults the opening
// book, runs the worker threads over the shared node store in batches until a
// stopping rule fires, chooses the move, decides about resignation and, in a
// decided endgame, may play the territory player's greedy move instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "book/CGOBook.h"
#include "book/CGOBookPlayer.h"
#include "player/CGoPlayer.h"
#include "search/CMCTree.h"
#include "search/CMCTreeThread.h"
#include "search/CSearchLog.h"
#include "territory/CTerritoryPlayer.h"
#include "search/TimeBudget.h"

namespace KR_NS {

// One of the root's candidate moves as a host shows it in an analysis.
struct RootCandidate {
  int Move;              // point index, 0 the pass
  int Visits;            // Games of the child's entry (0 without one)
  float Value;           // mean result for the side to move at the root, -1..1
  float Prior;           // the move's prior at the root
  std::vector<int> PV;   // principal variation from this move on (the move first)
  std::vector<int> PVVisits;  // Games of the entry after each move of PV
  // Score of the playouts through the move counted by the root statistics,
  // in points for the side to move at the root (0 without such playouts).
  int64_t ScoredPlayouts = 0;
  float ScoreMean = 0.0f;
  float ScoreStdev = 0.0f;
};

// The root's candidates in the order of the log's moves table (best mean
// value first, open children only), with the root's own playouts.
struct RootAnalysis {
  int RootGames = 0;
  float RootValue = 0.0f;  // for the side to move
  int64_t Playouts = 0;    // playouts of the search so far
  int Centiseconds = 0;    // search time so far
  std::vector<RootCandidate> Candidates;
  // With root statistics (CountRootStats): the playouts they counted, their
  // mean and spread of the score, and per point index the mean owner and its
  // spread, +1 the side to move, -1 the other side (empty without them).
  int64_t ScoredPlayouts = 0;
  float ScoreMean = 0.0f;
  float ScoreStdev = 0.0f;
  std::vector<float> Ownership;
  std::vector<float> OwnershipStdev;
};

class CMCSearchPlayer : public CGoPlayer {
 public:
  CMCSearchPlayer();
  ~CMCSearchPlayer() override;

  const char* GetName() override { return "Kairo"; }
  // Discards the tree: pauses the threads, frees every node, reallocates the
  // table at its present size, resets the prior multipliers and reseeds the
  // playout policies.
  void Reset() override;
  void ResetBudget() override { PlayoutsLeft = PlayoutBudget; }
  void Stop() override { Threads.PauseThreads(); }
  // Searches board's position and plays the chosen move on board. Answers the
  // move (0 pass), -1 to resign, or the book's move. flag nonzero skips the
  // territory-greedy step; *stopFlag ends the search after its first batch, within
  // the running batch (each worker finishes its playout).
  int Think(CBoard& board, const TimeControl& timeControl, const tsit& situation, bool flag,
            const std::atomic<bool>* stopFlag) override;
  int ComputeFinalStatus(const CBoard& board, int status[P]) override;

  // Analysis for hosts. After a search, RootCandidates describes its root.
  // During a search, with an interval set, the driver refreshes a snapshot
  // between batches at most every interval centiseconds (the workers are idle
  // then, so the snapshot is consistent); CopyAnalysis hands a copy of it to
  // any thread. The callback, when set, runs on the searching thread right
  // after each refresh and must not call back into this player.
  RootAnalysis RootCandidates(int pvDepth = 10);
  void SetAnalysisInterval(int centiseconds, std::function<void(const RootAnalysis&)> callback = {});
  RootAnalysis CopyAnalysis();

  // Replaces the node table by one of entries entries (0 keeps the size) and
  // empties it. At most an eighth of the machine's memory is used, a size
  // the machine cannot give is halved until it can, and the table never has
  // fewer than MinTableSize entries.
  void SetMemorySize(int entries);
  static constexpr int MinTableSize = 64;

  int32_t PlayoutBudget = 0;
  int32_t PlayoutsLeft = 0;
  bool PlayoutBudgetOn = false;
  int32_t ResignThreshold = 95;
  bool TerritoryGreedy = false;
  // The opening book answers before the search; hosts that analyse a
  // position turn it off so that every position is searched.
  bool UseBook = true;
  // Count ownership and score over every playout through the root (for
  // hosts that show them; RootCandidates reports them).
  bool CountRootStats = false;
  double WinThreshold = 0.95;
  double LossThreshold = -0.95;
  // How the search scores its playouts: by territory, the komi's parity made
  // up (the default), or by area (stones and eyes), as area rules count.
  bool AreaPlayouts = false;
  // Half points added to the komi the search plays for (a host's dynamic
  // komi); the game's komi and its final count stay as they are.
  int KomiOffset = 0;
  CMCTree Tree;
  CGOBook Book;
  CGOBookPlayer BookPlayer{&Book};
  CSearchLog Log;
  CThreadSet Threads;
  CTerritoryPlayer TerritoryPlayer;
  // Guards TerritoryPlayer: a search's territory-greedy step and the host's
  // final status and ownership queries reach it from different threads.
  std::mutex TerritoryLock;

  // Name of the stopping rule that ended the last search ("" when none ran)
  // and the playouts of its batches.
  const char* LastStopRule = "";
  int64_t LastPlayouts = 0;

 private:
  // Steps of Think, in order.
  CHashEntry* PrepareTree(CBoard& root);
  const char* RunBatches(const CBoard& root, CHashEntry* rootEntry, const TimeControl& control,
                         const tsit& situation, const std::atomic<bool>* stopFlag);
  int ChooseMove(CHashEntry* rootEntry);
  int WeakenChoice(CHashEntry* rootEntry, int move);
  void TopUpRoot(const CBoard& root, CHashEntry* rootEntry, bool rootGiven);
  int TerritoryGreedyStep(const CBoard& board, const CBoard& root, CHashEntry* rootEntry, int move);

  void RefreshAnalysis(CHashEntry* rootEntry, int64_t playouts, int centiseconds, bool force);

  CBoard Root;  // the search root: the caller's position, komi adjusted
  CRootStats RootStatistics;
  CBoard Greedy;  // the position after the territory-greedy move

  int AnalysisInterval = 0;
  int NextAnalysis = 0;
  std::function<void(const RootAnalysis&)> AnalysisCallback;
  std::mutex AnalysisLock;
  RootAnalysis Analysis;
};

}  // namespace KR_NS
