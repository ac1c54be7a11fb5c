/*
 * Computes short sound clips from formulas, as float samples at a caller's rate. An id picks a
 * recipe from a table. Its maker fills a Buf, mixing bell and beep notes or writing samples one by
 * one, and the result is scaled to the recipe's peak. Looping recipes have to supply ends that
 * join, through makeLoop or silence at both ends, while one-shots get a short fade at the end.
 * Noise starts from a fixed seed in each maker, so the same id and rate give the same samples.
 */
#include "render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "assets/Assets.h"

namespace render {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Sample count is seconds times rate, truncated. at() turns a time into an index clamped to
// 0..size, so loops bounded by it stay inside the buffer: at 48000 Hz, at(0.5) is 24000, or the
// size if the clip is shorter.
struct Buf {
    int rate;
    std::vector<float> s;
    Buf(int r, double seconds) : rate(r), s(static_cast<std::size_t>(seconds * r), 0.0f) {}
    double t(std::size_t i) const { return static_cast<double>(i) / rate; }
    std::size_t at(double seconds) const {
        return std::min(s.size(), static_cast<std::size_t>(std::max(0.0, seconds) * rate));
    }
};

// A deterministic noise source.
struct Noise {
    std::uint32_t state = 0x12345678u;
    float operator()() {
        // Relies on unsigned wrap-around at 32 bits. The top 24 bits are kept because the low bits
        // of such a generator repeat quickly; dividing by 2^23 gives 0 up to 2, then -1 shifts
        // that to [-1, 1).
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

// Linear rise over attack multiplied by an exponential fall that already runs from t = 0. decay is
// a time constant, not a length: at t = decay the level is about 0.37. It divides, so it must not
// be 0, whereas attack may be.
double env(double t, double attack, double decay) {
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::exp(-t / decay);
}

// A gate with soft edges: 1 inside [on, off], 0 outside, ramps of `edge` seconds.
double gate(double t, double on, double off, double edge = 0.006) {
    if (t < on || t > off) return 0;
    // The nearer edge wins: 3 ms after on with the default edge gives 0.5. A window shorter than
    // two edges doesn't reach 1. edge must be above 0.
    return std::min({1.0, (t - on) / edge, (off - t) / edge});
}

// Bell-like note: fundamental with a few decaying partials.
void bell(Buf& b, double start, double freq, double decay, float amp) {
    for (std::size_t i = b.at(start); i < b.s.size(); ++i) {
        double t = b.t(i) - start;
        double e = env(t, 0.003, decay);
        // Ends the note once it is inaudible, about 0.46 s in for a decay of 0.05, unless the
        // buffer ends first. The 10 ms guard is needed because the attack also starts at 0 and
        // would stop the loop on its first sample.
        if (e < 1e-4 && t > 0.01) break;
        // The upper partials carry their own decay on top of e, so the second dies three times as
        // fast as the fundamental and the note turns purer as it rings. 2.01 and 3.03 are slightly
        // off whole multiples, which gives the metallic colour.
        double v = std::sin(kTwoPi * freq * t) +
                   0.35 * std::sin(kTwoPi * freq * 2.01 * t) * std::exp(-t / (decay * 0.5)) +
                   0.15 * std::sin(kTwoPi * freq * 3.03 * t) * std::exp(-t / (decay * 0.3));
        b.s[i] += static_cast<float>(amp * e * v);
    }
}

// A tone with a band-limited square-ish timbre (odd harmonics) inside a gate.
void beep(Buf& b, double on, double off, double freq, float amp, int harmonics = 3) {
    // Adds to the buffer, so notes can overlap. The highest partial is (2 * harmonics - 1) * freq,
    // 5880 Hz for 840 Hz with 4 harmonics, and must stay below half the rate or it folds back as a
    // false tone.
    for (std::size_t i = b.at(on); i < b.at(off); ++i) {
        double t = b.t(i);
        double v = 0;
        for (int h = 0; h < harmonics; ++h) {
            int k = 2 * h + 1;
            v += std::sin(kTwoPi * freq * k * (t - on)) / k;
        }
        b.s[i] += static_cast<float>(amp * gate(t, on, off) * v);
    }
}

// Scales so that the loudest sample has magnitude peak, which makes the amplitudes inside a maker
// matter only relative to each other. Silent or empty input returns early, avoiding a division by
// zero.
void normalize(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (float& v : s) v *= peak / m;
}

// Folds the last `fade` seconds onto the start so the clip loops seamlessly, and cuts them off.
void makeLoop(std::vector<float>& s, int rate, double fade) {
    // Capped at half the clip so the tail being read doesn't overlap the start being written.
    std::size_t f = std::min(s.size() / 2, static_cast<std::size_t>(fade * rate));
    if (f == 0) return;
    std::size_t n = s.size() - f;
    for (std::size_t i = 0; i < f; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(f);
        // At i = 0 the result is s[n], the sample that originally followed s[n - 1], so the jump
        // from the new end to the start is continuous. The weight then moves over to the original
        // start. Makers must render fade seconds extra: 0.9 s with a 0.1 s fade leaves 0.8 s.
        s[i] = s[i] * w + s[n + i] * (1 - w);
    }
    s.resize(n);
}

Buf collect(int r) {
    Buf b(r, 0.45);
    bell(b, 0.0, 1318.5, 0.09, 0.6f);
    bell(b, 0.07, 1975.5, 0.14, 0.7f);
    return b;
}

// The silence after the tones is the pause between calls when the clip loops. Both ends are
// silent, so makeLoop isn't needed. Any model other than 0 or 1 gets the trill.
Buf signal(int r, int model) {
    // Each model has its own call sign: Sputnik 1 the famous even beep, Sputnik 2 a two-tone chirp,
    // Sputnik 3 a warbling trill.
    if (model == 0) {
        Buf b(r, 0.6 + 0.02);
        beep(b, 0.02, 0.3, 840.0, 0.6f, 4);
        return b;
    }
    if (model == 1) {
        Buf b(r, 0.5 + 0.02);
        beep(b, 0.02, 0.13, 620.0, 0.6f);
        beep(b, 0.2, 0.31, 930.0, 0.6f);
        return b;
    }
    Buf b(r, 0.8 + 0.02);
    for (std::size_t i = b.at(0.02); i < b.at(0.32); ++i) {
        double t = b.t(i) - 0.02;
        double f = 1100.0 + 120.0 * std::sin(kTwoPi * 18.0 * t);
        // The phase is the integral of a frequency swinging between 980 and 1220 Hz 18 times a
        // second. Multiplying the changing frequency by t instead would make the swing grow with
        // time.
        double ph = kTwoPi * (1100.0 * t - 120.0 / (kTwoPi * 18.0) * std::cos(kTwoPi * 18.0 * t));
        (void)f;
        b.s[i] += static_cast<float>(0.5 * gate(t, 0, 0.3) * (std::sin(ph) + 0.25 * std::sin(2 * ph)));
    }
    return b;
}

Buf rocketAlarm(int r) {
    Buf b(r, 0.8 + 0.1);
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        // One sweep, 700 to 1150 Hz and back, lasts 0.8 s, the length left after makeLoop cuts 0.1
        // s. Change them together, or the pitch jumps at the seam.
        double sweep = 0.5 - 0.5 * std::cos(kTwoPi * t / 0.8);
        double f = 700.0 + 450.0 * sweep;
        // Summing phase per sample keeps the wave continuous while the pitch moves; the other
        // gliding sounds do the same.
        phase += kTwoPi * f / r;
        // asin of sin folds the phase into a triangle wave, scaled to about -1..1.
        double tri = 2.0 / 3.14159 * std::asin(std::sin(phase));
        b.s[i] = static_cast<float>(0.55 * tri + 0.15 * std::sin(2 * phase));
    }
    makeLoop(b.s, r, 0.1);
    return b;
}

Buf saucerHum(int r) {
    Buf b(r, 2.0 + 0.3);
    Noise n;
    float low = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        double wob = 0.75 + 0.25 * std::sin(kTwoPi * 3.0 * t);
        // These tones and the wobble complete whole cycles in the 2 s loop, so they line up at the
        // seam. 110 against 112.5 Hz beats 2.5 times a second.
        double v = 0.5 * std::sin(kTwoPi * 55.0 * t) + 0.35 * std::sin(kTwoPi * 110.0 * t) +
                   0.25 * std::sin(kTwoPi * 112.5 * t) +
                   0.12 * std::sin(kTwoPi * 330.0 * t + std::sin(kTwoPi * 2 * t));
        // One-pole low-pass: low moves 2% towards the noise per sample, leaving a rumble. The step
        // is per sample, so the cutoff shifts with the rate.
        low += 0.02f * (n() - low);
        b.s[i] = static_cast<float>(wob * v + 1.5 * low);
    }
    makeLoop(b.s, r, 0.3);
    return b;
}

Buf batteryWarning(int r) {
    Buf b(r, 0.7);
    beep(b, 0.0, 0.08, 1000.0, 0.6f);
    beep(b, 0.16, 0.24, 1000.0, 0.6f);
    return b;
}

Buf batteryEmpty(int r) {
    Buf b(r, 1.2);
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        double f = 600.0 * std::exp(-t * 2.2) + 60.0;
        phase += kTwoPi * f / r;
        double v = std::sin(phase) + 0.3 * std::sin(3 * phase);
        // A 10 ms rise avoids a click at the start, and the linear fall reaches 0 at 1.2 s, the
        // buffer's length.
        b.s[i] = static_cast<float>(0.6 * v * std::min(1.0, t / 0.01) * std::max(0.0, 1.0 - t / 1.2));
    }
    return b;
}

