#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace eng {
namespace {

constexpr Vec3 kGravity{0, -9.81f, 0};

Color LerpColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

}  // namespace

void ParticleEmitter::OnCreate() {
  // Seeded from the slot so that a replayed run draws the same effects.
  rng_.Seed(0x5EED0000ull ^ (static_cast<std::uint64_t>(SlotIndex()) << 8));
}

void ParticleEmitter::OnEnable() {
  if (bPlayOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
  Stop();
  Clear();
}

void ParticleEmitter::OnStep() { Simulate(GetWorld().DeltaTime()); }

int ParticleEmitter::PeakParticles() const {
  // A particle lives at most fStartLifetime: the bursts of that long (and one more, for the frame
  // that emits the next before the oldest expires) and that long of the rate, with a frame of it
  // to spare at up to a tenth of a second a frame.
  const double life = std::max(0.0f, fStartLifetime);
  double bursts = 1;
  if (bLoop && fDuration > 0) bursts = std::ceil(life / fDuration) + 1;
  const double rate = std::max(0.0f, fRateOverTime);
  const double peak = bursts * std::max(0, iBurstCount) + std::ceil(rate * (life + 0.1)) + 1;
  return static_cast<int>(std::min<double>(peak, std::max(0, iMaxParticles)));
}

void ParticleEmitter::Play() {
  if (bPlaying) return;
  // The list takes the most the settings can hold at once now, so that a cycle that reaches a new
  // peak later on does not allocate in the middle of play.
  const auto peak = static_cast<std::size_t>(PeakParticles());
  if (ltParticles.capacity() < peak) ltParticles.reserve(peak);
  bPlaying = true;
  fCycleTime = 0;
  fEmitDebt = 0;
  Emit(iBurstCount);
}

void ParticleEmitter::Stop() { bPlaying = false; }

void ParticleEmitter::Clear() { ltParticles.clear(); }

void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(ltParticles.size()) < iMaxParticles; ++i) EmitOne();
}

void ParticleEmitter::EmitOne() {
  const Object& o = GetObject();
  // With a randomness of 0.3, a speed of 5 comes out between 3.5 and 5.
  const auto vary = [this](float v) { return v * (1.0f - Clamp01(fRandomness) * rng_.Value()); };
  // A direction in the cone around the object's up: cos of the angle uniform gives uniform area.
  const float spread = Clamp(fSpreadAngle, 0.0f, 180.0f) * kDeg2Rad;
  // A spread of 180 degrees gives cosines from -1 to 1, the whole sphere; 90 gives 0 to 1, the
  // upper half.
  const float cosT = Lerp(std::cos(spread), 1.0f, rng_.Value());
  const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
  const float phi = rng_.Range(0.0f, 2 * kPi);
  const Vec3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
  const Vec3 dir = o.Rotation() * local;

  Particle p;
  const Vec3 offset = fShapeRadius > 0 ? rng_.InsideUnitSphere() * fShapeRadius : Vec3{};
  p.position = bWorldSpace ? o.Position() + offset : offset;
  p.velocity = dir * vary(fStartSpeed);
  // Kept above zero because ColorOf and SizeOf divide by it.
  p.fLifetime = std::max(1e-3f, vary(fStartLifetime));
  p.fSize = vary(fStartSize);
  ltParticles.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Where the particles are only feeds the picture: in a world that nothing draws they age and
  // expire as they would (what the game reads: counts and IsAlive), without moving.
  if (GetWorld().Drawn()) {
    const Vec3 gravity = kGravity * fGravityModifier;
    for (Particle& p : ltParticles) {
      p.fAge += dt;
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
    }
  } else {
    for (Particle& p : ltParticles) p.fAge += dt;
  }
  std::erase_if(ltParticles, [](const Particle& p) { return p.fAge >= p.fLifetime; });
  if (!bPlaying) return;

  fCycleTime += dt;
  if (fRateOverTime > 0) {
    fEmitDebt += fRateOverTime * dt;
    const int n = static_cast<int>(fEmitDebt);
    fEmitDebt -= static_cast<float>(n);
    Emit(n);
  }
  if (fCycleTime >= fDuration) {
    if (bLoop && fDuration > 0) {
      fCycleTime = std::fmod(fCycleTime, fDuration);
      Emit(iBurstCount);
    } else {
      bPlaying = false;
    }
  }
}

Vec3 ParticleEmitter::WorldPosition(const Particle& p) const {
  return bWorldSpace ? p.position : GetObject().Position() + p.position;
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
  return LerpColor(startColor, endColor, p.fAge / p.fLifetime);
}

float ParticleEmitter::SizeOf(const Particle& p) const {
  return p.fSize * Lerp(1.0f, fEndSizeFactor, p.fAge / p.fLifetime);
}

}  // namespace eng
