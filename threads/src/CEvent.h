// An auto-reset event, created signalled, and CLock, the scoped guard that
// uses it as a lock admitting one holder (waiting takes it, setting frees it).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>

#include <atomic>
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
  // The signalled state is an atomic flag, so that an uncontended Wait is one
  // exchange and a Set with nobody waiting one store: the instance lock is
  // taken for every query a host makes. The mutex and condition variable are
  // only used when a thread has to wait.
  pthread_mutex_t Mutex;
  pthread_cond_t Signal;
  std::atomic<int> Signalled{1};
  std::atomic<int> Waiters{0};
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
