// Placeholder bodies: the readers answer "nothing found" until implemented.
#include "Tactics.h"

namespace KR_NS {

int GroupCode(CBoard&, int, int&) { return 0; }
bool IsDeadShape(int) { return false; }
int VitalPoint(CBoard&, int) { return 0; }
bool SelfAtariException(CBoard&, int, bool) { return false; }
int ReadTwoLib(CBoard&, int, int) { return 0; }
int ReadThreeLib(CBoard&, int, int) { return 0; }

}  // namespace KR_NS
