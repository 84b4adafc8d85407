#include "tests/editor/EditorFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/CameraFollow.h"
#include "game/GameScene.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/RepeatMove.h"
#include "game/scene/SceneUi.h"

namespace wftest {
namespace {

eng::Template ObstacleTemplate(int type) {
  eng::Template t;
  t.name = "obstacle" + std::to_string(type);
  t.build = [type](eng::Object& root) {
    eng::World& w = root.GetWorld();
    root.SetTag("OBSTACLE");
    root.AddComponent<eng::BoxCollider>(eng::Vec3{2, 2, 1})->SetTrigger(type >= 2);
    auto* o = root.AddComponent<Obstacle>();
    o->iType = type;
    o->bNoDel = false;
    if (type == 0) {
      o->guideBox = w.CreateObject("guide", &root);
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
    anim->AddState({states[i], 0.5f, true, {}});
    anim->AddTransition("state", i, states[i]);
  }
  return model;
}

eng::InputField* Field(eng::World& w, const std::string& name) {
  auto* field = w.CreateObject(name)->AddComponent<eng::InputField>();
  field->fieldName = name;
  return field;
}

}  // namespace

void EditorFixture::TearDown() {
  world.reset();
  eng::Resources::SetDataDir("data");
}

void EditorFixture::Start(const std::string& itemData, const std::string& levelInfo, int dummyStarPool) {
  CopyShippedData(dir.Path());
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "Resources/ItemData.json", itemData, nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "Resources/levelinfo.json", levelInfo, nullptr));
  eng::Resources::SetDataDir(dir.Path());
  world = std::make_unique<eng::World>();
  eng::EventSystem::Of(*world);
  RegisterGameScenes(*world);  // the layers
  world->RegisterScene("editor-test", [dummyStarPool](eng::World& w) {
    w.CreateObject("DataMgr")->AddComponent<DataMgr>();
    eng::Object* wall = w.CreateObject("Wall");
    wall->SetLocalScale({40, 100, 800});
    eng::Object* house = w.CreateObject("House");
    eng::Object* playCamera = w.CreateObject("PlayCamera");
    eng::Object* editCamera = w.CreateObject("MaptoolCamera");
    editCamera->SetTag("MainCamera");
    editCamera->SetPosition({0, 100, -60});
    editCamera->AddComponent<eng::Camera>();
    eng::Object* surface = w.CreateObject("MoveSurface");
    surface->SetTag("MOVELAYER");
    surface->SetLayer(eng::World::NameToLayer("MOVELAYER"));
    surface->SetPosition({0, 0, -1});
    surface->AddComponent<eng::BoxCollider>(eng::Vec3{400, 4000, 0.1f}, eng::Vec3{0, 0, 0.05f})->SetTrigger(true);

    eng::Object* player = w.CreateObject("Player");
    player->AddComponent<eng::Rigidbody>();
    auto* playerComp = player->AddComponent<Player>();
    auto* playerFsm = player->AddComponent<PlayerFSM>();
    eng::Object* model0 = CharacterModel(w, player, "Char0");
    eng::Object* model1 = CharacterModel(w, player, "Char1");
    playerComp->objCharacter = model0;
    playerFsm->_a = model0->GetComponent<eng::Animator>();
    playCamera->AddComponent<CameraFollow>()->ball = player;

    eng::Object* monster = w.CreateObject("Monster");
    monster->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    monster->AddComponent<eng::BoxCollider>();
    monster->AddComponent<Monster>();
    eng::Object* giant = CharacterModel(w, monster, "Giant");
    monster->AddComponent<MonsterFSM>()->_a = giant->GetComponent<eng::Animator>();

    auto* tools = w.CreateObject("Maptools")->AddComponent<Maptools>();
    for (int type = 0; type < 5; ++type) tools->obstacles[static_cast<std::size_t>(type)] = ObstacleTemplate(type);
    tools->flyChars = {model0, model1};
    tools->objWall = wall;
    tools->objMonsterHouse = house;
    tools->playCamera = playCamera;
    tools->maptoolCamera = editCamera;
    for (int i = 0; i < dummyStarPool; ++i) {
      eng::Object* star = w.CreateObject("dummy" + std::to_string(i));
      star->SetActive(false);
      tools->dummyStars.emplace_back(star);
    }
    tools->inputStage = Field(w, "inputStage");
    tools->inputWallHeight = Field(w, "inputWallHeight");
    tools->inputWallWidth = Field(w, "inputWallWidth");
    tools->inputObstaclePosX = Field(w, "inputObstaclePosX");
    tools->inputObstacleHeight = Field(w, "inputObstacleHeight");
    tools->inputObstacleCount = Field(w, "inputObstacleCount");
    tools->inputSawWidth = Field(w, "inputSawWidth");
    tools->txtWallHeight = w.CreateObject("txtWallHeight")->AddComponent<eng::Label>();
    tools->txtPosX = w.CreateObject("txtPosX")->AddComponent<eng::Label>();
    tools->txtHeight = w.CreateObject("txtHeight")->AddComponent<eng::Label>();
    for (std::size_t k = 0; k < 4; ++k) {
      tools->txtObstacleCount[k] = w.CreateObject("count" + std::to_string(k))->AddComponent<eng::Label>();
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
    for (int i = 0; i < 10; ++i) {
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
    gm->txtStage = w.CreateObject("TxtStage")->AddComponent<eng::Label>();
    gm->txtGetStarCount = w.CreateObject("TxtStars")->AddComponent<eng::Label>();
    gm->panelTuto = w.CreateObject("PanelTuto");
    gm->panelAlert = w.CreateObject("PanelAlert");
    gm->canvasInGame = w.CreateObject("CanvasInGame");
    gm->warningGuides = {w.CreateObject("WarnL"), w.CreateObject("WarnR")};
    gm->moveGuides = {w.CreateObject("MoveL"), w.CreateObject("MoveR")};

    // The editor canvas: one blocking panel in the top-left corner.
    eng::Object* canvas = w.CreateObject("CanvasEdit");
    canvas->SetLayer(eng::World::NameToLayer("UI"));
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::CanvasScaler>();
    SceneUi::Panel(w, canvas, "Blocker", SceneUi::FromTopLeft(0, 0, 200, 200), {1, 1, 1, 1});
    gm->canvasEdit = canvas;
  });
  world->LoadSceneNow("editor-test");
  world->Step();
  Tools().BtnPlay();  // into the editor view
  world->Step();
}

eng::Camera& EditorFixture::EditCamera() const { return *Tools().maptoolCamera->GetComponent<eng::Camera>(); }

eng::Object* EditorFixture::Instance(int s, int k) const {
  return Data().stageObstacles.at(static_cast<std::size_t>(s)).at(static_cast<std::size_t>(k)).Get();
}

eng::Vec2 EditorFixture::ScreenOf(eng::Vec3 point) const {
  const eng::Vec3 p = EditCamera().WorldToScreenPoint(point);
  return {p.x, p.y};
}

void EditorFixture::Press(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->GetInput().QueuePointerPress(screen);
  world->Step();
}

void EditorFixture::Move(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->Step();
}

void EditorFixture::Release(eng::Vec2 screen) {
  world->GetInput().QueuePointerMove(screen);
  world->GetInput().QueuePointerRelease(screen);
  world->Step();
}

void EditorFixture::Drag(eng::Vec2 from, eng::Vec2 to) {
  Press(from);
  Move(to);
  Release(to);
}

void EditorFixture::Type(eng::Ref<eng::InputField>& field, const std::string& text) { field->SetText(text); }

std::string EditorFixture::ItemFile() const {
  return eng::ReadTextFile(dir.Path() / "Resources/ItemData.json").value_or("");
}

std::string EditorFixture::LevelFile() const {
  return eng::ReadTextFile(dir.Path() / "Resources/levelinfo.json").value_or("");
}

}  // namespace wftest
