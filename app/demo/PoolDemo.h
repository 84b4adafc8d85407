#pragma once
/// The pool library's demonstration panel: an immediate-mode GUI over the scenes
/// "PoolManagerDemo1" and "PoolManagerDemo2" that makes spawn pools and template pools, and
/// spawns and despawns from them.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "pool/NaPrefabPool.h"

namespace Tallwick::PoolManager {

/// A test panel, not part of the game. The first panel of a run is kept across scene loads and
/// any later one destroys itself. Every button of the panel is a public operation, so that the
/// panel can be driven headless; the GUI pass only lays the buttons out and calls them.
class PoolDemo : public eng::Component {
 public:
  /// The start scene of the demonstration.
  static constexpr const char* kStartScene = "PoolManagerDemo1";
  /// The scene where template pool settings are edited.
  static constexpr const char* kOptionScene = "PoolManagerDemo2";
  /// The spawn pool of the cube and sphere buttons.
  static constexpr const char* kShapePool = "Shape";

  /// Templates the tester can pick.
  std::vector<eng::Template> prefabList;

  /// True when the scene loaded last is the start scene.
  bool IsStartScene() const { return _isStartScene; }
  /// Cubes spawned by the panel, oldest first.
  const std::vector<eng::Ref<eng::Object>>& CubeObjects() const { return _cubeObjects; }
  /// Spheres spawned by the panel, oldest first.
  const std::vector<eng::Ref<eng::Object>>& SphereObjects() const { return _sphereObjects; }
  /// The spawn pool name typed by the tester.
  std::string _spawnPoolName;
  /// The picked template.
  int _selectedPrefabIndex = 0;
  /// Whether the template list is unfolded.
  bool _showSelectPrefab = false;
  /// Holds the template pool settings being edited (it has no template of its own).
  NaPrefabPool _prefabOptionPool;

  /// "Move Demo2": changes to the option scene through the loading scene.
  void BtnMoveDemo2();
  /// "Move Demo1": changes to the start scene through the loading scene.
  void BtnMoveDemo1();
  /// "Spawn": with a name and a template list, spawns the picked template (no preload) from
  /// the registry's pool of that name and places it at random.
  void BtnSpawn();
  /// "Spawn Prefab": as "Spawn" without testing the name and the list first.
  void BtnSpawnPrefab();
  /// "Destroy Spawn Pool": the registry's Destroy of the typed name.
  void BtnDestroySpawnPool();
  /// "Create Spawn Pool": the registry's Create of the typed name.
  void BtnCreateSpawnPool();
  /// "Create PrefabPool": a template pool for the picked template with the edited settings,
  /// added to the registry's pool of the typed name.
  void BtnCreatePrefabPool();
  /// "Spawn Cube": a "Cube" from the pool "Shape", put under the panel at random.
  void BtnSpawnCube();
  /// "Spawn Sphere": a "Sphere" from the pool "Shape", put under the panel at random.
  void BtnSpawnSphere();
  /// "Despawn Cube": despawns the oldest listed cube through the pool "Shape".
  void BtnDespawnCube();
  /// "Despawn Sphere": despawns the oldest listed sphere through the pool "Shape".
  void BtnDespawnSphere();
  /// The picker's fold button: opens or shuts the template list.
  void BtnTogglePrefabList();
  /// A template-list button: picks template `index` and folds the list.
  void BtnSelectPrefab(int index);

  /// A whole-number field's text: the value above 0, blank otherwise.
  static std::string WholeNumberText(int value);
  /// A decimal field's text: the value with three decimals when it is 0 or more, else blank.
  static std::string DecimalText(float value);
  /// Applies a whole-number field's text: a number replaces the value, an empty text sets 0,
  /// anything else leaves it unchanged.
  static void ReadWholeNumber(const std::string& text, int& value);
  /// Applies a decimal field's text the same way.
  static void ReadDecimal(const std::string& text, float& value);

  void OnCreate() override;
  void OnEnable() override;
  void OnStep() override;
  void OnDisable() override;

 private:
  /// Field-label style: the label style with smaller margins, remade in each GUI pass.
  struct LabelStyle {
    float fMarginRight = 30;
    float fMarginBottom = 30;
    float fFontSize = 25;
  };

  /// Changes scenes through the scene manager's loading scene.
  void MoveTo(const char* scene);
  /// Notices a scene load since the last look and updates `_isStartScene`.
  void PollSceneLoad();
  /// Spawns the picked template from the registry's pool of the typed name.
  void SpawnPicked();
  /// Spawns `prefabName` from the pool "Shape" into `list`.
  void SpawnShape(const std::string& prefabName, std::vector<eng::Ref<eng::Object>>& list);
  /// Despawns the oldest of `list` through the pool "Shape".
  void DespawnShape(std::vector<eng::Ref<eng::Object>>& list);
  /// A random point between the screen's corners seen through the main camera, z 0.
  eng::Vec3 RandomPosition();
  /// The GUI pass.
  void DrawGui();
  void DrawPrefabPicker();
  void DrawPrefabOptions();
  void DrawShapeButtons();

  bool _isStartScene = false;
  std::vector<eng::Ref<eng::Object>> _cubeObjects;
  std::vector<eng::Ref<eng::Object>> _sphereObjects;
  eng::Vec2 _selectPrefabScrollPosition{};
  eng::Vec2 _prefabOptionScrollPosition{};
  LabelStyle _labelStyleForTextField;
  int iSeenSceneId = -1;  // the scene whose load was last noticed
  int iPanelId = 0;       // the GUI panel while enabled
};

}  // namespace Tallwick::PoolManager