Buf click(int r) {
    Buf b(r, 0.06);
    Noise n;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        b.s[i] =
            static_cast<float>(env(t, 0.0005, 0.006) * (0.6 * std::sin(kTwoPi * 2100.0 * t) + 0.3 * n()));
    }
    return b;
}

Buf cancel(int r) {
    Buf b(r, 0.3);
    beep(b, 0.0, 0.1, 523.0, 0.5f);
    beep(b, 0.11, 0.26, 392.0, 0.5f);
    // One decay spans both notes, so the second, at 0.11 s, enters at about 0.64 of full level.
    for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] *= static_cast<float>(std::exp(-b.t(i) * 4));
    return b;
}

// Two low, buzzing notes falling: a race city touched out of order, unlike any chime of a gain.
Buf wrongCity(int r) {
    Buf b(r, 0.42);
    beep(b, 0.0, 0.16, 233.1, 0.5f, 6);
    beep(b, 0.19, 0.4, 185.0, 0.55f, 6);
    for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] *= static_cast<float>(std::exp(-b.t(i) * 2.5));
    return b;
}

Buf reward(int r) {
    Buf b(r, 1.0);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int k = 0; k < 4; ++k) bell(b, 0.09 * k, notes[k], k == 3 ? 0.35 : 0.15, 0.55f);
    return b;
}

