#include "game/scene/SceneEffects.h"

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "game/scene/ScenePalette.h"

namespace {

eng::Color Faded(eng::Color c, float alpha = 0) { return {c.r, c.g, c.b, alpha}; }

}  // namespace

eng::ParticleEmitter& SceneEffects::Make(eng::World& world, eng::Object* parent, std::string name,
                                         eng::Vec3 localPosition) {
  eng::Object* o = world.CreateObject(std::move(name), parent);
  o->SetLocalPosition(localPosition);
  return *o->AddComponent<eng::ParticleEmitter>();
}

eng::Template SceneEffects::StarBurstTemplate() {
  eng::Template t;
  t.name = "effStarBurst";
  t.build = [](eng::Object& root) {
    auto* e = root.AddComponent<eng::ParticleEmitter>();
    e->iBurstCount = 40;
    e->fStartLifetime = 0.7f;
    e->fStartSpeed = 9;
    e->fStartSize = 0.55f;
    e->fEndSizeFactor = 0.15f;
    e->fGravityModifier = 0.4f;
    e->fShapeRadius = 0.8f;
    e->startColor = ScenePalette::kStar;
    e->endColor = Faded(ScenePalette::kLightning);
  };
  return t;
}

eng::Object* SceneEffects::StarPickup(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, std::move(name), localPosition);
  e.iBurstCount = 26;
  e.fStartLifetime = 0.55f;
  e.fStartSpeed = 7;
  e.fStartSize = 0.45f;
  e.fEndSizeFactor = 0.2f;
  e.fShapeRadius = 0.6f;
  e.startColor = ScenePalette::kStar;
  e.endColor = Faded(ScenePalette::kStar);
  return &e.GetObject();
}

eng::Object* SceneEffects::RoundHitRed(eng::World& world, eng::Object* parent, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, "effRoundHitRed", localPosition);
  e.iBurstCount = 34;
  e.fStartLifetime = 0.5f;
  e.fStartSpeed = 11;
  e.fStartSize = 0.6f;
  e.fEndSizeFactor = 0.1f;
  e.fGravityModifier = 0.6f;
  e.fShapeRadius = 0.8f;
  e.startColor = ScenePalette::kHitSpark;
  e.endColor = Faded(ScenePalette::kChopSpark);
  e.GetObject().SetActive(false);
  return &e.GetObject();
}

eng::Object* SceneEffects::ChopHit(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, std::move(name), localPosition);
  e.iBurstCount = 22;
  e.fStartLifetime = 0.45f;
  e.fStartSpeed = 9;
  e.fStartSize = 0.5f;
  e.fEndSizeFactor = 0.2f;
  e.fGravityModifier = 1.2f;
  e.fSpreadAngle = 70;
  e.startColor = ScenePalette::kChopSpark;
  e.endColor = Faded(ScenePalette::kHitSpark);
  // Aimed away from the trunk, towards the camera side.
  e.GetObject().SetLocalEulerAngles({-60, 0, 0});
  return &e.GetObject();
}

eng::Object* SceneEffects::LightningOrb(eng::World& world, eng::Object* parent, std::string name,
                                        eng::Vec3 localPosition) {
  auto& e = Make(world, parent, std::move(name), localPosition);
  e.bLoop = true;
  e.fDuration = 0.5f;
  e.iBurstCount = 6;
  e.fRateOverTime = 40;
  e.fStartLifetime = 0.35f;
  e.fStartSpeed = 2.5f;
  e.fStartSize = 0.5f;
  e.fEndSizeFactor = 0.3f;
  e.fShapeRadius = 0.5f;
  e.bWorldSpace = false;
  e.startColor = ScenePalette::kLightning;
  e.endColor = Faded(eng::Color{0.8f, 0.95f, 1.0f});
  return &e.GetObject();
}

eng::Object* SceneEffects::FullGauge(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, std::move(name), localPosition);
  e.bLoop = true;
  e.fDuration = 1;
  e.iBurstCount = 30;
  e.fRateOverTime = 24;
  e.fStartLifetime = 0.8f;
  e.fStartSpeed = 3;
  e.fStartSize = 0.35f;
  e.fEndSizeFactor = 0.1f;
  e.fShapeRadius = 1.4f;
  e.fSpreadAngle = 25;
  e.startColor = eng::Color{0.85f, 0.95f, 1.0f};
  e.endColor = Faded(ScenePalette::kLightning);
  return &e.GetObject();
}

eng::Object* SceneEffects::GoldPortal(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, std::move(name), localPosition);
  e.bLoop = true;
  e.fDuration = 1;
  e.iBurstCount = 40;
  e.fRateOverTime = 30;
  e.fStartLifetime = 1.4f;
  e.fStartSpeed = 4;
  e.fStartSize = 0.6f;
  e.fEndSizeFactor = 0.3f;
  e.fShapeRadius = 3;
  e.fSpreadAngle = 12;
  e.startColor = ScenePalette::kPortalGold;
  e.endColor = Faded(ScenePalette::kPortalGold);
  return &e.GetObject();
}

eng::Object* SceneEffects::SpecialGlow(eng::World& world, eng::Object* parent, eng::Vec3 localPosition) {
  auto& e = Make(world, parent, "Glow", localPosition);
  e.bLoop = true;
  e.fDuration = 1;
  e.iBurstCount = 6;
  e.fRateOverTime = 14;
  e.fStartLifetime = 0.9f;
  e.fStartSpeed = 1.2f;
  e.fStartSize = 0.8f;
  e.fEndSizeFactor = 0.2f;
  e.fShapeRadius = 1.2f;
  e.bWorldSpace = false;
  e.startColor = ScenePalette::kSpecialStar;
  e.endColor = Faded(eng::Color{1, 1, 1});
  return &e.GetObject();
}
