// The background music: eight bars of C major at 120 bpm (C Am F G, twice, the second time
// with a different tune), played as an endless loop. Every note is rendered on its own and
// added into a circular buffer, so a tail that runs past the end (the last pad chord, the
// melody's echo) sounds at the start instead, exactly as it would when the loop comes round.

#include <array>
#include <cmath>

#include "tools/soundgen/Clips.h"

namespace soundgen {

namespace {

constexpr double kBeat = 0.5;  // 120 bpm
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;
constexpr double kLength = kBeat * kBeatsPerBar * kBars;

struct Note {
  double beat;    // start, in beats from the top of the loop
  double beats;   // held length
  double note;    // MIDI number
  double gain = 1.0;
};

// Written against the chords below; the last bar climbs down to B so the loop resolves
// into the first bar.
constexpr Note kMelody[] = {
    {0, 1, 76},     {1, 0.5, 79},   {1.5, 0.5, 76}, {2, 1, 72},     {3, 0.5, 74},   {3.5, 0.5, 76},
    {4, 1, 72},     {5, 1, 69},     {6, 1.5, 76},   {7.5, 0.5, 74},
    {8, 1, 72},     {9, 0.5, 77},   {9.5, 0.5, 76}, {10, 1, 77},    {11, 1, 81},
    {12, 2, 79},    {14, 1, 74},    {15, 1, 71},
    {16, 1, 76},    {17, 0.5, 79},  {17.5, 0.5, 81}, {18, 1, 79},   {19, 0.5, 76},  {19.5, 0.5, 72},
    {20, 1, 76},    {21, 0.5, 74},  {21.5, 0.5, 72}, {22, 2, 69},
    {24, 1, 72},    {25, 0.5, 74},  {25.5, 0.5, 76}, {26, 1, 77},   {27, 1, 81},
    {28, 1, 79},    {29, 0.5, 77},  {29.5, 0.5, 76}, {30, 1, 74},   {31, 1, 71},
    // Soft grace notes an octave down under the long notes, to keep the line moving.
    {6.5, 0.5, 64, 0.45},  {7, 0.5, 67, 0.45},    {13, 0.5, 67, 0.45}, {13.5, 0.5, 71, 0.45},
    {22.5, 0.5, 64, 0.45}, {23, 0.5, 69, 0.45},   {23.5, 0.5, 72, 0.45},
};

// One chord per bar, voiced close around middle C so the pad stays out of the melody's way.
constexpr std::array<std::array<double, 3>, 4> kChords{{
    {60, 64, 67},  // C
    {57, 60, 64},  // Am
    {57, 60, 65},  // F
    {55, 59, 62},  // G
}};
constexpr std::array<double, 4> kBassRoot{48, 45, 41, 43};

std::size_t At(double beat) { return SamplesFor(beat * kBeat); }

// A soft mallet: sine with a quiet octave and a brief fourth-harmonic strike.
Signal Bell(double note, double seconds, Rng& rng) {
  const double release = 0.08;
  const double hz = MidiHz(note);
  Osc osc;
  // A small random level per note keeps the line from sounding machine-exact; the seed is
  // fixed, so the take is the same on every run.
  const double level = 0.9 + 0.1 * rng.Uniform();
  return Render(seconds + release, [&](double t) {
    const double phase = osc.Step(hz);
    double v = std::sin(phase) + 0.2 * Decay(t, 0.2) * std::sin(2 * phase) + 0.25 * Decay(t, 0.03) * std::sin(4 * phase);
    return level * Attack(t, 0.005) * Decay(t, 0.35) * Release(t, seconds, release) * v;
  });
}

// A warm pad voice: two slightly detuned sines and a quiet octave, slow in and out.
Signal Pad(double note, double seconds) {
  const double attack = 0.25;
  const double release = 0.4;
  const double hz = MidiHz(note);
  Osc a, b, octave;
  return Render(seconds + release, [&](double t) {
    const double env = (0.5 - 0.5 * std::cos(kPi * Attack(t, attack))) * Release(t, seconds, release);
    const double v = a.Sine(hz) + b.Sine(hz * 1.003) + 0.3 * octave.Sine(2 * hz);
    return env * v;
  });
}

// A round plucked bass: sine with a little second and third harmonic.
Signal Bass(double note, double seconds) {
  const double release = 0.04;
  const double hz = MidiHz(note);
  Osc osc;
  return Render(seconds + release, [&](double t) {
    const double phase = osc.Step(hz);
    const double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    return Attack(t, 0.005) * Decay(t, 0.4) * Release(t, seconds, release) * v;
  });
}

// A very quiet shaker tick: high-passed noise with a fast decay.
Signal Shaker(Rng& rng) {
  Biquad high;
  high.SetHighPass(7000, 0.707);
  return Render(0.08, [&](double t) { return Attack(t, 0.002) * Decay(t, 0.02) * high.Process(rng.Uniform()); });
}

}  // namespace

Signal RenderBgm() {
  Signal mix = Silence(kLength);
  Rng rng(0xB6'00'10'0F);

  Signal melody = Silence(kLength);
  for (const Note& n : kMelody) MixInto(melody, Bell(n.note, n.beats * kBeat * 0.9, rng), At(n.beat), n.gain, true);
  // Two echo taps a dotted eighth apart, wrapped like everything else.
  const std::size_t echo = At(0.75);
  MixInto(mix, melody, 0, 0.32, true);
  MixInto(mix, melody, echo, 0.08, true);
  MixInto(mix, melody, 2 * echo, 0.03, true);

  for (int bar = 0; bar < kBars; ++bar) {
    const auto& chord = kChords[static_cast<std::size_t>(bar % 4)];
    const double barBeat = static_cast<double>(bar * kBeatsPerBar);
    for (double voice : chord) MixInto(mix, Pad(voice, kBeatsPerBar * kBeat - 0.1), At(barBeat), 0.05, true);

    // Root, a pushed root on the "and" of two, the fifth on three, and a pickup root.
    const double root = kBassRoot[static_cast<std::size_t>(bar % 4)];
    MixInto(mix, Bass(root, 1.4 * kBeat), At(barBeat), 0.38, true);
    MixInto(mix, Bass(root, 0.4 * kBeat), At(barBeat + 1.5), 0.3, true);
    MixInto(mix, Bass(root + 7, 1.4 * kBeat), At(barBeat + 2), 0.34, true);
    MixInto(mix, Bass(root, 0.4 * kBeat), At(barBeat + 3.5), 0.28, true);

    for (int beat = 0; beat < kBeatsPerBar; ++beat) {
      MixInto(mix, Shaker(rng), At(barBeat + beat + 0.5), 0.05, true);
    }
  }
  return mix;
}

}  // namespace soundgen
