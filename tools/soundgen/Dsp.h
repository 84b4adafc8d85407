#pragma once
/// Small synthesis toolkit for the sound generator: oscillators, envelopes, seeded noise,
/// filters and the final level and PCM steps.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundgen {

/// Every shipped clip is mono at this rate.
constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

/// A mono signal in floating point, nominally within [-1, 1].
using Signal = std::vector<float>;

/// Number of samples in `seconds` at `kSampleRate`, rounded to the nearest sample.
[[nodiscard]] std::size_t SamplesFor(double seconds);
/// A silent signal of `seconds`.
[[nodiscard]] Signal Silence(double seconds);
/// Frequency of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] double MidiHz(double note);

/// Exponential decay with time constant `tau` seconds; 1 at t = 0.
[[nodiscard]] double Decay(double t, double tau);
/// Linear rise from 0 to 1 over `seconds`, then 1.
[[nodiscard]] double Attack(double t, double seconds);
/// Release gate of a held note: 1 until `held`, then a raised-cosine fall that reaches 0 at
/// `held` + `release` (the note's end; later times are not meant for it).
[[nodiscard]] double Release(double t, double held, double release);

/// A signal of `seconds` whose sample i is `sample(t)` at t = i / kSampleRate. The samples are
/// taken in order, once each, so `sample` may advance oscillators, filters and noise.
template <class SampleAt>
[[nodiscard]] Signal Render(double seconds, SampleAt&& sample) {
  Signal s = Silence(seconds);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(sample(static_cast<double>(i) / kSampleRate));
  return s;
}

/// Seeded noise source; the same seed gives the same stream on every run and platform.
class Rng {
 public:
  /// Starts the stream at `seed`.
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  /// Next raw 64-bit value.
  std::uint64_t Next();
  /// Uniform white noise in [-1, 1).
  double Uniform();

 private:
  std::uint64_t state_;
};

/// A phase accumulator, so a frequency can change every sample without a click.
class Osc {
 public:
  /// Advances by one sample at `hz` and returns the phase in radians before the step.
  double Step(double hz);
  /// Advances and returns sin of the phase.
  double Sine(double hz);
  /// Advances and returns a square wave made of the odd harmonics below the Nyquist limit,
  /// at most `harmonics` of them (a soft, band-limited square).
  double Square(double hz, int harmonics);
  /// Advances and returns a sawtooth made of the harmonics below the Nyquist limit, at most
  /// `harmonics` of them.
  double Saw(double hz, int harmonics);

 private:
  double phase_ = 0;
};

/// A two-pole filter (the usual audio-cookbook forms). Coefficients may be reset every
/// sample for sweeps; the state carries over.
class Biquad {
 public:
  /// Low-pass at `hz` with resonance `q` (0.707 is flat).
  void SetLowPass(double hz, double q);
  /// High-pass at `hz` with resonance `q`.
  void SetHighPass(double hz, double q);
  /// Band-pass around `hz` with 0 dB peak gain; higher `q` is narrower.
  void SetBandPass(double hz, double q);
  /// Filters one sample.
  double Process(double x);
  /// Filters a whole signal as if it repeated forever, so the result loops without a seam.
  void ProcessLooped(Signal& signal);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);

  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Raised-cosine fade from silence over the first `seconds`.
void FadeIn(Signal& signal, double seconds);
/// Raised-cosine fade to silence over the last `seconds`; the last sample becomes 0.
void FadeOut(Signal& signal, double seconds);
/// Adds `source` × `gain` into `target` from sample `offset`; what runs past the end wraps
/// to the start when `wrap` is set (for loops) and is dropped otherwise.
void MixInto(Signal& target, const Signal& source, std::size_t offset, double gain, bool wrap);
/// Removes the mean so the clip has no offset.
void RemoveDc(Signal& signal);
/// Scales the signal so its largest magnitude sits at `peakDb` dBFS. A silent signal is kept.
void NormalisePeak(Signal& signal, double peakDb);
/// Rounds to 16-bit PCM, clamped to the sample range.
[[nodiscard]] std::vector<std::int16_t> ToPcm(const Signal& signal);

}  // namespace soundgen
