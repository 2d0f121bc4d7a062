/*
 * Builds each one-shot effect sample by sample through synthesise, whose callback gets the sample
 * index k and the time t in seconds. The Oscillator, Rng and Biquad objects it captures by
 * reference keep their state from one call to the next. The mono result goes into an AudioClip
 * with silent padding and may get echo or reverb; normalise is then called with a level set for
 * each effect. Effects that take a variant index three-entry tables, so variant must be 0, 1 or 2.
 */
#include "Effects.h"

#include <cmath>

#include "Biquad.h"
#include "Oscillator.h"
#include "Processing.h"
#include "Rng.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979;

AudioClip centred(const std::vector<float>& mono, double tailSeconds) {
    // The length is the synthesised samples plus tailSeconds of silence at kSampleRate, which
    // gives echo or reverb room to ring out.
    AudioClip clip(mono.size() + std::size_t(tailSeconds * kSampleRate), false);
    clip.mix(0, mono, 1.0f, 0.0f);
    return clip;
}

} // namespace

AudioClip enemyFired() {
    Oscillator zap, body;
    Rng rng(11);
    Biquad filter = Biquad::lowPass(5000, 1.2);
    const std::vector<float> mono = synthesise(0.34, [&](long k, double t) {
        // The cut-off is recomputed once every 16 samples, starting at 7500 Hz and falling towards
        // 1500 Hz. retune keeps the filter's history, so the sweep carries on without a restart.
        if (k % 16 == 0) filter.retune(Biquad::lowPass(1500 + 6000 * std::exp(-t / 0.08), 1.2));
        // The pitch falls from 1880 Hz at t = 0 to about 805 Hz at 0.06 s and settles near 180 Hz.
        const double f = 180 + 1700 * std::exp(-t / 0.06);
        const float laser = filter.process(zap.square(f, 0.35) * 0.6f);
        const float thump = body.sine(60 + 80 * std::exp(-t / 0.03)) * envelope(t, 0.002, 0.08);
        const float hiss = rng.noise() * float(std::exp(-t / 0.015)) * 0.3f;
        return laser * envelope(t, 0.002, 0.12) + thump * 0.8f + hiss;
    });
    AudioClip clip = centred(mono, 0.3);
    echo(clip, 0.07, 0.35, 0.35f, true);
    clip.normalise(0.6f);
    return clip;
}

AudioClip bumper(int variant) {
    Oscillator a, b, mod;
    const double base[3] = {196, 262, 330};
    const double f0 = base[variant];
    const std::vector<float> mono = synthesise(0.55, [&](long, double t) {
        // A spring: the pitch jumps up and wobbles back.
        const double wobble = 1 + 0.35 * std::exp(-t / 0.06) * std::sin(2 * kPi * (14 + 4 * variant) * t);
        // At t = 0 the wobble is 1 and the jump gives 1.6 times f0, so variant 0 starts at 313.6
        // Hz. The jump dies away with a 0.03 s time constant.
        const double f = f0 * (1 + 0.6 * std::exp(-t / 0.03)) * wobble;
        float s = 0;
        if (variant == 0) {
            s = a.sine(f) + 0.3f * b.sine(2 * f);
        } else if (variant == 1) {
            // A bell-like ring.
            s = a.sine(f + 1.4 * f * mod.sine(f * 1.41) * std::exp(-t / 0.1));
        } else {
            s = a.square(f, 0.4) * 0.5f + b.sine(f * 0.5) * 0.6f;
        }
        return s * envelope(t, 0.002, variant == 1 ? 0.16 : 0.11);
    });
    AudioClip clip = centred(mono, 0.15);
    reverb(clip, 0.15f, 0.7f);
    clip.normalise(0.55f);
    return clip;
}

