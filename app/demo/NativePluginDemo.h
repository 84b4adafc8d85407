#pragma once
/// A demonstration of the native bridge: shows the consent check's result in a native alert.

#include "engine/scene/Component.h"

/// No fields; `GetNeedCOPPA` is meant for a button.
class NativePluginDemo : public eng::Component {
 public:
  /// Reads the SIM country, runs the consent check and shows the result under the title "COPPA".
  void GetNeedCOPPA();
};
