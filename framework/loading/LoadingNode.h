#pragma once
/// One step of a loading run.

#include "engine/scene/Component.h"

namespace Tallwick::Loading {

/// A loading step: DoLoading begins its work, and the step calls Done when the work is
/// complete (in the same call or in a later frame). LoadingFlow adds steps to its own object.
class LoadingNode : public eng::Component {
 public:
  /// Begins the step's work.
  virtual void DoLoading() = 0;
  /// Whether the step has called Done.
  bool IsFinished() const { return doFinished; }

 protected:
  /// Marks the step finished.
  void Done() { doFinished = true; }

 private:
  bool doFinished = false;
};

}  // namespace Tallwick::Loading
