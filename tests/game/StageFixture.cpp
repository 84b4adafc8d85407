/*
 * Builds the small world that the stage-flow tests play in. Start writes the stage texts to the
 * temporary directory, points a new world's resources and preferences at the fixture's members,
 * then registers a scene, loads it and steps one frame. The scene callback hangs gauges, labels,
 * panels, countdown sprites and spawn points on the GameManager that comes with the built scene.
 * bUseReachedStage is read inside Start, so a test that wants it false sets it first.
 */
#include "tests/game/StageFixture.h"

#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/GameRun.h"
#include "game/GameScene.h"
#include "tests/stagescene/StageScene.h"

namespace wftest {
namespace {

// The bar image is a child named after its gauge, as in "AxeGaugeFill"; the returned object is the
// parent.
eng::Object* Gauge(eng::World& w, const std::string& name) {
  eng::Object* gauge = w.CreateObject(name);
  w.CreateObject(name + "Fill", gauge)->AddComponent<eng::Image>();
  return gauge;
}

}  // namespace

// Ends the world while store, which GameRun holds by pointer, still exists.
void StageFixture::TearDown() { world.reset(); }

void StageFixture::Start(const std::string& itemData, const std::string& levelInfo, int starPool) {
  ASSERT_NO_FATAL_FAILURE(UseStageFiles(dir.Path(), itemData, levelInfo));
  world = std::make_unique<eng::World>();
  eng::Resources::Of(*world).SetDataDir(dir.Path());
  GameRun::Of(*world).SetPreferences(&store);
  GameRun::Of(*world).SetUseReachedStage(bUseReachedStage);
  RegisterGameScenes(*world);
  world->RegisterScene("stage-test", [starPool](eng::World& w) {
    StageSceneOptions options;
    options.dummyStars = starPool;
    options.stars = starPool;
    const StageScene scene = BuildStageScene(w, options);
    // The player touches what it falls past.
    scene.player->SetTag("Player");
    scene.player->AddComponent<eng::BoxCollider>(eng::Vec3{2, 1.6f, 2});

    GameManager* gm = scene.gm;
    gm->gaugeAxePower = Gauge(w, "AxeGauge");
    gm->gaugeLocation = Gauge(w, "Location");
    gm->gaugeAxeAttackCount = Gauge(w, "TreeGauge");
    gm->txtFailStage = w.CreateObject("TxtFail")->AddComponent<eng::Label>();
    gm->txtSuccessStage = w.CreateObject("TxtSuccess")->AddComponent<eng::Label>();
    gm->panelResult = w.CreateObject("PanelResult");
    gm->panelFailure = w.CreateObject("PanelFailure");
    // The order is descending: index 0 holds "num5" with glyph "5", index 5 holds "num0" with "0".
    for (int i = 0; i < 6; ++i) gm->sprNumbers.push_back({"num" + std::to_string(5 - i), std::to_string(5 - i)});
    gm->imgCountDownNum = w.CreateObject("Countdown")->AddComponent<eng::Image>();
    gm->posMonsterSpawns = {w.CreateObject("SpawnL"), w.CreateObject("SpawnR")};
    gm->posMonsterSpawns[0]->SetPosition({-8, 0, 0});
    gm->posMonsterSpawns[1]->SetPosition({8, 0, 0});
  });
  world->LoadSceneNow("stage-test");
  world->Step();
}

// A stage index outside the loaded stages makes at() throw.
std::vector<eng::Object*> StageFixture::Instances(int s) const {
  std::vector<eng::Object*> out;
  for (auto& ref : Data().stageObstacles.at(static_cast<std::size_t>(s))) out.push_back(ref.Get());
  return out;
}

}  // namespace wftest
