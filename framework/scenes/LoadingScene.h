#pragma once
/// The loading scene that scene changes pass through.

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Tallwick {

/// Hands its object's image to the scene manager as the progress bar, when made.
class LoadingProgressBar : public eng::Component {
 public:
  void OnCreate() override;
};

/// Registers the loading scene (SceneManager::kLoadingScene): a dark screen with "Loading" and
/// a progress bar along the bottom.
void RegisterLoadingScene(eng::World& world);

}  // namespace Tallwick
