// The one-shot sound effects. Each recipe returns the raw mix; RenderFinished then removes
// any offset, fades the ends and sets the level, so the recipes only shape the sound.

#include "tools/soundgen/Clips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {

namespace {

// Pick-up chime: two sine partials a fifth apart, the second entering just after the first,
// each gliding slightly upwards so the pair reads as "rising". Short, because star columns
// can trigger it several times a second.
Signal GetStar() {
  Osc a, b, bOctave;
  constexpr double kSecond = 0.055;
  return Render(0.25, [&](double t) {
    double v = 0.55 * Attack(t, 0.002) * Decay(t, 0.05) * a.Sine(MidiHz(88) * (1 + 0.03 * Attack(t, 0.03)));
    const double t2 = t - kSecond;
    const double env2 = Attack(t2, 0.002) * Decay(t2, 0.065);
    const double f2 = MidiHz(95) * (1 + 0.02 * Attack(t2, 0.04));
    // Both oscillators advance every sample so their phases start clean at the entry.
    v += env2 * (0.7 * b.Sine(f2) + 0.15 * bOctave.Sine(2 * f2));
    return v;
  });
}

// Wooden thud: a short band-passed noise knock over the low modes of a wooden body, with a
// touch of downward pitch on the fundamental as struck wood does.
Signal WoodBump() {
  Rng rng(0x57'00'DB'01);
  Biquad knock, tone;
  knock.SetBandPass(900, 1.2);
  tone.SetLowPass(2500, 0.707);
  Osc m1, m2, m3;
  return Render(0.3, [&](double t) {
    double v = 1.2 * Attack(t, 0.001) * Decay(t, 0.012) * knock.Process(rng.Uniform());
    v += 0.8 * Decay(t, 0.07) * m1.Sine(170 * (1 + 0.15 * Decay(t, 0.02)));
    v += 0.4 * Decay(t, 0.035) * m2.Sine(395);
    v += 0.15 * Decay(t, 0.015) * m3.Sine(860);
    return tone.Process(Attack(t, 0.0015) * v);
  });
}

// Metal clang: the inharmonic modes of a struck bar ring over a rasping saw-tooth buzz, with a
// bright noise scrape at the moment of contact.
Signal SawHit() {
  Rng rng(0x5A'3A'41'02);
  constexpr double kBase = 587;
  constexpr std::array<double, 4> kRatio{1.0, 2.76, 5.40, 8.93};
  constexpr std::array<double, 4> kAmp{1.0, 0.6, 0.4, 0.25};
  constexpr std::array<double, 4> kTau{0.25, 0.15, 0.08, 0.05};
  std::array<Osc, 4> modes;
  Osc buzz;
  Biquad buzzBand, scrape;
  buzzBand.SetBandPass(1200, 0.8);
  scrape.SetHighPass(3000, 0.707);
  return Render(0.5, [&](double t) {
    double v = 0;
    for (std::size_t k = 0; k < modes.size(); ++k) v += kAmp[k] * Decay(t, kTau[k]) * modes[k].Sine(kBase * kRatio[k]);
    v *= 0.5;
    v += 0.9 * Decay(t, 0.12) * buzzBand.Process(buzz.Saw(140 * (1 - 0.05 * Attack(t, 0.3)), 60));
    v += 0.6 * Decay(t, 0.01) * scrape.Process(rng.Uniform());
    return Attack(t, 0.001) * v;
  });
}

// Warning beep: high then low, each a soft square. Kept under 0.31 s: the alert blink asks
// for it every frame of each lit half-period (about 0.31 s apart), so a longer clip would
// still be playing at the next blink and restart in the middle of it.
Signal Warning() {
  Osc osc;
  constexpr double kTone = 0.13;
  constexpr double kGap = 0.01;
  return Render(0.28, [&](double t) {
    const bool second = t >= kTone + kGap;
    const double local = second ? t - kTone - kGap : t;
    double gate = 0;
    if (local < kTone) {
      // Raised-cosine edges of 4 ms on each tone, so neither tone clicks.
      const double edge = std::min({local, kTone - local, 0.004}) / 0.004;
      gate = 0.5 - 0.5 * std::cos(kPi * edge);
    }
    const double hz = second ? MidiHz(79) : MidiHz(83);
    return gate * osc.Square(hz, 4);
  });
}

// Power-up: two octaves of exponential upward sweep with a fifth above it and a tremolo that
// quickens as it climbs.
Signal AxeUp() {
  constexpr double kLength = 0.4;
  Osc low, fifth, trem;
  return Render(kLength, [&](double t) {
    const double u = t / kLength;
    const double hz = 330 * std::pow(4.0, u);
    const double phase = low.Step(hz);
    double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
    v += 0.3 * fifth.Sine(1.5 * hz);
    v *= 1 - 0.3 * (0.5 + 0.5 * trem.Sine(18 + 20 * u));
    // The last quarter of the sweep fades out.
    return Attack(t, 0.015) * Release(u, 0.75, 0.25) * v;
  });
}

// Soft pop: a quick falling sine over a faint, dull click.
Signal Button() {
  Rng rng(0xB7'70'4E'03);
  Biquad dull;
  dull.SetLowPass(3000, 0.707);
  Osc pop;
  return Render(0.08, [&](double t) {
    double v = Attack(t, 0.001) * Decay(t, 0.018) * pop.Sine(350 + 350 * Decay(t, 0.012));
    v += 0.3 * Decay(t, 0.002) * dull.Process(rng.Uniform());
    return v;
  });
}

// UI tick: higher and drier than the pop, a small bright tap over a little body.
Signal FxButton() {
  Osc tick, overtone, body;
  return Render(0.06, [&](double t) {
    double v = Decay(t, 0.008) * (tick.Sine(1800) + 0.4 * overtone.Sine(2700));
    v += 0.5 * Decay(t, 0.012) * body.Sine(600);
    return Attack(t, 0.0008) * v;
  });
}

// Axe chop: a blade-impact crack, a brief metallic ting and a dull wooden body. Most of it is
// over in 0.1 s since chops come up to ten a second.
Signal Axe() {
  Rng rng(0xA7'E0'C4'04);
  Biquad crack, wood;
  crack.SetLowPass(3500, 0.707);
  wood.SetBandPass(600, 2.0);
  Osc ting, body, body2;
  return Render(0.25, [&](double t) {
    const double noise = rng.Uniform();
    double v = 0.9 * Decay(t, 0.006) * crack.Process(noise);
    v += 0.4 * Decay(t, 0.03) * wood.Process(noise);
    v += 0.2 * Decay(t, 0.02) * ting.Sine(2350);
    v += 0.9 * Decay(t, 0.05) * body.Sine(150 * (1 + 0.4 * Decay(t, 0.01)));
    v += 0.5 * Decay(t, 0.03) * body2.Sine(330);
    return Attack(t, 0.0008) * v;
  });
}

// Quick whoosh: noise through a band that sweeps upward, swelling and dying away, with a
// small tap where it starts.
Signal Tapping() {
  constexpr double kLength = 0.15;
  Rng rng(0x7A'9900'05);
  Biquad band;
  Osc tap;
  return Render(kLength, [&](double t) {
    const double u = t / kLength;
    band.SetBandPass(500 * std::pow(7.0, u), 1.5);
    // Peaks at 60 % of the length: u^1.5 (1 - u) has its maximum at u = 0.6, where it is 0.186.
    const double swell = std::pow(u, 1.5) * (1 - u) / 0.186;
    double v = 1.4 * swell * band.Process(rng.Uniform());
    v += 0.3 * Attack(t, 0.0008) * Decay(t, 0.005) * tap.Sine(1200);
    return v;
  });
}

// Sad trombone: four falling semitones through a resonant filter that opens and closes on each
// note ("wah"); the last note is long, wobbles and sags.
Signal Failure() {
  struct Note {
    double note, start, length;
  };
  constexpr std::array<Note, 4> kNotes{{{62, 0.0, 0.25}, {61, 0.26, 0.25}, {60, 0.52, 0.25}, {59, 0.78, 0.42}}};
  Osc osc, vibrato;
  Biquad wah;
  return Render(1.2, [&](double t) {
    const Note* current = &kNotes[0];
    for (const Note& n : kNotes) {
      if (t >= n.start) current = &n;
    }
    const bool last = current == &kNotes.back();
    const double local = t - current->start;
    const double u = std::min(1.0, local / current->length);
    double hz = MidiHz(current->note);
    // The vibrato oscillator runs all the time but only the last note uses it.
    const double wobble = vibrato.Sine(5.5);
    if (last) hz *= (1 + 0.02 * Attack(local, 0.1) * wobble) * std::pow(2.0, -Attack(u - 0.6, 0.4) / 12.0);
    // One wah per short note, two on the long one.
    const double wahEnv = std::sin(kPi * std::fmod(u * (last ? 2.0 : 1.0), 1.0));
    wah.SetLowPass(400 + 1600 * wahEnv, 3.0);
    const double edgeIn = Attack(local, 0.02);
    const double edgeOut = local < current->length ? std::min(1.0, (current->length - local) / 0.04) : 0.0;
    return edgeIn * edgeOut * wah.Process(osc.Saw(hz, 20));
  });
}

// Giant's fall: an impact crack, a deep boom that drops in pitch, a long low rumble and one
// smaller bounce a third of a second later. The boom carries its octave so small speakers
// still convey it.
Signal GiantFall() {
  Rng rng(0x61'A7'FA'06);
  Biquad crack, rumbleA, rumbleB, bounceNoise;
  crack.SetLowPass(1200, 0.707);
  rumbleA.SetLowPass(180, 0.707);
  rumbleB.SetLowPass(180, 0.707);
  bounceNoise.SetLowPass(600, 0.707);
  Osc boom, bounce;
  constexpr double kBounce = 0.33;
  return Render(1.5, [&](double t) {
    const double noise = rng.Uniform();
    double v = 0.8 * Decay(t, 0.04) * crack.Process(noise);
    const double phase = boom.Step(38 + 30 * Decay(t, 0.08));
    v += Decay(t, 0.45) * (std::sin(phase) + 0.4 * std::sin(2 * phase));
    v += 2.5 * Attack(t, 0.02) * Decay(t, 0.5) * rumbleB.Process(rumbleA.Process(noise));
    const double tb = t - kBounce;
    const double bounceOnset = Attack(tb, 0.002);
    v += bounceOnset * (0.4 * Decay(tb, 0.12) * bounce.Sine(50) + 0.3 * Decay(tb, 0.03) * bounceNoise.Process(noise));
    return Attack(t, 0.001) * v;
  });
}

// A bright note for the fanfare: fundamental plus three harmonics that fade faster than it.
double Brass(Osc& osc, double hz, double t, double tau) {
  const double phase = osc.Step(hz);
  return Decay(t, tau) * std::sin(phase) + 0.5 * Decay(t, tau * 0.6) * std::sin(2 * phase) +
         0.25 * Decay(t, tau * 0.4) * std::sin(3 * phase) + 0.12 * Decay(t, tau * 0.3) * std::sin(4 * phase);
}

// Win fanfare: a quick C major arpeggio up to a held C major chord with a gentle vibrato.
Signal ResultWin() {
  constexpr std::array<double, 3> kArpeggio{72, 76, 79};
  constexpr std::array<double, 4> kChord{72, 76, 79, 84};
  constexpr double kStep = 0.1;
  constexpr double kChordAt = 0.32;
  std::array<Osc, 3> arp;
  std::array<Osc, 4> chord;
  Osc vibrato;
  return Render(1.5, [&](double t) {
    double v = 0;
    for (std::size_t k = 0; k < arp.size(); ++k) {
      const double local = t - kStep * static_cast<double>(k);
      // Each arpeggio note is cut 20 ms into the next one's place, with a short release.
      const double gate = local < 0 ? 0.0 : std::clamp((kStep + 0.04 - local) / 0.02, 0.0, 1.0);
      v += gate * Attack(local, 0.004) * Brass(arp[k], MidiHz(kArpeggio[k]), local, 0.15);
    }
    const double wobble = 1 + 0.003 * vibrato.Sine(5.5);
    const double local = t - kChordAt;
    double chordSum = 0;
    for (std::size_t k = 0; k < chord.size(); ++k) chordSum += Brass(chord[k], MidiHz(kChord[k]) * wobble, local, 0.5);
    v += 0.55 * Attack(local, 0.01) * chordSum;
    return v;
  });
}

// Wood crack: a burst of splintering clicks over a short low body, trailing into crackle.
Signal WoodCut() {
  Rng rng(0x3D'C0'77'07);
  Biquad clicks, splinter;
  clicks.SetBandPass(2000, 1.0);
  splinter.SetBandPass(3000, 1.2);
  Osc body, body2;
  constexpr std::array<double, 6> kClickAt{0.0, 0.008, 0.015, 0.03, 0.055, 0.09};
  return Render(0.45, [&](double t) {
    const double noise = rng.Uniform();
    double clickEnv = 0;
    for (std::size_t k = 0; k < kClickAt.size(); ++k) {
      const double local = t - kClickAt[k];
      clickEnv += std::pow(0.75, static_cast<double>(k)) * Attack(local, 0.0005) * Decay(local, 0.004);
    }
    double v = 1.5 * clickEnv * clicks.Process(noise);
    // Cubing the noise leaves sparse spikes: crackle rather than hiss.
    const double crackle = rng.Uniform();
    v += 0.6 * Attack(t, 0.01) * Decay(t, 0.08) * splinter.Process(crackle * crackle * crackle);
    v += Attack(t, 0.001) * (0.6 * Decay(t, 0.06) * body.Sine(120) + 0.3 * Decay(t, 0.04) * body2.Sine(260));
    return v;
  });
}

// Saw whirr, made to loop: every tone and modulation is a whole number of hertz over exactly
// one second, and the noise is filtered as an endless cycle, so the last sample leads into
// the first.
Signal Saw() {
  constexpr double kLength = 1.0;
  Rng rng(0x5A'77'00'08);
  Signal hiss(SamplesFor(kLength));
  for (float& h : hiss) h = static_cast<float>(rng.Uniform());
  Biquad band;
  band.SetBandPass(3500, 0.7);
  band.ProcessLooped(hiss);
  Osc motor, teeth, whine, whineBeat;
  std::size_t i = 0;  // Render takes the samples in order, so this is the sample's index
  return Render(kLength, [&](double) {
    const double teethAm = 1 + 0.35 * teeth.Sine(30);
    double v = 0.5 * motor.Saw(120, 33);
    v += 0.15 * whine.Sine(2400) + 0.1 * whineBeat.Sine(2410);
    v += 0.5 * hiss[i++];
    return teethAm * v;
  });
}

// The giant's hand: a deepening whoosh as it swings, ending in a flat slap.
Signal MonsterHand() {
  constexpr double kSlap = 0.33;
  Rng rng(0x4A'4D'00'09);
  Biquad swish, slapHigh, slapLow;
  slapHigh.SetHighPass(800, 0.707);
  slapLow.SetLowPass(5000, 0.707);
  Osc thump, thump2;
  return Render(0.55, [&](double t) {
    const double noise = rng.Uniform();
    const double u = std::min(1.0, t / kSlap);
    swish.SetBandPass(2500 * std::pow(400.0 / 2500.0, u), 1.3);
    // Swells to the moment of the slap, then dies in 40 ms.
    const double swell = t < kSlap ? u * u : Decay(t - kSlap, 0.04);
    double v = 2.5 * swell * swish.Process(noise);
    const double ts = t - kSlap;
    v += 1.2 * Attack(ts, 0.0008) * Decay(ts, 0.008) * slapLow.Process(slapHigh.Process(noise));
    v += Attack(ts, 0.001) * (0.7 * Decay(ts, 0.06) * thump.Sine(90) + 0.3 * Decay(ts, 0.04) * thump2.Sine(220));
    return v;
  });
}

}  // namespace

const std::vector<ClipSpec>& AllClips() {
  static const std::vector<ClipSpec> kClips{
      {"sound_getstar", 0.2, 0.3, false, 4, "bright two-note rising chime (E6 then B6), quick decay", GetStar},
      {"sound_woodbump", 0.25, 0.35, false, 2, "dull wooden knock over a low body thud", WoodBump},
      {"sound_sawhit", 0.4, 0.6, false, 2, "metallic clang with a rasping buzz and a bright scrape", SawHit},
      {"sound_warning", 0.2, 0.3, false, 1, "two-tone soft-square beep, high then low", Warning},
      {"sound_axeup", 0.3, 0.5, false, 2, "two-octave rising power-up sweep with a quickening tremolo", AxeUp},
      {"sound_button", 0.05, 0.1, false, 2, "soft falling pop", Button},
      {"fx_button", 0.04, 0.08, false, 3, "short bright UI tick", FxButton},
      {"sound_axe", 0.15, 0.3, false, 3, "axe chop: impact crack, brief ting, wooden body", Axe},
      {"sound_tapping", 0.1, 0.2, false, 2, "quick rising whoosh with a small tap", Tapping},
      {"sound_failure", 1.0, 1.4, false, 1, "sad descending wah-wah, the last note long and sagging", Failure},
      {"sound_giantfall", 1.2, 1.8, false, 1, "heavy fall: crack, deep falling boom, rumble, one bounce", GiantFall},
      {"sound_resultwin", 1.2, 1.8, false, 1, "C major arpeggio into a held bright chord", ResultWin},
      {"sound_woodcut", 0.3, 0.6, false, 2, "splintering wood crack over a short low body", WoodCut},
      {"sound_saw", 0.9, 1.1, true, 1, "steady saw whirr: motor buzz, tooth flutter, whine and hiss", Saw},
      {"sound_monsterhand", 0.4, 0.7, false, 2, "deepening whoosh ending in a flat slap", MonsterHand},
      {"sound_bgm", 12.0, 16.5, true, 1,
       "gentle C major loop at 120 bpm (C Am F G twice): bass, chord pad, bell melody, soft shaker", RenderBgm},
  };
  return kClips;
}

Signal RenderFinished(const ClipSpec& spec) {
  Signal s = spec.render();
  RemoveDc(s);
  // A loop must run straight from its last sample into its first, so it gets no fades; the
  // recipes of loops are built periodic instead.
  if (!spec.bLoop) {
    FadeIn(s, 0.001);
    FadeOut(s, std::min(0.05, 0.15 * static_cast<double>(s.size()) / kSampleRate));
  }
  NormalisePeak(s, kPeakDb);
  return s;
}

}  // namespace soundgen
