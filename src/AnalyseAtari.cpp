// Placeholder: the atari analysis of a string just put into atari.
#include "Tactics.h"

namespace KR_NS {

void AnalyseAtari(CBoard&, int) {}

}  // namespace KR_NS
