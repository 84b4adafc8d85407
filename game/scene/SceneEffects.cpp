/*
 * Describes particle effects as data and turns each description into a configured emitter. Most
 * builders fill a Look and pass it to Make, which creates a named object under a parent and has
 * Apply copy the look onto a new emitter there. The star burst differs: it returns a template
 * whose build function applies its look to the root object it is given, so the call itself makes
 * no emitter. Nothing is remembered between calls.
 */
#include "game/scene/SceneEffects.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "game/scene/ScenePalette.h"

namespace {

// Keeps the red, green and blue and replaces only the alpha, so a particle that ends in Faded(c)
// turns transparent without drifting towards black.
constexpr eng::Color Faded(eng::Color c, float alpha = 0) { return {c.r, c.g, c.b, alpha}; }

/// The cycle of an effect that loops while its object is shown.
struct Loop {
  float fDuration;     // seconds of one cycle
  float fRateOverTime; // particles a second besides each cycle's burst
};

/// How one effect looks. What a look leaves out keeps the emitter's own default.
struct Look {
  // The builders fill these fields with designated initialisers, which C++ accepts only in
  // declaration order, so moving a field breaks them. The fields down to endColor are plain
  // values: a number left out would become 0 rather than the emitter's default, which is why every
  // look sets them all. Only the optional fields can be left to the emitter.
  int iBurstCount;
  float fStartLifetime;
  float fStartSpeed;
  float fStartSize;
  float fEndSizeFactor;
  eng::Color startColor;
  eng::Color endColor;
  std::optional<float> fGravityModifier{};
  std::optional<float> fShapeRadius{};
  std::optional<float> fSpreadAngle{};
  std::optional<Loop> loop{};  // none: one burst each time the object is shown
  bool bFollowsObject = false;  // the particles move along with the object
};

void Apply(const Look& look, eng::ParticleEmitter& e) {
  // Without a loop these three fields stay untouched, so a one-burst look relies on the emitter's
  // defaults for them.
  if (look.loop) {
    e.bLoop = true;
    e.fDuration = look.loop->fDuration;
    e.fRateOverTime = look.loop->fRateOverTime;
  }
  e.iBurstCount = look.iBurstCount;
  e.fStartLifetime = look.fStartLifetime;
  e.fStartSpeed = look.fStartSpeed;
  e.fStartSize = look.fStartSize;
  e.fEndSizeFactor = look.fEndSizeFactor;
  // An empty optional is skipped, which differs from one holding 0: a look that sets 0 overrides
  // the default.
  if (look.fGravityModifier) e.fGravityModifier = *look.fGravityModifier;
  if (look.fShapeRadius) e.fShapeRadius = *look.fShapeRadius;
  if (look.fSpreadAngle) e.fSpreadAngle = *look.fSpreadAngle;
  // This can only switch world space off; a look with the flag false leaves the emitter's own
  // setting in place.
  if (look.bFollowsObject) e.bWorldSpace = false;
  e.startColor = look.startColor;
  e.endColor = look.endColor;
}

/// An object named `name` under `parent` at `localPosition` with an emitter of `look`.
eng::Object& Make(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition, const Look& look) {
  eng::Object* o = world.CreateObject(std::move(name), parent);
  o->SetLocalPosition(localPosition);
  Apply(look, *o->AddComponent<eng::ParticleEmitter>());
  return *o;
}

}  // namespace

eng::Template SceneEffects::StarBurstTemplate() {
  eng::Template t;
  t.name = "effStarBurst";
  // The lambda captures nothing, so the template can outlive this call and be built any number of
  // times.
  t.build = [](eng::Object& root) {
    Apply({.iBurstCount = 40, .fStartLifetime = 0.7f, .fStartSpeed = 9, .fStartSize = 0.55f, .fEndSizeFactor = 0.15f,
           .startColor = ScenePalette::kStar, .endColor = Faded(ScenePalette::kLightning), .fGravityModifier = 0.4f,
           .fShapeRadius = 0.8f},
          *root.AddComponent<eng::ParticleEmitter>());
  };
  return t;
}

eng::Object* SceneEffects::StarPickup(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  return &Make(world, parent, std::move(name), localPosition,
               {.iBurstCount = 26, .fStartLifetime = 0.55f, .fStartSpeed = 7, .fStartSize = 0.45f,
                .fEndSizeFactor = 0.2f, .startColor = ScenePalette::kStar, .endColor = Faded(ScenePalette::kStar),
                .fShapeRadius = 0.6f});
}

