#include "game/scene/SceneCharacters.h"

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Primitives.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "game/GameEnums.h"
#include "game/scene/CharacterPoses.h"
#include "game/scene/SceneEffects.h"
#include "game/scene/SceneMeshes.h"
#include "game/scene/SceneModels.h"

namespace {

using eng::Vec3;
using Part = SceneMeshes::Part;
using PoseFn = std::function<CharacterPoses::RigPose(float)>;

// The player's rig: its feet sit 0.6 in front of the model's origin (towards the camera while
// the model stands facing it), so that the body stays clear of the wall face it falls along.
constexpr CharacterPoses::RigDims kPlayerRig{{0, 0, 0.6f}, 0.9f};
constexpr CharacterPoses::RigDims kGiantRig{{0, 0, 0}, 2.2f};
// The player's model is drawn larger than its 2-unit box, so that it reads from the play
// camera 36 units away; the rig's scale is its own and no pose touches it.
constexpr float kPlayerModelScale = 1.3f;

// Clip lengths in seconds. STARTJUMP, AXE and CRASH play once and complete: the player's state
// routines wait for their end. The start jump outlasts the hop off the wall top (13 units at 20
// a second, 0.65 s): steering starts when the clip ends, and a drag during the hop would keep
// the hop from ever reaching its target.
constexpr float kStartJumpLength = 0.8f;
constexpr float kAxeLength = 0.3f;
constexpr float kCrashLength = 0.6f;

// A drawn body part: one merged mesh with one material per sub-mesh, on the joint itself.
void Skin(eng::Object& joint, const std::vector<Part>& parts, std::vector<eng::MaterialPtr> materials) {
  joint.AddComponent<eng::SkinnedMeshRenderer>(SceneMeshes::Merge(parts, joint.Name()), std::move(materials));
}

Part Box(Vec3 size, Vec3 position, int subMesh = 0, Vec3 euler = {}) {
  return SceneMeshes::BoxPart(size, position, euler, subMesh);
}

void AddState(eng::Animator& animator, const char* name, int value, float length, bool loop,
              std::function<void(eng::Object&, float)> pose) {
  animator.AddState({name, length, loop, std::move(pose)});
  animator.AddTransition("state", value, name);
}

using Joints = std::shared_ptr<CharacterPoses::RigJoints>;

// A clip that poses the model's rig by `fn`; all clips of one model share its `joints`.
std::function<void(eng::Object&, float)> Posed(const CharacterPoses::RigDims& dims, const Joints& joints, PoseFn fn) {
  return [dims, joints, fn = std::move(fn)](eng::Object& model, float t) {
    CharacterPoses::Apply(model, dims, fn(t), *joints);
  };
}

// The same, with the rig turned to face the cameras whatever way the game has turned the model.
std::function<void(eng::Object&, float)> PosedToCamera(const CharacterPoses::RigDims& dims, const Joints& joints,
                                                       PoseFn fn) {
  return [dims, joints, fn = std::move(fn)](eng::Object& model, float t) {
    CharacterPoses::RigPose p = fn(t);
    p.rig.y += CharacterPoses::YawToCamera(model);
    CharacterPoses::Apply(model, dims, p, *joints);
  };
}

}  // namespace

