#pragma once
/// A parameterless handler that knows which operation on which object it calls, so that two
/// handlers made from the same operation and object compare equal (for unregistering).

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

namespace Tallwick::Utility {

/// A handler: an operation bound to an object, or a plain callable (which equals only itself).
class Action {
 public:
  Action() = default;

  /// Binds `method` on `target`.
  template <class C>
  static Action Of(C* target, void (C::*method)()) {
    Action a;
    if (!target || !method) return a;
    a.target_ = target;
    static_assert(sizeof(method) <= sizeof(a.method_), "member pointer too large");
    std::memcpy(a.method_.data(), &method, sizeof(method));
    a.fn_ = [target, method] { (target->*method)(); };
    return a;
  }
  /// Wraps a callable; such an action equals only its copies.
  static Action From(std::function<void()> fn) {
    Action a;
    if (!fn) return a;
    static int counter = 0;
    a.target_ = &counter;
    const auto id = ++counter;
    std::memcpy(a.method_.data(), &id, sizeof(id));
    a.fn_ = std::move(fn);
    return a;
  }

  /// True when it holds a handler.
  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// Calls the handler (nothing for an empty action).
  void operator()() const {
    if (fn_) fn_();
  }
  /// Same operation on the same object.
  bool operator==(const Action& o) const { return target_ == o.target_ && method_ == o.method_; }

 private:
  const void* target_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::function<void()> fn_;
};

}  // namespace Tallwick::Utility