Buf spaceAmbience(int r) {
    Buf b(r, 8.0 + 1.0);
    Noise n;
    float wind = 0, wind2 = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        double pad = 0;
        const double freqs[] = {65.41, 98.0, 130.81, 196.0};
        for (int k = 0; k < 4; ++k) {
            double lfo = 0.6 + 0.4 * std::sin(kTwoPi * (0.07 + 0.03 * k) * t + k);
            pad += lfo * std::sin(kTwoPi * freqs[k] * t) * (1.0 / (k + 1));
            // A copy detuned by 0.3% drifts against the first, so the 65.41 Hz tone swells about
            // every 5 s.
            pad += 0.5 * lfo * std::sin(kTwoPi * freqs[k] * 1.003 * t) * (1.0 / (k + 1));
        }
        wind += 0.01f * (n() - wind);
        wind2 += 0.05f * (wind - wind2);
        // One swell takes 8 s, the loop length after the 1 s crossfade. The pad's slower
        // modulations don't fit that length, so the crossfade hides their mismatch.
        double swell = 0.6 + 0.4 * std::sin(kTwoPi * 0.125 * t);
        b.s[i] = static_cast<float>(0.35 * pad + 3.0 * swell * wind2);
    }
    makeLoop(b.s, r, 1.0);
    return b;
}

Buf upgrade(int r) {
    Buf b(r, 0.9);
    double phase = 0;
    for (std::size_t i = 0; i < b.at(0.35); ++i) {
        double t = b.t(i);
        // Rises two octaves, 300 to 1200 Hz, in 0.35 s. The chord below enters at 0.33 s, just as
        // the 20 ms gate edge starts fading the glide.
        double f = 300.0 * std::pow(4.0, t / 0.35);
        phase += kTwoPi * f / r;
        b.s[i] += static_cast<float>(0.35 * std::sin(phase) * gate(t, 0, 0.35, 0.02));
    }
    bell(b, 0.33, 1046.5, 0.3, 0.4f);
    bell(b, 0.33, 1318.5, 0.3, 0.35f);
    bell(b, 0.33, 1568.0, 0.3, 0.35f);
    return b;
}

Buf panelBreak(int r) {
    Buf b(r, 0.7);
    Noise n;
    float lp = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        // Filter step shrinking from 0.52 towards 0.02, so the noise starts bright and dulls. It
        // must stay between 0 and 1.
        float cutoff = static_cast<float>(0.5 * std::exp(-t * 6) + 0.02);
        lp += cutoff * (n() - lp);
        double ring = 0.3 * std::sin(kTwoPi * 1230 * t) + 0.2 * std::sin(kTwoPi * 1870 * t) +
                      0.15 * std::sin(kTwoPi * 2650 * t);
        b.s[i] = static_cast<float>(env(t, 0.001, 0.15) * lp * 1.5 + env(t, 0.001, 0.2) * ring);
    }
    return b;
}

