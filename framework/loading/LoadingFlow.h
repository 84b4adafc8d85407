#pragma once
/// Runs loading steps one after another between a shown and a hidden loading indicator.

#include <deque>
#include <functional>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "framework/loading/LoadingNode.h"
#include "framework/utility/Singleton.h"

namespace Tallwick::Loading {

using loadingIconDelegate = std::function<void()>;

/// A queue of loading steps run strictly one at a time, in push order. While a run is under
/// way the set of steps is fixed: pushes and further starts are ignored. Each step's component
/// is destroyed in the frame it is found finished; a step that never finishes keeps the run
/// going, checked every 0.1 seconds.
class LoadingFlow : public Utility::Singleton<LoadingFlow> {
 public:
  loadingIconDelegate ShowLoadingDelegate;  // called when a run starts
  loadingIconDelegate HideLoadingDelegate;  // called when a run ends, after `loading` is cleared

  /// Adds a new step of class T to this object and queues it; nothing while a run is under way.
  template <class T>
  void PushLoadingNode() {
    static_assert(std::is_base_of_v<LoadingNode, T>, "a loading step derives from LoadingNode");
    if (loading) return;
    loadingNodes.emplace_back(GetObject().AddComponent<T>());
  }
  /// Starts a run of the queued steps; nothing while one is under way.
  void StartLoading();
  /// Whether a run is under way.
  bool IsLoading() const { return loading; }
  /// Steps waiting to run.
  std::size_t PendingCount() const { return loadingNodes.size(); }

 private:
  eng::Routine DoLoading();

  std::deque<eng::Ref<LoadingNode>> loadingNodes;
  bool loading = false;
};

}  // namespace Tallwick::Loading
