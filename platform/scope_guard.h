// Clean-up that runs on every way out of a scope.
#pragma once

#include <exception>
#include <utility>

namespace platform {

// Runs the call when the scope ends, whether normally or by an exception.
template <class Call>
class ScopeExit {
 public:
  explicit ScopeExit(Call call) : call_(std::move(call)) {}
  ~ScopeExit() { call_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Call call_;
};

// Runs the call only when the scope ends by an exception.
template <class Call>
class ScopeFail {
 public:
  explicit ScopeFail(Call call) : call_(std::move(call)), uncaught_(std::uncaught_exceptions()) {}
  ~ScopeFail() {
    if (std::uncaught_exceptions() > uncaught_) call_();
  }
  ScopeFail(const ScopeFail&) = delete;
  ScopeFail& operator=(const ScopeFail&) = delete;

 private:
  Call call_;
  int uncaught_;
};

}  // namespace platform
