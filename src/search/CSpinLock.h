// A spin lock of one 32-bit word, for the short critical sections of the
// search (node pool, node statistics, child order): acquire exchanges 1 into
// the word and, while the old value was nonzero, spins on plain reads until
// it reads 0; release stores 0. A waiter that has spun for a while yields
// its core, so that a holder preempted on a busy machine gets to run instead
// of the waiters burning their time slices.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace kairo {

class CSpinLock {
 public:
  void Lock() {
    while (Word.exchange(1, std::memory_order_acquire) != 0) {
      int spins = 0;
      while (Word.load(std::memory_order_relaxed) != 0) {
        if (++spins < SpinsBeforeYield) {
          Pause();
        } else {
          std::this_thread::yield();
          spins = 0;
        }
      }
    }
  }
  void Unlock() { Word.store(0, std::memory_order_release); }
  // Back to the free state; only while no thread can hold the lock.
  void Reset() { Word.store(0, std::memory_order_relaxed); }

 private:
  // From one to some tens of microseconds of pauses, by processor: longer
  // than the critical sections, far shorter than a time slice.
  static constexpr int SpinsBeforeYield = 256;
  static void Pause() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<int32_t> Word{0};
};

// Holds a spin lock for a scope.
class CSpinGuard {
 public:
  explicit CSpinGuard(CSpinLock& lock) : Lock(lock) { Lock.Lock(); }
  ~CSpinGuard() { Lock.Unlock(); }
  CSpinGuard(const CSpinGuard&) = delete;
  CSpinGuard& operator=(const CSpinGuard&) = delete;

 private:
  CSpinLock& Lock;
};

}  // namespace kairo
