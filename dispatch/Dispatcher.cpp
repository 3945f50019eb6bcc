// The unprefixed exports: forwarding to the current size build, and the four
// operations that concern every build (initialise, destroy, memory, size).
#include <iterator>

#include "SizeModule.h"

#define KR_DECLARE_BUILD(ns) \
  namespace ns {             \
  KR_EXPORT_LIST(KR_DECLARE_SIZE_OPERATION) \
  }
KR_DECLARE_BUILD(bs_9x9)
KR_DECLARE_BUILD(bs_13x13)
KR_DECLARE_BUILD(bs_19x19)
#undef KR_DECLARE_BUILD

namespace kairo_dispatch {

SizeModule Module9x9{9, 9, {}};
SizeModule Module13x13{13, 13, {}};
SizeModule Module19x19{19, 19, {}};
std::vector<SizeModule*> Registry;
SizeModule* Current = &Module19x19;
int StoredTableSize = 100000;
bool StoredShrinkFlag = true;

#define KR_OPERATION_ADDRESS(ret, name, params, args, without) &ns::name,
// The ns in KR_OPERATION_ADDRESS is this alias, not a macro parameter, so each use needs a
// namespace of its own or the aliases would clash. KR_EXPORT_LIST also lays out the struct, which
// keeps addresses and members in the same order.
#define KR_BUILD_OPERATIONS(table, nsname) \
  namespace ns = nsname;                   \
  SizeModule::Operations table{KR_EXPORT_LIST(KR_OPERATION_ADDRESS)};

namespace build9 { KR_BUILD_OPERATIONS(Operations, bs_9x9) }
namespace build13 { KR_BUILD_OPERATIONS(Operations, bs_13x13) }
namespace build19 { KR_BUILD_OPERATIONS(Operations, bs_19x19) }
SizeModule::Operations& Operations9x9 = build9::Operations;
SizeModule::Operations& Operations13x13 = build13::Operations;
SizeModule::Operations& Operations19x19 = build19::Operations;

#undef KR_BUILD_OPERATIONS
#undef KR_OPERATION_ADDRESS

namespace {

// Until this has run the tables hold null pointers, which the forwarding exports test for.
void WriteOperations() {
  Module9x9.operations = Operations9x9;
  Module13x13.operations = Operations13x13;
  Module19x19.operations = Operations19x19;
}

}  // namespace
}  // namespace kairo_dispatch

using namespace kairo_dispatch;

extern "C" {

KR_API void KR_Initialize() {
  WriteOperations();
  if (Registry.empty()) Registry = {&Module9x9, &Module13x13, &Module19x19};
  for (auto it = Registry.rbegin(); it != Registry.rend(); ++it)
    (*it)->operations.KR_Initialize();
  // Runs on a repeated call too, so builds that kept their instance are given the stored sizes
  // again.
  KR_SetMemorySize(StoredTableSize, StoredShrinkFlag);
}

KR_API void KR_Destroy() {
  for (auto it = Registry.rbegin(); it != Registry.rend(); ++it)
    (*it)->operations.KR_Destroy();
}

KR_API void KR_SetMemorySize(int entries, bool shrinkOthers) {
  // Stored before the loop: ahead of the first KR_Initialize the registry is empty, and the values
  // wait here until that call applies them.
  StoredTableSize = entries;
  StoredShrinkFlag = shrinkOthers;
  for (auto it = Registry.rbegin(); it != Registry.rend(); ++it) {
    SizeModule* m = *it;
    // With 19x19 current, 50000 entries and shrinkOthers set, 19x19 gets 50000 and the other two
    // 1000; with it clear all three get 50000.
    bool full = m == Current || !shrinkOthers;
    m->operations.KR_SetMemorySize(full ? entries : ReducedTableSize, shrinkOthers);
  }
}

KR_API bool KR_SetBoardSize(int width, int height) {
  SizeModule* found = nullptr;
  for (SizeModule* m : Registry) {
    if (m->width == width && m->height == height) {
      found = m;
      break;
    }
  }
  // Also the answer for a valid size before the first KR_Initialize, while the registry is empty.
  if (!found) return false;
  // When found is already Current, the same build is shrunk here and brought back to
  // StoredTableSize below.
  if (StoredShrinkFlag) Current->operations.KR_SetMemorySize(ReducedTableSize, StoredShrinkFlag);
  SizeModule* old = Current;
  Current = found;
  Current->operations.KR_NewGame();
  // The komi lives in the build being left, so it is read through old. If both are the same build,
  // KR_NewGame has left its komi alone.
  Current->operations.KR_SetKomi(old->operations.KR_GetKomi());
  if (StoredShrinkFlag) Current->operations.KR_SetMemorySize(StoredTableSize, StoredShrinkFlag);
  return true;
}

KR_API int KR_GetBoardWidth() { return Current->width; }
KR_API int KR_GetBoardHeight() { return Current->height; }

// Rows 7 to 25 forward unchanged to the current module. Before the first
// KR_Initialize the table is empty and they answer as a build without instance.
#define KR_FORWARD(ret, name, params, args, without) \
  KR_API ret name params {                           \
    auto op = Current->operations.name;              \
    return op ? op args : without;                   \
  }
KR_GAME_OPERATIONS(KR_FORWARD)
#undef KR_FORWARD

}  // extern "C"
