// The judge of one size build (see FinalStatusJudge.h), compiled per size.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "board/CBoard.h"
#include "FinalStatusJudge.h"

namespace KR_NS {

class CTerritoryPlayer;
class CMCSearchPlayer;

class CFinalStatusJudge {
 public:
  CFinalStatusJudge();
  ~CFinalStatusJudge();
  CFinalStatusJudge(const CFinalStatusJudge&) = delete;
  CFinalStatusJudge& operator=(const CFinalStatusJudge&) = delete;

  // Judges position (left unchanged; its history is copied).
  void Judge(const CBoard& position, const kairo::judge::Options& options,
             kairo::judge::Verdict& verdict);

 private:
  struct Counts;
  void Strings(const CBoard& b);
  double StringShare(int s) const;
  double StringShare(int s, const Counts& counts) const;
  int Region(const CBoard& b, const std::vector<char>& living, int p0, int id,
             std::vector<int>& region, std::vector<int>& list) const;
  bool CanFill(const CBoard& b, int p, int colour);
  bool SekiPoint(const CBoard& b, int p);
  bool SekiString(const CBoard& b, int s);
  int SearchedMove(CBoard& b);
  double SearchOwnership(const CBoard& b, int attacker, int seed, double seconds,
                         std::vector<float>& own);
  bool PlayOut(const CBoard& start, int firstSide, int seed, double deadline,
               std::vector<char>& survived);

  void Liberties(const CBoard& b, int s, std::vector<int>& out) const;
  bool SekiByReading(const CBoard& b, int p, std::vector<int>& forced);
  void JoinDoubleLinks(const CBoard& b, std::vector<char>& alive);
  void ReviveOwnTerritory(const CBoard& b, std::vector<char>& alive);
  void SettleEnclosed(const CBoard& b, std::vector<int>& forced);
  const CBoard& WithoutClearlyDead(const CBoard& b, const std::vector<char>& alive,
                                   const std::vector<int>& forced);
  int Fight(const CBoard& b, int target, int toMove);
  int Solve(int depth, int passes);
  int RaceMoves(const CBoard& b, bool attacking, int* moves) const;

  std::unique_ptr<CTerritoryPlayer> Estimator;  // the ownership playouts
  std::unique_ptr<CTerritoryPlayer> Mover;      // the play-outs' searched moves
  std::unique_ptr<CMCSearchPlayer> Searcher;    // the tree search of weak groups
  std::unique_ptr<Counts> Sum;                  // ownership over every run
  std::unique_ptr<Counts> TrainedSum;           // the runs on the trained weights
  std::unique_ptr<History> Hist;                // the judged position's history
  std::unique_ptr<CBoard> Given;                // the judged position
  std::unique_ptr<CBoard> Work;                 // trials
  std::unique_ptr<History> SekiHist;            // the seki board's (empty) history
  std::unique_ptr<CBoard> SekiBoard;            // the position without its clearly dead strings
  std::vector<int> StringOf;                    // per point: string number, -1 none
  std::vector<std::vector<int>> Members;        // stones per string
  std::vector<int> Unclear;                     // strings the playouts leave unclear
  std::vector<char> InSeki;                     // per string: in seki
  std::vector<char> ReadSeki;                   // per string: in a seki found by reading
  std::vector<int> Near;                        // the play-outs' moves: points near them
  double LongestMove = 0;                       // processor seconds of a play-out's longest move
  // The reading: a board per depth, the area's points, the string it is
  // about, positions read and their results.
  std::vector<CBoard> Boards;
  std::vector<int> Area;
  std::vector<int> Libs;  // a string's liberties (scratch)
  // Strings outside the area that the enclosed strings may race (a stone of
  // each): their liberties are moves of the reading too, wherever they are.
  std::vector<int> Racing;
  int Target = 0, TargetColour = 0;
  long Nodes = 0;
  static constexpr long MostNodes = 20000;
  std::unordered_map<uint64_t, int> Solved;
};

// The build's engine instance judged (false without one).
bool JudgeGame(const kairo::judge::Options& options, kairo::judge::Verdict& verdict);
// A position from its stones (see kairo::judge::JudgePosition).
bool JudgeStones(const int* stones, int toMove, int komi, int handicap, int blackCaptured,
                 int whiteCaptured, const kairo::judge::Options& options,
                 kairo::judge::Verdict& verdict);

}  // namespace KR_NS
