// The 25 exported operations in their fixed table order, as X-macros:
// X(result type, name, parameter list, argument list, answer without instance).
// The dispatcher builds its operation tables from them and each size build
// declares its namespaced twins with them.
#pragma once

// Rows 1 to 6: the operations that concern every build.
#define KR_GLOBAL_OPERATIONS(X)                                               \
  X(void, KR_Initialize, (), (), void())                                      \
  X(void, KR_Destroy, (), (), void())                                         \
  X(void, KR_SetMemorySize, (int entries, bool shrinkOthers),                 \
    (entries, shrinkOthers), void())                                          \
  X(bool, KR_SetBoardSize, (int width, int height), (width, height), false)   \
  X(int, KR_GetBoardWidth, (), (), 19)                                        \
  X(int, KR_GetBoardHeight, (), (), 19)

// Rows 7 to 25: the operations on the game of the current build.
#define KR_GAME_OPERATIONS(X)                                                 \
  X(void, KR_NewGame, (), (), void())                                         \
  X(void, KR_AddHandicapStone, (int point), (point), void())                  \
  X(void, KR_SetKomi, (int komi), (komi), void())                             \
  X(int, KR_GetKomi, (), (), 0)                                               \
  X(int, KR_PlayMove, (int point), (point), -1)                               \
  X(int, KR_Undo, (), (), 1)                                                  \
  X(int, KR_GetStone, (int point), (point), 3)                                \
  X(int, KR_GetPlayerToMove, (), (), 0)                                       \
  X(int, KR_GetPrisoners, (int colour), (colour), 0)                          \
  X(int, KR_SelectMove,                                                       \
    (int playouts, int secondsPerMove, int secondsLeft, int mayResign,        \
     int threads),                                                            \
    (playouts, secondsPerMove, secondsLeft, mayResign, threads), 0)           \
  X(double, KR_Evaluate, (), (), 0.0)                                         \
  X(void, KR_StopThinking, (), (), void())                                    \
  X(void, KR_ComputeFinalStatus, (), (), void())                              \
  X(int, KR_GetFinalScore, (), (), 0)                                         \
  X(const int*, KR_GetFinalStatus, (), (), nullptr)                           \
  X(int, KR_IsGameOver, (), (), 0)                                            \
  X(int, KR_MoveShape, (), (), 0)                                             \
  X(float, KR_GetExpectedOwner, (int point), (point), 0.0f)                   \
  X(float, KR_GetExpectedScore, (), (), 0.0f)

#define KR_EXPORT_LIST(X) KR_GLOBAL_OPERATIONS(X) KR_GAME_OPERATIONS(X)

// Declares one operation of a size build inside its namespace.
#define KR_DECLARE_SIZE_OPERATION(ret, name, params, args, without) \
  KR_API ret name params;