Buf panelHit(int r) {
    Buf b(r, 0.22);
    Noise n;
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        // The pitch drops from 190 Hz towards 50 Hz, giving a thump under the brief noise click.
        phase += kTwoPi * (140.0 * std::exp(-t * 12) + 50.0) / r;
        b.s[i] = static_cast<float>(env(t, 0.001, 0.06) * std::sin(phase) + env(t, 0.0005, 0.01) * 0.4 * n());
    }
    return b;
}

Buf countdownTick(int r) {
    Buf b(r, 0.16);
    bell(b, 0.0, 880.0, 0.05, 0.7f);
    return b;
}

Buf countdownGo(int r) {
    Buf b(r, 0.55);
    beep(b, 0.0, 0.42, 1320.0, 0.5f, 3);
    for (std::size_t i = 0; i < b.s.size(); ++i) b.s[i] *= static_cast<float>(std::exp(-b.t(i) * 3));
    return b;
}

Buf explosion(int r) {
    Buf b(r, 1.3);
    Noise n;
    float lp = 0;
    double phase = 0;
    for (std::size_t i = 0; i < b.s.size(); ++i) {
        double t = b.t(i);
        // The same closing filter as in panelBreak but much darker, from 0.09 towards 0.01, over a
        // tone sinking from 85 Hz towards 25 Hz.
        lp += static_cast<float>(0.08 * std::exp(-t * 2) + 0.01) * (n() - lp);
        phase += kTwoPi * (60.0 * std::exp(-t * 2) + 25.0) / r;
        b.s[i] = static_cast<float>(env(t, 0.002, 0.35) * (2.5 * lp + 0.6 * std::sin(phase)));
    }
    return b;
}

// loop also tells SoundSynth::make to leave the end unfaded, so a looping maker must return
// samples whose ends already join. peak is the largest magnitude after scaling.
struct Recipe {
    std::function<Buf(int)> make;
    bool loop;
    float peak;
};

// Built on the first call and shared afterwards. Add a sound here and ids() lists it too, in the
// map's sorted order.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> t = {
        {assets::kClipCollect, {collect, false, 0.8f}},
        {assets::kClipSignal0, {[](int r) { return signal(r, 0); }, true, 0.7f}},
        {assets::kClipSignal1, {[](int r) { return signal(r, 1); }, true, 0.7f}},
        {assets::kClipSignal2, {[](int r) { return signal(r, 2); }, true, 0.7f}},
        {assets::kClipRocketAlarm, {rocketAlarm, true, 0.6f}},
        {assets::kClipSaucerHum, {saucerHum, true, 0.7f}},
        {assets::kClipBatteryWarning, {batteryWarning, true, 0.6f}},
        {assets::kClipBatteryEmpty, {batteryEmpty, false, 0.8f}},
        {assets::kClipClick, {click, false, 0.7f}},
        {assets::kClipCancel, {cancel, false, 0.7f}},
        {assets::kClipReward, {reward, false, 0.8f}},
        {assets::kClipSpaceAmbience, {spaceAmbience, true, 0.45f}},
        {assets::kClipUpgrade, {upgrade, false, 0.8f}},
        {assets::kClipPanelBreak, {panelBreak, false, 0.85f}},
        {assets::kClipPanelHit, {panelHit, false, 0.8f}},
        {assets::kClipCountdownTick, {countdownTick, false, 0.8f}},
        {assets::kClipCountdownGo, {countdownGo, false, 0.8f}},
        {assets::kClipExplosion, {explosion, false, 0.9f}},
        {assets::kClipWrongCity, {wrongCity, false, 0.75f}},
    };
    return t;
}

}  // namespace

const std::vector<std::string>& SoundSynth::ids() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v;
        for (auto& [id, r] : recipes()) v.push_back(id);
        return v;
    }();
    return list;
}

SynthClip SoundSynth::make(const std::string& id, int rate) {
    auto it = recipes().find(id);
    // An unknown id or a rate of 0 or less yields a clip with the id, no samples and loop false,
    // so callers can test for emptiness.
    if (it == recipes().end() || rate <= 0) return {id, {}, false};
    Buf b = it->second.make(rate);
    normalize(b.s, it->second.peak);
    // Non-looping clips end in silence with a short fade, so a cut-off never clicks.
    if (!it->second.loop) {
        // About 192 samples at 48000 Hz, counted back from the end: the last is multiplied by 0,
        // the one before by 1/192. A very low rate gives a fade of 0, and the loop is skipped.
        std::size_t fade = std::min(b.s.size(), static_cast<std::size_t>(0.004 * rate));
        for (std::size_t i = 0; i < fade; ++i)
            b.s[b.s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return {id, std::move(b.s), it->second.loop};
}

}  // namespace render
