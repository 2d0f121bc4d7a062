/*
 * Sounds are added into a fixed-length stereo buffer. wrap maps each target frame onto the buffer,
 * modulo its length when looping, or to -1 past a non-looping clip's ends; both mix overloads drop
 * frames that map to -1.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

AudioClip::AudioClip(std::size_t frames, bool looping) : left(frames, 0.0f), right(frames, 0.0f), looping(looping) {}

long AudioClip::wrap(long frame) const {
    const long n = long(frames());
    if (!looping) return (frame >= 0 && frame < n) ? frame : -1;
    // Adding n after % brings negative frames back into range: with 100 frames, -3 % 100 is -3,
    // then 97.
    return ((frame % n) + n) % n;
}

void AudioClip::mix(long start, const std::vector<float>& mono, float gain, float pan) {
    // Constant-power panning.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    const float gl = gain * std::cos(angle) * 1.41421356f, gr = gain * std::sin(angle) * 1.41421356f;
    for (std::size_t k = 0; k < mono.size(); ++k) {
        const long at = wrap(start + long(k));
        if (at < 0) continue;
        left[std::size_t(at)] += mono[k] * gl;
        right[std::size_t(at)] += mono[k] * gr;
    }
}

void AudioClip::mix(long start, const AudioClip& other, float gain) {
    for (std::size_t k = 0; k < other.frames(); ++k) {
        const long at = wrap(start + long(k));
        if (at < 0) continue;
        left[std::size_t(at)] += other.left[k] * gain;
        right[std::size_t(at)] += other.right[k] * gain;
    }
}

float AudioClip::peak() const {
    float p = 0;
    for (std::size_t k = 0; k < frames(); ++k) p = std::max({p, std::fabs(left[k]), std::fabs(right[k])});
    return p;
}

void AudioClip::scale(float gain) {
    for (auto& s : left) s *= gain;
    for (auto& s : right) s *= gain;
}

void AudioClip::normalise(float level) {
    const float p = peak();
    // A silent clip with peak 0 is left unscaled.
    if (p > 0) scale(level / p);
}

} // namespace assetgen