SceneCharacters::FlyChar SceneCharacters::BuildFlyChar(eng::World& world, eng::Object* parent, int variant,
                                                       const SceneMaterials& mats) {
  FlyChar out;
  eng::Object* model = world.CreateObject("FlyChar" + std::to_string(variant), parent);
  model->SetLocalEulerAngles({0, 180, 0});
  out.model = model;

  // Sub-mesh 0 the suit (the character's own purple), 1 skin, 2 dark trim, 3 the headgear.
  const std::vector<eng::MaterialPtr> look = {mats.charSuit, mats.charSkin, mats.charDark,
                                              variant == 0 ? mats.charHelmet : mats.charHood};
  eng::Object* rig = SceneModels::Marker(world, model, "Rig", kPlayerRig.vRigBase);
  rig->SetLocalScale({kPlayerModelScale, kPlayerModelScale, kPlayerModelScale});
  eng::Object* hips = SceneModels::Marker(world, rig, "Hips", {0, kPlayerRig.fHipsHeight, 0});
  Skin(*hips, {Box({0.72f, 0.28f, 0.46f}, {0, 0.04f, 0}, 2)}, look);
  eng::Object* torso = SceneModels::Marker(world, hips, "Torso", {0, 0.12f, 0});
  std::vector<Part> torsoParts = {Box({0.8f, 0.72f, 0.5f}, {0, 0.36f, 0}, 0)};
  if (variant == 0) {
    // A white band across the chest and a pack on the back.
    torsoParts.push_back(Box({0.82f, 0.14f, 0.52f}, {0, 0.46f, 0}, 3));
    torsoParts.push_back(Box({0.5f, 0.5f, 0.22f}, {0, 0.36f, -0.34f}, 2));
  } else {
    // A scarf round the neck, its tail flying behind.
    torsoParts.push_back(Box({0.7f, 0.16f, 0.56f}, {0, 0.74f, 0}, 3));
    torsoParts.push_back(Box({0.2f, 0.5f, 0.08f}, {0.18f, 0.5f, -0.3f}, 3, {12, 0, 8}));
  }
  Skin(*torso, torsoParts, look);

  eng::Object* head = SceneModels::Marker(world, torso, "Head", {0, 0.8f, 0});
  std::vector<Part> headParts = {Box({0.58f, 0.54f, 0.54f}, {0, 0.27f, 0}, 1),
                                 Box({0.09f, 0.11f, 0.04f}, {-0.13f, 0.3f, 0.28f}, 2),
                                 Box({0.09f, 0.11f, 0.04f}, {0.13f, 0.3f, 0.28f}, 2)};
  if (variant == 0) {
    headParts.push_back(Box({0.64f, 0.26f, 0.6f}, {0, 0.52f, -0.02f}, 3));
    headParts.push_back(Box({0.66f, 0.1f, 0.2f}, {0, 0.42f, 0.3f}, 0));  // the helmet's purple brim
  } else {
    headParts.push_back(Box({0.66f, 0.66f, 0.5f}, {0, 0.32f, -0.1f}, 3));
    headParts.push_back(Box({0.66f, 0.14f, 0.14f}, {0, 0.6f, 0.22f}, 3));
    headParts.push_back(Box({0.14f, 0.3f, 0.26f}, {0, 0.7f, -0.28f}, 0, {-30, 0, 0}));  // the hood's tip
  }
  Skin(*head, headParts, look);

  for (int side = -1; side <= 1; side += 2) {
    const bool left = side < 0;
    eng::Object* arm =
        SceneModels::Marker(world, torso, left ? "ArmL" : "ArmR", {0.51f * static_cast<float>(side), 0.64f, 0});
    Skin(*arm, {Box({0.24f, 0.62f, 0.26f}, {0, -0.28f, 0}, 0), Box({0.26f, 0.12f, 0.28f}, {0, -0.56f, 0}, 2)}, look);
    eng::Object* hand = SceneModels::Marker(world, arm, left ? "HandL" : "HandR", {0, -0.7f, 0});
    Skin(*hand, {Box({0.22f, 0.22f, 0.22f}, {0, 0, 0}, 1)}, look);
    if (!left) {
      // Four axes in the right hand, one showing at a time; each band is clearly bigger.
      for (int band = 0; band < 4; ++band) {
        eng::Object* axe =
            SceneModels::AxeModel(world, hand, "Axe" + std::to_string(band), band, mats);
        axe->SetActive(band == 0);
        out.axes[static_cast<std::size_t>(band)] = axe;
      }
    }
    eng::Object* leg =
        SceneModels::Marker(world, hips, left ? "LegL" : "LegR", {0.19f * static_cast<float>(side), 0, 0});
    Skin(*leg, {Box({0.28f, 0.72f, 0.3f}, {0, -0.36f, 0}, 0), Box({0.32f, 0.2f, 0.44f}, {0, -0.8f, 0.05f}, 2)}, look);
  }

  out.lightning = SceneEffects::LightningOrb(world, model, "effLightningOrbBlue" + std::to_string(variant),
                                             {0, 1.3f, kPlayerRig.vRigBase.z});
  out.lightning->SetActive(false);

  auto* a = model->AddComponent<eng::Animator>();
  out.animator = a;
  const auto& d = kPlayerRig;
  const Joints j = std::make_shared<CharacterPoses::RigJoints>();
  AddState(*a, "IDLE", CHARCTERSTATE::IDLE, 1.6f, true, Posed(d, j, CharacterPoses::PlayerIdle));
  AddState(*a, "WALK", CHARCTERSTATE::WALK, 0.7f, true, Posed(d, j, CharacterPoses::PlayerWalk));
  AddState(*a, "FLYING", CHARCTERSTATE::FLYING, 0.8f, true, Posed(d, j, CharacterPoses::PlayerFlying));
  AddState(*a, "CRASH", CHARCTERSTATE::CRASH, kCrashLength, false, Posed(d, j, CharacterPoses::PlayerCrash));
  AddState(*a, "LANDING", CHARCTERSTATE::LANDING, 1.2f, true, Posed(d, j, CharacterPoses::PlayerLanding));
  AddState(*a, "AXE", CHARCTERSTATE::AXE, kAxeLength, false, Posed(d, j, CharacterPoses::PlayerAxe));
  AddState(*a, "STARTJUMP", CHARCTERSTATE::STARTJUMP, kStartJumpLength, false,
           Posed(d, j, CharacterPoses::PlayerStartJump));
  AddState(*a, "CUT", CHARCTERSTATE::CUT, 0.6f, true, [d, j](eng::Object& m, float t) {
    CharacterPoses::Apply(m, d, CharacterPoses::PlayerCut(t, CharacterPoses::IsLying(m)), *j);
  });
  // The failure and the win turn to the camera, also at the chopping spot where the game turns
  // the model to the wall.
  AddState(*a, "FAIL", CHARCTERSTATE::FAIL, 2.0f, true, PosedToCamera(d, j, CharacterPoses::PlayerFail));
  AddState(*a, "WINPOSE", CHARCTERSTATE::WINPOSE, 0.8f, true, PosedToCamera(d, j, CharacterPoses::PlayerWinPose));
  return out;
}

