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
  failed = pthread_mutex_destroy(&Mutex) != 0 || failed;
  FatalIf(failed, "!b", Source, CloseLine);
}

void CEvent::Wait() {
  bool failed = pthread_mutex_lock(&Mutex) != 0;
  while (!failed && !Signalled) failed = pthread_cond_wait(&Signal, &Mutex) != 0;
  Signalled = false;
  failed = pthread_mutex_unlock(&Mutex) != 0 || failed;
  FatalIf(failed, "dw == WAIT_FAILED", Source, WaitLine);
}

void CEvent::Set() {
  bool failed = pthread_mutex_lock(&Mutex) != 0;
  Signalled = true;
  failed = pthread_cond_signal(&Signal) != 0 || failed;
  failed = pthread_mutex_unlock(&Mutex) != 0 || failed;
  FatalIf(failed, "!b", Source, SetLine);
}

#endif

}  // namespace kairo
