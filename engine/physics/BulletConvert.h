#pragma once
/// Conversions between the engine's math types and Bullet's (both single precision). Internal
/// to the physics layer.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Math.h"

namespace eng {

/// An engine vector as a Bullet vector.
inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
/// A Bullet vector as an engine vector.
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
/// An engine rotation as a Bullet rotation.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
/// A Bullet rotation as an engine rotation.
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
/// A rigid pose as a Bullet transform.
inline btTransform ToBt(Vec3 position, Quat rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace eng
