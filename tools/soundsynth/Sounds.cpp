/*
 * Builds the game's sound effects as sample buffers out of noise, sines, sawtooths and plucked
 * strings, with no recordings. The list maker runs one recipe per sound, handing it a generator
 * seeded from the sound's own file name, so adding or reordering entries leaves the others as they
 * were. Small builders return raw layers without a set level; recipes mix these at chosen times
 * and gains, then shape, saturate, fade or loop the sum, and set its peak last. Since the layers
 * of one recipe draw from the same generator in turn, an extra draw or a swapped step changes the
 * noise of whatever follows it in that sound.
 */
#include "tools/soundsynth/Sounds.h"

#include <array>
#include <functional>
#include <string_view>

namespace soundsynth {

namespace {

// Renaming a sound therefore changes its noise and random timing, even if its recipe stays the
// same. The cast keeps bytes above 127 from being sign-extended, and the unsigned product wraps
// around by design.
uint64_t SeedOf(std::string_view name) {  // FNV-1a of the file name
  uint64_t h = 1469598103934665603ull;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// A noise burst shaped by a band and an envelope: the basis of every footstep.
Buffer Burst(Rng& rng, float seconds, float lowHz, float highHz, float attack, float decay, bool pink = false) {
  Buffer b = pink ? PinkishNoise(seconds, rng) : Noise(seconds, rng);
  Filter(b, Biquad::HighPass(lowHz));
  Filter(b, Biquad::LowPass(highHz));
  // The envelope comes after the filters, so their ringing decays with the burst and the attack
  // stays as sharp as asked.
  Envelope(b, attack, decay);
  return b;
}

// Many tiny clicks through random bands: crunching grit, rustling leaves.
Buffer Grains(Rng& rng, float seconds, int count, float lowHz, float highHz, float grainDecay, float spreadDecay) {
  Buffer out(Frames(seconds), 0.f);
  for (int i = 0; i < count; ++i) {
    // Turns an even random number into an exponential delay, so grains crowd near the start and
    // thin out. The 0.95 keeps the logarithm away from zero and caps the delay at about 3 times
    // spreadDecay: with 0.06 s, a draw of 0.5 lands at 0.039 s and none comes later than 0.18 s.
    const float at = -spreadDecay * std::log(1 - rng.Uniform() * 0.95f);
    // `count` is thus an upper limit. With a spread much longer than the sound the grains lie
    // almost evenly, but most are dropped here: a 30 s spread over 3 s keeps about one in ten.
    if (at >= seconds - 0.02f) continue;
    Buffer g = Noise(0.03f, rng);
    Filter(g, Biquad::BandPass(rng.Range(lowHz, highHz), rng.Range(1.5f, 4.f)));
    Envelope(g, 0.0005f, grainDecay * rng.Range(0.5f, 1.5f));
    // Later grains are also quieter, though they fade half as fast as they thin out.
    Mix(out, g, at, rng.Range(0.3f, 1.f) * std::exp(-at / (spreadDecay * 2)));
  }
  // A grain lasts 0.03 s but may start up to 0.02 s before the end, so Mix can have grown the
  // buffer by a few milliseconds.
  out.resize(Frames(seconds));
  return out;
}

// Modal impact: a struck body with a few resonances.
Buffer Strike(std::initializer_list<std::array<float, 3>> modes, float seconds) {  // {hz, decay, gain}
  Buffer out(Frames(seconds), 0.f);
  // Each mode starts 1.1 radians after the one before, so the resonances do not all swing
  // together. The phases are fixed, not random, which leaves the caller's generator untouched.
  float phase = 0.3f;
  for (const auto& m : modes) {
    Mix(out, Mode(m[0], m[1], seconds, phase), 0, m[2]);
    phase += 1.1f;
  }
  return out;
}

// Layers a heel hit, a body resonance and, on some surfaces, a softer toe or scuff a little later.
// The buffer starts empty and Mix grows it, so the length of a step depends on its latest layer.
Buffer Footstep(const std::string& surface, int variation, Rng& rng) {
  // Variation 1 gives 1.0, variation 2 gives 0.92 and variation 3 gives 1.16: even ones go down,
  // odd ones go up.
  const float v = 1 + 0.08f * static_cast<float>(variation - 1) * (variation % 2 ? 1.f : -1.f);  // small pitch shifts
  Buffer out;
  if (surface == "wood") {
    Mix(out, Strike({{110 * v, 0.05f, 1.f}, {237 * v, 0.035f, 0.6f}, {520 * v, 0.02f, 0.35f}, {1130 * v, 0.012f, 0.2f}}, 0.3f));
    Mix(out, Burst(rng, 0.12f, 800, 4000, 0.001f, 0.012f), 0, 0.5f);
    Mix(out, Burst(rng, 0.1f, 300, 2500, 0.004f, 0.02f), rng.Range(0.05f, 0.08f), 0.25f);  // toe
  } else if (surface == "tile") {
    Mix(out, Burst(rng, 0.08f, 2000, 9000, 0.0005f, 0.006f), 0, 1.f);
    Mix(out, Strike({{2400 * v, 0.02f, 0.3f}, {3700 * v, 0.015f, 0.2f}, {180 * v, 0.03f, 0.4f}}, 0.15f));
    Mix(out, Burst(rng, 0.06f, 1500, 8000, 0.0005f, 0.005f), rng.Range(0.07f, 0.1f), 0.55f);  // toe click
  } else if (surface == "carpet") {
    // Pink noise with a 12 ms attack has no sharp edge, which is what keeps this surface soft; the
    // hard floors use attacks of about 1 ms or less.
    Mix(out, Burst(rng, 0.25f, 80, 700 * v, 0.012f, 0.05f, true), 0, 1.f);
    Mix(out, Burst(rng, 0.2f, 200, 1200 * v, 0.02f, 0.04f, true), rng.Range(0.06f, 0.1f), 0.4f);
    Mix(out, Strike({{70 * v, 0.04f, 0.5f}}, 0.2f));
  } else if (surface == "concrete") {
    Mix(out, Burst(rng, 0.15f, 500, 3000 * v, 0.001f, 0.025f), 0, 1.f);
    Mix(out, Strike({{85 * v, 0.04f, 0.8f}, {160 * v, 0.025f, 0.3f}}, 0.2f));
    Mix(out, Burst(rng, 0.22f, 1500, 6000, 0.03f, 0.05f), 0.03f, 0.18f);  // scuff
  } else if (surface == "grass") {
    // With a spread of 0.06 s the last grain starts by 0.18 s, well inside 0.35 s, so all 90 are
    // heard.
    Mix(out, Grains(rng, 0.35f, 90, 2500, 7000, 0.004f, 0.06f), 0, 1.f);
    Mix(out, Burst(rng, 0.3f, 1500 * v, 6000, 0.02f, 0.06f), 0, 0.45f);
    Mix(out, Strike({{65 * v, 0.03f, 0.25f}}, 0.15f));
  } else if (surface == "gravel") {
    Mix(out, Grains(rng, 0.4f, 160, 900, 5000, 0.006f, 0.07f), 0, 1.f);
    Mix(out, Burst(rng, 0.3f, 400, 3000 * v, 0.005f, 0.05f), 0, 0.35f);
    Mix(out, Strike({{90 * v, 0.03f, 0.4f}}, 0.15f));
  } else {  // rock
    // A surface name that matches no branch above also ends up here, without an error.
    Mix(out, Strike({{140 * v, 0.03f, 0.8f}, {410 * v, 0.02f, 0.4f}, {1270 * v, 0.01f, 0.3f}}, 0.25f));
    Mix(out, Burst(rng, 0.1f, 1200, 6000, 0.0005f, 0.01f), 0, 0.8f);
    Mix(out, Grains(rng, 0.25f, 25, 1500, 5000, 0.004f, 0.04f), 0.01f, 0.4f);
  }
  // Very low frequencies go first, so they don't use up the peak that Normalize measures.
  // Normalize stays last because both the filter and the fades can change that peak.
  Filter(out, Biquad::HighPass(40));
  Fades(out, 0.0005f, 0.02f);
  Normalize(out, 0.7f);
  return out;
}

// A voice: a buzzing source at pitch f0(t) through three formant bands that follow vowel(t).
struct Formants {
  // Centre frequencies in Hz, from the lowest band to the highest.
  float f1, f2, f3;
};
// Renders the whole source first, then filters it. Both callbacks get seconds from the start of
// the voice; f0 is asked at each sample, vowel only once per 64. `breath` is the level of the
// added noise and `roughness` the depth of the pitch wobble. The result has no loudness shape or
// set peak, so callers add those.
Buffer Voice(float seconds, Rng& rng, const std::function<float(float)>& f0,
             const std::function<Formants(float)>& vowel, float breath, float roughness) {
  Buffer src(Frames(seconds));
  double phase = 0;
  float jitter = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    const float t = TimeAt(i);
    // Noise smoothed over roughly 500 samples (23 ms), so the pitch drifts instead of hissing.
    // Smoothing leaves only small values, hence the factor of 20 in the next step.
    jitter += 0.002f * (rng.Signed() - jitter);
    phase += f0(t) * (1 + roughness * jitter * 20) / kRate;
    // Taking the floor, not subtracting 1, keeps the phase in [0, 1) even when a strong wobble
    // makes a step negative.
    phase -= std::floor(phase);
    const float p = static_cast<float>(phase);
    // The pulse falls from 1.84 at phase 0 to -0.16 at phase 0.08 and rests there for the
    // remainder of the cycle. The constant offset is harmless, since the band-passes block it.
    src[i] = (p < 0.08f ? 1 - p / 0.08f : 0.f) * 2 - 0.16f + breath * rng.Signed();  // glottal-like pulses
  }
  Buffer out(src.size(), 0.f);
  Biquad bands[3];
  const float gains[3] = {1.f, 0.6f, 0.3f};
  for (size_t i = 0; i < src.size(); ++i) {
    // New coefficients each 2.9 ms are enough for a smooth glide and far cheaper than per sample.
    // The check also holds at i = 0, so the bands never run with their default pass-through
    // coefficients.
    if (i % 64 == 0) {
      const Formants f = vowel(TimeAt(i));
      const float hz[3] = {f.f1, f.f2, f.f3};
      for (int k = 0; k < 3; ++k) {
        // The bands get narrower as they go up: q is 6, 8 and 10.
        Biquad n = Biquad::BandPass(hz[k], 6.f + 2.f * static_cast<float>(k));
        // The filter memory moves over to the new coefficients. Starting from zero would cut off
        // the ringing and click at each update.
        n.z1 = bands[k].z1;
        n.z2 = bands[k].z2;
        bands[k] = n;
      }
    }
    for (int k = 0; k < 3; ++k) out[i] += gains[k] * bands[k](src[i]);
  }
  return out;
}

// The clamp lets callers run past the end: Yawn reaches t = 1.2 in its second glide and simply
// holds the last vowel.
Formants Lerp(const Formants& a, const Formants& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}
// Vowel targets in Hz for Voice. They lie well below the limit of about 9.9 kHz in Biquad::W, so
// they are used as written.
const Formants kAa{750, 1200, 2500}, kOh{500, 850, 2400}, kUu{320, 800, 2300}, kEe{300, 2200, 3000}, kEh{550, 1750, 2500};

Buffer Yawn(Rng& rng) {
  const float len = 2.4f;
  // The pitch falls from 210 Hz by 70 Hz over 1.8 s and then holds, with a slow 20 Hz swing on
  // top. The vowel opens during the first 1.2 s and closes during the next second.
  Buffer out = Voice(
      len, rng, [](float t) { return 210 - 70 * std::min(1.f, t / 1.8f) + 20 * std::sin(t * 3); },
      [](float t) { return t < 1.2f ? Lerp(kEh, kAa, t / 1.2f) : Lerp(kAa, kOh, (t - 1.2f) / 1.0f); }, 0.35f, 0.3f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = TimeAt(i);
    // A half sine over the full length brings both ends to zero; the extra ramp makes the first
    // 0.15 s softer still.
    out[i] *= std::sin(kPi * std::min(1.f, t / len)) * (t < 0.15f ? t / 0.15f : 1.f);
  }
  // The breath is as long as the voice but starts 0.05 s later, so the buffer grows to 2.45 s.
  // Fades has to come after this to act on the real end.
  Mix(out, Burst(rng, len, 300, 3000, 0.3f, 0.8f, true), 0.05f, 0.08f);  // breath
  Fades(out, 0.01f, 0.2f);
  Normalize(out, 0.6f);
  return out;
}

Buffer Growl(Rng& rng, float seconds, float baseHz) {
  Buffer out = Voice(
      seconds, rng, [baseHz](float t) { return baseHz * (1 + 0.15f * std::sin(t * 7.3f)); },
      [](float t) { return Lerp(kOh, kAa, 0.5f + 0.5f * std::sin(t * 2.1f)); }, 0.5f, 1.5f);
  Buffer rumble = Noise(seconds, rng);
  Filter(rumble, Biquad::LowPass(180));
  // Mixed in before Drive, so that voice and rumble saturate as one sound instead of two layers.
  Mix(out, rumble, 0, 2.f);
  Drive(out, 3.f);
  // The swell follows Drive because saturation would flatten it.
  for (size_t i = 0; i < out.size(); ++i) out[i] *= std::sin(kPi * TimeAt(i) / seconds);
  Fades(out, 0.02f, 0.1f);
  Normalize(out, 0.8f);
  return out;
}

// Gibberish speech: syllables on a low, unsteady voice, each with its own vowel.
Buffer Talk(Rng& rng, int syllables, float baseHz) {
  // One planned syllable: start and length in seconds, the vowels it glides between, and a factor
  // on the base pitch.
  struct Syllable {
    float at, len;
    Formants from, to;
    float pitch;
  };
  const Formants vowels[] = {kAa, kOh, kUu, kEe, kEh};
  // The plan is laid out before any sound is made, because Voice needs the total length up front
  // and its callbacks look syllables up by time.
  std::vector<Syllable> plan;
  float t = 0.05f;
  for (int i = 0; i < syllables; ++i) {
    // The braces fix the order of the random draws from left to right. Int excludes its upper
    // bound, so the index runs from 0 to 4; both vowels may be the same, which gives a syllable
    // without a glide.
    Syllable s{t, rng.Range(0.12f, 0.3f), vowels[rng.Int(0, 5)], vowels[rng.Int(0, 5)], rng.Range(0.85f, 1.2f)};
    plan.push_back(s);
    // The gap is at least 0.03 s, so syllables never overlap and a moment belongs to at most one
    // of them. Seven syllables give a line of about 1.25 to 3.14 s.
    t += s.len + rng.Range(0.03f, 0.12f);
  }
  const float len = t + 0.15f;
  // Holds its own copy of the plan, and the pointers it returns point into that copy, so they are
  // good only while this lambda lives. A null means the moment falls in a gap.
  auto which = [plan](float time) -> const Syllable* {
    for (const auto& s : plan)
      if (time >= s.at && time < s.at + s.len) return &s;
    return nullptr;
  };
  Buffer out = Voice(
      len, rng,
      [&](float time) {
        const Syllable* s = which(time);
        // The whole line sinks by 10 % from start to end, on top of each syllable's own pitch.
        return baseHz * (s ? s->pitch : 1.f) * (1 - 0.1f * time / len);
      },
      [&](float time) {
        const Syllable* s = which(time);
        return s ? Lerp(s->from, s->to, (time - s->at) / s->len) : kUu;
      },
      0.3f, 1.f);
  for (size_t i = 0; i < out.size(); ++i) {
    const float time = TimeAt(i);
    const Syllable* s = which(time);
    // Voice keeps buzzing through the gaps; this is what silences them. It comes before Drive,
    // which keeps zero at zero but lifts the quiet edges of the syllables.
    out[i] *= s ? std::sin(kPi * (time - s->at) / s->len) : 0.f;
  }
  Drive(out, 2.f);
  Fades(out, 0.01f, 0.05f);
  Normalize(out, 0.8f);
  return out;
}

Buffer ScareSting(Rng& rng) {
  const float len = 2.2f;
  Buffer out(Frames(len), 0.f);
  // Three pairs, each about a semitone apart (370 / 349.2 = 1.06), which gives the harsh beating.
  for (float hz : {233.f, 246.9f, 349.2f, 370.f, 493.9f, 523.3f}) {  // clashing seconds
    // All six saws share a 1 % vibrato of about 6 Hz and sink by 4 % a second, so they end about 9
    // % lower and keep their clashing ratios.
    Buffer s = Sweep(len, [hz](float t) { return hz * (1 + 0.01f * std::sin(t * 37)) * (1 - 0.04f * t); }, 1);
    Mix(out, s, 0, 0.2f);
  }
  // Only the chord is dulled; the noise and the hit are added afterwards and keep their own range.
  Filter(out, Biquad::LowPass(3500));
  Mix(out, Burst(rng, len, 1500, 9000, 0.002f, 0.35f), 0, 0.7f);
  Mix(out, Strike({{55, 0.5f, 1.5f}, {41, 0.7f, 1.f}}, len));  // the hit
  Envelope(out, 0.003f, 0.7f);
  Drive(out, 1.5f);
  Fades(out, 0.001f, 0.3f);
  Normalize(out, 0.9f);
  return out;
}

// A creak: a stick-slip series of clicks at a wandering rate, through wood resonances.
Buffer Creak(Rng& rng, float seconds, float startHz, float endHz) {
  Buffer clicks(Frames(seconds), 0.f);
  double phase = 0;
  for (size_t i = 0; i < clicks.size(); ++i) {
    // A fraction of the whole creak from 0 to 1, unlike the seconds used for the wobble in the
    // next line.
    const float t = TimeAt(i) / seconds;
    const float hz = startHz + (endHz - startHz) * t + 15 * std::sin(TimeAt(i) * 9);
    phase += hz / kRate;
    if (phase >= 1) {
      // Keeping the remainder instead of resetting to zero holds the average click rate true. A
      // step is far below 1, so one sample never needs two clicks.
      phase -= 1;
      clicks[i] = rng.Range(0.5f, 1.f);
    }
  }
  Buffer out(clicks.size(), 0.f);
  for (float f : {420.f, 980.f, 1650.f}) {
    // Filter works in place, so each resonance needs a fresh copy of the dry clicks; otherwise the
    // bands would run in series and leave almost nothing.
    Buffer b = clicks;
    Filter(b, Biquad::BandPass(f, 8));
    Mix(out, b);
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] *= std::sin(kPi * TimeAt(i) / seconds);
  return out;
}

Buffer Thud(Rng& rng, float low, float decay) {
  // The length is eight decay times, by which the lowest mode is down to about 0.0003, so no fade
  // is needed. A decay of 0.08 s gives 0.64 s.
  Buffer out = Strike({{low, decay, 1.f}, {low * 2.3f, decay * 0.6f, 0.4f}, {low * 5.1f, decay * 0.3f, 0.2f}}, decay * 8);
  Mix(out, Burst(rng, 0.1f, 200, 2500, 0.001f, 0.01f), 0, 0.5f);
  return out;
}

Buffer Latch(Rng& rng) {
  // The noise dies within a few milliseconds, and the two high modes mixed in next ring on a
  // little longer.
  Buffer out = Burst(rng, 0.05f, 2500, 9000, 0.0003f, 0.003f);
  Mix(out, Strike({{2900, 0.01f, 0.4f}, {4300, 0.008f, 0.3f}}, 0.05f));
  return out;
}

Buffer Knock(Rng& rng, int hits) {
  Buffer out;
  float at = 0;
  for (int i = 0; i < hits; ++i) {
    // Each hit gets its own pitch, noise and gain, so a series does not sound like one sample
    // repeated. With zero hits the result is an empty buffer, which Fades and Normalize pass
    // through.
    Buffer k = Thud(rng, rng.Range(150, 180), 0.03f);
    Mix(k, Burst(rng, 0.06f, 600, 3000, 0.0005f, 0.008f), 0, 0.6f);
    Mix(out, k, at, rng.Range(0.8f, 1.f));
    at += rng.Range(0.17f, 0.24f);
  }
  Fades(out, 0.0005f, 0.05f);
  Normalize(out, 0.85f);
  return out;
}

// Equal temperament: note 69 is 440 Hz and 12 notes double it, so note 60 gives about 261.6 Hz.
float NoteHz(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

// Strings are plucked in the order of `notes`, 15 to 30 ms apart, so a six-note chord takes 75 to
// 150 ms to sweep.
Buffer GuitarStrum(Rng& rng, const std::vector<int>& notes) {
  Buffer out;
  float at = 0;
  for (int n : notes) {
    Mix(out, Pluck(NoteHz(n), 2.2f, rng, 0.997f, 0.6f), at, 0.5f);
    at += rng.Range(0.015f, 0.03f);
  }
  Filter(out, Biquad::HighPass(70));
  Fades(out, 0.001f, 0.4f);
  Normalize(out, 0.75f);
  return out;
}

// A struck string with slightly stretched partials and a hammer thump.
Buffer PianoNote(Rng& rng, int midi, float seconds = 1.8f) {
  const float f = NoteHz(midi);
  Buffer out(Frames(seconds), 0.f);
  for (int k = 1; k <= 10; ++k) {
    // The stretch grows with k: the 10th partial lies about 2 % above ten times the base.
    const float hz = f * static_cast<float>(k) * std::sqrt(1 + 0.0004f * static_cast<float>(k * k));
    // Partials only rise with k, so the first one too close to half the sample rate ends the loop
    // before it could fold back as a false tone.
    if (hz > kRate * 0.45f) break;
    const float amp = 1.f / static_cast<float>(k) * (k == 1 ? 1.f : 0.8f);
    // Higher partials and higher notes die sooner. For note 60 the first partial decays with 1.9 s
    // and the tenth with 0.54 s; the floor of 200 Hz stops low notes from ringing ever longer.
    Mix(out, Mode(hz, 1.6f / (1 + 0.4f * static_cast<float>(k)) * (440 / std::max(f, 200.f)), seconds, rng.Range(0, 6)), 0, amp);
    Mix(out, Mode(hz * 1.0015f, 1.2f / (1 + 0.5f * static_cast<float>(k)), seconds, rng.Range(0, 6)), 0, amp * 0.4f);  // detuned second string
  }
  Mix(out, Burst(rng, 0.05f, 100, 2000, 0.001f, 0.008f), 0, 0.15f);
  // With a decay of 100 s this is in effect only a 2 ms attack. It is needed because the modes
  // start at random phases, often far from zero.
  Envelope(out, 0.002f, 100.f);
  Fades(out, 0.001f, 0.3f);
  Normalize(out, 0.7f);
  return out;
}

Buffer Bell(float hz, float seconds) {
  // The ratios 2.76, 5.40 and 8.93 are those of a free metal bar; being no whole multiples, they
  // sound like metal instead of a string.
  Buffer out = Strike({{hz, 0.9f, 1.f}, {hz * 2.76f, 0.5f, 0.5f}, {hz * 5.40f, 0.25f, 0.25f}, {hz * 8.93f, 0.12f, 0.1f}}, seconds);
  Fades(out, 0.001f, 0.2f);
  Normalize(out, 0.7f);
  return out;
}

Buffer Hum(Rng& rng, float seconds, float mainsHz, float fanLow, float fanHigh) {
  Buffer out = Sweep(seconds, [mainsHz](float) { return mainsHz; }, 1);
  Filter(out, Biquad::LowPass(mainsHz * 6));
  Gain(out, 0.5f);
  // A sine at twice the mains pitch, wobbling by 0.2 %, so it beats slowly against the steady
  // second harmonic of the saw.
  Mix(out, Sweep(seconds, [mainsHz](float t) { return mainsHz * 2 * (1 + 0.002f * std::sin(t * 2)); }), 0, 0.25f);
  Buffer fan = PinkishNoise(seconds, rng);
  Filter(fan, Biquad::HighPass(fanLow));
  Filter(fan, Biquad::LowPass(fanHigh));
  Mix(out, fan, 0, 0.6f);
  return out;
}

Buffer Pop(Rng& rng) {
  Buffer p = Burst(rng, 0.04f, 600, 5000, 0.0003f, 0.004f);
  Mix(p, Mode(rng.Range(700, 1400), 0.006f, 0.04f), 0, 0.6f);
  return p;
}

Buffer Explosion(Rng& rng) {
  const float len = 3.f;
  Buffer out = PinkishNoise(len, rng);
  Biquad lp = Biquad::LowPass(4000);
  for (size_t i = 0; i < out.size(); ++i) {
    if (i % 64 == 0) {
      // The cutoff falls from 4150 Hz to about 480 Hz after 1 s and settles near 150 Hz, which
      // leaves the rumble. As in Voice, the filter memory is carried over to avoid clicks.
      Biquad n = Biquad::LowPass(4000 * std::exp(-TimeAt(i) * 2.5f) + 150);
      n.z1 = lp.z1;
      n.z2 = lp.z2;
      lp = n;
    }
    out[i] = lp(out[i]);
  }
  Envelope(out, 0.004f, 0.6f);
  // Added after the envelope, so the two low modes keep their own decay and are not darkened.
  Mix(out, Strike({{38, 0.8f, 1.2f}, {52, 0.5f, 0.8f}}, len));
  Drive(out, 2.5f);
  Fades(out, 0.001f, 0.5f);
  Normalize(out, 0.95f);
  return out;
}

Buffer Heartbeat(Rng& rng) {
  // The length is the loop's period. Both beats are over by 0.58 s, so the loop ends in silence
  // and needs no crossfade.
  Buffer out(Frames(1.0f), 0.f);
  for (auto [at, gain] : {std::pair{0.f, 1.f}, std::pair{0.28f, 0.7f}}) {
    Buffer beat = Strike({{48, 0.05f, 1.f}, {70, 0.03f, 0.5f}}, 0.3f);
    Mix(beat, Burst(rng, 0.1f, 30, 200, 0.005f, 0.03f), 0, 0.5f);
    Envelope(beat, 0.008f, 100.f);
    Mix(out, beat, at, gain);
  }
  out.resize(Frames(1.0f));
  Normalize(out, 0.8f);
  return out;
}

Buffer Ambience(Rng& rng, float seconds, float windLow, float windHigh, float droneHz) {
  // One second more than asked for, because MakeLoop folds the last second into the start; the
  // result is `seconds` long.
  Buffer wind = PinkishNoise(seconds + 1, rng);
  Biquad band = Biquad::BandPass(windLow, 1.f);
  for (size_t i = 0; i < wind.size(); ++i) {
    if (i % 128 == 0) {
      const float t = TimeAt(i);
      // The centre wanders between windLow and windHigh. A sine inside the sine makes the gusts
      // come unevenly.
      Biquad n = Biquad::BandPass(windLow + (windHigh - windLow) * (0.5f + 0.5f * std::sin(t * 0.9f + std::sin(t * 0.37f) * 2)), 1.5f);
      n.z1 = band.z1;
      n.z2 = band.z2;
      band = n;
    }
    wind[i] = band(wind[i]) * (0.6f + 0.4f * std::sin(TimeAt(i) * 0.7f));
  }
  Buffer out = Sweep(seconds + 1, [droneHz](float t) { return droneHz * (1 + 0.003f * std::sin(t * 0.5f)); });
  Gain(out, 0.3f);
  Mix(out, Sweep(seconds + 1, [droneHz](float) { return droneHz * 1.498f; }), 0, 0.12f);
  Mix(out, wind, 0, 1.f);
  MakeLoop(out, 1.f);
  // Must follow MakeLoop, as the crossfade adds two stretches together and can raise the peak.
  Normalize(out, 0.5f);
  return out;
}

Buffer Static(Rng& rng, float seconds) {
  Buffer out = Noise(seconds, rng);
  Filter(out, Biquad::HighPass(400));
  Filter(out, Biquad::LowPass(5000));
  // The level flutters between 0.4 and 1.0, and the inner sine moves the flutter rate between
  // about 6 and 10 Hz.
  for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.7f + 0.3f * std::sin(TimeAt(i) * 50 + std::sin(TimeAt(i) * 3) * 4);
  Mix(out, Grains(rng, seconds, static_cast<int>(seconds * 40), 1000, 6000, 0.002f, seconds), 0, 1.5f);
  return out;
}

Buffer Meow(Rng& rng, float seconds, float pitch) {
  Buffer out = Voice(
      seconds, rng, [=](float t) { return pitch * (1 + 0.4f * std::sin(kPi * t / seconds)); },
      [=](float t) { return Lerp(kEe, kOh, t / seconds); }, 0.1f, 0.2f);
  for (size_t i = 0; i < out.size(); ++i) out[i] *= std::sin(kPi * TimeAt(i) / seconds);
  Fades(out, 0.01f, 0.05f);
  Normalize(out, 0.6f);
  return out;
}

Buffer Beep(float hz, float seconds, int shape = 0) {
  Buffer out = Sweep(seconds, [hz](float) { return hz; }, shape);
  Filter(out, Biquad::LowPass(4000));
  Fades(out, 0.003f, 0.02f);
  Normalize(out, 0.5f);
  return out;
}

}  // namespace

std::vector<Sound> MakeAllSounds() {
  std::vector<Sound> sounds;
  auto add = [&](std::string file, std::string description, const std::function<Buffer(Rng&)>& make, bool loops = false) {
    // The seed has to be taken before `file` is moved into the entry below. The recipe runs at
    // once, and `loops` is only stored with the sound; it does not alter the samples.
    Rng rng(SeedOf(file));
    sounds.push_back({std::move(file), std::move(description), loops, make(rng)});
  };

  // The first column goes into the file name and into Footstep, so it must match the names
  // compared there, or the step comes out as rock.
  const std::pair<const char*, const char*> surfaces[] = {
      {"wood", "wooden floor: a hollow knock with a toe tap"},  {"tile", "tiles: a hard heel click and toe click"},
      {"carpet", "carpet: a soft, muffled pad"},               {"concrete", "concrete: a gritty thud with a scuff"},
      {"grass", "grass: a rustle of blades"},                  {"gravel", "gravel: a crunch of stones"},
      {"rock", "rock (caves): a hard strike with grit"}};
  for (const auto& [surface, what] : surfaces)
    for (int v = 1; v <= 3; ++v)
      add("footstep_" + std::string(surface) + "_" + std::to_string(v) + ".wav",
          "Footstep on " + std::string(what) + ", variation " + std::to_string(v) + ".",
          [surface = std::string(surface), v](Rng& rng) { return Footstep(surface, v, rng); });

  add("yawn.wav", "The player's yawn when the night panel hides.", Yawn);
  add("scare_sting.wav", "Scare sting when the player sees the enemy: a hit and a clashing chord.", ScareSting);
  add("door_open.wav", "Door opening: latch click and a hinge creak.", [](Rng& rng) {
    Buffer out = Latch(rng);
    Mix(out, Creak(rng, 0.9f, 35, 70), 0.05f, 0.5f);
    Fades(out, 0.001f, 0.05f);
    Normalize(out, 0.7f);
    return out;
  });
  add("door_close.wav", "Door closing: a short creak, a thud and the latch.", [](Rng& rng) {
    Buffer out = Creak(rng, 0.3f, 60, 40);
    // Quiets the creak alone, before the thud and the latch are added near its end.
    Gain(out, 0.3f);
    Mix(out, Thud(rng, 75, 0.08f), 0.28f, 1.f);
    Mix(out, Latch(rng), 0.3f, 0.6f);
    Fades(out, 0.001f, 0.1f);
    Normalize(out, 0.8f);
    return out;
  });
  add("door_locked.wav", "Locked door: the handle rattles against the lock.", [](Rng& rng) {
    Buffer out;
    for (int i = 0; i < 3; ++i) {
      Buffer r = Latch(rng);
      Mix(r, Thud(rng, 110, 0.02f), 0, 0.4f);
      // Three rattles about 0.12 s apart with up to 20 ms of jitter, at gains 1, 0.8 and 0.6.
      Mix(out, r, 0.12f * static_cast<float>(i) + rng.Range(0, 0.02f), 1 - 0.2f * static_cast<float>(i));
    }
    Fades(out, 0.001f, 0.05f);
    Normalize(out, 0.7f);
    return out;
  });
  for (int v = 1; v <= 3; ++v)
    add("knock_" + std::to_string(v) + ".wav", "Knocking at the front door (" + std::to_string(v + 1) + " knocks).",
        [v](Rng& rng) { return Knock(rng, v + 1); });

  // MIDI notes from low to high, which is the order of the strum. File numbers follow the rows, so
  // moving a row changes which chord guitar_1 is.
  const std::pair<const char*, std::vector<int>> chords[] = {
      {"E minor", {40, 47, 52, 55, 59, 64}}, {"A minor", {45, 52, 57, 60, 64}}, {"C major", {48, 52, 55, 60, 64}},
      {"G major", {43, 47, 50, 55, 59, 67}}, {"D major", {50, 57, 62, 66}}};
  int chord = 1;
  for (const auto& [name, notes] : chords) {
    add("guitar_" + std::to_string(chord++) + ".wav", std::string("Guitar: a strummed ") + name + " chord.",
        [notes = notes](Rng& rng) { return GuitarStrum(rng, notes); });
  }
  // `scale` and `names` run in parallel: both need eight entries in the same order, or the
  // descriptions name the wrong notes.
  const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
  const char* names[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};
  for (int i = 0; i < 8; ++i)
    add("piano_" + std::to_string(i + 1) + ".wav", std::string("Piano note ") + names[i] + ".",
        [m = scale[i]](Rng& rng) { return PianoNote(rng, m); });
  add("piano_rare_1.wav", "Piano, the rare sound: a low dissonant cluster.", [](Rng& rng) {
    Buffer out;
    // Each note is already normalised to 0.7, so four at half gain can add up to 1.4; the final
    // Normalize brings the sum back down.
    for (int m : {36, 37, 42, 43}) Mix(out, PianoNote(rng, m, 3.5f), 0, 0.5f);
    Normalize(out, 0.8f);
    return out;
  });
  add("piano_rare_2.wav", "Piano, the rare sound: a slow descending broken chord.", [](Rng& rng) {
    Buffer out;
    float at = 0;
    // The notes start 0.35 s apart but last 2.5 s, so they ring into each other; the last starts
    // at 1.75 s and ends at 4.25 s.
    for (int m : {75, 70, 66, 63, 58, 54}) {
      Mix(out, PianoNote(rng, m, 2.5f), at, 0.5f);
      at += 0.35f;
    }
    Normalize(out, 0.7f);
    return out;
  });

  add("microwave_run.wav", "Microwave running: mains hum and fan (its length is the run time, 6 s).", [](Rng& rng) {
    Buffer out = Hum(rng, 6.f, 100, 200, 1500);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.85f + 0.15f * std::sin(TimeAt(i) * kPi * 0.5f);  // the turntable
    Fades(out, 0.05f, 0.1f);
    Normalize(out, 0.5f);
    return out;
  });
  add("microwave_ding.wav", "Microwave done: a bell ding.", [](Rng&) { return Bell(1320, 1.8f); });
  add("popcorn_popping.wav", "Popcorn popping in the microwave: pops that thicken, then thin out (5 s).", [](Rng& rng) {
    Buffer out(Frames(5.f), 0.f);
    for (int i = 0; i < 140; ++i) {
      // The sum of three draws gathers around 1.5, so pops gather around 2.5 s with a spread of
      // about 1.1 s. Three draws of 0.9 give 5.14 s, which the clamp pulls back to 4.8 s.
      const float at = std::clamp(2.5f + 1.1f * (rng.Uniform() + rng.Uniform() + rng.Uniform() - 1.5f) * 2.f, 0.1f, 4.8f);
      Mix(out, Pop(rng), at, rng.Range(0.4f, 1.f));
    }
    out.resize(Frames(5.f));
    Fades(out, 0.01f, 0.1f);
    Normalize(out, 0.7f);
    return out;
  });
  add("popcorn_pop.wav", "A single popcorn pop.", [](Rng& rng) {
    Buffer out = Pop(rng);
    Normalize(out, 0.7f);
    return out;
  });
  add("explosion.wav", "Explosion: a blast that darkens into rumble.", Explosion);
  add("microwave_sparks.wav", "Metal sparking in the microwave: snapping arcs over a buzz (loops, 2 s).", [](Rng& rng) {
    const float len = 2.f;
    Buffer out = Hum(rng, len, 100, 300, 2500);
    Gain(out, 0.25f);
    for (int i = 0; i < 46; ++i) {
      Buffer snap = Burst(rng, rng.Range(0.01f, 0.05f), 1500, 9000, 0.0005f, rng.Range(0.004f, 0.015f));
      // Each snap is saturated on its own, so the hum beneath stays undistorted.
      Drive(snap, 3.f);
      // The longest snap is 0.05 s, so starting at least 0.06 s before the end keeps it inside the
      // buffer.
      Mix(out, snap, rng.Range(0.f, len - 0.06f), rng.Range(0.4f, 1.f));
    }
    out.resize(Frames(len));
    MakeLoop(out, 0.05f);
    Normalize(out, 0.7f);
    return out;
  }, true);

  for (int v = 1; v <= 3; ++v)
    add("enemy_growl_" + std::to_string(v) + ".wav", "The enemy's growl, variation " + std::to_string(v) + ".",
        [v](Rng& rng) { return Growl(rng, 1.2f + 0.4f * static_cast<float>(v), 55 + 8 * static_cast<float>(v)); });
  for (int v = 1; v <= 4; ++v)
    add("enemy_talk_" + std::to_string(v) + ".wav", "The enemy talking (a line of gibberish), variation " + std::to_string(v) + ".",
        [v](Rng& rng) { return Talk(rng, 4 + 2 * v, 70 + 6 * static_cast<float>(v)); });
  add("enemy_chase_loop.wav", "Chase music: pounding low pulse and a drone (loops).", [](Rng& rng) {
    const float len = 4.5f;
    Buffer out = Ambience(rng, len + 1, 100, 400, 41.2f);
    out.resize(Frames(len));
    Gain(out, 0.5f);
    // Twelve beats of 0.375 s fill `len` exactly, so the pulse keeps time across the loop point.
    // Change one of the three and the others must follow.
    for (int beat = 0; beat < 12; ++beat) {
      Buffer hit = Thud(rng, 50, 0.08f);
      Mix(out, hit, static_cast<float>(beat) * 0.375f, beat % 4 == 0 ? 1.f : 0.6f);
    }
    // Short saw notes a semitone apart take turns, each starting half a beat after a thud.
    for (int i = 0; i < 6; ++i)
      Mix(out, Sweep(0.35f, [i](float) { return NoteHz(i % 2 ? 53 : 52); }, 1), static_cast<float>(i) * 0.75f + 0.1875f, 0.08f);
    // The last thud starts at 4.125 s and rings past the end; cutting it keeps the loop at 4.5 s.
    out.resize(Frames(len));
    Drive(out, 1.5f);
    Normalize(out, 0.8f);
    return out;
  }, true);

  add("heartbeat.wav", "Heartbeat, one lub-dub a second (loops).", Heartbeat, true);
  add("ambience_house.wav", "Night ambience in the house: wind and a low drone (loops).",
      [](Rng& rng) { return Ambience(rng, 5.f, 200, 700, 55); }, true);
  add("ambience_gas.wav", "Gas station ambience: buzzing lights and open wind (loops).", [](Rng& rng) {
    Buffer out = Ambience(rng, 6.f, 300, 1200, 60);
    Buffer buzz = Hum(rng, 5.f, 120, 3000, 6000);
    Gain(buzz, 0.4f);
    Mix(out, buzz);
    out.resize(Frames(5.f));
    // Ambience returned a finished loop, but cutting it to 5 s and adding the buzz opened a new
    // seam, so it is crossfaded again.
    MakeLoop(out, 0.5f);
    Normalize(out, 0.5f);
    return out;
  }, true);
  add("ui_click.wav", "Interface click (buttons).", [](Rng& rng) {
    Buffer out = Burst(rng, 0.03f, 2000, 8000, 0.0002f, 0.002f);
    Mix(out, Mode(1800, 0.006f, 0.03f), 0, 0.5f);
    Normalize(out, 0.6f);
    return out;
  });
  add("ui_notify.wav", "Notification pop-up: two soft rising chimes.", [](Rng&) {
    Buffer out = Bell(880, 0.6f);
    // The second chime is a fifth higher and enters while the first still rings.
    Mix(out, Bell(1318.5f, 0.6f), 0.12f);
    Normalize(out, 0.5f);
    return out;
  });
  add("radio_static.wav", "Radio static (loops).", [](Rng& rng) {
    Buffer out = Static(rng, 2.5f);
    MakeLoop(out, 0.3f);
    Normalize(out, 0.5f);
    return out;
  }, true);
  for (int v = 1; v <= 2; ++v)
    add("radio_scary_" + std::to_string(v) + ".wav", "Radio: a voice through the static, variation " + std::to_string(v) + ".",
        [v](Rng& rng) {
          Buffer out = Talk(rng, 5 + v, 95);
          Filter(out, Biquad::HighPass(500));
          Filter(out, Biquad::LowPass(2800));
          // The static takes its length from the voice, as Talk's length is random. It is added
          // after the filters, so only the voice has the narrow radio band.
          Mix(out, Static(rng, static_cast<float>(out.size()) / kRate), 0, 0.25f);
          Fades(out, 0.01f, 0.1f);
          Normalize(out, 0.6f);
          return out;
        });
  add("cat_purr.wav", "The cat purring (loops).", [](Rng& rng) {
    Buffer out = PinkishNoise(3.f, rng);
    Filter(out, Biquad::LowPass(500));
    for (size_t i = 0; i < out.size(); ++i) {
      const float t = TimeAt(i);
      // The first factor opens and closes the sound 25 times a second; the second swells between
      // 0.2 and 1.0 over 1.5 s, like breathing.
      out[i] *= (0.5f + 0.5f * std::sin(2 * kPi * 25 * t)) * (0.6f + 0.4f * std::sin(2 * kPi * t / 1.5f));
    }
    MakeLoop(out, 0.25f);
    Normalize(out, 0.5f);
    return out;
  }, true);
  for (int v = 1; v <= 2; ++v)
    add("cat_meow_" + std::to_string(v) + ".wav", "The cat meowing, variation " + std::to_string(v) + ".",
        [v](Rng& rng) { return Meow(rng, 0.5f + 0.2f * static_cast<float>(v), 500 + 120 * static_cast<float>(v)); });
  add("water_fill.wav", "Water running into a container (loops).", [](Rng& rng) {
    // The 30 s spread makes the grains almost even over the 3 s, so the trickle does not thin out
    // before the loop point.
    Buffer out = Grains(rng, 3.f, 600, 500, 2500, 0.01f, 30.f);
    Buffer rush = PinkishNoise(3.f, rng);
    Filter(rush, Biquad::BandPass(900, 0.8f));
    Mix(out, rush, 0, 0.5f);
    MakeLoop(out, 0.3f);
    Normalize(out, 0.5f);
    return out;
  }, true);
  add("keypad_click.wav", "Keypad: a key press beep.", [](Rng&) { return Beep(1200, 0.08f); });
  add("keypad_error.wav", "Keypad: wrong code, a low double buzz.", [](Rng&) {
    Buffer out = Beep(180, 0.18f, 2);
    // The first buzz ends at 0.18 s, which leaves 0.06 s of silence between the two.
    Mix(out, Beep(160, 0.25f, 2), 0.24f);
    Normalize(out, 0.5f);
    return out;
  });
  add("keypad_unlock.wav", "Keypad: right code, a rising chime and the bolt.", [](Rng& rng) {
    Buffer out = Beep(880, 0.1f);
    Mix(out, Beep(1320, 0.15f), 0.1f);
    Mix(out, Thud(rng, 140, 0.03f), 0.3f, 0.8f);
    Mix(out, Latch(rng), 0.3f, 0.5f);
    Normalize(out, 0.6f);
    return out;
  });
  add("breaker_on.wav", "Breaker switch clunk, then the mains hum coming up.", [](Rng& rng) {
    Buffer out = Thud(rng, 90, 0.05f);
    Mix(out, Latch(rng), 0, 0.8f);
    Buffer hum = Hum(rng, 1.2f, 50, 100, 800);
    // The hum swells for 0.3 s and then dies away, while the clunk is left unshaped.
    Envelope(hum, 0.3f, 0.6f);
    Mix(out, hum, 0.05f, 0.3f);
    Fades(out, 0.001f, 0.1f);
    Normalize(out, 0.8f);
    return out;
  });
  add("static_burst.wav", "A burst of loud electrical static.", [](Rng& rng) {
    Buffer out = Static(rng, 1.2f);
    Envelope(out, 0.005f, 0.4f);
    Drive(out, 2.f);
    Fades(out, 0.001f, 0.1f);
    Normalize(out, 0.8f);
    return out;
  });
  add("horn_blast.wav", "A massive horn blast.", [](Rng& rng) {
    Buffer out;
    // 55 and 55.4 Hz beat against each other once in 2.5 s, which makes the low note heave. All
    // four slide down together by 5 %.
    for (float hz : {55.f, 55.4f, 82.6f, 110.3f}) Mix(out, Sweep(2.5f, [hz](float t) { return hz * (1 - 0.02f * t); }, 1), 0, 0.3f);
    Filter(out, Biquad::LowPass(1800));
    Envelope(out, 0.08f, 1.5f);
    Mix(out, Burst(rng, 2.5f, 100, 800, 0.05f, 1.f, true), 0, 0.2f);
    Drive(out, 2.f);
    Fades(out, 0.01f, 0.4f);
    Normalize(out, 0.9f);
    return out;
  });
  add("player_recovery.wav", "The player catching their breath.", [](Rng& rng) {
    Buffer out;
    for (int i = 0; i < 3; ++i) {
      Buffer in = Burst(rng, 0.5f, 400, 2500, 0.15f, 0.12f, true);
      Buffer outBreath = Burst(rng, 0.6f, 250, 1800, 0.05f, 0.2f, true);
      Mix(out, in, 0.9f * static_cast<float>(i), 0.8f);
      // Each breath out starts 0.4 s after its breath in, overlapping the end of it, and the pair
      // repeats every 0.9 s.
      Mix(out, outBreath, 0.9f * static_cast<float>(i) + 0.4f, 0.6f);
    }
    Fades(out, 0.01f, 0.1f);
    Normalize(out, 0.5f);
    return out;
  });
  add("car_engine.wav", "Car engine idling and driving (loops).", [](Rng& rng) {
    // The pitch drifts between 36 and 40 Hz and completes one full cycle in the 3 s rendered.
    Buffer out = Sweep(3.f, [](float t) { return 38 + 2 * std::sin(t * 2 * kPi / 3); }, 1);
    Filter(out, Biquad::LowPass(400));
    Buffer rumble = PinkishNoise(3.f, rng);
    Filter(rumble, Biquad::LowPass(250));
    Mix(out, rumble, 0, 0.8f);
    Drive(out, 2.f);
    MakeLoop(out, 0.3f);
    Normalize(out, 0.6f);
    return out;
  }, true);
  for (int v = 1; v <= 2; ++v)
    add("ball_bounce_" + std::to_string(v) + ".wav", "A basketball bouncing, variation " + std::to_string(v) + ".",
        [v](Rng& rng) {
          // Only the lowest mode changes with the variation, to 135 or 150 Hz.
          Buffer out = Strike({{120.f + 15 * static_cast<float>(v), 0.06f, 1.f}, {310, 0.03f, 0.4f}, {720, 0.015f, 0.2f}}, 0.35f);
          Mix(out, Burst(rng, 0.05f, 500, 4000, 0.0005f, 0.006f), 0, 0.6f);
          Fades(out, 0.0005f, 0.05f);
          Normalize(out, 0.8f);
          return out;
        });
  add("jumpscare_visitor.wav", "The visitor sliding into the door frame: a shriek over a slam.", [](Rng& rng) {
    Buffer out = Thud(rng, 60, 0.12f);
    // The pitch climbs from 700 to about 1120 Hz with a fast quiver of 40 Hz either way, and the
    // high roughness makes it break.
    Buffer shriek = Voice(
        1.4f, rng, [](float t) { return 700 + 300 * t + 40 * std::sin(t * 40); },
        [](float) { return kEe; }, 0.6f, 2.f);
    Envelope(shriek, 0.02f, 0.5f);
    Mix(out, shriek, 0.02f, 0.8f);
    // Drive takes the thud and the shriek together, which fuses them into one blow.
    Drive(out, 2.f);
    Fades(out, 0.001f, 0.2f);
    Normalize(out, 0.9f);
    return out;
  });
  add("visitor_murmur.wav", "A visitor's voice: a slow, low murmur of words.",
      [](Rng& rng) { return Talk(rng, 7, 58); });
  return sounds;
}

}  // namespace soundsynth
