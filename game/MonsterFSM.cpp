#include "game/MonsterFSM.h"

MonsterFSM::MonsterFSM() {
  DefineStateRoutine(CHARCTERSTATE::CRASH, [this] { return CRASH(); });
  DefineStateRoutine(CHARCTERSTATE::FLYING, [this] { return FLYING(); });
  DefineStateRoutine(CHARCTERSTATE::LANDING, [this] { return LANDING(); });
  DefineStateRoutine(CHARCTERSTATE::WALK, [this] { return WALK(); });
}

// The giant's look in each state comes from its controller alone: all waiting routines.
eng::Routine MonsterFSM::IDLE() { return StateLoop(); }
eng::Routine MonsterFSM::CRASH() { return StateLoop(); }
eng::Routine MonsterFSM::FLYING() { return StateLoop(); }
eng::Routine MonsterFSM::LANDING() { return StateLoop(); }
eng::Routine MonsterFSM::WALK() { return StateLoop(); }
