#include "tests/game/StageFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/CameraFollow.h"
#include "game/GameScene.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"

namespace wftest {
namespace {

eng::Template ObstacleTemplate(int type) {
  eng::Template t;
  t.name = "obstacle" + std::to_string(type);
  t.build = [type](eng::Object& root) {
    eng::World& w = root.GetWorld();
    root.SetTag("OBSTACLE");
    root.AddComponent<eng::BoxCollider>()->SetTrigger(type >= 2);
    auto* o = root.AddComponent<Obstacle>();
    o->iType = type;
    if (type == 0) {
      eng::Object* guide = w.CreateObject("guide", &root);
      o->guideBox = guide;
      root.AddComponent<RepeatMove>();
    } else if (type == 1) {
      for (int i = 0; i < 2; ++i) o->branches.emplace_back(w.CreateObject("branch" + std::to_string(i), &root));
    }
  };
  return t;
}

eng::Object* CharacterModel(eng::World& w, eng::Object* parent, const std::string& name) {
  eng::Object* model = w.CreateObject(name, parent);
  auto* anim = model->AddComponent<eng::Animator>();
  const char* states[] = {"IDLE", "WALK", "FLYING", "CRASH", "LANDING", "AXE", "STARTJUMP", "CUT", "FAIL", "WINPOSE"};
  for (int i = 0; i < 10; ++i) {
    const bool loops = i != 3 && i != 5 && i != 6;
    anim->AddState({states[i], 0.5f, loops, {}});
    anim->AddTransition("state", i, states[i]);
  }
  return model;
}

eng::Object* Gauge(eng::World& w, const std::string& name) {
  eng::Object* gauge = w.CreateObject(name);
  w.CreateObject(name + "Fill", gauge)->AddComponent<eng::Image>();
  return gauge;
}

}  // namespace

void StageFixture::TearDown() {
  world.reset();
  eng::Resources::SetDataDir("data");
}

void StageFixture::Start(const std::string& itemData, const std::string& levelInfo, int starPool) {
  CopyShippedData(dir.Path());
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "Resources/ItemData.json", itemData, nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "Resources/levelinfo.json", levelInfo, nullptr));
  eng::Resources::SetDataDir(dir.Path());
  world = std::make_unique<eng::World>();
  RegisterGameScenes(*world);
  world->RegisterScene("stage-test", [starPool](eng::World& w) {
    w.CreateObject("DataMgr")->AddComponent<DataMgr>();
    eng::Object* wall = w.CreateObject("Wall");
    wall->SetLocalScale({40, 300, 800});
    eng::Object* house = w.CreateObject("House");
    eng::Object* playCamera = w.CreateObject("PlayCamera");
    eng::Object* editCamera = w.CreateObject("MaptoolCamera");

    eng::Object* player = w.CreateObject("Player");
    player->SetTag("Player");
    player->AddComponent<eng::Rigidbody>();
    player->AddComponent<eng::BoxCollider>(eng::Vec3{2, 1.6f, 2});
    auto* playerComp = player->AddComponent<Player>();
    auto* playerFsm = player->AddComponent<PlayerFSM>();
    eng::Object* model0 = CharacterModel(w, player, "Char0");
    eng::Object* model1 = CharacterModel(w, player, "Char1");
    playerComp->objCharacter = model0;
    playerFsm->_a = model0->GetComponent<eng::Animator>();
    playCamera->AddComponent<CameraFollow>()->ball = player;

    eng::Object* monster = w.CreateObject("Monster");
    monster->AddComponent<eng::Rigidbody>();
    monster->AddComponent<eng::BoxCollider>();
    monster->AddComponent<Monster>();
    eng::Object* monsterModel = CharacterModel(w, monster, "Giant");
    monster->AddComponent<MonsterFSM>()->_a = monsterModel->GetComponent<eng::Animator>();

    auto* tools = w.CreateObject("Maptools")->AddComponent<Maptools>();
    for (int type = 0; type < 5; ++type) tools->obstacles[static_cast<std::size_t>(type)] = ObstacleTemplate(type);
    tools->flyChars = {model0, model1};
    tools->objWall = wall;
    tools->objMonsterHouse = house;
    tools->playCamera = playCamera;
    tools->maptoolCamera = editCamera;
    for (int i = 0; i < starPool; ++i) {
      eng::Object* star = w.CreateObject("dummy" + std::to_string(i));
      star->SetActive(false);
      tools->dummyStars.emplace_back(star);
    }

    auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->player = player;
    gm->monster = monster;
    gm->monsterHands = w.CreateObject("Hands");
    gm->playCamera = playCamera;
    gm->endCamera = w.CreateObject("EndCamera");
    gm->failCamera = w.CreateObject("FailCamera");
    gm->objWall = wall;
    gm->objMonsterHouse = house;
    for (int i = 0; i < starPool; ++i) {
      eng::Object* star = w.CreateObject("star" + std::to_string(i));
      star->SetActive(false);
      gm->stars.emplace_back(star);
    }
    for (int i = 0; i < 4; ++i) {
      gm->char0Axes.emplace_back(w.CreateObject("axe0_" + std::to_string(i), model0));
      gm->char1Axes.emplace_back(w.CreateObject("axe1_" + std::to_string(i), model1));
      gm->failAxes.emplace_back(w.CreateObject("failAxe" + std::to_string(i)));
    }
    gm->axes = gm->char0Axes;
    gm->gaugeAxePower = Gauge(w, "AxeGauge");
    gm->gaugeLocation = Gauge(w, "Location");
    gm->gaugeAxeAttackCount = Gauge(w, "TreeGauge");
    gm->txtStage = w.CreateObject("TxtStage")->AddComponent<eng::Label>();
    gm->txtGetStarCount = w.CreateObject("TxtStars")->AddComponent<eng::Label>();
    gm->txtFailStage = w.CreateObject("TxtFail")->AddComponent<eng::Label>();
    gm->txtSuccessStage = w.CreateObject("TxtSuccess")->AddComponent<eng::Label>();
    gm->panelTuto = w.CreateObject("PanelTuto");
    gm->panelResult = w.CreateObject("PanelResult");
    gm->panelFailure = w.CreateObject("PanelFailure");
    for (int i = 0; i < 6; ++i) gm->sprNumbers.push_back({"num" + std::to_string(5 - i), std::to_string(5 - i)});
    gm->imgCountDownNum = w.CreateObject("Countdown")->AddComponent<eng::Image>();
    gm->posMonsterSpawns = {w.CreateObject("SpawnL"), w.CreateObject("SpawnR")};
    gm->posMonsterSpawns[0]->SetPosition({-8, 0, 0});
    gm->posMonsterSpawns[1]->SetPosition({8, 0, 0});
    gm->warningGuides = {w.CreateObject("WarnL"), w.CreateObject("WarnR")};
  });
  world->LoadSceneNow("stage-test");
  world->Step();
}

std::vector<eng::Object*> StageFixture::Instances(int s) const {
  std::vector<eng::Object*> out;
  for (auto& ref : Data().stageObstacles.at(static_cast<std::size_t>(s))) out.push_back(ref.Get());
  return out;
}

}  // namespace wftest
