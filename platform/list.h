// Lists of object references (not owning), and the lock-protected kind that
// threads share.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/exceptions.h"
#include "platform/object.h"

namespace platform {

template <class T>
class TList : public TObject {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

  // The item at the index; an index outside 0 to Count()-1 raises EListError.
  T* Items(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)];
  }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  int Add(T* item) {
    items_.push_back(item);
    return Count() - 1;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) RaiseListIndexError(index);
    items_.insert(items_.begin() + index, item);
  }
  void Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
  }
  void SetItem(int index, T* item) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)] = item;
  }
  int IndexOf(const T* item) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == item) return static_cast<int>(i);
    return -1;
  }
  // Takes the item out; answers its former index, or -1.
  int Remove(const T* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
  }
  void Exchange(int a, int b) {
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
  }
  void Move(int from, int to) {
    T* item = Items(from);
    Delete(from);
    Insert(to, item);
  }
  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void CheckIndex(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
  }

  std::vector<T*> items_;
};

// A list that several threads share: every use goes between LockList and
// UnlockList (or through a TThreadList::Locked guard). The lock is recursive.
template <class T>
class TThreadList : public TObject {
 public:
  TList<T>& LockList() {
    mutex_.lock();
    return list_;
  }
  void UnlockList() { mutex_.unlock(); }

  void Add(T* item) {
    Locked locked(*this);
    if (list_.IndexOf(item) < 0) list_.Add(item);
  }
  void Remove(T* item) {
    Locked locked(*this);
    list_.Remove(item);
  }
  void Clear() {
    Locked locked(*this);
    list_.Clear();
  }

  // Holds the lock for its lifetime.
  class Locked {
   public:
    explicit Locked(TThreadList& owner) : owner_(owner), list_(owner.LockList()) {}
    ~Locked() { owner_.UnlockList(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    TList<T>& List() { return list_; }

   private:
    TThreadList& owner_;
    TList<T>& list_;
  };

 private:
  std::recursive_mutex mutex_;
  TList<T> list_;
};

}  // namespace platform
