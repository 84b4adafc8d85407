#pragma once
/// The player's state routines: most wait for the next state; the start jump, the crash and the
/// axe swing watch their clips and move on when they have played.

#include "game/FSMBase.h"

class PlayerFSM : public FSMBase {
 public:
  PlayerFSM();

 protected:
  eng::Routine IDLE() override;
  eng::Routine FLYING();
  eng::Routine CRASH();
  eng::Routine LANDING();
  eng::Routine STARTJUMP();
  eng::Routine CUT();
  eng::Routine AXE();
  eng::Routine WINPOSE();
// The routine is named after its state; a test framework's FAIL macro must not rename it.
#pragma push_macro("FAIL")
#undef FAIL
  eng::Routine FAIL();
#pragma pop_macro("FAIL")

 private:
  eng::Object* Model() const;
};
