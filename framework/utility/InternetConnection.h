#pragma once
/// Watches the device's network reachability and calls back when it comes and goes.

#include <functional>

#include "engine/routine/Routine.h"
#include "framework/utility/Singleton.h"

namespace Tallwick::Utility {

using InternetConnectionDelegate = std::function<void()>;

/// Checks once a second whether the device reports a network (no server is contacted) and
/// calls `connected` or `disconntected` when that changes. A change is recorded only together
/// with its call: while the callback is not set, the change waits for the first check after it
/// is set.
class InternetConnection : public Singleton<InternetConnection> {
 public:
  InternetConnectionDelegate connected;     // called when the network becomes reachable
  InternetConnectionDelegate disconntected;  // called when the network becomes unreachable
  bool isConnected = false;                 // the last reachability reported

  /// Reports the state at start, then checks every second for the component's whole life.
  void OnFirstFrame() override;

 private:
  bool Reachable();
  eng::Routine CheckInternet();
};

}  // namespace Tallwick::Utility
