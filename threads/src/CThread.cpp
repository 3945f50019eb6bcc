/*
 * Runs the virtual Run on a system thread: Start hands the object to the static Entry, which casts
 * it back and calls Run. Running marks a thread not yet joined, so it stays 1 after Run returns,
 * and Start does nothing until Join clears it. It is a plain int, so calls from several threads
 * need outside locking.
 */
#include "CThread.h"

#include "FatalError.h"

#if !defined(_WIN32)
#include <time.h>
#endif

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

double CThread::ProcessorSeconds() const {
  FILETIME created, exited, kernel, user;
  if (!Running || !GetThreadTimes(hThread, &created, &exited, &kernel, &user)) return 0;
  // Both in units of 100 ns.
  auto ticks = [](const FILETIME& t) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 0
    // give 4294967296 ticks, about 429.5 s.
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(kernel) + ticks(user)) * 1e-7;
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

double CThread::ProcessorSeconds() const {
  clockid_t clock;
  timespec t{};
  if (!Running || pthread_getcpuclockid(hThread, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
  return t.tv_sec + t.tv_nsec * 1e-9;
}

void CThread::Join() {
  if (!Running) return;
  // Joining both waits for the thread and releases it.
  FatalIf(pthread_join(hThread, nullptr) != 0, "!CloseHandle(hThread)", Source, JoinLine);
  // A joined pthread_t may not be used again; with 0 here, ProcessorSeconds and a second Join
  // return early.
  Running = 0;
}

#endif

}  // namespace kairo
