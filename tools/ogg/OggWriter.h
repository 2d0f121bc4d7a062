#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Encodes sound as Ogg Vorbis in libvorbisenc's VBR mode: the asset
// generator's sounds, and the files the tests and benchmarks make for
// themselves. The stream's serial number is given, so the same sound with
// the same settings always gives the same bytes.
class OggWriter {
public:
    // quality: libvorbis' VBR quality, -0.1 .. 1.
    OggWriter(int rate, int channels, float quality, std::uint32_t serial);

    // Keeps the sound up to kHz; by default the encoder cuts everything
    // above 17 to 20 kHz, by quality.
    OggWriter& lowpass(double kHz);
    // Adds a comment field to the stream's header.
    OggWriter& tag(const std::string& name, const std::string& value);

    // The file's bytes for `frames` frames; sample(frame, channel) gives
    // each value, clamped to [-1, 1]. Throws std::runtime_error when
    // libvorbisenc refuses the settings.
    std::string encode(std::size_t frames, const std::function<float(std::size_t, int)>& sample) const;
    // The same written to path; false when the file cannot be written.
    bool write(const std::string& path, std::size_t frames, const std::function<float(std::size_t, int)>& sample) const;

private:
    int rate;
    int channels;
    float quality;
    std::uint32_t serial;
    // 0: the encoder's own.
    double lowpassKHz = 0;
    std::vector<std::pair<std::string, std::string>> tags;
};
