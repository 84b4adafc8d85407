#include "game/scene/SceneModels.h"

#include <algorithm>

#include "breaking/BreakMe.h"
#include "breaking/Breaker.h"
#include "breaking/DelayedDestroy.h"
#include "breaking/MeshDestroyer.h"
#include "breaking/ParticleBreak.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"
#include "game/GameEnums.h"
#include "game/ObjRotate.h"
#include "game/Obstacle.h"
#include "game/RepeatMove.h"
#include "game/scene/BranchSide.h"
#include "game/scene/ChipKick.h"
#include "game/scene/SawTrack.h"
#include "game/scene/SceneEffects.h"
#include "game/scene/SceneMeshes.h"

namespace {

using eng::Vec3;

// The obstacles stand on the wall face at z -1; their parts reach out towards the camera
// (negative local z) and their colliders span z -3 .. 0, so that the falling character's box
// (z about -2.6 .. -0.6) meets them.
constexpr float kSawRadius = 2.0f;           // the blade reaches this far past each end of its sweep
constexpr Vec3 kSawBox{3.6f, 3.6f, 3.0f};    // solid
constexpr Vec3 kSawBoxCenter{0, 0, -0.5f};
constexpr float kSawBladeDepth = -0.75f;     // in front of the wall face
// The blade's axis (its own x, about which ObjRotate spins it) leans out of the wall and up,
// towards the play camera above: the blade shows its face instead of a thin edge.
constexpr Vec3 kSawBladeFacing{-55, 0, 90};
constexpr float kSawSpin = -540;             // degrees a second about the blade's axis
constexpr Vec3 kSawGuideScale{10, 0.9f, 0.5f};  // x is replaced by the saw's width
constexpr Vec3 kBranchBox{18, 1.8f, 2.4f};   // from the lane edge to 2 units past posX
constexpr Vec3 kBranchBoxCenter{-7, 0, -0.6f};  // for a branch on the left; mirrored on the right
constexpr Vec3 kHandTrapBox{20, 30, 10};     // the construction value of collBoxOriHand
constexpr float kStarTriggerRadius = 1.3f;
constexpr float kStarDepth = -0.6f;
constexpr float kStarSpin = 120;
constexpr std::uint64_t kShatterSeed = 0x5747A7;  // the flecks' own generator
constexpr float kShatterForce = 300;             // flecks leave at a few metres a second
constexpr float kShatterSparksSeconds = 1.5f;
constexpr float kSpecialStarRadius = 1.4f;
constexpr float kSpecialStarTriggerRadius = 1.6f;
constexpr float kSpecialStarSpin = -200;
constexpr int kBranchCutCascades = 2;        // four pieces
constexpr float kBranchExplodeForce = 40;
constexpr int kSawCutCascades = 2;
constexpr float kSawExplodeForce = 220;

Obstacle& AddObstacle(eng::Object& root, int type) {
  root.SetTag("OBSTACLE");
  auto* obstacle = root.AddComponent<Obstacle>();
  obstacle->iType = type;
  return *obstacle;
}

// A spinning star under `root`. ObjRotate turns about its object's own x, which the star faces;
// the spin object points that axis up and out of the wall, at the play camera looking down
// the wall, so that the star turns in its own plane and always shows its whole face.
constexpr Vec3 kStarFacing{-53, 0, 90};  // own x -> (0, 0.6, -0.8)

void AddStarVisual(eng::World& world, eng::Object& root, eng::MeshPtr mesh, float spin,
                   const eng::MaterialPtr& material) {
  eng::Object* spinner =
      SceneModels::MeshObject(world, &root, "Spin", std::move(mesh), {material}, {0, 0, kStarDepth}, kStarFacing);
  spinner->AddComponent<ObjRotate>()->fspeed = spin;
}

// A plain star: its body (radius 1, SceneMaterials::starSpin) is the one mesh all stars share.
void BuildStar(eng::Object& root, const SceneMaterials& mats) {
  eng::World& world = root.GetWorld();
  Obstacle& obstacle = AddObstacle(root, OBSTACLETYPE::STAR);
  obstacle.bNoDel = true;
  auto* trigger = root.AddComponent<eng::SphereCollider>(kStarTriggerRadius, Vec3{0, 0, kStarDepth});
  trigger->SetTrigger(true);
  AddStarVisual(world, root, mats.starSpin, kStarSpin, mats.star);
}

// The mesh destroyer that breaks `object` when the character smashes it.
void AddDestroyer(eng::Object& object, int cascades, float explodeForce) {
  auto* destroyer = object.AddComponent<MeshDestroyer>();
  destroyer->CutCascades = cascades;
  destroyer->ExplodeForce = explodeForce;
}

}  // namespace

