#pragma once

#include <cstddef>
#include <cstdint>

#include "StreamTime.h"

// What a player knows about its opened stream, filled by AudioPlayer::streamInfo.
struct StreamInfo {
    // Frames per second and channels of the decoded stream as it is played.
    uint32_t samplingRate = 0;
    uint32_t channelNumber = 0;
    // Average bit rate of the file, kbit/s.
    uint32_t bitrate = 0;
    uint32_t reserved0 = 0;
    StreamTime length;
    uint32_t reserved1 = 0;
};

static_assert(sizeof(StreamInfo) == 48, "StreamInfo is a 48-byte record");
static_assert(offsetof(StreamInfo, length) + offsetof(StreamTime, ms) == 20,
              "the length in milliseconds sits at byte 20");
