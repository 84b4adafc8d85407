#pragma once
/// The giant: keeps its model in place and turns its fall onto the floor into the stage's success.

#include "engine/scene/Component.h"

class Monster : public eng::Component {
 public:
  eng::Ref<eng::Object> objMonster;  // the giant's model, a child of its object

  /// Puts the model back at local (0, 0, 0) with no local rotation.
  void ResetPos();

  void OnStep() override;
  void OnContactEnter(const eng::Contact& contact) override;

 private:
  eng::Routine ShowOnResult();
};
