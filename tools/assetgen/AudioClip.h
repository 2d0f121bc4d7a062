#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// Stereo sound in floats. A looping clip wraps whatever is mixed past its
// end round to its start, so its end runs seamlessly into its beginning.
class AudioClip {
public:
    AudioClip(std::size_t frames, bool looping);

    std::size_t frames() const { return left.size(); }
    bool isLooping() const { return looping; }

    // Mixes a mono sound in from frame start, panned (-1 left .. 1 right).
    void mix(long start, const std::vector<float>& mono, float gain, float pan);
    // Mixes a stereo clip in from frame start.
    void mix(long start, const AudioClip& other, float gain);

    float peak() const;
    void scale(float gain);
    // Scales the clip so its loudest sample is at the given level.
    void normalise(float level);

    std::vector<float> left;
    std::vector<float> right;

private:
    long wrap(long frame) const;
    bool looping;
};

} // namespace assetgen
