// Per-size bodies of the 25 operations. Each answers its documented value
// while this build has no engine instance.
#include "KRExports.h"

namespace KR_NS {

void KR_Initialize() {}
void KR_Destroy() {}
void KR_SetMemorySize(int, bool) {}
bool KR_SetBoardSize(int width, int height) { return width == N && height == N; }
int KR_GetBoardWidth() { return N; }
int KR_GetBoardHeight() { return N; }
void KR_NewGame() {}
void KR_AddHandicapStone(int) {}
void KR_SetKomi(int) {}
int KR_GetKomi() { return 0; }
int KR_PlayMove(int) { return -1; }
int KR_Undo() { return 1; }
int KR_GetStone(int) { return OFFBOARD; }
int KR_GetPlayerToMove() { return 0; }
int KR_GetPrisoners(int) { return 0; }
int KR_SelectMove(int, int, int, int, int) { return PASS; }
double KR_Evaluate() { return 0.0; }
void KR_StopThinking() {}
void KR_ComputeFinalStatus() {}
int KR_GetFinalScore() { return 0; }
const int* KR_GetFinalStatus() { return nullptr; }
int KR_IsGameOver() { return 0; }
int KR_MoveShape() { return 0; }
float KR_GetExpectedOwner(int) { return 0.0f; }
float KR_GetExpectedScore() { return 0.0f; }

}  // namespace KR_NS
