#include "game/scene/CharacterPoses.h"

#include <cmath>
#include <cstring>

#include "engine/scene/Object.h"

namespace {

using eng::Vec3;
using Pose = CharacterPoses::RigPose;

constexpr float kTau = 2 * eng::kPi;

float Wave(float t, float cycles = 1) { return std::sin(kTau * t * cycles); }
float Ease(float t) {
  t = eng::Clamp01(t);
  return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }

// The part at `path` under `from`: the one kept in `joint` while it exists, else found (and kept).
eng::Object* Joint(CharacterPoses::RigJoint& joint, const eng::Object& from, const char* path) {
  eng::Object* part = joint.part.Get();
  if (!part) {
    joint = {};
    joint.part = part = from.Find(path);
  }
  return part;
}

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Sets the part's local angles unless the same angles were set last and their rotation is still
// in place: the rotation would come out the same, bit for bit.
void Turn(CharacterPoses::RigJoint& joint, eng::Object& part, Vec3 euler) {
  if (joint.turned && SameBits(joint.euler, euler) && SameBits(joint.rotation, part.LocalRotation())) return;
  part.SetLocalEulerAngles(euler);
  joint.euler = euler;
  joint.rotation = part.LocalRotation();
  joint.turned = true;
}

void Turn(CharacterPoses::RigJoint& joint, const eng::Object& model, const char* path, Vec3 euler) {
  if (eng::Object* part = Joint(joint, model, path)) Turn(joint, *part, euler);
}

void Place(eng::Object& part, Vec3 position) {
  if (!SameBits(part.LocalPosition(), position)) part.SetLocalPosition(position);
}

}  // namespace

float CharacterPoses::YawToCamera(const eng::Object& model) { return 180 - model.LocalEulerAngles().y; }

bool CharacterPoses::IsLying(const eng::Object& model) {
  const float x = model.LocalEulerAngles().x;
  return x > 45 && x < 135;
}

void CharacterPoses::Apply(eng::Object& model, const RigDims& dims, const RigPose& pose, RigJoints& joints) {
  if (joints.model.Get() != &model) {
    joints = {};
    joints.model = &model;
  }
  // A model without a rig (the stage tests' characters) keeps its pose; a rig without one of its
  // joints leaves that joint out.
  eng::Object* rig = Joint(joints.rig, model, "Rig");
  if (!rig) return;
  Place(*rig, dims.vRigBase + pose.rigOffset);
  Turn(joints.rig, *rig, pose.rig);
  if (eng::Object* hips = Joint(joints.hips, *rig, "Hips")) {
    Place(*hips, {0, dims.fHipsHeight + pose.fHipsLift, 0});
    Turn(joints.hips, *hips, pose.hips);
  }
  Turn(joints.torso, model, "Rig/Hips/Torso", pose.torso);
  Turn(joints.head, model, "Rig/Hips/Torso/Head", pose.head);
  Turn(joints.armL, model, "Rig/Hips/Torso/ArmL", pose.armL);
  Turn(joints.armR, model, "Rig/Hips/Torso/ArmR", pose.armR);
  Turn(joints.legL, model, "Rig/Hips/LegL", pose.legL);
  Turn(joints.legR, model, "Rig/Hips/LegR", pose.legR);
}

// Arms hang along -y: x below 0 raises an arm forwards; z below 0 lifts the left arm outwards
// and z above 0 the right one.

Pose CharacterPoses::PlayerIdle(float t) {
  Pose p;
  const float b = Wave(t);
  p.fHipsLift = 0.02f * b;
  p.torso = {2 * b, 0, 0};
  p.head = {-3 * b, 6 * Wave(t * 0.5f), 0};
  p.armL = {-6, 0, -10 - 2 * b};
  p.armR = {-18, 0, 10 + 2 * b};
  p.legL = {0, 0, -3};
  p.legR = {0, 0, 3};
  return p;
}

