#pragma once
/// A headless world with object templates and a log capture, shared by the pool tests.

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "pool/NaPrefabPool.h"
#include "pool/NaSpawnPool.h"

namespace Tallwick::PoolManager::test {

/// Counts the hooks an instance receives, so tests can tell reuse from remaking.
class HookCounter : public eng::Component {
 public:
  int iCreated = 0;
  int iEnabled = 0;
  int iDisabled = 0;
  void OnCreate() override { ++iCreated; }
  void OnEnable() override { ++iEnabled; }
  void OnDisable() override { ++iDisabled; }
};

/// A template named `name` whose instances carry a HookCounter.
inline eng::Template CountedTemplate(const std::string& name) {
  eng::Template t;
  t.name = name;
  t.build = [](eng::Object& root) { root.AddComponent<HookCounter>(); };
  return t;
}

/// A world with a spawn pool object "Shapes" and the templates "Cube" and "Sphere".
struct PoolWorld {
  eng::LogCapture log;
  eng::World world;
  eng::Template cube = CountedTemplate("Cube");
  eng::Template sphere = CountedTemplate("Sphere");

  /// A spawn pool on a new object, named `poolName`, with `preload` set up as in a scene.
  NaSpawnPool* MakePool(const std::string& poolName,
                        std::vector<std::shared_ptr<NaPrefabPool>> preload = {}) {
    world.BeginBatch();
    eng::Object* o = world.CreateObject(poolName.empty() ? "Unnamed" : poolName + " Placed");
    auto* pool = o->AddComponent<NaSpawnPool>();
    pool->poolName = poolName;
    pool->_preloadPrefabPools = std::move(preload);
    world.EndBatch();
    return pool;
  }

  /// A template pool for `tmpl` with default settings.
  static std::shared_ptr<NaPrefabPool> PrefabPool(const eng::Template& tmpl) {
    return std::make_shared<NaPrefabPool>(&tmpl);
  }
};

}  // namespace Tallwick::PoolManager::test