eng::Object* SceneModels::MeshObject(eng::World& world, eng::Object* parent, std::string name, eng::MeshPtr mesh,
                                     std::vector<eng::MaterialPtr> materials, Vec3 position, Vec3 euler) {
  eng::Object* o = world.CreateObject(std::move(name), parent);
  o->SetLocalPosition(position);
  o->SetLocalEulerAngles(euler);
  o->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(materials));
  return o;
}

eng::Object* SceneModels::Marker(eng::World& world, eng::Object* parent, std::string name, Vec3 position) {
  eng::Object* o = world.CreateObject(std::move(name), parent);
  o->SetLocalPosition(position);
  return o;
}

eng::Object* SceneModels::Ground(eng::World& world, const SceneMaterials& mats) {
  // Reaches far behind the wall and far in front of it, so that the fog takes its edges.
  constexpr Vec3 kSize{900, 10, 1400};
  constexpr Vec3 kCenter{0, -5, 300};
  eng::Object* ground =
      MeshObject(world, nullptr, "Ground", SceneMeshes::Transformed(*eng::Primitives::Box(kSize), kCenter), {mats.ground});
  ground->SetTag("FLOOR");
  ground->AddComponent<eng::BoxCollider>(kSize, kCenter);
  // A few rocks at the foot of the wall give the landing a sense of scale.
  const struct {
    Vec3 pos, size, euler;
  } rocks[] = {{{-14, 0.6f, -4}, {2.6f, 1.6f, 2.2f}, {0, 25, 8}},  {{-9, 0.4f, -12}, {1.6f, 1.0f, 1.4f}, {0, 60, 0}},
               {{13, 0.5f, -3}, {2.0f, 1.3f, 1.8f}, {0, 10, -6}},   {{16, 0.7f, -14}, {3.0f, 1.8f, 2.4f}, {0, 40, 5}},
               {{-3, 0.3f, -18}, {1.2f, 0.8f, 1.0f}, {0, 15, 0}}};
  for (const auto& r : rocks) {
    MeshObject(world, ground, "Rock", eng::Primitives::Box(r.size), {mats.wall}, r.pos, r.euler);
  }
  return ground;
}

eng::Object* SceneModels::Wall(eng::World& world, const SceneMaterials& mats, float width, float height, float depth) {
  eng::Object* wall = MeshObject(world, nullptr, "Wall", SceneMeshes::WallBlock(), {mats.wall, mats.wallTop}, {0, 0, -1});
  wall->SetLocalScale({width, height, depth});
  // In unit space the face is z 0; the collider starts 1.6 world units behind it (at z 0.6 for a
  // depth of 800) and carries the wall's top, on which the character and the giant stand.
  constexpr float kBackFraction = 0.002f;
  wall->AddComponent<eng::BoxCollider>(Vec3{1, 1, 1 - kBackFraction}, Vec3{0, 0.5f, 0.5f + kBackFraction * 0.5f});
  return wall;
}

