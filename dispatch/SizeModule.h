// The dispatcher's view of the three size builds: one static record per build
// with its size and its 25 operations, the registry and the current module.
#pragma once

#include <vector>

#include "KR-Multi.h"
#include "KRExportList.h"

namespace kairo_dispatch {

#define KR_OPERATION_POINTER(ret, name, params, args, without) ret(*name) params = nullptr;

struct SizeModule {
  int width;
  int height;
  struct Operations {
    KR_EXPORT_LIST(KR_OPERATION_POINTER)
  } operations;
};

#undef KR_OPERATION_POINTER

// Table size given to the builds that are not current while the shrink flag is set.
constexpr int ReducedTableSize = 1000;

// Dispatcher state, exposed for the host library's own tests.
extern SizeModule Module9x9, Module13x13, Module19x19;
extern std::vector<SizeModule*> Registry;
extern SizeModule* Current;
extern int StoredTableSize;
extern bool StoredShrinkFlag;

// The operations of each build, which KR_Initialize writes into the records.
extern SizeModule::Operations& Operations9x9;
extern SizeModule::Operations& Operations13x13;
extern SizeModule::Operations& Operations19x19;

}  // namespace kairo_dispatch
