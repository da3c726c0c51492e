// A thread-safe table of objects reached through 32-bit handles. Handle values
// are never reused, so a stale handle is always recognised as such.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform {

template <class Object>
class HandleTable {
 public:
  explicit HandleTable(std::uint32_t firstHandle) : next_(firstHandle) {}

  std::uint32_t Add(std::unique_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    const std::uint32_t handle = next_++;
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  // The object of a handle, or null for 0 and for unknown handles.
  Object* Find(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second.get();
  }

  // Takes the object out of the table; null when the handle is unknown.
  std::unique_ptr<Object> Remove(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<Object> object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

  // The first handle whose object satisfies the predicate, or 0.
  std::uint32_t FindHandle(const std::function<bool(const Object&)>& predicate) {
    std::lock_guard lock(mutex_);
    for (const auto& [handle, object] : objects_)
      if (predicate(*object)) return handle;
    return 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Object>> objects_;
  std::uint32_t next_;
};

}  // namespace platform
