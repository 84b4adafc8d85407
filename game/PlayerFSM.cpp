#include "game/PlayerFSM.h"

#include "engine/core/Wired.h"

#include "game/DataMgr.h"
#include "game/Player.h"

PlayerFSM::PlayerFSM() {
  DefineStateRoutine(CHARCTERSTATE::FLYING, [this] { return FLYING(); });
  DefineStateRoutine(CHARCTERSTATE::CRASH, [this] { return CRASH(); });
  DefineStateRoutine(CHARCTERSTATE::LANDING, [this] { return LANDING(); });
  DefineStateRoutine(CHARCTERSTATE::STARTJUMP, [this] { return STARTJUMP(); });
  DefineStateRoutine(CHARCTERSTATE::CUT, [this] { return CUT(); });
  DefineStateRoutine(CHARCTERSTATE::AXE, [this] { return AXE(); });
  DefineStateRoutine(CHARCTERSTATE::WINPOSE, [this] { return WINPOSE(); });
  DefineStateRoutine(CHARCTERSTATE::FAIL, [this] { return FAIL(); });
}

eng::Object* PlayerFSM::Model() const {
  return eng::Wired(GetComponent<Player>(), "the PlayerFSM's Player").objCharacter.Get();
}

eng::Routine PlayerFSM::IDLE() { return StateLoop(); }
eng::Routine PlayerFSM::FLYING() { return StateLoop(); }
eng::Routine PlayerFSM::LANDING() { return StateLoop(); }
eng::Routine PlayerFSM::CUT() { return StateLoop(); }
eng::Routine PlayerFSM::WINPOSE() { return StateLoop(); }
eng::Routine PlayerFSM::FAIL() { return StateLoop(); }

eng::Routine PlayerFSM::CRASH() {
  return StateLoop([this] {
    eng::Animator* a = _a.Get();
    // Whatever the current state's name: the crash clip has played once it passes 1.
    if (!a || a->NormalizedTime() <= 1) return false;
    if (eng::Object* model = Model()) model->SetLocalEulerAngles({0, 180, 0});
    SetState(CHARCTERSTATE::FLYING);
    return true;
  });
}

eng::Routine PlayerFSM::STARTJUMP() {
  return StateLoop([this] {
    eng::Animator* a = _a.Get();
    if (!a || !a->IsName("STARTJUMP") || a->NormalizedTime() < 1) return false;
    SetState(CHARCTERSTATE::CUT);
    if (eng::Object* model = Model()) model->SetLocalEulerAngles({90, 180, 0});
    // The descent starts whatever state the game was in (a retry after a failure too).
    if (DataMgr* data = DataMgr::Of(GetWorld())) data->iGameState = GAMESTATE::PLAY;
    return true;
  });
}

eng::Routine PlayerFSM::AXE() {
  return StateLoop([this] {
    eng::Animator* a = _a.Get();
    if (!a || !a->IsName("AXE") || a->NormalizedTime() < 1) return false;
    a->speed = 1;
    DataMgr* data = DataMgr::Of(GetWorld());
    if (data && data->iGameState == GAMESTATE::RESULT) SetState(CHARCTERSTATE::WINPOSE);
    // Ends either way; while the stage is not won the main loop starts it again at once.
    return true;
  });
}
