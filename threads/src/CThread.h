// An operating-system thread whose body is the derived class's Run.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace kairo {

class CThread {
 public:
  CThread() = default;
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;
  // Does not stop or join the thread: the owner joins first.
  virtual ~CThread() = default;

  // Starts a thread running Run, unless one is already running.
  void Start();
  // Waits for the running thread to end and releases it; nothing if none runs.
  void Join();
  bool IsRunning() const { return Running != 0; }
  // Processor time the running thread has used, in seconds; 0 when none runs.
  double ProcessorSeconds() const;

 protected:
  virtual void Run() = 0;

 private:
#if defined(_WIN32)
  static DWORD WINAPI Entry(LPVOID self);
  HANDLE hThread = nullptr;
#else
  static void* Entry(void* self);
  pthread_t hThread{};
#endif
  int Running = 0;
};

}  // namespace kairo
