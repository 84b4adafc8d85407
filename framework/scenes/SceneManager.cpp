#include "framework/scenes/SceneManager.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace Tallwick {

void SceneManager::LoadScene(const std::string& sceneName) { StartRoutine(LoadSceneAsync(sceneName)); }

eng::Routine SceneManager::LoadSceneAsync(std::string sceneName) {
  eng::World& world = GetWorld();
  const std::shared_ptr<eng::SceneLoad> loading = world.LoadSceneAsync(kLoadingScene, eng::LoadSceneMode::Single);
  if (!loading) co_return;
  while (!loading->IsDone()) co_await eng::NextFrame();
  const int loadingScene = world.ActiveSceneId();

  float timer = 0;
  const std::shared_ptr<eng::SceneLoad> target = world.LoadSceneAsync(sceneName, eng::LoadSceneMode::Additive);
  if (!target) co_return;
  target->allowSceneActivation = false;
  // The target takes the loading scene's place: it becomes the active scene when made, and the
  // loading scene goes at the end of the same frame, so that it is never drawn over the target
  // nor left catching the pointer.
  target->bMakeActive = true;
  if (!progressBar) eng::Log::Warning("SceneManager: no progress bar set while loading " + sceneName);
  float unseenFill = 0;  // the fill when no bar is set
  const auto fill = [&]() { return progressBar ? progressBar->FillAmount() : unseenFill; };
  const auto setFill = [&](float value) {
    if (eng::Image* bar = progressBar.Get()) bar->SetFillAmount(value);
    unseenFill = value;
  };
  while (!target->IsDone()) {
    timer += world.DeltaTime();
    const float progress = target->Progress();
    if (progress >= 0.9f) {
      setFill(eng::Lerp(fill(), 1.0f, timer));
      if (fill() == 1.0f) {
        target->allowSceneActivation = true;
        world.UnloadScene(loadingScene);
      }
    } else {
      setFill(eng::Lerp(fill(), progress, timer));
      if (fill() >= target->Progress()) timer = 0;
    }
    co_await eng::NextFrame();
  }
  co_await eng::Seconds(1.0f);
}

}  // namespace Tallwick
