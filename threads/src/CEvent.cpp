/*
 * Implements an auto-reset event twice: on a Win32 event handle, and on an atomic flag backed by a
 * pthread mutex and condition variable. Wait consumes the signal that Set leaves, so one signal
 * lets one Wait through, and several Sets before a Wait count as one. A failed system call ends
 * the process through FatalIf.
 */
#include "CEvent.h"

#include "FatalError.h"

namespace kairo {

namespace {
constexpr const char* Source = "threads/src/CEvent";
constexpr int CreateLine = 96;
constexpr int WaitLine = 106;
constexpr int SetLine = 116;
constexpr int CloseLine = 126;
}  // namespace

#if defined(_WIN32)

CEvent::CEvent() {
  hEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  FatalIf(!hEvent, "!hEvent", Source, CreateLine);
}

CEvent::~CEvent() {
  BOOL b = CloseHandle(hEvent);
  FatalIf(!b, "!b", Source, CloseLine);
}

void CEvent::Wait() {
  DWORD dw = WaitForSingleObject(hEvent, INFINITE);
  FatalIf(dw == WAIT_FAILED, "dw == WAIT_FAILED", Source, WaitLine);
}

void CEvent::Set() {
  BOOL b = SetEvent(hEvent);
  FatalIf(!b, "!b", Source, SetLine);
}

#else

CEvent::CEvent() {
  bool failed = pthread_mutex_init(&Mutex, nullptr) != 0;
  failed = failed || pthread_cond_init(&Signal, nullptr) != 0;
  FatalIf(failed, "!hEvent", Source, CreateLine);
}

CEvent::~CEvent() {
  bool failed = pthread_cond_destroy(&Signal) != 0;
  // The destroy call stands left of the || so that it runs even after the first one failed.
  failed = pthread_mutex_destroy(&Mutex) != 0 || failed;
  FatalIf(failed, "!b", Source, CloseLine);
}

void CEvent::Wait() {
  if (Signalled.exchange(0) == 1) return;
  bool failed = pthread_mutex_lock(&Mutex) != 0;
  // Counted before the flag is tested again: a Set that stores the flag after
  // this test sees the waiter and signals under the mutex, which this thread
  // holds until it waits.
  Waiters.fetch_add(1);
  while (!failed && Signalled.exchange(0) == 0) failed = pthread_cond_wait(&Signal, &Mutex) != 0;
  Waiters.fetch_sub(1);
  failed = pthread_mutex_unlock(&Mutex) != 0 || failed;
  FatalIf(failed, "dw == WAIT_FAILED", Source, WaitLine);
}

void CEvent::Set() {
  // Stored before Waiters is read: in the other order Set could read 0, a waiter could then count
  // itself, find the flag clear and sleep with nobody to signal it.
  Signalled.store(1);
  if (Waiters.load() == 0) return;
  bool failed = pthread_mutex_lock(&Mutex) != 0;
  failed = pthread_cond_signal(&Signal) != 0 || failed;
  failed = pthread_mutex_unlock(&Mutex) != 0 || failed;
  FatalIf(failed, "!b", Source, SetLine);
}

#endif

}  // namespace kairo
