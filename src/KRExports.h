// The 25 operations of this size build, exported under namespaced names
// (bs_9x9::KR_PlayMove, ...). The dispatcher forwards the unprefixed exports here.
#pragma once

#include "KR-Multi.h"
#include "KRExportList.h"
#include "board/Geometry.h"

namespace KR_NS {
KR_EXPORT_LIST(KR_DECLARE_SIZE_OPERATION)
}  // namespace KR_NS