eng::Object* SceneModels::MonsterHouse(eng::World& world, const SceneMaterials& mats, Vec3 position) {
  eng::Object* house = world.CreateObject("MonsterHouse");
  house->SetLocalPosition(position);
  MeshObject(world, house, "Walls", SceneMeshes::FootBox({18, 11, 13}), {mats.houseWall});
  MeshObject(world, house, "Roof", SceneMeshes::Roof(21, 15.5f, 7.5f), {mats.houseRoof}, {0, 11, 0});
  MeshObject(world, house, "Chimney", SceneMeshes::FootBox({2.2f, 6, 2.2f}), {mats.houseDoor}, {5.5f, 12, 2.5f});
  // The front faces the camera (-z).
  MeshObject(world, house, "Door", SceneMeshes::FootBox({4.2f, 7, 0.4f}), {mats.houseDoor}, {0, 0, -6.6f});
  MeshObject(world, house, "WindowL", eng::Primitives::Box({2.8f, 2.8f, 0.3f}), {mats.houseWindow}, {-5.2f, 6.5f, -6.6f});
  MeshObject(world, house, "WindowR", eng::Primitives::Box({2.8f, 2.8f, 0.3f}), {mats.houseWindow}, {5.2f, 6.5f, -6.6f});
  return house;
}

eng::Object* SceneModels::Tree(eng::World& world, const SceneMaterials& mats, Vec3 position) {
  eng::Object* tree = world.CreateObject("Tree");
  tree->SetLocalPosition(position);
  MeshObject(world, tree, "Trunk", eng::Primitives::Cylinder(1.15f, 9, 9), {mats.bark}, {0, 4.5f, 0});
  for (int r = 0; r < 3; ++r) {
    const float yaw = 40.0f + 120.0f * static_cast<float>(r);
    const Vec3 out = eng::Quat::Euler(0, yaw, 0) * Vec3{0, 0, 1.2f};
    MeshObject(world, tree, "Root", eng::Primitives::Box({0.7f, 0.6f, 2.4f}), {mats.bark}, {out.x, 0.25f, out.z},
               {12, yaw, 0});
  }
  const struct {
    Vec3 pos;
    float radius;
    bool light;
  } blobs[] = {{{0, 10.4f, 0}, 3.6f, false},     {{-2.4f, 9.2f, 0.6f}, 2.6f, true}, {{2.4f, 9.5f, -0.6f}, 2.5f, false},
               {{0.3f, 12.6f, 0.2f}, 2.4f, true}, {{0.8f, 9.0f, -2.2f}, 2.2f, true}};
  for (const auto& b : blobs) {
    MeshObject(world, tree, "Leaves", SceneMeshes::LeafBlob(b.radius), {b.light ? mats.leavesLight : mats.leaves}, b.pos);
  }
  return tree;
}

eng::Object* SceneModels::WarningStripe(eng::World& world, const SceneMaterials& mats, std::string name, Vec3 position,
                                        float width, float wallHeight) {
  eng::Object* stripe = MeshObject(world, nullptr, std::move(name), eng::Primitives::Box({1, 1, 0.06f}),
                                   {mats.warningStripe}, position);
  stripe->SetLocalScale({width, wallHeight, 1});
  stripe->SetActive(false);
  return stripe;
}

eng::Object* SceneModels::MoveGuide(eng::World& world, const SceneMaterials& mats, std::string name, float x) {
  constexpr float kHeight = 1200;
  eng::Object* guide = world.CreateObject(std::move(name));
  guide->SetLocalPosition({x, 0, 0});
  MeshObject(world, guide, "Line", eng::Primitives::Box({0.25f, kHeight, 0.1f}), {mats.moveGuide},
             {0, kHeight * 0.5f, -1.1f});
  return guide;
}

eng::Object* SceneModels::MoveSurface(eng::World& world) {
  eng::Object* surface = world.CreateObject("MoveSurface");
  surface->SetTag("MOVELAYER");
  const int layer = eng::World::NameToLayer("MOVELAYER");
  if (layer < 0) eng::Log::Warning("game scene: no layer \"MOVELAYER\"; the editor's drag rays find nothing");
  surface->SetLayer(layer < 0 ? 0 : layer);
  surface->SetLocalPosition({0, 0, -1});
  // A trigger, so that nothing rests on it; at the wall face, behind every obstacle's collider.
  auto* box = surface->AddComponent<eng::BoxCollider>(Vec3{400, 4000, 0.1f}, Vec3{0, 1500, 0.05f});
  box->SetTrigger(true);
  return surface;
}

