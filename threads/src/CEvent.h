// An auto-reset event, created signalled, and CLock, the scoped guard that
// uses it as a lock admitting one holder (waiting takes it, setting frees it).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace kairo {

class CEvent {
 public:
  CEvent();
  ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Waits without time limit until the event is signalled, then resets it.
  void Wait();
  // Signals the event, releasing one waiter.
  void Set();

 private:
#if defined(_WIN32)
  HANDLE hEvent;
#else
  pthread_mutex_t Mutex;
  pthread_cond_t Signal;
  bool Signalled = true;
#endif
};

// Holds the event from construction to destruction. Not re-entrant: a holder
// must not take the same lock again.
class CLock {
 public:
  explicit CLock(CEvent* event) : Event(event) { Event->Wait(); }
  ~CLock() { Event->Set(); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CEvent* Event;
};

}  // namespace kairo
