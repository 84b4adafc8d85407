/*
 * Builds and applies transform, camera and projection matrices, turns rotations into Euler angles,
 * and eases values towards a target. Matrices are stored as m[column][row] and act on column
 * vectors, so in a product the right-hand factor applies first. Angles are taken and returned in
 * degrees, with radians used only for the trigonometry. The two SmoothDamp functions follow the
 * same steps, for a number and for a vector, and leave their running state with the caller through
 * velocity.
 */
#include "engine/core/Math.h"

namespace eng {
namespace {

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -390 becomes -30 and then
// 330.
float WrapDegrees(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace

// Reads the angles off the matrix entries: in this order of rotations m12 is -sin(x), while
// m02/m22 and m10/m11 give the tangents of y and z. A pitch of -30 degrees is returned as 330.
Vec3 Quat::ToEuler() const {
  // Rotation matrix entries of R = Ry * Rx * Rz (row, column).
  const float m02 = 2 * (x * z + w * y);
  const float m12 = 2 * (y * z - w * x);
  const float m22 = 1 - 2 * (x * x + y * y);
  const float m10 = 2 * (x * y + w * z);
  const float m11 = 1 - 2 * (x * x + z * z);
  const float m00 = 1 - 2 * (y * y + z * z);
  const float m01 = 2 * (x * y - w * z);
  float ex, ey, ez;
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sx = Clamp(-m12, -1.0f, 1.0f);
  // Near 90 degrees of pitch, cos(x) tends to 0 and takes both arguments of each atan2 below with
  // it, leaving mostly rounding noise. The limit lies at about 89.7 degrees.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the whole yaw into y.
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    // At +90 degrees only y - z can be recovered, and at -90 only y + z, where m01 has the
    // opposite sign. With z set to 0, y carries the whole turn.
    ey = std::atan2(sx > 0 ? m01 : -m01, m00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

// Scales first, then rotates, then translates. The first three columns are the rotated axes, each
// multiplied by its own scale, and the fourth is the position. The rotation formula holds for a
// unit quaternion only.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r;
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r.m[0] = {(1 - 2 * (yy + zz)) * s.x, 2 * (xy + wz) * s.x, 2 * (xz - wy) * s.x, 0};
  r.m[1] = {2 * (xy - wz) * s.y, (1 - 2 * (xx + zz)) * s.y, 2 * (yz + wx) * s.y, 0};
  r.m[2] = {2 * (xz + wy) * s.z, 2 * (yz - wx) * s.z, (1 - 2 * (xx + yy)) * s.z, 0};
  r.m[3] = {t.x, t.y, t.z, 1};
  return r;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // Maps the camera's +z (forward) into the depth range of OpenGL's clip space.
  Mat4 r;
  const float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  r.m[0][0] = f / aspect;
  r.m[1][1] = f;
  // With near 1 and far 3 this is 2 and the offset below is -3, so after the divide by w, z = 1
  // gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1. The two planes must differ.
  r.m[2][2] = (zFar + zNear) / (zFar - zNear);
  // Copies the view-space z into w, so that the later divide by w shrinks distant things.
  r.m[2][3] = 1.0f;
  r.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
  return r;
}

// Leaves w at 1, so size does not change with distance. With halfHeight 5 and aspect 2, x = 10 and
// y = 5 land on the edge at 1; near and far map to -1 and 1.
Mat4 Mat4::Orthographic(float halfHeight, float aspect, float zNear, float zFar) {
  Mat4 r = Identity();
  r.m[0][0] = 1.0f / (halfHeight * aspect);
  r.m[1][1] = 1.0f / halfHeight;
  r.m[2][2] = 2.0f / (zFar - zNear);
  r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// Undoes the camera's placement in reverse order: first moves the eye to the origin, then applies
// the inverse rotation. An unrotated eye at z = -10 sees the world origin at z = 10, in front of
// it.
Mat4 Mat4::View(Vec3 eye, Quat rot) {
  return TRS(Vec3{}, rot.Inverse(), Vec3::One()) * TRS(-eye, Quat{}, Vec3::One());
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
      r.m[c][row] = s;
    }
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // Affine matrices give w = 1 and skip the divide; a w of 0 has no finite point, so the undivided
  // values are returned.
  if (w != 0 && w != 1) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the fourth column, so directions are rotated and scaled but not moved.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// Fills inv with the transposed cofactors, then divides them all by the determinant.
Mat4 Mat4::Inverse() const {
  // Cofactor expansion of the general 4x4 inverse.
  const float* a = Data();
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A matrix that flattens space, such as one with a zero scale on an axis, has no inverse;
  // identity is returned instead of dividing by zero.
  if (det == 0) return Identity();
  det = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i / 4][i % 4] = inv[i] * det;
  return r;
}

// Moves like a critically damped spring. The caller keeps velocity between calls, as it carries
// the motion from step to step. From 0 towards 10 at rest, with smoothTime 1, deltaTime 0.5 and a
// large maxSpeed, change and temp are both -10, so the result is 10 - 20 * 0.368, about 2.6.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: at x = 1 it gives 0.3683 against 0.3679.
  const float factor = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by limiting the distance the spring sees. The target is then moved to match,
  // which is why the overshoot test needs originalTo.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * factor;
  float output = target + (change + temp) * factor;
  // Never overshoot the target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    // The output was just set to the target, so velocity becomes 0; the test on deltaTime avoids 0
    // / 0.
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0.0f;
  }
  return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float factor = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - target;
  const Vec3 originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  const float sqrLen = change.SqrLength();
  // Shortens the whole vector instead of clamping each axis, so the direction is kept: with
  // maxChange 5, (6, 8, 0) becomes (3, 4, 0). A zero vector never gets here, so the division is
  // defined.
  if (sqrLen > maxChange * maxChange) change = change / std::sqrt(sqrLen) * maxChange;
  target = current - change;
  const Vec3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * factor;
  Vec3 output = target + (change + temp) * factor;
  // Never overshoot the target.
  const Vec3 origMinusCurrent = originalTo - current;
  const Vec3 outMinusOrig = output - originalTo;
  // A positive dot product means that output lies beyond the target as seen from current.
  if (Dot(origMinusCurrent, outMinusOrig) > 0) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : Vec3{};
  }
  return output;
}

}  // namespace eng