Pose CharacterPoses::PlayerWalk(float t) {
  Pose p;
  const float s = Wave(t);
  p.fHipsLift = 0.05f * std::fabs(s);
  p.torso = {6, 0, 0};
  p.armL = {30 * s, 0, -8};
  p.armR = {-30 * s - 15, 0, 8};
  p.legL = {-32 * s, 0, 0};
  p.legR = {32 * s, 0, 0};
  return p;
}

Pose CharacterPoses::PlayerFlying(float t) {
  Pose p;
  const float s = Wave(t), c = std::cos(kTau * t);
  p.torso = {-8, 0, 6 * s};
  p.head = {-10, 0, 0};
  p.armL = {-150 + 40 * s, 0, -40};
  p.armR = {-150 - 40 * s, 0, 40};
  p.legL = {-25 * c, 0, -12};
  p.legR = {25 * c, 0, 12};
  return p;
}

Pose CharacterPoses::PlayerCrash(float t) {
  Pose p;
  const float e = Ease(t);
  // A full back-flip about the hips, limbs thrown wide.
  p.hips = {-360 * e, 0, 20 * Wave(t)};
  p.armL = {-60, 0, -85};
  p.armR = {-60, 0, 85};
  p.legL = {-30, 0, -25};
  p.legR = {20, 0, 25};
  p.head = {25, 0, 0};
  return p;
}

Pose CharacterPoses::PlayerLanding(float t) {
  Pose p;
  const float b = Wave(t);
  p.fHipsLift = -0.04f + 0.02f * b;
  p.torso = {10, 0, 0};
  p.head = {-8, 0, 0};
  p.armL = {-25, 0, -15};
  p.armR = {-55 + 5 * b, 0, 12};
  p.legL = {-8, 0, -8};
  p.legR = {8, 0, 8};
  return p;
}

Pose CharacterPoses::PlayerAxe(float t) {
  Pose p;
  // Wind up over the first quarter, then strike down and through; the body turns a quarter
  // left, to the tree beside the chopping spot, and is seen side on from the chopping view.
  const float up = Ease(t / 0.25f), strike = Ease((t - 0.25f) / 0.75f);
  const float arm = t < 0.25f ? Mix(-110, -175, up) : Mix(-175, -35, strike);
  p.rig = {0, -90, 0};
  p.torso = {Mix(-10, 22, strike), Mix(25, -20, strike), 0};
  p.head = {Mix(-5, 10, strike), 0, 0};
  p.armR = {arm, 0, 8};
  p.armL = {arm + 15, 0, -8};
  p.legL = {-18, 0, -6};
  p.legR = {14, 0, 6};
  return p;
}

Pose CharacterPoses::PlayerStartJump(float t) {
  Pose p;
  if (t < 0.4f) {
    // Crouch: lean in, arms swing back.
    const float c = Ease(t / 0.4f);
    p.fHipsLift = -0.12f * c;
    p.torso = {28 * c, 0, 0};
    p.head = {-20 * c, 0, 0};
    p.armL = {45 * c, 0, -10};
    p.armR = {45 * c, 0, 10};
    p.legL = {-25 * c, 0, 0};
    p.legR = {-25 * c, 0, 0};
  } else {
    // Spring: arms thrown up, body stretched.
    const float s = Ease((t - 0.4f) / 0.6f);
    p.fHipsLift = Mix(-0.12f, 0.1f, s);
    p.torso = {Mix(28, -12, s), 0, 0};
    p.head = {Mix(-20, -15, s), 0, 0};
    p.armL = {Mix(45, -165, s), 0, -15};
    p.armR = {Mix(45, -165, s), 0, 15};
    p.legL = {Mix(-25, 12, s), 0, -4};
    p.legR = {Mix(-25, 18, s), 0, 4};
  }
  return p;
}

