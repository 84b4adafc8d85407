#include "framework/console/EasterEgg.h"

#include "engine/gui/GuiSystem.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/console/DebugLogSystem.h"
#include "framework/console/ImGuiConsoleGui.h"

namespace Tallwick::EasterEgg {

void EasterEgg::OnCreate() {
  // Outside a canvas there is no touch lock, and without easterButton no button to show: both
  // are checked wherever they are used.
  if (eng::Canvas* canvas = GetObject().GetComponentInParent<eng::Canvas>()) {
    eng::Object* lock = GetWorld().CreateObject("TouchLock", &canvas->GetObject());
    lock->SetLayer(canvas->GetObject().Layer());
    lock->SetLocalPosition({0, 0, 0});
    lock->SetLocalScale({1, 1, 1});
    auto* rect = lock->AddComponent<eng::RectTransform>();
    rect->anchoredPosition = {0, 0};
    rect->SetAnchors({0, 0}, {1, 1});
    rect->sizeDelta = {0, 0};
    auto* image = lock->AddComponent<eng::Image>();
    image->color = eng::Color(0, 0, 0, 0);
    image->SetEnabled(false);
    _touchLockImage = image;
  }
  if (eng::Object* button = easterButton.Get()) {
    if (auto* clickable = button->GetComponent<eng::Button>(); clickable && clickable->onClick.ListenerCount() == 0) {
      const eng::Ref<EasterEgg> self(this);
      clickable->onClick.AddListener([self] {
        if (EasterEgg* egg = self.Get()) egg->ShowEasterEggButton();
      });
    }
    if (auto* image = button->GetComponent<eng::Image>(); image && onAwakeHideButton) image->color = eng::Color(0, 0, 0, 0);
  }
  _errorStyle = customSkin.label;
  _errorStyle.color = errorMsgColor;
  _warningStyle = customSkin.label;
  _warningStyle.color = warningMsgColor;
  SetGUIArea();
  if (DebugLogSystem* logs = DebugLogSystem::Instance()) {
    logs->customSkin = customSkin;
    logs->SetGUIArea();
  }
}

void EasterEgg::OnEnable() {
  panelId_ = AddConsolePanel(GetWorld(), *this, "##EasterEgg", [](const EasterEgg& egg) { return egg.IsOpen(); });
  // The field is on screen only while the console is open; closed, its name is unknown.
  const eng::Ref<EasterEgg> self(this);
  auto shown = [self] {
    const EasterEgg* egg = self.Get();
    return egg && egg->IsOpen();
  };
  auto set = [self](std::string_view value) {
    if (EasterEgg* egg = self.Get()) {
      egg->_stringToEdit = value;
      egg->textPending_ = false;
    }
  };
  textTargetId_ = eng::EventSystem::Of(GetWorld()).AddTextTarget(std::string(kTextFieldName), shown, set);
}

void EasterEgg::OnDisable() {
  if (eng::GuiSystem* gui = GetWorld().GetSystem<eng::GuiSystem>()) gui->RemovePanel(panelId_);
  if (eng::EventSystem* events = GetWorld().GetSystem<eng::EventSystem>()) events->RemoveTextTarget(textTargetId_);
  panelId_ = -1;
  textTargetId_ = -1;
}

void EasterEgg::SetGUIArea() {
  if (layout_.UpdateForMainCamera(GetWorld())) _scrollViewHeight = layout_._guiArea.height - 480 - bannerHeight;
}

void EasterEgg::ShowEasterEggButton() {
  if (_isEasterEggPopup) return;
  if (eng::Object* button = easterButton.Get()) button->SetActive(false);
  if (eng::Image* lock = _touchLockImage.Get()) lock->SetEnabled(true);
  SetGUIArea();
  _isEasterEggPopup = true;
  if (DebugLogSystem* logs = DebugLogSystem::Instance()) logs->showDebugLog = false;
}

void EasterEgg::HideEasterEggButton() {
  if (!_isEasterEggPopup) return;
  if (eng::Object* button = easterButton.Get()) button->SetActive(true);
  if (eng::Image* lock = _touchLockImage.Get()) lock->SetEnabled(false);
  _isEasterEggPopup = false;
}

void EasterEgg::ShowDebugLog() {
  if (DebugLogSystem* logs = DebugLogSystem::Instance()) logs->showDebugLog = true;
  HideEasterEggButton();
}

void EasterEgg::OnGUI(ConsoleGui& gui) {
  if (!_isEasterEggPopup) return;
  gui_ = &gui;
  gui.BeginArea(layout_._guiArea, layout_._guiMatrix, customSkin);
  gui.BeginHorizontal(true);
  gui.Space(10);
  gui.BeginVertical();

  gui.BeginHorizontal(true);
  gui.Space(10);
  gui.Label("Input", customSkin.label, 200);
  const std::string before = _stringToEdit;
  gui.TextField(_stringToEdit, 330);
  if (_stringToEdit != before) WriteTypedText(false);
  if (gui.Button("CLOSE")) HideEasterEggButton();
  gui.EndHorizontal();

  gui.BeginScrollView(_msgScrollPosition, 720, 375);
  for (auto message = _msgList.rbegin(); message != _msgList.rend(); ++message) {
    const GuiLabelStyle& style = message->first == MsgType::Error     ? _errorStyle
                                 : message->first == MsgType::Warning ? _warningStyle
                                                                      : customSkin.label;
    gui.Label(message->second, style);
  }
  gui.EndScrollView();

  gui.BeginScrollView(_btnScrollPosition, 720, _scrollViewHeight);
  SetEasterEggButtons();
  gui.EndScrollView();
  gui.Space(10);

  gui.EndVertical();
  gui.Space(10);
  gui.EndHorizontal();
  gui.EndArea();
  gui_ = nullptr;
}

void EasterEgg::AddButton(const std::string& title, const std::function<void()>& onClick) {
  ConsoleButton(gui_, title, onClick);
}

void EasterEgg::AddTextFieldButton(const std::string& title, const std::function<void(const std::string&)>& onClick) {
  if (!gui_ || !gui_->Button(title)) return;
  if (textPending_) WriteTypedText(true);
  if (onClick) onClick(_stringToEdit);
  _stringToEdit.clear();
}

// Typing changes the field while it is drawn, outside the input queue; the whole text joins
// this frame's input events, where a recorder finds it, and a replay sets it in the same frame
// before the buttons are drawn, so a text-field button reads what it read live. A text that an
// input script cannot hold exactly (spaces at its ends, a '#' word, as in a word being typed)
// waits for the next change, or for a text-field button's click (then the recorder writes it as
// the script reads it, with a warning): a tester typing a sentence gets no warning per space.
void EasterEgg::WriteTypedText(bool beforeClick) {
  if (!beforeClick && eng::InputScript::TextAsRead(_stringToEdit) != _stringToEdit) {
    textPending_ = true;
    return;
  }
  textPending_ = false;
  GetWorld().GetInput().AddFrameEvent(eng::InputEvent::Text(kTextFieldName, _stringToEdit));
}

void EasterEgg::AddMessage(const std::string& text, MsgType type) {
  _msgList.emplace_back(type, text);
  while (_msgList.size() > MAX_MSG_COUNT) _msgList.pop_front();
}

}  // namespace Tallwick::EasterEgg
