// Smoke host for the 32-bit Windows DLL. Built twice: kairo_dll_smoke loads
// KR-Multi.dll at run time the way a host does (LoadLibraryA and
// GetProcAddress, no import library); kairo_dll_smoke_linked (KAIRO_SMOKE_LINKED)
// links the kit's import library, made from the .def, and checks that every
// imported function is the DLL's export of that name. Both check that all 25
// exports resolve, drive them through a short life cycle and check that the
// exports leave the stack as cdecl requires (caller pops).
//
// Usage: kairo_dll_smoke [path of KR-Multi.dll]. Prints one line per failed
// check and closes with "N passed, M failed"; exits nonzero on any failure.
#include <windows.h>

#include <cstdio>

#ifdef KAIRO_SMOKE_LINKED
// The header as a host sees it: the functions are dllimport.
#undef KR_BUILDING_LIBRARY
#include "KR-Multi.h"
#endif

namespace {

int Passed = 0;
int Failed = 0;

void Check(bool ok, const char* what) {
  if (ok) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("FAIL: %s\n", what);
  }
}

void CheckInt(long long got, long long expected, const char* what) {
  if (got == expected) {
    ++Passed;
  } else {
    ++Failed;
    std::printf("FAIL: %s: got %lld, expected %lld\n", what, got, expected);
  }
}

int Finish() {
  std::printf("%d passed, %d failed\n", Passed, Failed);
  std::fflush(stdout);
  return Failed == 0 ? 0 : 1;
}

// The exports with the signatures of the public header; a plain function
// pointer type is cdecl on this target.
struct Exports {
  void (*KR_Initialize)();
  void (*KR_Destroy)();
  void (*KR_SetMemorySize)(int, bool);
  bool (*KR_SetBoardSize)(int, int);
  int (*KR_GetBoardWidth)();
  int (*KR_GetBoardHeight)();
  void (*KR_NewGame)();
  void (*KR_AddHandicapStone)(int);
  void (*KR_SetKomi)(int);
  int (*KR_GetKomi)();
  int (*KR_PlayMove)(int);
  int (*KR_Undo)();
  int (*KR_GetStone)(int);
  int (*KR_GetPlayerToMove)();
  int (*KR_GetPrisoners)(int);
  int (*KR_SelectMove)(int, int, int, int, int);
  double (*KR_Evaluate)();
  void (*KR_StopThinking)();
  void (*KR_ComputeFinalStatus)();
  int (*KR_GetFinalScore)();
  const int* (*KR_GetFinalStatus)();
  int (*KR_IsGameOver)();
  int (*KR_MoveShape)();
  float (*KR_GetExpectedOwner)(int);
  float (*KR_GetExpectedScore)();
};

