/*
 * Each thread object runs Execute on its own std::thread, and its atomic flags record whether it
 * was started, asked to stop and finished. Synchronize queues a pointer to an entry on the
 * caller's stack and blocks until the main thread runs the call in CheckSynchronize and marks the
 * entry done. WaitFor on the main thread keeps servicing that queue, so a thread waiting in
 * Synchronize can still finish.
 */
#include "platform/thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// Calls that wait for the main thread.
struct SyncQueue {
  struct Entry {
    const std::function<void()>* call;
    bool done = false;
    std::exception_ptr error;
  };
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<Entry*> waiting;
};

SyncQueue& Queue() {
  static SyncQueue queue;
  return queue;
}

const std::thread::id& MainThreadId() {
  static const std::thread::id id = std::this_thread::get_id();
  return id;
}

// The main thread is the one that ran static initialisation.
[[maybe_unused]] const bool mainThreadNoted = (MainThreadId(), true);

}  // namespace

bool TThread::IsMainThread() { return std::this_thread::get_id() == MainThreadId(); }

TThread::TThread(bool createSuspended) {
  if (!createSuspended) Start();
}

TThread::~TThread() {
  if (thread_.joinable()) {
    terminated_ = true;
    // This path runs when Run deletes a FreeOnTerminate object on its own thread; joining itself
    // would throw.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();  // a thread object that frees itself
    else
      thread_.join();
  }
}

void TThread::Start() {
  // exchange makes a second Start a no-op.
  if (started_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

void TThread::Run() {
  try {
    Execute();
  } catch (...) {
    // An exception must not leave the thread; Execute reports its own.
  }
  finished_ = true;
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
  // Nothing may touch members after this delete.
  if (FreeOnTerminate) delete this;
}

std::int32_t TThread::WaitFor() {
  // Polling finished_ instead of joining lets the main thread run the OnTerminate Synchronize that
  // the thread is blocked on.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
    // The thread may be waiting inside Synchronize for this very thread.
    while (!finished_) {
      if (IsMainThread()) CheckSynchronize();
      std::this_thread::yield();
    }
    thread_.join();
  }
  return ReturnValue;
}

void TThread::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  SyncQueue& queue = Queue();
  SyncQueue::Entry entry{&call, false, nullptr};
  std::unique_lock lock(queue.mutex);
  queue.waiting.push_back(&entry);
  // Each waiter checks only its own entry, which is why CheckSynchronize uses notify_all.
  queue.finished.wait(lock, [&entry] { return entry.done; });
  if (entry.error) std::rethrow_exception(entry.error);
}

bool TThread::CheckSynchronize() {
  if (!IsMainThread()) return false;
  SyncQueue& queue = Queue();
  bool ran = false;
  for (;;) {
    SyncQueue::Entry* entry = nullptr;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.waiting.empty()) break;
      entry = queue.waiting.front();
      queue.waiting.pop_front();
    }
    // The call runs outside the mutex, so it may itself use Synchronize or the queue; its
    // exception goes back to the waiting thread.
    try {
      (*entry->call)();
    } catch (...) {
      entry->error = std::current_exception();
    }
    {
      std::lock_guard lock(queue.mutex);
      entry->done = true;
    }
    queue.finished.notify_all();
    ran = true;
  }
  return ran;
}

}  // namespace platform
