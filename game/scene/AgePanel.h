#pragma once
/// The age question of the privacy check: a small panel of the in-game canvas that asks the
/// player, where a minimum age applies, whether they reach it. Until they answer, reporting
/// stays off; the game plays on either way.

#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace eng {
class Label;
class Object;
class World;
}  // namespace eng

/// Sits on an always-active holder and shows its panel while the reporting gate awaits the
/// player's age band and the game waits for the tap to start, in the device's language; it
/// hides with the tap-to-start prompt, so it never covers the fall or its title, and for good
/// once answered.
class AgePanel : public eng::Component {
 public:
  /// The panel with its texts and buttons, shown by `OnStep`.
  eng::Ref<eng::Object> panelAge;
  /// The question and the two answers, which name the minimum age.
  eng::Ref<eng::Label> txtQuestion;
  eng::Ref<eng::Label> txtOfAge;
  eng::Ref<eng::Label> txtUnderAge;
  /// The note under the question.
  eng::Ref<eng::Label> txtNote;

  /// Builds the holder with the panel under the top of `canvas` (hidden until the gate asks).
  static AgePanel* Build(eng::World& world, eng::Object* canvas);

  /// The answer "that age or older".
  void BtnAgeOver();
  /// The answer "under that age".
  void BtnAgeUnder();

  /// Shows the panel exactly while the gate awaits the answer and the tap-to-start prompt shows.
  void OnStep() override;

 private:
  int iShownAge = -1;          // the minimum age the texts name; -1 before they are first set
  std::string shownLanguage;   // a text of the language they are in
};
