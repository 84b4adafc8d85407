/*
 * Drains the queue in a routine that starts each step, polls it and destroys it before taking the
 * next.
 */
#include "framework/loading/LoadingFlow.h"

#include "engine/scene/World.h"

namespace Tallwick::Loading {

void LoadingFlow::StartLoading() {
  if (loading) return;
  StartRoutine(DoLoading());
}

eng::Routine LoadingFlow::DoLoading() {
  loading = true;
  if (ShowLoadingDelegate) ShowLoadingDelegate();
  while (!loadingNodes.empty()) {
    const eng::Ref<LoadingNode> node = loadingNodes.front();
    loadingNodes.pop_front();
    LoadingNode* step = node.Get();
    if (!step) continue;  // destroyed from outside before its turn
    // The step may vanish while it works, so its handle is tested again at every poll and before
    // destruction.
    step->DoLoading();
    while (node && !node->IsFinished()) co_await eng::Seconds(0.1f);
    if (LoadingNode* done = node.Get()) GetWorld().Destroy(done);
  }
  loading = false;
  if (HideLoadingDelegate) HideLoadingDelegate();
}

}  // namespace Tallwick::Loading