SceneCharacters::Giant SceneCharacters::BuildGiantModel(eng::World& world, eng::Object* parent,
                                                        const SceneMaterials& mats) {
  Giant out;
  eng::Object* model = world.CreateObject("GiantModel", parent);
  out.model = model;
  // Sub-mesh 0 skin, 1 clothes, 2 belt and boots, 3 eyes, 4 the gloves (the hands' colour).
  const std::vector<eng::MaterialPtr> look = {mats.giantSkin, mats.giantCloth, mats.giantBelt, mats.giantEye, mats.hand};
  eng::Object* rig = SceneModels::Marker(world, model, "Rig", kGiantRig.vRigBase);
  eng::Object* hips = SceneModels::Marker(world, rig, "Hips", {0, kGiantRig.fHipsHeight, 0});
  Skin(*hips, {Box({2.4f, 0.7f, 1.6f}, {0, 0.1f, 0}, 1)}, look);
  eng::Object* torso = SceneModels::Marker(world, hips, "Torso", {0, 0.3f, 0});
  Skin(*torso,
       {Box({2.7f, 2.3f, 1.7f}, {0, 1.15f, 0}, 0), Box({2.2f, 1.2f, 0.4f}, {0, 0.7f, 0.75f}, 0),
        Box({2.8f, 0.4f, 1.8f}, {0, 0.15f, 0}, 2), Box({2.8f, 1.0f, 1.8f}, {0, 0.75f, 0}, 1),
        Box({0.5f, 2.3f, 0.1f}, {0.6f, 1.35f, 0.88f}, 1, {0, 0, 25})},
       look);
  eng::Object* head = SceneModels::Marker(world, torso, "Head", {0, 2.3f, 0.1f});
  Skin(*head,
       {Box({1.7f, 1.5f, 1.5f}, {0, 0.75f, 0}, 0), Box({1.8f, 0.25f, 0.4f}, {0, 1.05f, 0.62f}, 2),
        Box({0.3f, 0.25f, 0.1f}, {-0.4f, 0.85f, 0.76f}, 3), Box({0.3f, 0.25f, 0.1f}, {0.4f, 0.85f, 0.76f}, 3),
        Box({0.35f, 0.45f, 0.35f}, {0, 0.55f, 0.85f}, 0), Box({0.9f, 0.18f, 0.1f}, {0, 0.25f, 0.76f}, 2),
        Box({0.28f, 0.6f, 0.28f}, {-0.6f, 1.75f, 0}, 2, {0, 0, 20}), Box({0.28f, 0.6f, 0.28f}, {0.6f, 1.75f, 0}, 2, {0, 0, -20})},
       look);
  for (int side = -1; side <= 1; side += 2) {
    const bool left = side < 0;
    const float s = static_cast<float>(side);
    eng::Object* arm = SceneModels::Marker(world, torso, left ? "ArmL" : "ArmR", {1.6f * s, 2.0f, 0});
    Skin(*arm, {Box({0.85f, 2.0f, 0.85f}, {0, -0.95f, 0}, 0), Box({1.0f, 0.7f, 1.0f}, {0, -0.1f, 0}, 1),
                Box({1.3f, 1.2f, 1.3f}, {0, -2.3f, 0.05f}, 4)},
         look);
    eng::Object* leg = SceneModels::Marker(world, hips, left ? "LegL" : "LegR", {0.68f * s, 0, 0});
    Skin(*leg, {Box({1.0f, 1.9f, 1.05f}, {0, -0.95f, 0}, 1), Box({1.15f, 0.5f, 1.5f}, {0, -1.95f, 0.2f}, 2)}, look);
  }

  auto* a = model->AddComponent<eng::Animator>();
  out.animator = a;
  const auto& d = kGiantRig;
  const Joints j = std::make_shared<CharacterPoses::RigJoints>();
  AddState(*a, "IDLE", CHARCTERSTATE::IDLE, 2.0f, true, Posed(d, j, CharacterPoses::GiantIdle));
  AddState(*a, "WALK", CHARCTERSTATE::WALK, 1.2f, true, Posed(d, j, CharacterPoses::GiantWalk));
  AddState(*a, "FLYING", CHARCTERSTATE::FLYING, 0.5f, true, Posed(d, j, CharacterPoses::GiantFlying));
  AddState(*a, "CRASH", CHARCTERSTATE::CRASH, 0.8f, false, Posed(d, j, CharacterPoses::GiantCrash));
  AddState(*a, "LANDING", CHARCTERSTATE::LANDING, 2.0f, true, Posed(d, j, CharacterPoses::GiantIdle));
  return out;
}

