#pragma once
/// Handlers that know which operation on which object they call, so that two handlers made from
/// the same operation and object compare equal (for unregistering).

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"

namespace Tallwick::Utility {

/// A handler taking `Args`: an operation bound to an object, or a plain callable (which equals
/// only its copies). An operation of a scene object or component is held by a weak handle: once
/// its target is destroyed, calling the handler does nothing.
template <class... Args>
class Delegate {
 public:
  Delegate() = default;

  /// Binds `method` on `target` (virtual operations dispatch as usual).
  template <class C>
  static Delegate Of(C* target, void (C::*method)(Args...)) {
    Delegate d;
    if (!target || !method) return d;
    d.target_ = target;
    static_assert(sizeof(method) <= sizeof(d.method_), "member pointer too large");
    std::memcpy(d.method_.data(), &method, sizeof(method));
    // The callable holds the operation by a pointer to its one stored copy: with the target it
    // then fits in the handler's own room, so that making or copying a handler (a text switched
    // on and off registers one each time) allocates nothing.
    const auto* stored = Stored(method);
    if constexpr (std::is_base_of_v<eng::Trackable, C>) {
      const eng::Ref<C> ref(target);
      d.fn_ = [ref, stored](Args... args) {
        if (C* alive = ref.Get()) (alive->*(*stored))(args...);
      };
    } else {
      d.fn_ = [target, stored](Args... args) { (target->*(*stored))(args...); };
    }
    return d;
  }
  /// Wraps a callable; such a handler equals only its copies.
  static Delegate From(std::function<void(Args...)> fn) {
    Delegate d;
    if (!fn) return d;
    static int counter = 0;
    d.target_ = &counter;
    const auto id = ++counter;
    std::memcpy(d.method_.data(), &id, sizeof(id));
    d.fn_ = std::move(fn);
    return d;
  }

  /// True when it holds a handler.
  explicit operator bool() const { return static_cast<bool>(fn_); }
  /// Calls the handler (nothing for an empty one).
  void operator()(Args... args) const {
    if (fn_) fn_(args...);
  }
  /// Same operation on the same object.
  bool operator==(const Delegate& o) const { return target_ == o.target_ && method_ == o.method_; }

 private:
  // The one stored copy of `method` (made on its first use, kept for the program's life).
  template <class C>
  static const auto* Stored(void (C::*method)(Args...)) {
    using Method = void (C::*)(Args...);
    static std::mutex mutex;
    static std::vector<std::unique_ptr<Method>> stored;
    const std::lock_guard lock(mutex);
    for (const auto& m : stored) {
      if (*m == method) return static_cast<const Method*>(m.get());
    }
    stored.push_back(std::make_unique<Method>(method));
    return static_cast<const Method*>(stored.back().get());
  }

  const void* target_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::function<void(Args...)> fn_;
};

/// A parameterless handler.
using Action = Delegate<>;

}  // namespace Tallwick::Utility
