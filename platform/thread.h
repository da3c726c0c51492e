// Threads of the framework: a thread object that runs Execute on a thread of
// its own, and Synchronize, which runs a call on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/graphic.h"
#include "platform/object.h"

namespace platform {

// The seven priorities of threads; tpNormal (3) is the default. On Linux the
// priority is kept and reported; threads run at the process's priority.
enum TThreadPriority : std::uint8_t {
  tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical
};

class TThread : public TObject {
 public:
  // A suspended thread does not run until Resume (or Start).
  explicit TThread(bool createSuspended);
  // Terminates the thread and waits for it when it runs.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Start();
  void Resume() { Start(); }
  // Asks Execute to end (it reads Terminated).
  void Terminate() { terminated_ = true; }
  // Waits until Execute has returned; answers ReturnValue.
  std::int32_t WaitFor();

  bool Terminated() const { return terminated_; }
  bool Suspended() const { return !started_; }
  bool Finished() const { return finished_; }
  TThreadPriority Priority() const { return priority_; }
  void SetPriority(TThreadPriority priority) { priority_ = priority; }
  // The thread object frees itself when Execute has returned.
  bool FreeOnTerminate = false;
  // Called on the main thread (through Synchronize) when Execute has returned.
  TNotifyEvent OnTerminate;
  std::int32_t ReturnValue = 0;

  // Runs the call on the main thread and waits for it; on the main thread
  // it runs at once. The main thread runs waiting calls in CheckSynchronize.
  static void Synchronize(const std::function<void()>& call);
  // Runs the calls that other threads are waiting for; answers whether any
  // ran. Call it from the main thread's waiting loops.
  static bool CheckSynchronize();
  static bool IsMainThread();

 protected:
  virtual void Execute() = 0;

 private:
  void Run();

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  TThreadPriority priority_ = tpNormal;
};

}  // namespace platform
