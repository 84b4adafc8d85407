#pragma once
/// Scene changes by way of the loading scene, with a progress bar.

#include <string>

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "framework/utility/Singleton.h"

namespace Tallwick {

/// Changes scenes through the loading scene "loading": shows it in place of every loaded scene,
/// loads the target beside it in the background and fills the progress bar until the target may
/// be made. Kept across scene loads, so its routines run on through the change they cause.
class SceneManager : public Utility::Singleton<SceneManager> {
 public:
  /// The name of the loading scene, which the application registers.
  static constexpr const char* kLoadingScene = "loading";

  /// The bar that shows the load's progress (its fill amount, 0 to 1); the loading scene sets it.
  eng::Ref<eng::Image> progressBar;

  /// Stores the progress bar.
  void SetLoadingProgressBar(eng::Image* bar) { progressBar = bar; }
  /// Starts LoadSceneAsync(sceneName) on this manager.
  void LoadScene(const std::string& sceneName);
  /// Loads the loading scene, then `sceneName` beside it with activation held back, filling
  /// the bar towards the load's progress and then towards 1 over the time since it last
  /// caught up; the target is made, as the active scene, at the end of the frame the bar is
  /// full, and the loading scene is unloaded then. The routine ends a second after. Without a
  /// bar, the fill is followed all the same, unseen.
  eng::Routine LoadSceneAsync(std::string sceneName);
};

}  // namespace Tallwick
