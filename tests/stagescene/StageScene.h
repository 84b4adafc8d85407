#pragma once
/// The small game scene that the stage-flow and editor tests build on: DataMgr over stage files
/// written by the test, the scene holder with simple obstacle templates, GameManager with its
/// pools, a player with two character models and a giant, each with the components the flow
/// drives. Each fixture adds what its own tests need.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "game/GameManager.h"
#include "game/Maptools.h"

namespace wftest {

struct StageSceneOptions {
  float wallHeight = 300;              // the wall's height scale
  int dummyStars = 10;                 // the scene holder's stars for the editor view
  int stars = 10;                      // GameManager's stars
  eng::Vec3 obstacleCollider{1, 1, 1};
  bool deletableObstacles = false;     // templates whose instances the editor may delete
  bool loopEveryClip = false;          // otherwise CRASH, AXE and STARTJUMP play once
  /// Adds the scene holder to its object in place of the game's own, as the game scene's editor
  /// hook does (the editor's tests add the editor, which is one).
  std::function<Maptools*(eng::Object& holder)> addHolder;
};

/// What the other parts of a test scene are attached to.
struct StageScene {
  eng::Object* wall = nullptr;
  eng::Object* playCamera = nullptr;
  eng::Object* editCamera = nullptr;
  eng::Object* player = nullptr;
  eng::Object* model0 = nullptr;
  eng::Object* model1 = nullptr;
  eng::Object* monster = nullptr;
  Maptools* tools = nullptr;
  GameManager* gm = nullptr;
};

/// Copies the shipped data into `dir` and writes the two stage files there, for a world whose
/// data folder it becomes. Fails the test (fatally) when a file cannot be written.
void UseStageFiles(const std::filesystem::path& dir, const std::string& itemData, const std::string& levelInfo);

/// Writes the two stage files into the data folder `dir`. Fails the test (fatally) when a file
/// cannot be written.
void WriteStageFiles(const std::filesystem::path& dir, const std::string& itemData, const std::string& levelInfo);

/// Builds the shared scene into `w`, as a scene's build function does.
StageScene BuildStageScene(eng::World& w, const StageSceneOptions& options);

}  // namespace wftest
