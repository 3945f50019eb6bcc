// Per-size bodies of the exported operations. Each first tests the build's
// instance and answers its documented value when there is none.
#include "KRExports.h"

#include <memory>
#include <mutex>
#include <new>

#include "CEngine.h"
#include "playout/CRandomPlayer.h"
#include "territory/MoveShape.h"
#include "board/Score.h"
#include "patterns/PatternTables.h"
#include "search/TimeBudget.h"

namespace KR_NS {

using kairo::CLock;

void KR_Initialize() {
  // A repeated call keeps the existing instance and its game.
  if (Engine) return;
  kairo::AttachLearnedTables();
  Engine = new CEngine;
  Engine->Record.clear();
  Engine->Replay();
  Engine->Player.TerritoryGreedy = true;
}

void KR_Destroy() {
  delete Engine;
  // The null pointer makes the other operations give their answers without an instance and lets
  // KR_Initialize build a new one.
  Engine = nullptr;
}

void KR_SetMemorySize(int entries, bool) {
  if (!Engine) return;
  Engine->Player.SetMemorySize(entries);
}

bool KR_SetBoardSize(int width, int height) { return width == N && height == N; }
int KR_GetBoardWidth() { return N; }
int KR_GetBoardHeight() { return N; }

void KR_NewGame() {
  if (!Engine) return;
  CLock guard(&Engine->Lock);
  // Komi survives because it is held in InitialBoard, which Replay copies, and not in the record.
  Engine->Record.clear();
  Engine->Replay();
}

void KR_AddHandicapStone(int point) {
  if (!Engine || !IsPointIndex(point)) return;
  CLock guard(&Engine->Lock);
  // The stone goes to the end of the record, after any moves already played, and KR_Undo can take
  // it back like a move.
  Engine->Record.push_back({RecordEntry::HandicapStone, point});
  Engine->Replay();
}

void KR_SetKomi(int komi) {
  if (!Engine) return;
  CLock guard(&Engine->Lock);
  Engine->InitialBoard.Komi = komi;
  // CurrentBoard gets the new komi only through the replay, which starts from InitialBoard.
  Engine->Replay();
}

int KR_GetKomi() {
  if (!Engine) return 0;
  CLock guard(&Engine->Lock);
  return Engine->InitialBoard.Komi;
}

int KR_PlayMove(int point) {
  if (!Engine) return -1;
  CLock guard(&Engine->Lock);
  return Engine->PlayMove(point);
}

int KR_Undo() {
  if (!Engine) return 1;
  CLock guard(&Engine->Lock);
  if (Engine->Record.empty()) return 1;
  Engine->Record.pop_back();
  // Nothing is undone on the board itself: the shortened record is played again from the start,
  // which also restores captured stones.
  Engine->Replay();
  return 0;
}

int KR_GetStone(int point) {
  if (!Engine || !IsPointIndex(point)) return OFFBOARD;
  CLock guard(&Engine->Lock);
  return Engine->CurrentBoard.tBoard[point];
}

int KR_GetPlayerToMove() {
  if (!Engine) return 0;
  CLock guard(&Engine->Lock);
  return Engine->CurrentBoard.ToMove;
}

int KR_GetPrisoners(int colour) {
  // The colour indexes tPrisoners, so other values must be turned away before the read.
  if (!Engine || (colour != 0 && colour != 1)) return 0;
  CLock guard(&Engine->Lock);
  return Engine->CurrentBoard.tPrisoners[colour];
}

int KR_SelectMove(int playouts, int secondsPerMove, int secondsLeft, int mayResign, int threads) {
  if (!Engine) return PASS;
  // The search runs on a private copy of the position, outside the lock, so
  // that the queries, KR_PlayMove and KR_StopThinking stay available.
  struct Position {
    History history;
    CBoard board;
  };
  std::unique_ptr<Position> local(new Position);
  {
    CLock guard(&Engine->Lock);
    local->history = Engine->GameHistory;
    local->board = Engine->CurrentBoard;
    // The search must use its own history copy, since the engine's belongs to the live game, which
    // other calls may change once the lock is released.
    local->board.HistoryPtr = &local->history;
  }
  CMCSearchPlayer& player = Engine->Player;
  if (playouts == 0 && secondsPerMove == 0 && secondsLeft == 0) secondsPerMove = 5;
  // A playout budget and a time setting can both be in force, as the time branches below are
  // chosen independently of this one.
  if (playouts != 0) {
    player.PlayoutBudget = playouts;
    player.PlayoutBudgetOn = true;
    player.PlayoutsLeft = PlanPlayoutsLeft(playouts, local->board);
  } else {
    player.PlayoutBudget = 0;
    player.PlayoutBudgetOn = false;
  }
  player.Threads.SetThreadCount(threads);
  player.ResignThreshold = mayResign ? 80 : 101;
  // These values stand when only a playout budget is given, since both time branches are then
  // skipped.
  TimeControl control{0, 300, 0, 0};
  tsit situation{0, 1};
  // Tested first so that it takes precedence: with secondsPerMove 10 and secondsLeft 600, the 600
  // is ignored.
  if (secondsPerMove != 0) {
    control = {2, 0, secondsPerMove, 1};
    situation = {0, 1};
  } else if (secondsLeft != 0) {
    control = {1, secondsLeft, 0, 0};
    situation = {secondsLeft, 0};
  }
  // Clears a stop request left from an earlier call, which would otherwise still be set when this
  // search starts.
  Engine->StopFlag = false;
  return player.Think(local->board, control, situation, false, &Engine->StopFlag);
}

double KR_Evaluate() {
  if (!Engine) return 0.0;
  CLock guard(&Engine->Lock);
  // A fresh generator seeded 0 makes equal positions give equal answers.
  CRandomPlayer player;
  constexpr int Playouts = 200;
  int blackWins = 0;
  for (int i = 0; i < Playouts; ++i) {
    // Each playout needs a fresh copy, because PlayToEnd plays on the board it is given.
    CBoard board = Engine->CurrentBoard;
    player.PlayToEnd(board);
    if (Score(board) > 0) ++blackWins;
  }
  // With 130 Black wins the answer is 130 / 200 = 0.65 for Black to move and 70 / 200 = 0.35 for
  // White. A score of exactly 0 is no Black win and so counts for White.
  const int wins = Engine->CurrentBoard.ToMove == 0 ? blackWins : Playouts - blackWins;
  return wins / static_cast<double>(Playouts);
}

void KR_StopThinking() {
  if (!Engine) return;
  // Set without the lock, which the atomic flag allows; Think was handed its address.
  Engine->StopFlag = true;
}

void KR_ComputeFinalStatus() {
  if (!Engine) return;
  CLock guard(&Engine->Lock);
  // Written in place into a vector sized once by the constructor, so a pointer from
  // KR_GetFinalStatus stays valid but sees its contents change here.
  Engine->FinalScore =
      Engine->Player.ComputeFinalStatus(Engine->CurrentBoard, Engine->FinalStatus.data());
}

int KR_GetFinalScore() {
  if (!Engine) return 0;
  return Engine->FinalScore;
}

const int* KR_GetFinalStatus() {
  if (!Engine) return nullptr;
  return Engine->FinalStatus.data();
}

int KR_IsGameOver() {
  if (!Engine) return 0;
  CLock guard(&Engine->Lock);
  return Engine->CurrentBoard.Passes >= 2 ? 1 : 0;
}

int KR_MoveShape() {
  if (!Engine) return 0;
  CLock guard(&Engine->Lock);
  return ClassifyLastMove(Engine->CurrentBoard);
}

// Reads the territory player's last counts without the instance lock, so
// during a search too, but never while a run is changing them: 0.5 before any
// run, the frame's answer for a point outside the array.
float KR_GetExpectedOwner(int point) {
  if (!Engine) return 0.0f;
  std::lock_guard<std::mutex> territory(Engine->Player.TerritoryLock);
  return static_cast<float>(Engine->Player.TerritoryPlayer.ExpectedOwner(point));
}

float KR_GetExpectedScore() {
  if (!Engine) return 0.0f;
  CLock guard(&Engine->Lock);
  // Taken after the instance lock. Code needing both must keep this order, or two threads could
  // each wait for the other's lock.
  std::lock_guard<std::mutex> territory(Engine->Player.TerritoryLock);
  return static_cast<float>(Engine->Player.TerritoryPlayer.ExpectedScore(Engine->CurrentBoard));
}

}  // namespace KR_NS
