/*
 * Helpers for audio tests. waitUntil polls a condition until a deadline, and readSpectrum asks the
 * player for a spectrum written into a Spectrum's left and right 17-bin arrays. The Spectrum
 * methods then find each channel's loudest bin or report whether every bin is zero.
 */
#include "AudioProbe.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

bool waitUntil(const std::function<bool()>& cond, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is checked before the deadline, so one that already holds returns true even
    // when seconds is zero.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// max_element returns the first of equal maxima, so ties give the lower bin and an all-zero
// channel gives 0.
int Spectrum::peakLeft() const { return static_cast<int>(std::max_element(left, left + 17) - left); }

int Spectrum::peakRight() const { return static_cast<int>(std::max_element(right, right + 17) - right); }

bool Spectrum::silent() const {
    return std::all_of(left, left + 17, [](int v) { return v == 0; }) &&
           std::all_of(right, right + 17, [](int v) { return v == 0; });
}

Spectrum readSpectrum(AudioPlayer* player) {
    Spectrum s{};
    // A failed call records a test failure but still returns s, left zero by s{} wherever the
    // player wrote nothing.
    EXPECT_EQ(player->spectrum(32, AudioPlayer::blackmanNuttall, nullptr, nullptr, s.left, s.right, nullptr, nullptr), 1);
    return s;
}
