/*
 * Polls reachability in an endless routine and compares it with isConnected, the state last
 * reported.
 */
#include "framework/utility/InternetConnection.h"

#include "engine/device/Device.h"

namespace Tallwick::Utility {

bool InternetConnection::Reachable() {
  return eng::Device::Of(GetWorld()).Reachability() != eng::NetworkReachability::NotReachable;
}

void InternetConnection::OnFirstFrame() {
  if (Reachable()) {
    isConnected = true;
    if (connected) connected();
  } else {
    isConnected = false;
    if (disconntected) disconntected();
  }
  // Started once isConnected is set, so the first check does not report the same state again.
  StartRoutine(CheckInternet());
}

eng::Routine InternetConnection::CheckInternet() {
  while (true) {
    const bool reachable = Reachable();
    if (reachable && !isConnected && connected) {
      connected();
      // Set after the call, so the callback still reads the old value here, whereas in
      // OnFirstFrame it reads the new one.
      isConnected = true;
    } else if (!reachable && isConnected && disconntected) {
      disconntected();
      isConnected = false;
    }
    co_await eng::Seconds(1.0f);
  }
}

}  // namespace Tallwick::Utility
