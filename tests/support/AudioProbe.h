#pragma once

#include <functional>

#include "AudioPlayer.h"

// Polls cond every few milliseconds for up to `seconds`; true once it holds.
bool waitUntil(const std::function<bool()>& cond, double seconds = 60);

struct Spectrum {
    int left[17];
    int right[17];
    int peakLeft() const;
    int peakRight() const;
    bool silent() const;
};
// The player's 32-point Blackman-Nuttall spectrum.
Spectrum readSpectrum(AudioPlayer* player);
