#include "CThread.h"

#include "FatalError.h"

namespace kairo {

namespace {
constexpr const char* Source = "threads/src/CThread";
constexpr int StartLine = 96;
constexpr int JoinLine = 106;
}  // namespace

#if defined(_WIN32)

DWORD WINAPI CThread::Entry(LPVOID self) {
  static_cast<CThread*>(self)->Run();
  return 0;
}

void CThread::Start() {
  if (Running) return;
  hThread = CreateThread(nullptr, 0, &CThread::Entry, this, 0, nullptr);
  FatalIf(!hThread, "!hThread", Source, StartLine);
  Running = 1;
}

void CThread::Join() {
  if (!Running) return;
  WaitForSingleObject(hThread, INFINITE);
  FatalIf(!CloseHandle(hThread), "!CloseHandle(hThread)", Source, JoinLine);
  hThread = nullptr;
  Running = 0;
}

#else

void* CThread::Entry(void* self) {
  static_cast<CThread*>(self)->Run();
  return nullptr;
}

void CThread::Start() {
  if (Running) return;
  int failed = pthread_create(&hThread, nullptr, &CThread::Entry, this);
  FatalIf(failed != 0, "!hThread", Source, StartLine);
  Running = 1;
}

void CThread::Join() {
  if (!Running) return;
  // Joining both waits for the thread and releases it.
  FatalIf(pthread_join(hThread, nullptr) != 0, "!CloseHandle(hThread)", Source, JoinLine);
  Running = 0;
}

#endif

}  // namespace kairo
