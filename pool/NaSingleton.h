#pragma once
/// The pool library's own singleton base: `Instance` finds the one T in the loaded scenes or
/// makes it on a new object named "<T> (Singleton)" (the look-up it shares with the framework's
/// `Singleton`); a second T destroys itself at creation.

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "framework/utility/PerRunState.h"
#include "framework/utility/SingletonLookup.h"
#include "framework/utility/TypeName.h"

namespace Tallwick::PoolManager {

/// A component reachable as `T::Instance()`; T derives from NaSingleton<T>. Main thread only,
/// so there is no lock. The static state is per T and per run: a new world (a new run of the
/// application, or a test) starts with a fresh one.
template <class T>
class NaSingleton : public eng::Component {
 public:
  /// The one T, found or made. A living instance is returned even while quitting; once it is
  /// gone after the quit, none (and nothing is made).
  static T* Instance();
  /// Whether an instance is held; unlike the framework's singleton it ignores the quit flag.
  static bool CheckInstance();

  void OnCreate() override;
  void OnQuit() override;

 protected:
  /// Whether the object is detached to the root and kept across scene loads; false here.
  virtual bool _dontDestoryOnLoad() const { return false; }

 private:
  struct State {
    bool _isApplicationQuit = false;
    eng::Ref<T> _instance;
  };
  /// The state of the current run (reset when the world changes).
  static State& CurrentState() { return _state.Get(); }
  static inline Utility::PerRunState<State> _state;
};

template <class T>
T* NaSingleton<T>::Instance() {
  State& state = CurrentState();
  if (T* held = state._instance.Get()) return held;
  if (state._isApplicationQuit) return nullptr;
  // A new T's creation hook stores the component itself; the look-up keeps it as well.
  return Utility::FindOrMakeSingleton(state._instance, Utility::BareTypeName);
}

template <class T>
bool NaSingleton<T>::CheckInstance() {
  return static_cast<bool>(CurrentState()._instance);
}

template <class T>
void NaSingleton<T>::OnCreate() {
  State& state = CurrentState();
  T* self = static_cast<T*>(this);
  if (T* held = state._instance.Get(); held && held != self) {
    eng::Log::Error("Already " + Utility::BareTypeName(typeid(T)) + " Singleton. Destroy " + GetObject().Name() + ".");
    GetWorld().Destroy(&GetObject());
    return;
  }
  state._instance = self;
  if (_dontDestoryOnLoad()) {
    GetObject().SetParent(nullptr);
    GetWorld().KeepAlive(&GetObject());
  }
}

template <class T>
void NaSingleton<T>::OnQuit() {
  CurrentState()._isApplicationQuit = true;
}

}  // namespace Tallwick::PoolManager
