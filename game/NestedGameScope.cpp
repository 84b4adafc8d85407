/*
 * Swaps the process-wide instances, preferences and services for empty or silent ones on
 * construction and puts the saved ones back on destruction.
 */
#include "game/NestedGameScope.h"

#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameServices.h"
#include "game/Maptools.h"

namespace {

/// Services that report nothing: a bot's run is no player's session.
class QuietServices : public GameServices {
 public:
  void InitializeAnalytics() override {}
  bool IsAttributionInitialized() const override { return true; }
  void InitializeAttribution() override {}
};

}  // namespace

// The initializers copy the current slots before the body empties them; resetting first would save
// empty references and lose the enclosing world.
NestedGameScope::NestedGameScope()
    : data_(DataMgr::_instance), gm_(GameManager::_ins), tools_(Maptools::_ins), preferences_(&DataMgr::Preferences()) {
  DataMgr::_instance.Reset();
  GameManager::_ins.Reset();
  Maptools::_ins.Reset();
  DataMgr::SetPreferences(&scratch_);
  services_ = GameServices::Install(std::make_unique<QuietServices>());
}

NestedGameScope::~NestedGameScope() {
  DataMgr::_instance = data_;
  GameManager::_ins = gm_;
  Maptools::_ins = tools_;
  // Must run before scratch_ is destroyed, because until then the preferences pointer refers to
  // that member. Members outlive the destructor's body, so the order holds.
  DataMgr::SetPreferences(preferences_);
  GameServices::Install(std::move(services_));
}
