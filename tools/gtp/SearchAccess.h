// What the GTP engine reads from inside the size builds because the exports
// do not give it: the root's candidate moves of the running or last search,
// the search log, and the size of a node-table entry.
#pragma once

#include <ostream>
#include <vector>

namespace kairo::gtp {

struct Candidate {
  int Point = 0;        // point index, 0 the pass
  int Visits = 0;       // playouts through the move
  double Winrate = 0;   // for the side to move at the root, 0 to 1
  double Prior = 0;     // the move-probability model's prior, 0 to 1
  std::vector<int> Pv;  // principal variation, starting with the move
  std::vector<int> PvVisits;  // visits of the position after each move of Pv
  // Score of the playouts through the move, in points for the side to move
  // at the root (ScoredPlayouts 0: none counted).
  long long ScoredPlayouts = 0;
  double ScoreMean = 0;
  double ScoreStdev = 0;
};

// What the search's root statistics say of the root position, counted over
// every playout through it while analysing: the score for the side to move
// in points and, per point index, the mean final owner (+1 the side to move,
// -1 the other side) and its spread.
struct RootTerritory {
  long long Playouts = 0;
  double ScoreMean = 0;
  double ScoreStdev = 0;
  std::vector<double> Ownership;
  std::vector<double> OwnershipStdev;
};

// The root's candidates of the current size build, most visited first;
// false when the build has none (no search has run, or the search gives no
// snapshot).
bool RootCandidates(std::vector<Candidate>& candidates, RootTerritory* territory = nullptr);
// Searches for analysis (on) or for play (off) in every size build: an
// analysing search ignores the opening book, so that every position is
// searched, and counts ownership and score over the root's playouts.
void SetAnalysing(bool on);
// Whether the current build's opening book offers a move in the current
// position.
bool BookKnowsPosition();
// Has the search of every size build hand over snapshots of its root while
// it runs (needs the engine instances).
void EnableAnalysis();
// Empties the opening book of every size build (needs the engine instances).
void DisableBook();
// Seeds the playout policies and the book player of every size build.
void SeedSearch(unsigned long long seed);
// Sets where every size build's search takes new nodes' priors from: 0 the
// gammas, 1 the policy network, 2 a mix with the network's share given.
void SetPriors(int source, double networkShare);
// Whether the library has a policy network built in.
bool HasPolicyNetwork();
// Forgets the current build's snapshot: called before a new search.
void ClearCandidates();
// Points the search log of every size build at stream (nullptr: discard).
void SetSearchLog(std::ostream* stream);
// How the search of every size build scores its playouts: by area when
// true, else by territory (the library's default).
void SetAreaPlayouts(bool area);
// Half points the search of every size build adds to the komi it plays for.
void SetKomiOffset(int halfPoints);
// Search values the program may change; 0 keeps the board size's own
// (-1 for the prior offset, where 0 is a value).
struct SearchOverrides {
  int InitialWidth = 0;       // children open after expansion
  int WideningStart = 0;      // games of the first widening step, and its length
  double WideningGrowth = 0;  // growth factor of the widening step
  double PriorWeight = 0;     // weight of the priors in the selection
  double ExplorationWeight = 0;  // weight of the exploration term
  double AMAFBonusWeight = 0;    // weight of the all-moves-as-first bonus
  double PriorOffset = -1;       // games the priors are worth at once (-1: the size's own)
  // The playouts may fill a shared last liberty with a dead shape (nakade):
  // on in the program, off in the library.
  bool NakadeFillsSharedLiberty = true;
};
// Applies overrides to the search of every size build; between searches
// only (nodes made before keep their widening schedule).
void SetSearchOverrides(const SearchOverrides& overrides);
// Bytes of memory one node-table entry takes with its share of nodes.
int EntryBytes();

}  // namespace kairo::gtp