template <typename F>
void Resolve(HMODULE dll, const char* name, F& slot) {
  FARPROC p = GetProcAddress(dll, name);
  char what[96];
  std::snprintf(what, sizeof what, "GetProcAddress(\"%s\")", name);
  Check(p != nullptr, what);
  slot = reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

// The pass and a point of the 9x9 board (C3: row 3, column 3, S = 11).
constexpr int Pass = 0;
constexpr int C3On9x9 = 3 * 11 + 3;

// Pushes args[count-1] .. args[0], calls fn, stores its EAX in *result and
// returns how far the callee moved ESP: 0 when it leaves the arguments to the
// caller (cdecl), 4 * count when it pops them itself (stdcall). ESP is
// restored from ESI, which both conventions preserve. noipa: the caller must
// not assume anything about a body the compiler cannot see into.
__attribute__((naked, noipa)) int CallCdecl(const void* /*fn*/, const int* /*args*/,
                                            int /*count*/, int* /*result*/) {
  __asm__(
      "  pushl %esi\n"
      "  pushl %edi\n"
      "  movl %esp, %esi\n"       // 12(%esi) fn, 16 args, 20 count, 24 result
      "  movl 16(%esi), %ecx\n"
      "  movl 20(%esi), %edx\n"
      "1:\n"
      "  testl %edx, %edx\n"
      "  jz 2f\n"
      "  decl %edx\n"
      "  pushl (%ecx,%edx,4)\n"
      "  jmp 1b\n"
      "2:\n"
      "  movl %esp, %edi\n"       // ESP at the call, arguments in place
      "  call *12(%esi)\n"
      "  movl 24(%esi), %ecx\n"
      "  movl %eax, (%ecx)\n"
      "  movl %esp, %eax\n"
      "  subl %edi, %eax\n"
      "  movl %esi, %esp\n"
      "  popl %edi\n"
      "  popl %esi\n"
      "  ret\n");
}

// A callee that pops its own arguments, to show the measurement sees it.
int __stdcall PopsItsArguments(int a, int b) { return a + b; }

// Calls fn with args through the thunk; checks that ESP is unchanged and,
// when mask is nonzero, that (EAX & mask) == expected.
void CheckCdeclCall(const void* fn, const char* name, const int* args, int count,
                    unsigned mask, int expected) {
  int result = 0;
  int drift = CallCdecl(fn, args, count, &result);
  char what[128];
  std::snprintf(what, sizeof what, "%s through a cdecl call: ESP moved by the callee", name);
  CheckInt(drift, 0, what);
  if (mask != 0) {
    std::snprintf(what, sizeof what, "%s through a cdecl call: result", name);
    CheckInt(static_cast<int>(static_cast<unsigned>(result) & mask), expected, what);
  }
}

// Calls every export that returns in EAX or returns nothing through the
// thunk (the three with x87 results are called through typed pointers only).
// Runs after KR_Destroy, where each game operation answers its fixed value
// without an instance, so the expected results hold for any engine.
void CheckCallingConvention(const Exports& kr) {
  int args[2] = {3, 4};
  int result = 0;
  CheckInt(CallCdecl(reinterpret_cast<const void*>(&PopsItsArguments), args, 2, &result), 8,
           "the stack check sees a stdcall callee pop its 8 bytes");
  CheckInt(result, 7, "the stack check passes arguments in order");

  constexpr unsigned Int = 0xFFFFFFFFu;
  constexpr unsigned Bool = 0xFFu;  // bool comes back in AL
  constexpr unsigned None = 0;
  const int nine[2] = {9, 9};
  const int nineByThirteen[2] = {9, 13};
  const int point[1] = {C3On9x9};
  const int black[1] = {0};
  const int komi[1] = {13};
  const int memory[2] = {5000, 1};
  const int search[5] = {100, 0, 0, 0, 1};
  const void* p = nullptr;
#define KR_CDECL(fn, argv, count, mask, expected)             \
  p = reinterpret_cast<const void*>(kr.fn);                   \
  CheckCdeclCall(p, #fn, argv, count, mask, expected)
  KR_CDECL(KR_SetBoardSize, nineByThirteen, 2, Bool, 0);
  KR_CDECL(KR_SetBoardSize, nine, 2, Bool, 1);
  KR_CDECL(KR_GetBoardWidth, nullptr, 0, Int, 9);
  KR_CDECL(KR_GetBoardHeight, nullptr, 0, Int, 9);
  KR_CDECL(KR_SetMemorySize, memory, 2, None, 0);
  KR_CDECL(KR_NewGame, nullptr, 0, None, 0);
  KR_CDECL(KR_AddHandicapStone, point, 1, None, 0);
  KR_CDECL(KR_SetKomi, komi, 1, None, 0);
  KR_CDECL(KR_GetKomi, nullptr, 0, Int, 0);
  KR_CDECL(KR_PlayMove, point, 1, Int, -1);
  KR_CDECL(KR_Undo, nullptr, 0, Int, 1);
  KR_CDECL(KR_GetStone, point, 1, Int, 3);
  KR_CDECL(KR_GetPlayerToMove, nullptr, 0, Int, 0);
  KR_CDECL(KR_GetPrisoners, black, 1, Int, 0);
  KR_CDECL(KR_SelectMove, search, 5, Int, 0);
  KR_CDECL(KR_StopThinking, nullptr, 0, None, 0);
  KR_CDECL(KR_ComputeFinalStatus, nullptr, 0, None, 0);
  KR_CDECL(KR_GetFinalScore, nullptr, 0, Int, 0);
  KR_CDECL(KR_GetFinalStatus, nullptr, 0, Int, 0);
  KR_CDECL(KR_IsGameOver, nullptr, 0, Int, 0);
  KR_CDECL(KR_MoveShape, nullptr, 0, Int, 0);
  KR_CDECL(KR_Initialize, nullptr, 0, None, 0);
  KR_CDECL(KR_Destroy, nullptr, 0, None, 0);
#undef KR_CDECL
}

// The operations forwarded to a size build, as they answer without an
// engine instance.
void CheckWithoutInstance(const Exports& kr, const char* when) {
  char what[128];
#define KR_EXPECT(call, expected)                                   \
  std::snprintf(what, sizeof what, "%s %s", #call, when);           \
  CheckInt(kr.call, expected, what)
  KR_EXPECT(KR_PlayMove(C3On9x9), -1);
  KR_EXPECT(KR_PlayMove(Pass), -1);
  KR_EXPECT(KR_Undo(), 1);
  KR_EXPECT(KR_GetStone(C3On9x9), 3);
  KR_EXPECT(KR_GetKomi(), 0);
  KR_EXPECT(KR_GetPlayerToMove(), 0);
  KR_EXPECT(KR_GetPrisoners(0), 0);
  KR_EXPECT(KR_GetFinalScore(), 0);
  KR_EXPECT(KR_IsGameOver(), 0);
  KR_EXPECT(KR_MoveShape(), 0);
#undef KR_EXPECT
  std::snprintf(what, sizeof what, "KR_GetFinalStatus() %s is null", when);
  Check(kr.KR_GetFinalStatus() == nullptr, what);
  std::snprintf(what, sizeof what, "KR_Evaluate() %s is 0.0", when);
  Check(kr.KR_Evaluate() == 0.0, what);
  std::snprintf(what, sizeof what, "KR_GetExpectedOwner() %s is 0.0", when);
  Check(kr.KR_GetExpectedOwner(C3On9x9) == 0.0f, what);
  std::snprintf(what, sizeof what, "KR_GetExpectedScore() %s is 0.0", when);
  Check(kr.KR_GetExpectedScore() == 0.0f, what);
}

// A short game on the 9x9 build: komi, moves, a capture, refusals, undo, passes.
void CheckShortGame(const Exports& kr) {
  const int a1 = 12, b1 = 13, a2 = 23, frame = 11;
  kr.KR_SetKomi(13);
  CheckInt(kr.KR_GetKomi(), 13, "KR_GetKomi() after KR_SetKomi(13)");
  CheckInt(kr.KR_GetPlayerToMove(), 0, "Black to move in a new game");
  CheckInt(kr.KR_PlayMove(C3On9x9), 0, "Black KR_PlayMove(C3)");
  CheckInt(kr.KR_GetStone(C3On9x9), 1, "KR_GetStone(C3) is Black");
  CheckInt(kr.KR_PlayMove(C3On9x9), 3, "KR_PlayMove(C3) again: occupied");
  CheckInt(kr.KR_PlayMove(frame), 3, "KR_PlayMove on a frame point: off the board");
  CheckInt(kr.KR_PlayMove(a1), 0, "White KR_PlayMove(A1)");
  CheckInt(kr.KR_PlayMove(b1), 0, "Black KR_PlayMove(B1)");
  CheckInt(kr.KR_PlayMove(Pass), 0, "White passes");
  CheckInt(kr.KR_PlayMove(a2), 0, "Black KR_PlayMove(A2) captures A1");
  CheckInt(kr.KR_GetStone(a1), 0, "A1 is empty after the capture");
  CheckInt(kr.KR_GetPrisoners(1), 1, "one White stone captured");
  CheckInt(kr.KR_PlayMove(a1), 2, "White KR_PlayMove(A1): suicide");
  CheckInt(kr.KR_Undo(), 0, "KR_Undo() of A2");
  CheckInt(kr.KR_GetStone(a1), 2, "A1 is White again after the undo");
  CheckInt(kr.KR_GetPrisoners(1), 0, "no White stone captured after the undo");
  CheckInt(kr.KR_PlayMove(Pass), 0, "Black passes");
  CheckInt(kr.KR_IsGameOver(), 1, "two passes end the game");
  Check(kr.KR_GetFinalStatus() != nullptr, "KR_GetFinalStatus() with an instance is not null");
  Check(kr.KR_GetExpectedOwner(C3On9x9) == 0.5f, "KR_GetExpectedOwner() before any run is 0.5");
  kr.KR_ComputeFinalStatus();
  CheckInt(kr.KR_GetFinalStatus()[0], 4, "final status of the pass point is neutral");
  CheckInt(kr.KR_GetFinalScore() & 1, 1, "the final score has the parity of the komi");
  Check(kr.KR_GetExpectedOwner(-1) == 0.0f, "KR_GetExpectedOwner(-1) answers as the frame");
  kr.KR_NewGame();
  CheckInt(kr.KR_GetStone(C3On9x9), 0, "KR_NewGame() empties the board");
  CheckInt(kr.KR_GetKomi(), 13, "KR_NewGame() keeps the komi");
  CheckInt(kr.KR_Undo(), 1, "KR_Undo() on an empty record");
}

// A stop request from another thread, some time after the search began.
const Exports* StopTarget = nullptr;
DWORD WINAPI StopAfterAWhile(LPVOID) {
  Sleep(300);
  StopTarget->KR_StopThinking();
  return 0;
}

// The 9x9 build plays a whole game against itself with KR_SelectMove on two
// worker threads, then one timed search that another thread stops.
void CheckSearchedGame(const Exports& kr) {
  kr.KR_NewGame();
  int moves = 0, refused = 0, resigned = 0;
  while (moves < 243) {
    const int move = kr.KR_SelectMove(3000, 0, 0, 1, 2);
    if (move == -1) {
      resigned = 1;
      break;
    }
    if (kr.KR_PlayMove(move) != 0) ++refused;
    ++moves;
    if (kr.KR_IsGameOver()) break;
  }
  CheckInt(refused, 0, "every KR_SelectMove answer is accepted by KR_PlayMove");
  Check(resigned || kr.KR_IsGameOver() == 1, "the searched game ends with two passes or a resignation");
  kr.KR_ComputeFinalStatus();
  Check(kr.KR_GetFinalStatus() != nullptr, "KR_ComputeFinalStatus() after the searched game");

  kr.KR_NewGame();
  StopTarget = &kr;
  HANDLE stopper = CreateThread(nullptr, 0, &StopAfterAWhile, nullptr, 0, nullptr);
  const DWORD start = GetTickCount();
  const int move = kr.KR_SelectMove(0, 20, 0, 0, 2);
  const DWORD spent = GetTickCount() - start;
  WaitForSingleObject(stopper, INFINITE);
  CloseHandle(stopper);
  Check(move > 0, "a stopped search still answers a move");
  Check(spent < 10000, "KR_StopThinking ends a 20 s search early");
}

// Each size build's twin of KR_GetBoardWidth, by its mangled name.
void CheckNamespacedTwins(HMODULE dll) {
  struct Twin {
    const char* name;
    int width;
  };
  const Twin twins[] = {{"_ZN6bs_9x916KR_GetBoardWidthEv", 9},
                        {"_ZN8bs_13x1316KR_GetBoardWidthEv", 13},
                        {"_ZN8bs_19x1916KR_GetBoardWidthEv", 19}};
  for (const Twin& t : twins) {
    FARPROC p = GetProcAddress(dll, t.name);
    char what[96];
    std::snprintf(what, sizeof what, "GetProcAddress(\"%s\")", t.name);
    Check(p != nullptr, what);
    if (!p) continue;
    auto width = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(p));
    std::snprintf(what, sizeof what, "%s()", t.name);
    CheckInt(width(), t.width, what);
  }
}

}  // namespace

#ifdef KAIRO_SMOKE_LINKED
// The import library's binding of name is the DLL's export of that name.
template <typename F>
void Bind(HMODULE dll, const char* name, F& slot, F imported) {
  char what[112];
  std::snprintf(what, sizeof what, "imported %s is the DLL's export of that name", name);
  Check(reinterpret_cast<void*>(GetProcAddress(dll, name)) == reinterpret_cast<void*>(imported),
        what);
  slot = imported;
}
#endif

int main(int argc, char** argv) {
#ifdef KAIRO_SMOKE_LINKED
  (void)argc;
  (void)argv;
  const char* path = "KR-Multi.dll";
  HMODULE dll = GetModuleHandleA(path);
  if (!dll) {
    std::printf("FAIL: GetModuleHandleA(\"%s\"): the import did not load it\n", path);
    ++Failed;
    return Finish();
  }
#define KR_RESOLVE(name) Bind(dll, #name, kr.name, &::name)
#else
  const char* path = argc > 1 ? argv[1] : "KR-Multi.dll";
  HMODULE dll = LoadLibraryA(path);
  if (!dll) {
    std::printf("FAIL: LoadLibraryA(\"%s\"): error %lu\n", path, GetLastError());
    ++Failed;
    return Finish();
  }
#define KR_RESOLVE(name) Resolve(dll, #name, kr.name)
#endif

  Exports kr{};
  KR_RESOLVE(KR_Initialize);
  KR_RESOLVE(KR_Destroy);
  KR_RESOLVE(KR_SetMemorySize);
  KR_RESOLVE(KR_SetBoardSize);
  KR_RESOLVE(KR_GetBoardWidth);
  KR_RESOLVE(KR_GetBoardHeight);
  KR_RESOLVE(KR_NewGame);
  KR_RESOLVE(KR_AddHandicapStone);
  KR_RESOLVE(KR_SetKomi);
  KR_RESOLVE(KR_GetKomi);
  KR_RESOLVE(KR_PlayMove);
  KR_RESOLVE(KR_Undo);
  KR_RESOLVE(KR_GetStone);
  KR_RESOLVE(KR_GetPlayerToMove);
  KR_RESOLVE(KR_GetPrisoners);
  KR_RESOLVE(KR_SelectMove);
  KR_RESOLVE(KR_Evaluate);
  KR_RESOLVE(KR_StopThinking);
  KR_RESOLVE(KR_ComputeFinalStatus);
  KR_RESOLVE(KR_GetFinalScore);
  KR_RESOLVE(KR_GetFinalStatus);
  KR_RESOLVE(KR_IsGameOver);
  KR_RESOLVE(KR_MoveShape);
  KR_RESOLVE(KR_GetExpectedOwner);
  KR_RESOLVE(KR_GetExpectedScore);
#undef KR_RESOLVE
  // The decorated spellings a stdcall or underscored export would have.
  Check(GetProcAddress(dll, "_KR_Initialize") == nullptr, "no export _KR_Initialize");
  Check(GetProcAddress(dll, "KR_SetBoardSize@8") == nullptr, "no export KR_SetBoardSize@8");
  if (Failed != 0) return Finish();

  // Loaded state: the dispatcher answers before any KR_Initialize.
  CheckInt(kr.KR_GetBoardWidth(), 19, "KR_GetBoardWidth() before any call");
  CheckInt(kr.KR_GetBoardHeight(), 19, "KR_GetBoardHeight() before any call");
  CheckInt(kr.KR_SetBoardSize(9, 9), false, "KR_SetBoardSize(9, 9) before KR_Initialize");
  CheckInt(kr.KR_GetBoardWidth(), 19, "KR_GetBoardWidth() after the refused size");
  kr.KR_SetMemorySize(50000, true);
  CheckWithoutInstance(kr, "before KR_Initialize");

  kr.KR_Initialize();
  CheckInt(kr.KR_SetBoardSize(9, 9), true, "KR_SetBoardSize(9, 9)");
  CheckInt(kr.KR_GetBoardWidth(), 9, "KR_GetBoardWidth() after KR_SetBoardSize(9, 9)");
  CheckInt(kr.KR_GetBoardHeight(), 9, "KR_GetBoardHeight() after KR_SetBoardSize(9, 9)");
  CheckInt(kr.KR_SetBoardSize(9, 13), false, "KR_SetBoardSize(9, 13)");
  CheckInt(kr.KR_SetBoardSize(7, 7), false, "KR_SetBoardSize(7, 7)");
  CheckInt(kr.KR_GetBoardWidth(), 9, "KR_GetBoardWidth() after the refused sizes");
  CheckShortGame(kr);
  CheckSearchedGame(kr);
  CheckNamespacedTwins(dll);

  kr.KR_Destroy();
  CheckWithoutInstance(kr, "after KR_Destroy");
  CheckCallingConvention(kr);

#ifndef KAIRO_SMOKE_LINKED
  FreeLibrary(dll);
#endif
  return Finish();
}
