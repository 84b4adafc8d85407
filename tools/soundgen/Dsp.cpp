/*
 * Builds sound one sample at a time and then finishes whole signals in place. The envelopes and
 * the pitch conversion depend on their arguments alone, while noise, oscillators and filters carry
 * state that moves on with every call, so samples must be taken in order and a skipped call
 * changes what follows. Offset removal and fades belong before peak scaling, since both can move
 * the peak.
 */
#include "tools/soundgen/Dsp.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * kPi;
// Filters and partials stay clear of the Nyquist limit, where the cookbook forms misbehave.
constexpr double kMaxHz = 0.45 * kSampleRate;

// The range is 10 to 9922.5 Hz, which keeps sin(w) above zero, so alpha stays positive for a
// positive q and Set never divides by zero.
double ClampHz(double hz) { return std::clamp(hz, 10.0, kMaxHz); }

}  // namespace

// Halves round up: 0.25 s is 5512.5 samples and gives 5513. Negative lengths give 0.
std::size_t SamplesFor(double seconds) {
  return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

Signal Silence(double seconds) { return Signal(SamplesFor(seconds), 0.0f); }

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Zero before t = 0, so a recipe can pass t minus an onset and the sound stays silent until then.
double Decay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }

double Attack(double t, double seconds) {
  if (t <= 0) return 0.0;
  return t >= seconds ? 1.0 : t / seconds;
}

double Release(double t, double held, double release) {
  // Past `held` + `release` the cosine would climb again, so callers must stop there.
  return t < held ? 1.0 : 0.5 + 0.5 * std::cos(kPi * (t - held) / release);
}

std::uint64_t Rng::Next() {
  // splitmix64: fixed arithmetic, so the noise is identical everywhere (std distributions
  // are not specified bit-exactly).
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fit a double exactly; scaling by 2/2^53 gives [0, 2), then the shift gives [-1,
// 1).
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0; }

double Osc::Step(double hz) {
  const double phase = phase_;
  phase_ += kTwoPi * hz / kSampleRate;
  // Subtracting whole turns keeps the phase small, so precision holds over long clips, and leaves
  // the waveform unbroken.
  if (phase_ >= kTwoPi) phase_ -= kTwoPi * std::floor(phase_ / kTwoPi);
  return phase;
}

double Osc::Sine(double hz) { return std::sin(Step(hz)); }

double Osc::Square(double hz, int harmonics) {
  const double phase = Step(hz);
  double sum = 0;
  // n counts partials while k is the harmonic number: `harmonics` = 4 sums k = 1, 3, 5 and 7.
  for (int k = 1, n = 0; n < harmonics && k * hz < kMaxHz; k += 2, ++n) sum += std::sin(k * phase) / k;
  return sum * 4.0 / kPi;
}

double Osc::Saw(double hz, int harmonics) {
  const double phase = Step(hz);
  double sum = 0;
  for (int k = 1; k <= harmonics && k * hz < kMaxHz; ++k) sum += std::sin(k * phase) / k;
  // The full series runs from pi/2 down to -pi/2 over a cycle, so 2/pi scales it to a falling ramp
  // from 1 to -1.
  return sum * 2.0 / kPi;
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  // Dividing by a0 here spares Process that term. The sample history is left alone, so a sweep
  // continues smoothly.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::SetLowPass(double hz, double q) {
  const double w = kTwoPi * ClampHz(hz) / kSampleRate;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetHighPass(double hz, double q) {
  const double w = kTwoPi * ClampHz(hz) / kSampleRate;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::SetBandPass(double hz, double q) {
  const double w = kTwoPi * ClampHz(hz) / kSampleRate;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / (2 * q);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::Process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // Older values must shift first, or x1_ and y1_ would be overwritten before being saved.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void Biquad::ProcessLooped(Signal& signal) {
  // Run over the signal once to settle the state on its end, then filter for real: the
  // first output sample then continues from the last one as it would in a repeating stream.
  for (float s : signal) Process(s);
  for (float& s : signal) s = static_cast<float>(Process(s));
}

void FadeIn(Signal& signal, double seconds) {
  const std::size_t n = std::min(signal.size(), SamplesFor(seconds));
  for (std::size_t i = 0; i < n; ++i) {
    signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n)));
  }
}

void FadeOut(Signal& signal, double seconds) {
  const std::size_t n = std::min(signal.size(), SamplesFor(seconds));
  if (n == 0) return;
  const std::size_t start = signal.size() - n;
  for (std::size_t i = 0; i < n; ++i) {
    // Runs to exactly 0 on the last sample.
    const double u = static_cast<double>(i + 1) / static_cast<double>(n);
    signal[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * u));
  }
}

void MixInto(Signal& target, const Signal& source, std::size_t offset, double gain, bool wrap) {
  if (target.empty()) return;
  for (std::size_t i = 0; i < source.size(); ++i) {
    std::size_t at = offset + i;
    if (at >= target.size()) {
      if (!wrap) break;
      // The remainder lets a source longer than the target wrap several times.
      at %= target.size();
    }
    target[at] += static_cast<float>(source[i] * gain);
  }
}

void RemoveDc(Signal& signal) {
  if (signal.empty()) return;
  double sum = 0;
  for (float s : signal) sum += s;
  const float mean = static_cast<float>(sum / static_cast<double>(signal.size()));
  for (float& s : signal) s -= mean;
}

void NormalisePeak(Signal& signal, double peakDb) {
  float peak = 0;
  for (float s : signal) peak = std::max(peak, std::fabs(s));
  // Silence would otherwise divide by zero. For example, a peak of 0.5 at -3 dBFS gets a gain of
  // about 0.708 / 0.5 = 1.416.
  if (peak <= 0) return;
  const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& s : signal) s *= gain;
}

std::vector<std::int16_t> ToPcm(const Signal& signal) {
  std::vector<std::int16_t> pcm(signal.size());
  for (std::size_t i = 0; i < signal.size(); ++i) {
    // Clamping precedes the cast because an out-of-range conversion is undefined. Full scale of
    // 1.0 maps to 32767 and -1.0 to -32767.
    const double v = std::clamp(std::round(static_cast<double>(signal[i]) * 32767.0), -32768.0, 32767.0);
    pcm[i] = static_cast<std::int16_t>(v);
  }
  return pcm;
}

}  // namespace soundgen
