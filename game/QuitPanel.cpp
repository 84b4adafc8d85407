#include "game/QuitPanel.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "framework/utility/InputManager.h"
#include "game/GameUtil.h"
#include "game/Maptools.h"

namespace {

using Tallwick::Utility::Action;
using Tallwick::Utility::InputManager;

}  // namespace

void QuitPanel::OnFirstFrame() {
  if (InputManager* input = InputManager::Instance()) input->RegistKeyBackClickedEvent(Action::Of(this, &QuitPanel::BackKey));
}

void QuitPanel::OnDestroy() {
  if (!InputManager::CheckInstance()) return;  // the application is closing
  if (InputManager* input = InputManager::Instance()) {
    // The question may still be showing here, and its handler is bound to this object.
    input->UnRegistKeyBackClickedEvent(Action::Of(this, &QuitPanel::PanelBackKey));
    input->UnRegistKeyBackClickedEvent(Action::Of(this, &QuitPanel::BackKey));
  }
}

// A panel that is not set counts as closed.
bool QuitPanel::IsOpen() const {
  const eng::Object* panel = panelQuit.Get();
  return panel && panel->ActiveSelf();
}

void QuitPanel::BackKey() {
  Maptools* tools = Maptools::Of(GetWorld());
  // Escape while a field is typed in ends the typing (the field's own key), nothing more.
  // The editor, when there is one, sees to that, and in its view goes back to the play view.
  if (tools && tools->EditorTakesBackKey()) return;
  if (IsOpen()) return;
  game_util::SetActive(panelQuit, true);
  if (InputManager* input = InputManager::Instance()) {
    input->RegistKeyBackClickedEvent(Action::Of(this, &QuitPanel::PanelBackKey));
  }
}

void QuitPanel::PanelBackKey() { BtnQuit(); }

void QuitPanel::BtnQuit() {
  eng::Log::Info("quit from the back key's panel");
  Close();
  GetWorld().Quit();
}

void QuitPanel::BtnKeepPlaying() { Close(); }

// Hides the question even when no input manager is left; only the unregistering depends on one.
void QuitPanel::Close() {
  game_util::SetActive(panelQuit, false);
  if (InputManager::CheckInstance()) {
    if (InputManager* input = InputManager::Instance()) {
      input->UnRegistKeyBackClickedEvent(Action::Of(this, &QuitPanel::PanelBackKey));
    }
  }
}
