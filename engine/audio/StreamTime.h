#pragma once

#include <cstddef>
#include <cstdint>

// A position or length in a stream, in several units at once. Callers that
// pass one in fill only the unit their time format names.
struct StreamTime {
    uint32_t sec = 0;
    uint32_t ms = 0;
    uint32_t samples = 0;
    struct {
        uint32_t hour = 0;
        uint32_t minute = 0;
        uint32_t second = 0;
        uint32_t millisecond = 0;
    } hms;
};

static_assert(sizeof(StreamTime) == 28, "StreamTime is a 28-byte record");
static_assert(offsetof(StreamTime, ms) == 4, "the millisecond field sits at byte 4");
