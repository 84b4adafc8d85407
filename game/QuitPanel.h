#pragma once
/// What the back key (Escape) does in the game, through the back-key stack of the app lifetime
/// helpers: in the play view it opens a small "quit?" panel, whose own handler then sits on top
/// of the stack, so that a second press (or the panel's button) quits; in the editor view it
/// returns to the play view.

#include "engine/scene/Component.h"

class QuitPanel : public eng::Component {
 public:
  eng::Ref<eng::Object> panelQuit;  // the question with its two buttons; hidden until asked

  /// The back key with no panel open: back to the play view from the editor, else the question.
  void BackKey();
  /// The back key while the question shows: quit.
  void PanelBackKey();
  /// The panel's quit button.
  void BtnQuit();
  /// The panel's play-on button: the question goes away.
  void BtnKeepPlaying();
  /// True while the question shows.
  bool IsOpen() const;

  /// Registers BackKey at the bottom of this panel's part of the stack.
  void OnFirstFrame() override;
  /// Takes both handlers off the stack.
  void OnDestroy() override;

 private:
  void Close();
};
