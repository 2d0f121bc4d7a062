#pragma once

#include <cstdint>
#include <string>

#include "AudioClip.h"

namespace assetgen {

// Encodes a clip as Ogg Vorbis, 44.1 kHz stereo, in memory. The stream's
// serial number is given, so the same clip always gives the same bytes.
class OggWriter {
public:
    // quality: libvorbis' VBR quality, -0.1 .. 1.
    OggWriter(float quality, std::uint32_t serial);

    std::string encode(const AudioClip& clip) const;

private:
    float quality;
    std::uint32_t serial;
};

} // namespace assetgen
