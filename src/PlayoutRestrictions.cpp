// Placeholder bodies: no playout restriction refuses a move yet.
#include "PlayoutRestrictions.h"

#include "CBoard.h"

namespace KR_NS {

bool RefusesFillBetweenOwn(CBoard&, int, int, const int*, int) { return false; }

int SelfAtariVerdict(CBoard&, int, int, bool, int) { return SelfAtariAccepted; }

}  // namespace KR_NS