eng::Object* SceneCharacters::BuildMonsterHands(eng::World& world, const SceneMaterials& mats, float reach) {
  eng::Object* hands = world.CreateObject("MonsterHands");
  hands->SetTag("MONSTERHAND");
  // Around the hands at the end of the swing, covering one half of the lane (12 wide) and a
  // few units above and below the point they aim at, since the character keeps falling
  // while they swing.
  auto* box = hands->AddComponent<eng::BoxCollider>(Vec3{12, 14, 8}, Vec3{0, -reach, 0});
  box->SetTrigger(true);
  const std::vector<eng::MaterialPtr> arm = {mats.giantSkin};
  const std::vector<eng::MaterialPtr> glove = {mats.hand};
  for (int side = -1; side <= 1; side += 2) {
    const float x = 3.2f * static_cast<float>(side);
    const float armLength = reach - 3.5f;
    SceneModels::MeshObject(world, hands, side < 0 ? "ArmL" : "ArmR",
                            eng::Primitives::Box({1.9f, armLength, 1.9f}), arm, {x, -armLength * 0.5f, 0});
    SceneModels::MeshObject(world, hands, side < 0 ? "HandL" : "HandR", SceneMeshes::GiantHand(), glove,
                            {x, -reach + 1.2f, 0}, {0, 0, -6.0f * static_cast<float>(side)});
  }
  return hands;
}

eng::Object* SceneCharacters::BuildDroppedAxe(eng::World& world, const SceneMaterials& mats, int band, float scale) {
  eng::Object* root = world.CreateObject("FailAxe");
  // The axe lies on its side; the root is what the stage flow turns about y.
  eng::Object* axe = SceneModels::AxeModel(world, root, "Axe", band, mats);
  axe->SetLocalEulerAngles({0, 0, 90});
  axe->SetLocalScale({scale, scale, scale});
  return root;
}
