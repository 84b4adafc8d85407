#pragma once
/// A hidden debug console for testers, opened by an invisible button of a canvas.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "framework/console/ConsoleGui.h"

namespace Tallwick::EasterEgg {

/// The console: a text input row, a scrolling list of coloured messages (newest on top) and a
/// scrolling area of test buttons that a subclass draws in SetEasterEggButtons. Placed under a
/// canvas with the hidden button; while open, a transparent image over the whole canvas keeps
/// touches from its other controls. Drawn on a page 750 units wide scaled to the main camera's
/// viewport, in the GUI system's panels (headless too, with nothing drawn).
///
/// Its text field is the input field kTextFieldName of input scripts: while the console is
/// open, a script's `text` entry for that name sets it, and text typed into it joins the input
/// events of the frame it was typed in, so that a recording of the session replays it.
class EasterEgg : public eng::Component {
 public:
  enum class MsgType { Normal = 0, Warning = 1, Error = 2 };
  static constexpr std::size_t MAX_MSG_COUNT = 50;
  /// The name by which input scripts and recordings reach the console's text field.
  static constexpr std::string_view kTextFieldName = "inputConsoleText";

  GuiSkin customSkin;                                       // styles for all console drawing
  eng::Color warningMsgColor{1, 0.92156863f, 0.015686275f, 1};
  eng::Color errorMsgColor{1, 0, 0, 1};
  eng::Ref<eng::Object> easterButton;                       // the hidden button that opens the console
  bool onAwakeHideButton = true;                            // its image made transparent at creation
  float bannerHeight = 0;                                   // page units kept free for a banner

  /// Makes the touch lock, hooks up the hidden button, the message styles and the layout.
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Opens the console; nothing when it is open.
  virtual void ShowEasterEggButton();
  /// Closes the console; nothing when it is closed.
  virtual void HideEasterEggButton();
  /// Shows the log overlay and closes the console.
  void ShowDebugLog();

  /// One pass of the console's drawing (nothing while it is closed).
  virtual void OnGUI(ConsoleGui& gui);

  bool IsOpen() const { return _isEasterEggPopup; }
  const std::deque<std::pair<MsgType, std::string>>& Messages() const { return _msgList; }
  const GuiLayout& Layout() const { return layout_; }
  float ScrollViewHeight() const { return _scrollViewHeight; }
  eng::Image* TouchLock() const { return _touchLockImage.Get(); }
  std::string& InputText() { return _stringToEdit; }

 protected:
  /// Draws the test buttons inside the button area; none here.
  virtual void SetEasterEggButtons() {}
  /// A button labelled `title` that calls `onClick` when pressed.
  void AddButton(const std::string& title, const std::function<void()>& onClick);
  /// A button that hands the input text to `onClick` when pressed and empties the input either way.
  void AddTextFieldButton(const std::string& title, const std::function<void(const std::string&)>& onClick);
  /// Appends a message, keeping the newest MAX_MSG_COUNT.
  void AddMessage(const std::string& text, MsgType type = MsgType::Normal);
  void AddWarningMessage(const std::string& text) { AddMessage(text, MsgType::Warning); }
  void AddErrorMessage(const std::string& text) { AddMessage(text, MsgType::Error); }

 private:
  void SetGUIArea();
  // Adds the field's text to this frame's input events (see the .cpp).
  void WriteTypedText(bool beforeClick);

  eng::Ref<eng::Image> _touchLockImage;
  GuiLabelStyle _errorStyle, _warningStyle;
  bool _isEasterEggPopup = false;
  eng::Vec2 _msgScrollPosition{}, _btnScrollPosition{};
  std::string _stringToEdit;
  std::deque<std::pair<MsgType, std::string>> _msgList;
  GuiLayout layout_;
  float _scrollViewHeight = 0;
  ConsoleGui* gui_ = nullptr;  // the pass being drawn
  int panelId_ = -1;
  int textTargetId_ = -1;
  bool textPending_ = false;  // typed text not yet in the input events, waiting for a word's end
};

}  // namespace Tallwick::EasterEgg
