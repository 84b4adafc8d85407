#include "tests/stagescene/StageScene.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Label.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"
#include "tests/common/TempDir.h"

namespace wftest {
namespace {

eng::Template ObstacleTemplate(int type, const StageSceneOptions& options) {
  eng::Template t;
  t.name = "obstacle" + std::to_string(type);
  // The lambda outlives this call, so it holds its own copies of the type and the options.
  t.build = [type, options](eng::Object& root) {
    eng::World& w = root.GetWorld();
    root.SetTag("OBSTACLE");
    // Types 0 and 1 get a solid collider, types 2 to 4 a trigger.
    root.AddComponent<eng::BoxCollider>(options.obstacleCollider)->SetTrigger(type >= 2);
    auto* o = root.AddComponent<Obstacle>();
    o->iType = type;
    if (options.deletableObstacles) o->bNoDel = false;
    if (type == 0) {
      o->guideBox = w.CreateObject("guide", &root);
      root.AddComponent<RepeatMove>();
    } else if (type == 1) {
      for (int i = 0; i < 2; ++i) o->branches.emplace_back(w.CreateObject("branch" + std::to_string(i), &root));
    }
  };
  return t;
}

eng::Object* CharacterModel(eng::World& w, eng::Object* parent, const std::string& name, bool loopEveryClip) {
  eng::Object* model = w.CreateObject(name, parent);
  auto* anim = model->AddComponent<eng::Animator>();
  // A name's position is the value of the "state" parameter that switches to it: 3 plays CRASH, 5
  // AXE, 6 STARTJUMP. Reordering the list changes both that mapping and the choice of clips that
  // play once.
  const char* states[] = {"IDLE", "WALK", "FLYING", "CRASH", "LANDING", "AXE", "STARTJUMP", "CUT", "FAIL", "WINPOSE"};
  for (int i = 0; i < 10; ++i) {
    const bool loops = loopEveryClip || (i != 3 && i != 5 && i != 6);
    anim->AddState({states[i], 0.5f, loops, {}});
    anim->AddTransition("state", i, states[i]);
  }
  return model;
}

}  // namespace

void UseStageFiles(const std::filesystem::path& dir, const std::string& itemData, const std::string& levelInfo) {
  CopyShippedData(dir);
  ASSERT_NO_FATAL_FAILURE(WriteStageFiles(dir, itemData, levelInfo));
}

void WriteStageFiles(const std::filesystem::path& dir, const std::string& itemData, const std::string& levelInfo) {
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "Resources/ItemData.json", itemData, nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir / "Resources/levelinfo.json", levelInfo, nullptr));
}

StageScene BuildStageScene(eng::World& w, const StageSceneOptions& options) {
  StageScene scene;
  w.CreateObject("DataMgr")->AddComponent<DataMgr>();
  scene.wall = w.CreateObject("Wall");
  scene.wall->SetLocalScale({40, options.wallHeight, 800});
  eng::Object* house = w.CreateObject("House");
  scene.playCamera = w.CreateObject("PlayCamera");
  scene.editCamera = w.CreateObject("MaptoolCamera");

  scene.player = w.CreateObject("Player");
  scene.player->AddComponent<eng::Rigidbody>();
  auto* player = scene.player->AddComponent<Player>();
  auto* playerFsm = scene.player->AddComponent<PlayerFSM>();
  scene.model0 = CharacterModel(w, scene.player, "Char0", options.loopEveryClip);
  scene.model1 = CharacterModel(w, scene.player, "Char1", options.loopEveryClip);
  player->objCharacter = scene.model0;
  playerFsm->_a = scene.model0->GetComponent<eng::Animator>();
  scene.playCamera->AddComponent<CameraFollow>()->ball = scene.player;

  scene.monster = w.CreateObject("Monster");
  scene.monster->AddComponent<eng::Rigidbody>();
  scene.monster->AddComponent<eng::BoxCollider>();
  scene.monster->AddComponent<Monster>();
  eng::Object* giant = CharacterModel(w, scene.monster, "Giant", options.loopEveryClip);
  scene.monster->AddComponent<MonsterFSM>()->_a = giant->GetComponent<eng::Animator>();

  eng::Object* holder = w.CreateObject("Maptools");
  Maptools* tools = scene.tools = options.addHolder ? options.addHolder(*holder) : holder->AddComponent<Maptools>();
  for (int type = 0; type < 5; ++type) tools->obstacles[static_cast<std::size_t>(type)] = ObstacleTemplate(type, options);
  tools->flyChars = {scene.model0, scene.model1};
  tools->objWall = scene.wall;
  tools->objMonsterHouse = house;
  tools->playCamera = scene.playCamera;
  tools->maptoolCamera = scene.editCamera;
  for (int i = 0; i < options.dummyStars; ++i) {
    eng::Object* star = w.CreateObject("dummy" + std::to_string(i));
    star->SetActive(false);
    tools->dummyStars.emplace_back(star);
  }

  GameManager* gm = scene.gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->player = scene.player;
  gm->monster = scene.monster;
  gm->monsterHands = w.CreateObject("Hands");
  gm->playCamera = scene.playCamera;
  gm->endCamera = w.CreateObject("EndCamera");
  gm->failCamera = w.CreateObject("FailCamera");
  gm->objWall = scene.wall;
  gm->objMonsterHouse = house;
  for (int i = 0; i < options.stars; ++i) {
    eng::Object* star = w.CreateObject("star" + std::to_string(i));
    star->SetActive(false);
    gm->stars.emplace_back(star);
  }
  for (int i = 0; i < 4; ++i) {
    gm->char0Axes.emplace_back(w.CreateObject("axe0_" + std::to_string(i), scene.model0));
    gm->char1Axes.emplace_back(w.CreateObject("axe1_" + std::to_string(i), scene.model1));
    gm->failAxes.emplace_back(w.CreateObject("failAxe" + std::to_string(i)));
  }
  gm->axes = gm->char0Axes;
  gm->txtStage = w.CreateObject("TxtStage")->AddComponent<eng::Label>();
  gm->txtGetStarCount = w.CreateObject("TxtStars")->AddComponent<eng::Label>();
  gm->panelTuto = w.CreateObject("PanelTuto");
  gm->warningGuides = {w.CreateObject("WarnL"), w.CreateObject("WarnR")};
  return scene;
}

}  // namespace wftest