Pose CharacterPoses::PlayerCut(float t, bool lying) {
  Pose p;
  const float f = Wave(t);
  if (lying) {
    // The model lies with its head towards the camera and its belly down: the rig moves along
    // the model's -z, which is up in the world, so the body sits inside the character's box.
    p.rigOffset = {0, 0, -1.5f};
    p.torso = {-6, 0, 3 * f};
    p.head = {-18, 0, 0};
    p.armL = {-30 + 6 * f, 0, -70};
    p.armR = {-80 - 6 * f, 0, 55};
    p.legL = {12 + 5 * f, 0, -22};
    p.legR = {12 - 5 * f, 0, 22};
  } else {
    // Upright near the ground: arms up for balance, legs ready.
    p.torso = {-6, 0, 0};
    p.armL = {-130 + 15 * f, 0, -35};
    p.armR = {-130 - 15 * f, 0, 35};
    p.legL = {-15, 0, -10};
    p.legR = {10, 0, 10};
  }
  return p;
}

Pose CharacterPoses::PlayerFail(float t) {
  Pose p;
  const float b = Wave(t);
  // Sat down on the ground, head hanging.
  p.fHipsLift = -0.72f;
  p.torso = {32 + 3 * b, 0, 0};
  p.head = {30, 8 * Wave(t * 0.5f), 0};
  p.armL = {-12, 0, -4};
  p.armR = {-12, 0, 4};
  p.legL = {-85, 0, -10};
  p.legR = {-85, 0, 10};
  return p;
}

Pose CharacterPoses::PlayerWinPose(float t) {
  Pose p;
  const float s = Wave(t);
  p.fHipsLift = 0.12f * std::fabs(s);
  p.torso = {-8, 0, 0};
  p.head = {-18, 0, 0};
  p.armL = {-165 + 10 * s, 0, -22};
  p.armR = {-165 - 10 * s, 0, 22};
  p.legL = {0, 0, -8};
  p.legR = {0, 0, 8};
  return p;
}

Pose CharacterPoses::GiantIdle(float t) {
  Pose p;
  const float b = Wave(t);
  p.fHipsLift = 0.05f * b;
  p.torso = {3 * b, 0, 0};
  p.head = {-2 * b, 8 * Wave(t * 0.5f), 0};
  p.armL = {-8, 0, -12 - 3 * b};
  p.armR = {-8, 0, 12 + 3 * b};
  p.legL = {0, 0, -4};
  p.legR = {0, 0, 4};
  return p;
}

Pose CharacterPoses::GiantWalk(float t) {
  Pose p;
  const float s = Wave(t);
  p.fHipsLift = 0.12f * std::fabs(s);
  p.torso = {8, 8 * s, 3 * s};
  p.head = {-6, -6 * s, 0};
  p.armL = {28 * s, 0, -14};
  p.armR = {-28 * s, 0, 14};
  p.legL = {-26 * s, 0, -3};
  p.legR = {26 * s, 0, 3};
  return p;
}

Pose CharacterPoses::GiantFlying(float t) {
  Pose p;
  const float s = Wave(t), c = std::cos(kTau * t);
  p.torso = {-12, 0, 8 * s};
  p.head = {-20, 0, 0};
  p.armL = {-150 + 25 * s, 0, -35};
  p.armR = {-150 - 25 * s, 0, 35};
  p.legL = {-30 * c, 0, -15};
  p.legR = {30 * c, 0, 15};
  return p;
}

Pose CharacterPoses::GiantCrash(float t) {
  Pose p;
  const float e = Ease(t);
  // Topples forwards onto its face, towards the chopping view, limbs spread; lifted by the
  // depth of its belly so that it lies on the ground.
  p.rig = {90 * e, 0, 0};
  p.rigOffset = {0, 1.05f * e, 0};
  p.head = {-30 * e, 20 * e, 0};
  p.armL = {-20, 0, -75 * e};
  p.armR = {-20, 0, 75 * e};
  p.legL = {0, 0, -18 * e};
  p.legR = {0, 0, 18 * e};
  return p;
}
