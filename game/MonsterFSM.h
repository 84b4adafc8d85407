#pragma once
/// The giant's state routines: all waiting routines; its look comes from its controller.

#include "game/FSMBase.h"

class MonsterFSM : public FSMBase {
 public:
  MonsterFSM();

 protected:
  eng::Routine IDLE() override;
  eng::Routine CRASH();
  eng::Routine FLYING();
  eng::Routine LANDING();
  eng::Routine WALK();
};