eng::Template SceneModels::SawTemplate(const SceneMaterials& mats) {
  (void)SceneMeshes::SawBladeAlongX(kSawRadius);  // built with the scene, as the branches
  eng::Template t;
  t.name = "Saw";
  t.build = [mats](eng::Object& root) {
    eng::World& world = root.GetWorld();
    Obstacle& obstacle = AddObstacle(root, OBSTACLETYPE::SAW);
    root.AddComponent<RepeatMove>();
    root.AddComponent<eng::BoxCollider>(kSawBox, kSawBoxCenter);
    // The slot in the wall that the blade runs in stays still while the saw moves.
    eng::Object* track = MeshObject(world, &root, "Track", eng::Primitives::Box({1, 0.7f, 0.08f}), {mats.sawTrack},
                                    {0, 0, -0.04f});
    root.AddComponent<SawTrack>()->objTrack = track;
    MeshObject(world, &root, "Mount", eng::Primitives::Box({0.6f, 0.6f, 0.7f}), {mats.sawSteel}, {0, 0, -0.35f});
    eng::Object* blade = MeshObject(world, &root, "Blade", SceneMeshes::SawBladeAlongX(kSawRadius),
                                    {mats.sawSteel, mats.sawTeeth}, {0, 0, kSawBladeDepth}, kSawBladeFacing);
    blade->AddComponent<ObjRotate>()->fspeed = kSawSpin;
    AddDestroyer(*blade, kSawCutCascades, kSawExplodeForce);
    obstacle.objSaw = blade;
    eng::Object* guide = MeshObject(world, &root, "GuideBox", eng::Primitives::Box({1, 1, 1}), {mats.sawGuide},
                                    {kSawGuideScale.x * 0.5f, 0, -0.3f});
    guide->SetLocalScale(kSawGuideScale);
    obstacle.guideBox = guide;
    obstacle.effRoundHitRed = SceneEffects::RoundHitRed(world, &root, {0, 0, -1.4f});
  };
  return t;
}

eng::Template SceneModels::BranchTemplate(const SceneMaterials& mats) {
  // The models are built now, with the scene, rather than in the frame that places the stage.
  for (int variant = 0; variant < 2; ++variant) (void)SceneMeshes::Branch(variant);
  eng::Template t;
  t.name = "Branch";
  t.build = [mats](eng::Object& root) {
    eng::World& world = root.GetWorld();
    Obstacle& obstacle = AddObstacle(root, OBSTACLETYPE::WOOD);
    root.AddComponent<eng::BoxCollider>(kBranchBox, kBranchBoxCenter);
    eng::Object* holder = world.CreateObject("Branches", &root);
    for (int variant = 0; variant < 2; ++variant) {
      // Each branch has a mesh of its own: the mesh destroyer cuts exactly the one it sits on.
      eng::Object* branch = MeshObject(world, holder, "Branch" + std::to_string(variant), SceneMeshes::Branch(variant),
                                       {mats.branch, mats.branchLeaves});
      AddDestroyer(*branch, kBranchCutCascades, kBranchExplodeForce);
      // The editor's new branches keep the template as it is: one branch showing.
      branch->SetActive(variant == 0);
      obstacle.branches.push_back(branch);
    }
    auto* side = root.AddComponent<BranchSide>();
    side->objHolder = holder;
    side->vColliderCenter = kBranchBoxCenter;
    obstacle.effRoundHitRed = SceneEffects::RoundHitRed(world, &root, {-1, 0, -1.6f});
  };
  return t;
}

eng::Template SceneModels::HandTemplate(const SceneMaterials& mats) {
  eng::Template t;
  t.name = "HandTrap";
  t.build = [mats](eng::Object& root) {
    AddObstacle(root, OBSTACLETYPE::HAND);
    root.AddComponent<eng::BoxCollider>(kHandTrapBox)->SetTrigger(true);
    // Seen in the editor only: the run switches this renderer off at the tap.
    root.AddComponent<eng::MeshRenderer>(SceneMeshes::HandTrapMarker(),
                                         std::vector<eng::MaterialPtr>{mats.handTrapArea, mats.hand});
  };
  return t;
}

