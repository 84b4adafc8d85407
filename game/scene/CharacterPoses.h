#pragma once
/// The procedural clips of the two characters: each pose places the parts of a rig (hips,
/// torso, head, arms, legs) from the clip's normalized time. The player's falling pose reads
/// the tilt the game gives its model, so that it reads both lying (the fall) and upright.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
}

/// Rig poses by character state.
class CharacterPoses {
 public:
  /// The proportions of a rig: where the rig sits in its model (its feet) and how high the
  /// hips are above them.
  struct RigDims {
    eng::Vec3 vRigBase{};
    float fHipsHeight = 1;
  };

  /// One pose: Euler angles (degrees) of the parts and offsets of the rig.
  struct RigPose {
    eng::Vec3 rig{};        // the whole rig, turned about its base (the feet)
    eng::Vec3 rigOffset{};  // added to the rig's base position
    float fHipsLift = 0;    // added to the hips' height
    eng::Vec3 hips{}, torso{}, head{}, armL{}, armR{}, legL{}, legR{};
  };

  /// One part of a rig, found by its path on first use and kept for the frames after, and the
  /// angles last set on it with the rotation they gave: a pose that repeats them (and finds that
  /// rotation still in place) leaves the part as it is.
  struct RigJoint {
    eng::Ref<eng::Object> part;
    eng::Vec3 euler{};
    eng::Quat rotation{};
    bool turned = false;  // euler and rotation hold a setting
  };

  /// The parts of one model's rig ("Rig/Hips/Torso/..."); a part that is missing (or gone) is
  /// looked for again.
  struct RigJoints {
    eng::Ref<eng::Object> model;  // the model the parts below belong to
    RigJoint rig, hips, torso, head, armL, armR, legL, legR;
  };

  /// Places the rig of `model` in `pose`; `joints` keeps its parts between calls.
  static void Apply(eng::Object& model, const RigDims& dims, const RigPose& pose, RigJoints& joints);

  // The player's character; t is the normalized time of the clip.
  static RigPose PlayerIdle(float t);
  static RigPose PlayerWalk(float t);
  static RigPose PlayerFlying(float t);
  static RigPose PlayerCrash(float t);
  static RigPose PlayerLanding(float t);
  static RigPose PlayerAxe(float t);
  static RigPose PlayerStartJump(float t);
  /// The fall: spread out like a skydiver while the model lies (tilt about 90 degrees), bracing
  /// for the ground once the game stands it up.
  static RigPose PlayerCut(float t, bool lying);
  static RigPose PlayerFail(float t);
  static RigPose PlayerWinPose(float t);

  // The giant.
  static RigPose GiantIdle(float t);
  static RigPose GiantWalk(float t);
  static RigPose GiantFlying(float t);
  static RigPose GiantCrash(float t);

  /// The yaw that turns the rig of an upright model to face the cameras (world -z), whatever
  /// way the game has turned the model (the player's object itself never turns).
  static float YawToCamera(const eng::Object& model);
  /// True when the model's own tilt about x lies it down (between 45 and 135 degrees).
  static bool IsLying(const eng::Object& model);
};
