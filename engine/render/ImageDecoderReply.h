#pragma once

#include <cstdint>

// What the image decoder program writes on its standard output, in this
// machine's byte order: one reply, then, for pixels, the width x height x
// channels bytes (8 bits each, tightly packed, top row first), or, for a
// failure, the reason's text. Nothing else is written there.
struct ImageDecoderReply {
    static constexpr uint32_t pixels = 'P';
    static constexpr uint32_t failure = 'F';

    uint32_t kind = failure;
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
};
static_assert(sizeof(ImageDecoderReply) == 16, "the reply has no padding");