eng::Template SceneModels::StarTemplate(const SceneMaterials& mats) {
  eng::Template t;
  t.name = "Star";
  t.build = [mats](eng::Object& root) { BuildStar(root, mats); };
  return t;
}

eng::Template SceneModels::SpecialStarTemplate(const SceneMaterials& mats) {
  eng::Template t;
  t.name = "SpecialStar";
  t.build = [mats](eng::Object& root) {
    eng::World& world = root.GetWorld();
    AddObstacle(root, OBSTACLETYPE::SPEICALSTAR);
    root.AddComponent<eng::SphereCollider>(kSpecialStarTriggerRadius, Vec3{0, 0, kStarDepth})->SetTrigger(true);
    AddStarVisual(world, root, SceneMeshes::SpinStar(kSpecialStarRadius, 0.45f), kSpecialStarSpin, mats.specialStar);
    // A see-through halo behind the star and a glimmer around it.
    MeshObject(world, &root, "Halo", SceneMeshes::SpinStar(2.3f, 0.05f), {mats.specialHalo},
               {0, 0, kStarDepth + 0.4f}, kStarFacing);
    SceneEffects::SpecialGlow(world, &root, {0, 0, kStarDepth - 0.3f});
  };
  return t;
}

eng::Template SceneModels::StarShatterTemplate(const SceneMaterials& mats) {
  eng::Template t;
  t.name = "StarShatter";
  t.rotation = eng::Quat::Euler(kStarFacing.x, kStarFacing.y, kStarFacing.z);
  // One generator for every shatter of the run, seeded alike each run: the flecks fly the same
  // way in a replay, and the play's own random sequence is left alone.
  auto random = std::make_shared<eng::Random>(kShatterSeed);
  t.build = [mats, random](eng::Object& root) {
    root.AddComponent<eng::MeshRenderer>(mats.starSpin, std::vector<eng::MaterialPtr>{mats.star});
    auto* breaker = root.AddComponent<Breaker>();
    breaker->ExplostionForce = kShatterForce;
    breaker->random = random;
    root.AddComponent<BreakMe>();
    auto* sparks = root.AddComponent<ParticleBreak>();
    sparks->ParticleObj = SceneEffects::StarBurstTemplate();
    sparks->TimeOfParticle = kShatterSparksSeconds;
    // The shattered star itself, hidden after the break, goes with its last flecks.
    DelayedDestroy::Schedule(root, breaker->TimeDestroy + 1);
  };
  return t;
}

eng::Object* SceneModels::LooseStar(eng::World& world, eng::Object* parent, std::string name, const SceneMaterials& mats) {
  eng::Object* star = world.CreateObject(std::move(name), parent);
  BuildStar(*star, mats);
  star->SetActive(false);
  return star;
}

eng::Template SceneModels::BranchPieceTemplate(const SceneMaterials& mats, Vec3 position) {
  eng::Template t;
  t.name = "BranchPiece";
  t.position = position;
  t.active = false;  // each tap of the chop shows the next piece
  t.build = [mats](eng::Object& root) {
    eng::World& world = root.GetWorld();
    auto* body = root.AddComponent<eng::Rigidbody>();
    body->SetMass(0.3f);
    // Chips come to rest soon after they land, so that a pile of them stops costing the
    // physics engine anything for the rest of the stage.
    body->SetSleepThreshold(0.5f);
    body->SetSleepDelay(0.3f);
    root.AddComponent<eng::BoxCollider>(Vec3{0.5f, 0.4f, 1.0f});
    root.AddComponent<ChipKick>();
    MeshObject(world, &root, "Chip", eng::Primitives::Box({0.5f, 0.4f, 1.0f}), {mats.bark});
    MeshObject(world, &root, "Leaf", SceneMeshes::LeafBlob(0.35f), {mats.leavesLight}, {0, 0.3f, 0.3f});
  };
  return t;
}

eng::Object* SceneModels::AxeModel(eng::World& world, eng::Object* parent, std::string name, int band,
                                   const SceneMaterials& mats) {
  const int b = std::clamp(band, 0, 3);
  return MeshObject(world, parent, std::move(name), mats.axe[b], {mats.axeHandle, mats.axeHead[b]});
}