eng::Object* SceneEffects::RoundHitRed(eng::World& world, eng::Object* parent, eng::Vec3 localPosition) {
  eng::Object& o = Make(world, parent, "effRoundHitRed", localPosition,
                        {.iBurstCount = 34, .fStartLifetime = 0.5f, .fStartSpeed = 11, .fStartSize = 0.6f,
                         .fEndSizeFactor = 0.1f, .startColor = ScenePalette::kHitSpark,
                         .endColor = Faded(ScenePalette::kChopSpark), .fGravityModifier = 0.6f, .fShapeRadius = 0.8f});
  // Starts hidden, unlike the other effects here, so its burst waits until something activates the
  // object.
  o.SetActive(false);
  return &o;
}

eng::Object* SceneEffects::ChopHit(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  // The colours run from chop spark to hit spark, the reverse of RoundHitRed, and the gravity of
  // 1.2 is the strongest in this group, so the chips drop soonest.
  eng::Object& o = Make(world, parent, std::move(name), localPosition,
                        {.iBurstCount = 22, .fStartLifetime = 0.45f, .fStartSpeed = 9, .fStartSize = 0.5f,
                         .fEndSizeFactor = 0.2f, .startColor = ScenePalette::kChopSpark,
                         .endColor = Faded(ScenePalette::kHitSpark), .fGravityModifier = 1.2f, .fSpreadAngle = 70});
  // Aimed away from the trunk, towards the camera side.
  o.SetLocalEulerAngles({-60, 0, 0});
  return &o;
}

eng::Object* SceneEffects::LightningOrb(eng::World& world, eng::Object* parent, std::string name,
                                        eng::Vec3 localPosition) {
  // Each half-second cycle gives 6 particles at once and 40 * 0.5 = 20 spread over it, 26 in all.
  // They move with the object, so the crackle stays around a moving model instead of trailing
  // behind it.
  return &Make(world, parent, std::move(name), localPosition,
               {.iBurstCount = 6, .fStartLifetime = 0.35f, .fStartSpeed = 2.5f, .fStartSize = 0.5f,
                .fEndSizeFactor = 0.3f, .startColor = ScenePalette::kLightning,
                .endColor = Faded(eng::Color{0.8f, 0.95f, 1.0f}), .fShapeRadius = 0.5f,
                .loop = Loop{.fDuration = 0.5f, .fRateOverTime = 40}, .bFollowsObject = true});
}

eng::Object* SceneEffects::FullGauge(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  return &Make(world, parent, std::move(name), localPosition,
               {.iBurstCount = 30, .fStartLifetime = 0.8f, .fStartSpeed = 3, .fStartSize = 0.35f,
                .fEndSizeFactor = 0.1f, .startColor = eng::Color{0.85f, 0.95f, 1.0f},
                .endColor = Faded(ScenePalette::kLightning), .fShapeRadius = 1.4f, .fSpreadAngle = 25,
                .loop = Loop{.fDuration = 1, .fRateOverTime = 24}});
}

eng::Object* SceneEffects::GoldPortal(eng::World& world, eng::Object* parent, std::string name, eng::Vec3 localPosition) {
  // A particle lives 1.4 s but a cycle lasts 1 s, so the sparks of one cycle are still fading when
  // the next burst of 40 comes and the ring shows no gap.
  return &Make(world, parent, std::move(name), localPosition,
               {.iBurstCount = 40, .fStartLifetime = 1.4f, .fStartSpeed = 4, .fStartSize = 0.6f,
                .fEndSizeFactor = 0.3f, .startColor = ScenePalette::kPortalGold,
                .endColor = Faded(ScenePalette::kPortalGold), .fShapeRadius = 3, .fSpreadAngle = 12,
                .loop = Loop{.fDuration = 1, .fRateOverTime = 30}});
}

eng::Object* SceneEffects::SpecialGlow(eng::World& world, eng::Object* parent, eng::Vec3 localPosition) {
  return &Make(world, parent, "Glow", localPosition,
               {.iBurstCount = 6, .fStartLifetime = 0.9f, .fStartSpeed = 1.2f, .fStartSize = 0.8f,
                .fEndSizeFactor = 0.2f, .startColor = ScenePalette::kSpecialStar,
                .endColor = Faded(eng::Color{1, 1, 1}), .fShapeRadius = 1.2f,
                .loop = Loop{.fDuration = 1, .fRateOverTime = 14}, .bFollowsObject = true});
}
