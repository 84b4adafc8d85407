#pragma once
/// The base of the managers that exist once per run: `Instance` finds the one T in the loaded
/// scenes or makes it on a new object (the look-up it shares with the pool library's
/// `NaSingleton`), and the manager lives across scene loads.

#include <mutex>
#include <string>

#include "engine/scene/World.h"
#include "framework/utility/PerRunState.h"
#include "framework/utility/SingletonLookup.h"
#include "framework/utility/TypeName.h"

namespace Tallwick::Utility {

/// A component reachable from anywhere as `T::Instance()`. T derives from Singleton<T>.
/// The static state is per T and per run: a new world (a new run of the application, or a test)
/// starts with a fresh one.
template <class T>
class Singleton : public eng::Component {
 public:
  /// The one T, found or made; none while the application is quitting.
  static T* Instance();
  /// False while quitting; otherwise true exactly when an instance is held. Never looks one up.
  static bool CheckInstance();

  void OnCreate() override;
  void OnQuit() override;

 protected:
  /// Whether the manager's object is kept across scene loads; true for every manager.
  virtual bool IsDontDestroyOnLoad() const { return true; }

 private:
  struct State {
    bool _appIsClosing = false;
    eng::Ref<T> _instance;
  };
  /// The state of the current run (reset when the world changes).
  static State& CurrentState() { return _state.Get(); }
  static inline PerRunState<State> _state;
  static inline std::recursive_mutex _instanceLock;
};

template <class T>
T* Singleton<T>::Instance() {
  std::lock_guard lock(_instanceLock);
  State& state = CurrentState();
  if (state._appIsClosing) return nullptr;
  return FindOrMakeSingleton(state._instance, DottedTypeName);
}

template <class T>
bool Singleton<T>::CheckInstance() {
  std::lock_guard lock(_instanceLock);
  State& state = CurrentState();
  return !state._appIsClosing && static_cast<bool>(state._instance);
}

template <class T>
void Singleton<T>::OnCreate() {
  if (IsDontDestroyOnLoad()) GetWorld().KeepAlive(&GetObject());
}

template <class T>
void Singleton<T>::OnQuit() {
  std::lock_guard lock(_instanceLock);
  CurrentState()._appIsClosing = true;
}

}  // namespace Tallwick::Utility
