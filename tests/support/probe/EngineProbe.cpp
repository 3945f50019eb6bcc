// Compiled once per size build: lets the registry tests read what each
// build's instance was given.
#include "CEngine.h"

namespace KR_NS {

int ProbeTableSize() { return Engine ? Engine->Player.Tree.GetSize() : -1; }

}  // namespace KR_NS