AudioClip push(int variant) {
    Rng rng(30 + std::uint64_t(variant));
    Biquad band = Biquad::bandPass(500, 1.5);
    Oscillator thump;
    const double from[3] = {350, 600, 900}, to[3] = {2600, 4200, 1800};
    const double length[3] = {0.32, 0.26, 0.38};
    const double len = length[variant];
    const std::vector<float> mono = synthesise(len + 0.05, [&](long k, double t) {
        const double x = std::min(1.0, t / len);
        // The band centre moves geometrically from the start frequency to the end one over len.
        // Halfway through, variant 0 sits at 350·√(2600/350), about 954 Hz.
        if (k % 16 == 0) band.retune(Biquad::bandPass(from[variant] * std::pow(to[variant] / from[variant], x), 1.5));
        // The swell rises from 0, peaks where x^0.6 = 0.5 (x ≈ 0.31) and returns to 0 at x = 1.
        // Because x is clamped, the band noise stays silent after len.
        const float swell = float(std::sin(kPi * std::pow(x, 0.6)));
        float s = band.process(rng.noise()) * swell * 1.6f;
        // The piston's knock at the end of its stroke.
        if (variant == 2 || variant == 0) s += thump.sine(120) * envelope(t - len * 0.8, 0.002, 0.04) * 0.6f;
        if (variant == 1) s += rng.noise() * envelope(t, 0.001, 0.02) * 0.5f;
        return s;
    });
    // This clip is padded by a fixed 4000 samples instead of a tail in seconds. The last mix
    // argument differs by variant: -0.15 for 1, 0.15 for 2 and 0 for 0.
    AudioClip clip(mono.size() + 4000, false);
    clip.mix(0, mono, 1.0f, variant == 1 ? -0.15f : (variant == 2 ? 0.15f : 0.0f));
    clip.normalise(0.55f);
    return clip;
}

AudioClip hit(int variant) {
    Rng rng(40 + std::uint64_t(variant));
    Oscillator body, ring;
    // The crunch band sits at 1400, 1900 or 2400 Hz for variants 0, 1 and 2.
    Biquad crunch = Biquad::bandPass(1400 + 500 * variant, 0.9);
    const std::vector<float> mono = synthesise(0.5, [&](long, double t) {
        const float thud = body.sine(40 + 140 * std::exp(-t / 0.035)) * envelope(t, 0.001, 0.12);
        const float grit = saturate(crunch.process(rng.noise()) * 4.0f, 2.5f) * envelope(t, 0.0005, 0.05);
        float s = thud + grit * 0.6f;
        if (variant == 1) s += ring.sine(1180 + 30 * std::sin(2 * kPi * 9 * t)) * envelope(t, 0.001, 0.12) * 0.35f;
        // Only samples where uniform() falls below 0.02 add a noise spike, which gives variant 2 a
        // sparse crackle.
        if (variant == 2) s += (rng.uniform() < 0.02 ? rng.noise() : 0.0f) * envelope(t, 0.0, 0.15) * 1.5f;
        return saturate(s, 1.5f);
    });
    AudioClip clip = centred(mono, 0.1);
    reverb(clip, 0.12f, 0.6f);
    clip.normalise(0.62f);
    return clip;
}

AudioClip death() {
    Rng rng(50);
    Oscillator boom, fall, fall2;
    Biquad rumble = Biquad::lowPass(3000, 0.7);
    const std::vector<float> mono = synthesise(2.2, [&](long k, double t) {
        // The rumble's cut-off starts at 3180 Hz and falls towards 180 Hz with a 0.35 s time
        // constant.
        if (k % 16 == 0) rumble.retune(Biquad::lowPass(180 + 3000 * std::exp(-t / 0.35), 0.7));
        const float low = boom.sine(30 + 70 * std::exp(-t / 0.12)) * envelope(t, 0.003, 0.6);
        const float noise = rumble.process(rng.noise()) * envelope(t, 0.002, 0.55) * 1.2f;
        // A falling tone, the sound of something powering down.
        const double f = 620 * std::pow(0.08, std::min(1.0, t / 1.6));
        // The second saw runs 1% sharp and beats against the first. The pair fades in over 0.05 s
        // and reaches zero at 2.0 s, before the 2.2 s end.
        const float down = (fall.saw(f) * 0.5f + fall2.saw(f * 1.01) * 0.5f) * float(std::min(1.0, t / 0.05)) *
                           float(std::max(0.0, 1 - t / 2.0)) * 0.35f;
        return saturate(low + noise + down, 1.4f);
    });
    AudioClip clip = centred(mono, 0.6);
    reverb(clip, 0.3f, 1.3f);
    clip.normalise(0.62f);
    return clip;
}

} // namespace assetgen
