/*
 * Provides whole-clip effects plus small helpers for building sounds. filterClip, echo and reverb
 * each edit the clip in place. For a looping clip they run twice over it: the first pass only
 * fills filter and delay state from the clip's end, and the second pass writes the output. echo
 * and reverb read from a copy of the dry clip, so both passes see the same input. The remaining
 * functions are stateless per sample.
 */
#include "Processing.h"

#include <cmath>

namespace assetgen {

namespace {

int passesFor(const AudioClip& clip) {
    return clip.isLooping() ? 2 : 1;
}

// A feedback delay with a one-pole low pass in its loop. It outputs the sample written length
// calls ago, and damp sets how much of the previous filtered value each step keeps.
struct Comb {
    std::vector<float> line;
    std::size_t at = 0;
    float feedback, damp, store = 0;
    Comb(std::size_t length, float feedback, float damp) : line(length, 0.0f), feedback(feedback), damp(damp) {}
    float process(float x) {
        const float y = line[at];
        store = y * (1 - damp) + store * damp;
        line[at] = x + store * feedback;
        at = (at + 1) % line.size();
        return y;
    }
};

// Returns the delayed sample minus the input and stores the input plus half the delayed sample.
struct AllPass {
    std::vector<float> line;
    std::size_t at = 0;
    explicit AllPass(std::size_t length) : line(length, 0.0f) {}
    float process(float x) {
        const float b = line[at];
        line[at] = x + b * 0.5f;
        at = (at + 1) % line.size();
        return b - x;
    }
};

} // namespace

void filterClip(AudioClip& clip, const Biquad& shape) {
    // Each channel gets its own copy of shape, so the two keep separate state and the caller's
    // filter is left unchanged.
    Biquad l = shape, r = shape;
    const int passes = passesFor(clip);
    for (int pass = 0; pass < passes; ++pass) {
        const bool keep = pass == passes - 1;
        for (std::size_t k = 0; k < clip.frames(); ++k) {
            const float a = l.process(clip.left[k]);
            const float b = r.process(clip.right[k]);
            if (keep) {
                clip.left[k] = a;
                clip.right[k] = b;
            }
        }
    }
}

void echo(AudioClip& clip, double seconds, float feedback, float wet, bool pingPong) {
    // The length truncates: 0.25 s gives 11025 frames.
    const std::size_t length = std::size_t(seconds * kSampleRate);
    std::vector<float> dl(length, 0.0f), dr(length, 0.0f);
    std::size_t at = 0;
    const AudioClip dry = clip;
    const int passes = passesFor(clip);
    for (int pass = 0; pass < passes; ++pass) {
        const bool keep = pass == passes - 1;
        for (std::size_t k = 0; k < clip.frames(); ++k) {
            // ol and orr are the values written length frames ago, read before this frame
            // overwrites them.
            const float ol = dl[at], orr = dr[at];
            if (pingPong) {
                // The left line takes a 70/30 input mix plus the right line's repeat, and the
                // right line takes only the left line's repeat. A sound therefore reappears left
                // after one delay, right after two, left after three, scaled by feedback at each
                // hop.
                dl[at] = dry.left[k] * 0.7f + dry.right[k] * 0.3f + orr * feedback;
                dr[at] = ol * feedback;
            } else {
                dl[at] = dry.left[k] + ol * feedback;
                dr[at] = dry.right[k] + orr * feedback;
            }
            at = (at + 1) % length;
            if (keep) {
                clip.left[k] = dry.left[k] + ol * wet;
                clip.right[k] = dry.right[k] + orr * wet;
            }
        }
    }
}

void reverb(AudioClip& clip, float wet, float size) {
    const std::size_t combLengths[4] = {1557, 1617, 1491, 1422};
    const std::size_t allLengths[2] = {556, 441};
    std::vector<Comb> combs[2];
    std::vector<AllPass> alls[2];
    for (int c = 0; c < 2; ++c) {
        for (std::size_t length : combLengths)
            combs[c].emplace_back(std::size_t(float(length) * size) + std::size_t(c) * 23, 0.82f, 0.3f);
        for (std::size_t length : allLengths) alls[c].emplace_back(length + std::size_t(c) * 23);
    }
    const AudioClip dry = clip;
    const int passes = passesFor(clip);
    for (int pass = 0; pass < passes; ++pass) {
        const bool keep = pass == passes - 1;
        for (std::size_t k = 0; k < clip.frames(); ++k) {
            const float in[2] = {dry.left[k], dry.right[k]};
            float out[2];
            for (int c = 0; c < 2; ++c) {
                // Both channels take the same mono input, scaled by 0.3. They differ only through
                // their line lengths.
                const float x = (in[0] + in[1]) * 0.5f * 0.3f;
                float sum = 0;
                for (auto& comb : combs[c]) sum += comb.process(x);
                for (auto& all : alls[c]) sum = all.process(sum);
                out[c] = sum;
            }
            if (keep) {
                clip.left[k] = in[0] + out[0] * wet;
                clip.right[k] = in[1] + out[1] * wet;
            }
        }
    }
}

std::vector<float> synthesise(double seconds, const std::function<float(long, double)>& f) {
    const long n = long(seconds * kSampleRate);
    // A negative length gives an empty vector. Each frame k is passed to f along with k / sample
    // rate in seconds.
    std::vector<float> out(std::size_t(std::max(n, 0L)));
    for (long k = 0; k < n; ++k) out[std::size_t(k)] = f(k, double(k) / kSampleRate);
    return out;
}

float saturate(float x, float drive) {
    // Dividing by tanh(drive) maps an input of 1 to exactly 1. With drive 2, an input of 0.5 gives
    // tanh(1)/tanh(2), about 0.79.
    return std::tanh(x * drive) / std::tanh(drive);
}

float envelope(double t, double attack, double decay) {
    if (t < 0) return 0.0f;
    // With attack 0.01 and decay 0.2, the value at t = 0.21 is e^-1, about 0.37.
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / decay));
}

double noteFrequency(int midiNote) {
    // Note 69 is 440 Hz and each semitone is a factor of 2^(1/12), so note 81 gives 880 Hz and
    // note 57 gives 220 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

} // namespace assetgen
