#include "game/scene/AgePanel.h"

#include <string>

#include "engine/core/Wired.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameText.h"
#include "game/QuitPanel.h"
#include "game/GameUtil.h"
#include "game/scene/ScenePalette.h"
#include "game/scene/SceneUi.h"
#include "platform/reporting/ReportingService.h"
#include "sound/ButtonSoundHelper.h"

namespace {

using P = ScenePalette;
using Box = SceneUi::Box;

// Under the HUD (which ends about 275 reference pixels from the top) and above the test tools
// on the left (from 500 down), over the background of the wall top: the tap-to-start prompt
// and the character stay clear.
constexpr float kTop = 60 + 232;
constexpr Box kPanel{{0.5f, 1}, {0, -kTop}, {600, 190}, {0.5f, 1}};
constexpr Box kQuestion{{0.5f, 1}, {0, -14}, {570, 50}, {0.5f, 1}};
constexpr Box kNote{{0.5f, 1}, {0, -62}, {570, 34}, {0.5f, 1}};
constexpr Box kOfAge{{0, 0}, {18, 16}, {276, 64}, {0, 0}};
constexpr Box kUnderAge{{1, 0}, {-18, 16}, {276, 64}, {1, 0}};

}  // namespace

AgePanel* AgePanel::Build(eng::World& world, eng::Object* canvas) {
  // The holder stays active so that its step can show the panel; it lets every tap through.
  eng::Object* holder = SceneUi::Element(world, canvas, "AgeQuestion", SceneUi::kFill);
  auto* agePanel = holder->AddComponent<AgePanel>();
  eng::Object* panel = &SceneUi::Panel(world, holder, "panelAge", kPanel, P::kUiEditorPanel)->GetObject();
  agePanel->panelAge = panel;
  agePanel->txtQuestion = SceneUi::Text(world, panel, "txtQuestion", kQuestion, "", 36, P::kUiText);
  agePanel->txtNote = SceneUi::Text(world, panel, "Note", kNote, game_text::Get(game_text::kAgeNote), 24, P::kStar);
  eng::Button* ofAge = SceneUi::Button(world, panel, "BtnAgeOver", kOfAge, "", 30, P::kUiButtonGo, P::kUiTextDark,
                                       "BtnAgeOver");
  ofAge->onClick.AddListener([agePanel = eng::Ref<AgePanel>(agePanel)] {
    if (AgePanel* p = agePanel.Get()) p->BtnAgeOver();
  });
  ofAge->GetObject().AddComponent<ButtonSoundHelper>();
  eng::Button* underAge = SceneUi::Button(world, panel, "BtnAgeUnder", kUnderAge, "", 30, P::kUiEditorButton,
                                          P::kUiText, "BtnAgeUnder");
  underAge->onClick.AddListener([agePanel = eng::Ref<AgePanel>(agePanel)] {
    if (AgePanel* p = agePanel.Get()) p->BtnAgeUnder();
  });
  underAge->GetObject().AddComponent<ButtonSoundHelper>();
  agePanel->txtOfAge = SceneUi::Text(world, &ofAge->GetObject(), "txtOfAge", SceneUi::kFill, "", 30, P::kUiTextDark,
                                     eng::TextAnchor::MiddleCenter, false);
  agePanel->txtUnderAge = SceneUi::Text(world, &underAge->GetObject(), "txtUnderAge", SceneUi::kFill, "", 30,
                                        P::kUiText, eng::TextAnchor::MiddleCenter, false);
  panel->SetActive(false);
  return agePanel;
}

void AgePanel::BtnAgeOver() { ReportingService::Of(GetWorld()).AnswerAgeBand(true); }

void AgePanel::BtnAgeUnder() { ReportingService::Of(GetWorld()).AnswerAgeBand(false); }

void AgePanel::OnStep() {
  const ReportingService& reporting = ReportingService::Of(GetWorld());
  const DataMgr* data = DataMgr::Of(GetWorld());
  // Only while the game waits for the tap to start: never over the fall or the chop.
  // The tap to start hides the prompt and shows "DODGE AND FALL!" while the state is still
  // waiting: the question goes with the prompt, so that it never covers the fall's title.
  const GameManager* gm = GameManager::Of(GetWorld());
  const eng::Object* prompt = gm ? gm->panelTuto.Get() : nullptr;
  const bool bPrompt = !gm || (prompt && prompt->ActiveInHierarchy());
  const bool bWaiting = !data || data->iGameState == GAMESTATE::INTRO || data->iGameState == GAMESTATE::IDLE;
  // Under the quit panel's shade it would only clutter the question asked there.
  eng::Object* canvas = gm ? gm->canvasInGame.Get() : nullptr;
  const QuitPanel* quit = canvas ? canvas->GetComponentInChildren<QuitPanel>(true) : nullptr;
  const bool bShow = reporting.AwaitsAgeBand() && bWaiting && bPrompt && !(quit && quit->IsOpen());
  const std::string language = game_text::Get(game_text::kAgeOver);  // changes with the language
  if (bShow && (iShownAge != reporting.AgeGate() || shownLanguage != language)) {
    iShownAge = reporting.AgeGate();
    shownLanguage = language;
    const std::string age = std::to_string(iShownAge);
    eng::Wired(txtQuestion.Get(), "the age panel's txtQuestion").text = game_text::Format(game_text::kAgeQuestion, age);
    eng::Wired(txtOfAge.Get(), "the age panel's txtOfAge").text = game_text::Format(game_text::kAgeOver, age);
    eng::Wired(txtUnderAge.Get(), "the age panel's txtUnderAge").text = game_text::Format(game_text::kAgeUnder, age);
    eng::Wired(txtNote.Get(), "the age panel's txtNote").text = game_text::Get(game_text::kAgeNote);
  }
  eng::Object* panel = panelAge.Get();
  if (panel && panel->ActiveSelf() != bShow) game_util::SetActive(panelAge, bShow);
}
