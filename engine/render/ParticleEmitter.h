#pragma once
/// Bursts of camera-facing particles: pick-up sparkles, hit flashes, glows.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

namespace eng {

/// One live particle.
struct Particle {
  Vec3 position;   ///< world position (or the offset from the emitter when not in world space)
  Vec3 velocity;   ///< world units a second
  float fAge = 0;       ///< seconds since it was emitted
  float fLifetime = 1;  ///< seconds it lives
  float fSize = 1;  ///< start size in world units
};

/// Emits particles from its object's position: a burst at the start of each cycle and a steady
/// rate during it. Simulated in its per-frame step, with or without a window, so that counts
/// can be checked headless (where, with nothing drawn, particles age but do not move); the
/// render system draws the particles as billboards. Enabling
/// plays it when `bPlayOnAwake` is set and disabling clears it, so deactivating and
/// reactivating its object restarts the effect. Each emitter has its own random generator, so
/// effects never change the game's random sequence.
class ParticleEmitter : public Component {
 public:
  bool bPlayOnAwake = true;      // = true   // plays when enabled
  bool bLoop = false;            // = false  // starts a new cycle every fDuration while playing
  float fDuration = 1.0f;        // = 1      // seconds of one cycle
  int iBurstCount = 20;          // = 20     // particles at the start of each cycle
  float fRateOverTime = 0.0f;    // = 0      // particles a second during a cycle
  float fStartLifetime = 1.0f;   // = 1      // seconds a particle lives (at most)
  float fStartSpeed = 5.0f;      // = 5      // world units a second
  float fStartSize = 0.5f;       // = 0.5    // world units
  float fEndSizeFactor = 1.0f;   // = 1      // size at the end of life, as a factor of the start
  float fRandomness = 0.3f;      // = 0.3    // speed, size and lifetime shrink by up to this share
  float fGravityModifier = 0.0f; // = 0      // multiples of the world's gravity (0, -9.81, 0)
  float fSpreadAngle = 180.0f;   // = 180    // half-angle of the cone around the object's up; 180 all round
  float fShapeRadius = 0.0f;     // = 0      // particles start within this radius of the object
  Color startColor{1, 1, 1, 1};  // colour at birth
  Color endColor{1, 1, 1, 0};    // colour at death (fades out by default)
  bool bAdditive = true;         // = true   // adds light onto what is behind (glows)
  bool bWorldSpace = true;       // = true   // false: particles move along with the object
  int iMaxParticles = 500;       // = 500

  /// Starts a cycle (emitting its burst) unless already playing.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now, playing or not (up to `iMaxParticles`).
  void Emit(int count);
  /// True while cycles run.
  bool IsPlaying() const { return bPlaying; }
  /// True while playing or while particles remain.
  bool IsAlive() const { return bPlaying || !ltParticles.empty(); }
  /// Number of live particles.
  int ParticleCount() const { return static_cast<int>(ltParticles.size()); }
  /// The live particles.
  const std::vector<Particle>& Particles() const { return ltParticles; }
  /// The world position of a particle.
  Vec3 WorldPosition(const Particle& p) const;
  /// A particle's colour at its age.
  Color ColorOf(const Particle& p) const;
  /// A particle's size at its age.
  float SizeOf(const Particle& p) const;

  /// The most particles the current settings can have alive at once (within `iMaxParticles`),
  /// at frames of up to a tenth of a second: the room `Play` makes for them.
  int PeakParticles() const;

  /// Advances by `dt` seconds: ages and moves the particles, removes the expired, emits.
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStep() override;

 private:
  void EmitOne();

  std::vector<Particle> ltParticles;
  Random rng_;
  bool bPlaying = false;
  float fCycleTime = 0;
  float fEmitDebt = 0;  // fractional particles owed by the rate
};

}  // namespace eng
