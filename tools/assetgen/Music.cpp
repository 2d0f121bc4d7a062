/*
 * Renders the stems of the loop by synthesising short sounds frame by frame and mixing each into a
 * loop-length AudioClip, at a frame that at computes from bar and beat. Each sound function builds
 * its oscillators, filters and Rng locally and captures them by reference in the per-frame lambda
 * given to synthesise, so their state runs on from frame to frame. All randomness starts from
 * fixed seeds, either incremented per hit or drawn in sequence from one Rng, so inserting or
 * reordering a draw shifts what every later draw receives. withLoopTail turns a finished loop into
 * a longer, non-looping clip.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"
#include "Oscillator.h"
#include "Processing.h"
#include "Rng.h"

namespace assetgen {

namespace {

const double kPi = 3.14159265358979;

// One chord per bar: A minor, F, C, G, A minor, F, G, E, which leads home.
struct Chord {
    int root;      // MIDI note in the third octave
    bool minor;
};
// Eight chords, indexed by bar.
const Chord kChords[kBars] = {{57, true}, {53, false}, {60, false}, {55, false},
                              {57, true}, {53, false}, {55, false}, {52, false}};

// Indices 0 to 2 pick the root, third and fifth, and each further 3 adds an octave: for A minor
// (57), index 4 gives 57 + 3 + 12 = 72.
int chordTone(const Chord& c, int index) {
    const int steps[3] = {0, c.minor ? 3 : 4, 7};
    const int octave = index / 3 - (index < 0 ? 1 : 0);
    return c.root + steps[((index % 3) + 3) % 3] + 12 * octave;
}

long at(int bar, double beat) {
    // Counts beats from the loop start, four per bar: bar 1, beat 2.5 is 6.5 × kBeatFrames,
    // rounded to the nearest frame.
    return long(std::lround((double(bar) * 4.0 + beat) * double(kBeatFrames)));
}

// ---- drums and bass ----

std::vector<float> kick() {
    Oscillator osc;
    Rng rng(1);
    return synthesise(0.45, [&](long, double t) {
        // The pitch drops from 164 Hz at the hit toward 44 Hz with a 40 ms time constant; a 3 ms
        // noise burst adds the click.
        const double f = 44 + 120 * std::exp(-t / 0.04);
        const float body = osc.sine(f) * envelope(t, 0.001, 0.26);
        const float click = rng.noise() * float(std::exp(-t / 0.003)) * 0.35f;
        return saturate(body * 1.2f + click, 1.6f);
    });
}

std::vector<float> snare(std::uint64_t seed) {
    Oscillator a, b;
    Rng rng(seed);
    Biquad band = Biquad::bandPass(3200, 0.6), high = Biquad::highPass(900, 0.7);
    return synthesise(0.32, [&](long, double t) {
        // A 185 Hz sine that starts 25% sharp and settles within about 10 ms, plus a fixed 330 Hz
        // partial, decaying with a 50 ms time constant.
        const float tone = (a.sine(185 * (1 + 0.25 * std::exp(-t / 0.01))) * 0.6f + b.sine(330) * 0.25f) *
                           float(std::exp(-t / 0.05));
        const float noise = high.process(band.process(rng.noise())) * envelope(t, 0.0005, 0.1) * 2.2f;
        return saturate(tone + noise, 1.3f);
    });
}

std::vector<float> hat(std::uint64_t seed, bool open) {
    Rng rng(seed);
    // Two identical high-pass stages run in series, which cuts below 7.8 kHz more steeply than one
    // stage.
    Biquad high = Biquad::highPass(7800, 0.7), air = Biquad::highPass(7800, 0.7);
    Oscillator metal[6];
    const double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    const double decay = open ? 0.16 : 0.028;
    return synthesise(open ? 0.5 : 0.12, [&](long, double t) {
        float m = 0;
        // Six square waves at fixed inharmonic ratios, scaled by 6.3, give a metallic part mixed
        // in low under the noise.
        for (int k = 0; k < 6; ++k) m += metal[k].square(ratios[k] * 6.3);
        const float n = rng.noise() * 0.8f + m * 0.12f;
        return air.process(high.process(n)) * envelope(t, 0.0004, decay);
    });
}

std::vector<float> bassNote(int midi, double length) {
    Oscillator a, b, sub;
    Biquad filter = Biquad::lowPass(800, 3.0);
    const double f = noteFrequency(midi);
    return synthesise(length + 0.05, [&](long k, double t) {
        // The cutoff sweeps from 2470 Hz down to 170 Hz with an 80 ms time constant, recomputed
        // only on every 16th frame.
        if (k % 16 == 0) filter.retune(Biquad::lowPass(170 + 2300 * std::exp(-t / 0.08), 3.0));
        const float raw = a.saw(f) * 0.5f + b.saw(f * 1.006) * 0.5f;
        // A 3 ms linear attack, full level until length, then a 12 ms exponential release inside
        // the extra 50 ms the buffer holds.
        const float gate = t < length ? float(std::min(1.0, t / 0.003)) : float(std::exp(-(t - length) / 0.012));
        return saturate(filter.process(raw) * 0.9f + sub.sine(f) * 0.45f, 1.4f) * gate;
    });
}

// A shaker in sixteenths, all above 16 kHz: the top of the spectrum, which
// the level reads for its colours' saturation, where it is felt as air more
// than heard.
std::vector<float> shaker(std::uint64_t seed, double length) {
    Rng rng(seed);
    Biquad a = Biquad::highPass(17000, 0.7), b = Biquad::highPass(17000, 0.7);
    return synthesise(length, [&](long, double t) {
        const double swell = std::min(1.0, t / 0.01) * std::exp(-t / 0.06);
        // Each shake rises over 10 ms and decays with a 60 ms time constant over a floor of 0.35,
        // so the noise never drops out within the buffer.
        return b.process(a.process(rng.noise())) * float(0.35 + 0.65 * swell);
    });
}

// The shaker level, applied after the drums are normalised, so normalise does not scale it.
const float kAir = 0.36f;

// ---- synth ----

std::vector<float> padNote(int midi, double length, std::uint64_t seed) {
    Rng rng(seed);
    Oscillator voices[3] = {Oscillator(rng.uniform()), Oscillator(rng.uniform()), Oscillator(rng.uniform())};
    // Detunes of -8, 0 and +7 cents; 2^(cents/1200) gives ratios of about 0.9954, 1 and 1.0040.
    const double cents[3] = {-8, 0, 7};
    Biquad filter = Biquad::lowPass(1500, 0.8);
    const double f = noteFrequency(midi);
    const double release = 0.6;
    return synthesise(length + release, [&](long, double t) {
        float s = 0;
        for (int v = 0; v < 3; ++v) s += voices[v].saw(f * std::pow(2.0, cents[v] / 1200.0));
        const double rise = std::min(1.0, t / 0.35);
        // After length, the note decays with a 0.15 s time constant and reaches exp(-4), under 2%,
        // at the end of the 0.6 s tail.
        const double fall = t < length ? 1.0 : std::exp(-(t - length) / (release / 4));
        return filter.process(s / 3) * float(rise * fall);
    });
}

std::vector<float> pluck(int midi) {
    Oscillator a, b;
    Biquad filter = Biquad::lowPass(3000, 1.5);
    const double f = noteFrequency(midi);
    return synthesise(0.3, [&](long k, double t) {
        // The cutoff falls from 4700 Hz to 500 Hz with a 50 ms time constant, refreshed every 16th
        // frame as in the bass.
        if (k % 16 == 0) filter.retune(Biquad::lowPass(500 + 4200 * std::exp(-t / 0.05), 1.5));
        const float raw = a.square(f, 0.3) * 0.6f + b.saw(f * 1.003) * 0.4f;
        return filter.process(raw) * envelope(t, 0.002, 0.11);
    });
}

// ---- birds ----

std::vector<float> tweet(Rng& rng) {
    const int chirps = 2 + rng.below(4);
    const double f0 = rng.range(2600, 4200), rise = rng.range(1.25, 1.8);
    const double length = rng.range(0.035, 0.065), gap = rng.range(0.025, 0.045);
    const double total = chirps * (length + gap);
    Oscillator osc, overtone;
    return synthesise(total, [&](long, double t) {
        // Time within the current chirp-plus-gap slot; the part after the chirp is silent.
        const double slot = std::fmod(t, length + gap);
        if (slot > length) return 0.0f;
        const double x = slot / length;
        // The pitch rises from f0 to f0 × rise, fastest at first because of the square root; a
        // sin² window fades each chirp in and out.
        const double f = f0 * (1 + (rise - 1) * std::sqrt(x));
        const float window = float(std::pow(std::sin(kPi * x), 2));
        return (osc.sine(f) + overtone.sine(2 * f) * 0.12f) * window;
    });
}

std::vector<float> whistle(Rng& rng, int fromMidi, int toMidi, double length) {
    Oscillator osc;
    const double from = noteFrequency(fromMidi), to = noteFrequency(toMidi);
    const double vibrato = rng.range(6, 8);
    return synthesise(length, [&](long, double t) {
        const double glide = std::min(1.0, t / 0.05);
        // Glides from the previous note's pitch to the new one over the first 50 ms, with a 1.2%
        // vibrato at the drawn rate.
        const double f = (from + (to - from) * glide) * (1 + 0.012 * std::sin(2 * kPi * vibrato * t));
        // A 20 ms fade-in and a 60 ms fade-out; the max keeps the envelope from going negative
        // should t pass length.
        const double rise = std::min(1.0, t / 0.02), fall = std::min(1.0, (length - t) / 0.06);
        return osc.sine(f) * float(std::max(0.0, rise * fall));
    });
}

std::vector<float> trill(Rng& rng) {
    Oscillator osc;
    const double f0 = rng.range(3200, 4100), rate = rng.range(26, 34), length = rng.range(0.3, 0.5);
    return synthesise(length, [&](long, double t) {
        const double f = f0 * (1 - 0.08 * t / length);
        // sin² of π × rate × t repeats every 1/rate seconds, so rate is pulses per second; a half
        // sine over the full length shapes the whole trill.
        const double pulse = std::pow(std::fabs(std::sin(kPi * rate * t)), 2.0);
        const double shape = std::sin(kPi * t / length);
        return osc.sine(f) * float(pulse * shape);
    });
}

// ---- crash ----

std::vector<float> cymbal(std::uint64_t seed, double length, double decay, double brightness) {
    Rng rng(seed);
    Oscillator metal[6];
    const double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Biquad band = Biquad::bandPass(6500 * brightness, 0.5), high = Biquad::highPass(3000, 0.7),
           noiseHigh = Biquad::highPass(4500, 0.7);
    return synthesise(length, [&](long, double t) {
        float m = 0;
        // The same ratios as the hats, scaled by 2.9 × brightness, so a brighter cymbal has higher
        // partials as well as a higher band-pass centre.
        for (int k = 0; k < 6; ++k) m += metal[k].square(ratios[k] * 2.9 * brightness);
        // The metal shimmer decays faster (0.7 × decay) than the noise wash; hit is a 10 ms noise
        // transient.
        const float shimmer = high.process(band.process(m * 0.25f)) * envelope(t, 0.001, decay * 0.7);
        const float wash = noiseHigh.process(rng.noise()) * envelope(t, 0.002, decay);
        const float hit = rng.noise() * float(std::exp(-t / 0.01)) * 0.4f;
        return shimmer * 1.3f + wash * 0.7f + hit;
    });
}

std::vector<float> tom(double frequency, std::uint64_t seed) {
    Oscillator osc;
    Rng rng(seed);
    Biquad band = Biquad::bandPass(frequency * 4, 1.0);
    return synthesise(0.45, [&](long, double t) {
        // The pitch starts 60% high and settles within about 20 ms; band-passed noise at four
        // times the pitch adds a 30 ms attack.
        const double f = frequency * (1 + 0.6 * std::exp(-t / 0.02));
        return saturate(osc.sine(f) * envelope(t, 0.001, 0.2) + band.process(rng.noise()) * envelope(t, 0.0005, 0.03),
                        1.3f);
    });
}

} // namespace

AudioClip drumsAndBass() {
    AudioClip clip(std::size_t(kLoopFrames), true);
    // One kick buffer is reused for every beat, while each snare and hat is synthesised afresh
    // from the next seed.
    const std::vector<float> kickSound = kick();
    std::uint64_t seed = 100;
    for (int bar = 0; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            clip.mix(at(bar, beat), kickSound, 0.95f, 0.0f);
            if (beat % 2 == 1) clip.mix(at(bar, beat), snare(seed++), 0.6f, 0.05f);
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth) {
                const double when = beat + sixteenth * 0.25;
                // The third sixteenth of each beat gets an open hat panned left; the others get
                // closed hats panned right, with accents of 0.26, 0.14 and 0.19.
                if (sixteenth == 2) {
                    clip.mix(at(bar, when), hat(seed++, true), 0.2f, -0.35f);
                } else {
                    const float accent = sixteenth == 0 ? 0.26f : (sixteenth == 1 ? 0.14f : 0.19f);
                    clip.mix(at(bar, when), hat(seed++, false), accent, 0.35f);
                }
            }
        }
        // Bass: octave jumps on the chord's root, in eighths.
        const int root = kChords[bar].root - 24;
        // Two octaves below the chord root (57 gives 33), alternating root and octave, with the
        // fifth on the seventh eighth.
        const int steps[8] = {0, 12, 0, 12, 0, 12, 7, 12};
        for (int eighth = 0; eighth < 8; ++eighth)
            clip.mix(at(bar, eighth * 0.5), bassNote(root + steps[eighth], 0.2), 0.42f, 0.0f);
    }
    // A snare roll into the top of the loop.
    const float roll[4] = {0.3f, 0.38f, 0.46f, 0.56f};
    // Snares on the last four sixteenths of the final bar, rising in level and panned from -0.1 to
    // 0.11; the first of them lands on that bar's regular beat-4 snare.
    for (int k = 0; k < 4; ++k) clip.mix(at(kBars - 1, 3 + k * 0.25), snare(seed++), roll[k], -0.1f + 0.07f * float(k));
    // Levels chosen for the level's readings: band 1 (the brightness) about
    // 50 a side on average, band 16 (the saturation) about 35.
    clip.normalise(0.205f);
    // Shakers are mixed after normalise, so they keep the absolute level kAir sets: even
    // sixteenths at kAir, odd ones at 70%, panned right for the first half of each beat and left
    // for the second.
    for (int bar = 0; bar < kBars; ++bar)
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
            clip.mix(at(bar, sixteenth * 0.25), shaker(seed++, 0.125), sixteenth % 2 == 0 ? kAir : kAir * 0.7f,
                     sixteenth % 4 < 2 ? 0.5f : -0.5f);
    return clip;
}

AudioClip synth() {
    AudioClip pads(std::size_t(kLoopFrames), true), arp(std::size_t(kLoopFrames), true);
    std::uint64_t seed = 500;
    // The length of a bar in seconds: four beats of kBeatFrames frames at kSampleRate.
    const double barSeconds = 4.0 * double(kBeatFrames) / kSampleRate;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        for (int k = 0; k < 3; ++k)
            pads.mix(at(bar, 0), padNote(chordTone(c, k), barSeconds - 0.1, seed++), 0.16f, -0.45f + 0.45f * float(k));
        const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int k = 0; k < 16; ++k) {
            // Indices 3 to 7 lie one octave up: for A minor, 69, 72, 76, 81, 84, played up and
            // back down in sixteenths.
            const int note = chordTone(c, 3 + pattern[k % 8]);
            arp.mix(at(bar, k * 0.25), pluck(note), k % 4 == 0 ? 0.2f : 0.15f, k % 2 == 0 ? -0.25f : 0.25f);
        }
    }
    // The echo goes on the arpeggio alone, before it joins the pads, and both then share the
    // reverb.
    echo(arp, 0.375, 0.38, 0.4f, true);
    pads.mix(0, arp, 1.0f);
    reverb(pads, 0.3f, 1.0f);
    pads.normalise(0.3f);
    return pads;
}

AudioClip birds() {
    AudioClip clip(std::size_t(kLoopFrames), true);
    Rng rng(404);
    // Whistled notes from the A minor pentatonic, high up.
    const int scale[5] = {93, 96, 98, 100, 103};
    // The previous whistle note, kept across phrases so each whistle glides from where the last
    // one ended.
    int last = scale[0];
    for (int bar = 0; bar < kBars; ++bar) {
        // A whistled phrase on the first and third beats of odd bars.
        if (bar % 2 == 0) {
            // The start is rng.below(2) half-beats into the bar, and each note starts half a beat
            // after the one before.
            double beat = rng.below(2) * 0.5;
            const int notes = 2 + rng.below(3);
            for (int n = 0; n < notes; ++n) {
                const int next = scale[rng.below(5)];
                const double length = rng.range(0.16, 0.3);
                // The pan is drawn before the note, in a statement of its own:
                // the order of a call's arguments is up to the compiler.
                const float pan = float(rng.range(-0.6, 0.6));
                clip.mix(at(bar, beat), whistle(rng, last, next, length), 0.2f, pan);
                last = next;
                beat += 0.5;
            }
        }
        // Twitter on off-beats, and now and then a trill.
        for (int slot = 0; slot < 8; ++slot) {
            // One draw per off-beat slot: under 0.28 a tweet, from 0.28 to 0.36 a trill, otherwise
            // silence. The pan is drawn before the sound's own draws.
            const double roll = rng.uniform();
            const double beat = slot * 0.5 + 0.25;
            if (roll < 0.28) {
                const float pan = float(rng.range(-0.85, 0.85));
                clip.mix(at(bar, beat), tweet(rng), 0.16f, pan);
            } else if (roll < 0.36) {
                const float pan = float(rng.range(-0.85, 0.85));
                clip.mix(at(bar, beat), trill(rng), 0.13f, pan);
            }
        }
    }
    reverb(clip, 0.35f, 1.3f);
    clip.normalise(0.26f);
    return clip;
}

AudioClip crash() {
    AudioClip clip(std::size_t(kLoopFrames), true);
    std::uint64_t seed = 700;
    // Crashes every two bars; reversed ones swell into bars 1 and 5.
    for (int bar = 0; bar < kBars; bar += 2) {
        // Crashes on bars 0, 2, 4 and 6, with the pan alternating between sides.
        clip.mix(at(bar, 0), cymbal(seed++, 2.8, 0.9, 1.0), 0.8f, bar % 4 == 0 ? -0.3f : 0.3f);
        if (bar % 4 == 0) {
            std::vector<float> swell = cymbal(seed++, 1.0, 0.6, 1.1);
            std::reverse(swell.begin(), swell.end());
            // The reversed swell is placed to end exactly where the crash starts; for bar 0, its
            // start lies before the clip's first frame.
            clip.mix(at(bar, 0) - long(swell.size()), swell, 0.45f, 0.25f);
        }
    }
    // Splashes on the last off-beat of bars 2 and 6.
    for (int bar : {1, 5}) clip.mix(at(bar, 3.5), cymbal(seed++, 0.8, 0.25, 1.4), 0.5f, 0.5f);
    // Tom fills at the end of bars 4 and 8.
    const double fillA[4] = {196, 165, 131, 110};
    // Four descending toms across the last beat of the fourth bar, panned from right to left.
    for (int k = 0; k < 4; ++k) clip.mix(at(3, 3 + k * 0.25), tom(fillA[k], seed++), 0.6f, 0.4f - 0.27f * float(k));
    // Eight toms across the last two beats of the final bar, each 10% lower than the last: 220,
    // 198, 178.2 Hz and on.
    for (int k = 0; k < 8; ++k)
        clip.mix(at(7, 2 + k * 0.25), tom(220 * std::pow(0.9, k), seed++), 0.55f, 0.5f - 0.14f * float(k));
    reverb(clip, 0.2f, 1.1f);
    clip.normalise(0.3f);
    return clip;
}

AudioClip withLoopTail(const AudioClip& loop) {
    AudioClip out(loop.frames() + std::size_t(kLoopTailFrames), false);
    for (std::size_t k = 0; k < out.frames(); ++k) {
        // The modulo wraps the index, so the tail repeats the start of the loop: frame frames() +
        // 5 of the output copies frame 5.
        out.left[k] = loop.left[k % loop.frames()];
        out.right[k] = loop.right[k % loop.frames()];
    }
    return out;
}

} // namespace assetgen
