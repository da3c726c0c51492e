/*
 * Tests TThread: a thread created suspended runs only after Resume, a call passed to Synchronize
 * runs on the main thread while WaitFor waits, and a thread that never ran can be deleted. It also
 * checks that the tick clock advances.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/thread.h"

namespace platform {
namespace {

// Counts its runs and records, through Synchronize, whether the synchronised call ran on the main
// thread.
class TCounting : public TThread {
 public:
  explicit TCounting(bool suspended) : TThread(suspended) {}
  std::atomic<int> runs{0};
  std::atomic<bool> ranOnMain{true};

 protected:
  void Execute() override {
    ++runs;
    Synchronize([this] { ranOnMain = IsMainThread(); });
  }
};

TEST(Thread, ASuspendedThreadRunsOnlyAfterResume) {
  TCounting thread(true);
  // The 20 ms pause gives a thread that was started by mistake time to run and raise the count.
  Sleep(20);
  EXPECT_EQ(thread.runs, 0);
  EXPECT_TRUE(thread.Suspended());
  thread.Resume();
  thread.WaitFor();  // dispatches the synchronised call meanwhile
  EXPECT_EQ(thread.runs, 1);
  EXPECT_TRUE(thread.ranOnMain);
  EXPECT_TRUE(thread.Finished());
}

TEST(Thread, ANeverStartedThreadIsFreedQuietly) {
  auto* thread = new TCounting(true);
  delete thread;
}

TEST(Clock, TicksMoveForward) {
  const std::uint64_t start = GetTickCount64();
  Sleep(15);
  // The counter must advance at least 15 ticks across a 15 ms sleep.
  EXPECT_GE(GetTickCount64() - start, 15u);
}

}  // namespace
}  // namespace platform
