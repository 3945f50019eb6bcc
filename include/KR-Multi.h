/*
 * KR-Multi: Monte-Carlo tree-search Go engine for 9x9, 13x13 and 19x19.
 *
 * A host loads the library, calls KR_Initialize once, chooses the board size
 * and then drives games through the functions below. All functions use the
 * platform's default C calling convention (cdecl: the caller pops).
 *
 * Points are point indices of the current board size: the board is padded by a
 * one-point frame and stored row by row from the bottom, so with S = width + 2
 * the point of column c (1 = A) and row r (1 = bottom line) is r * S + c.
 * Point 0 is the pass. Valid indices run from 0 to S * S - 1.
 * Colours given to or returned by the functions are 0 Black and 1 White.
 * Komi and scores are in half points (13 means 6.5 points for White).
 *
 * Functions that need a game answer a fixed default while no engine instance
 * exists (before KR_Initialize, after KR_Destroy): see each function.
 * KR_Initialize, KR_Destroy, KR_SetMemorySize and KR_SetBoardSize must not
 * overlap any other call; the others may be called from several threads.
 */
#ifndef KR_MULTI_H
#define KR_MULTI_H

#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(_WIN32)
#  if defined(KR_BUILDING_LIBRARY)
#    define KR_API __declspec(dllexport)
#  else
#    define KR_API __declspec(dllimport)
#  endif
#else
#  define KR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Creates an engine instance for every board size that has none and applies
   the stored node-table settings (which empties the search trees). */
KR_API void KR_Initialize(void);
/* Destroys every engine instance; settings and the current size are kept. */
KR_API void KR_Destroy(void);
/* Node-table entries for the search (default 100000; 0 keeps the size and
   empties the table). shrinkOthers: the sizes not in use get 1000 entries. */
KR_API void KR_SetMemorySize(int entries, bool shrinkOthers);
/* Makes width x height current (9, 13 or 19, square) and starts a new game
   there, keeping the komi. Returns false and changes nothing otherwise. */
KR_API bool KR_SetBoardSize(int width, int height);
/* Width and height of the current board: 19 until KR_SetBoardSize. */
KR_API int KR_GetBoardWidth(void);
KR_API int KR_GetBoardHeight(void);

/* Empties the game record (moves and handicap stones); komi stays. */
KR_API void KR_NewGame(void);
/* Appends a Black handicap stone on point to the game record. */
KR_API void KR_AddHandicapStone(int point);
/* Komi in half points, counted for White. KR_GetKomi: 0 until set. */
KR_API void KR_SetKomi(int komi);
KR_API int KR_GetKomi(void);
/* Plays point (0 = pass) for the side to move. Returns 0 played, 1 forbidden
   (ko or repetition), 2 suicide, 3 occupied or off the board; -1 without an
   engine instance. A refused move records nothing. */
KR_API int KR_PlayMove(int point);
/* Takes back the last record entry: 0 done, 1 the record was empty. */
KR_API int KR_Undo(void);
/* Contents of point: 0 empty, 1 Black, 2 White, 3 off the board. */
KR_API int KR_GetStone(int point);
/* Side to move: 0 Black, 1 White. */
KR_API int KR_GetPlayerToMove(void);
/* Stones of colour (0 Black, 1 White) captured so far in the game. */
KR_API int KR_GetPrisoners(int colour);

/* Searches the current position and returns the chosen point (0 = pass) or
   -1 to resign. playouts: playout budget for the rest of the game (0: none);
   secondsPerMove: fixed time for this move (takes precedence); secondsLeft:
   time left for the game (sudden death); all three 0 means 5 seconds per
   move. mayResign: nonzero allows -1. threads: search threads. The game is
   not changed: report the move back with KR_PlayMove. */
KR_API int KR_SelectMove(int playouts, int secondsPerMove, int secondsLeft,
                         int mayResign, int threads);
/* Fraction (0.0 to 1.0) of 200 playouts won by the side to move. */
KR_API double KR_Evaluate(void);
/* Asks a running KR_SelectMove to return its best move now. */
KR_API void KR_StopThinking(void);
/* Computes dead stones, ownership and the final score of the position. */
KR_API void KR_ComputeFinalStatus(void);
/* Score of the last KR_ComputeFinalStatus in half points, positive when
   Black wins. */
KR_API int KR_GetFinalScore(void);
/* Status per point index of the last KR_ComputeFinalStatus; valid while the
   instance exists; NULL without an instance. */
KR_API const int* KR_GetFinalStatus(void);
/* 1 when the last two plays were passes, else 0. */
KR_API int KR_IsGameOver(void);
/* Class of the shape made by the last move. */
KR_API int KR_MoveShape(void);
/* Expected owner of point from the last ownership playouts: 1.0 Black,
   0.0 White, 0.5 neutral or undecided. */
KR_API float KR_GetExpectedOwner(int point);
/* Mean score of the last ownership playouts in half points, negated when
   White is to move. */
KR_API float KR_GetExpectedScore(void);

#ifdef __cplusplus
}
#endif

#endif /* KR_MULTI_H */
