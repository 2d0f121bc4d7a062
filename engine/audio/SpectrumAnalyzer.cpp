/*
 * Builds the window once per block length and reuses the kiss_fftr plan and the input and output
 * buffers, which each analyse call overwrites.
 */
#include "SpectrumAnalyzer.h"

#include <cmath>

SpectrumAnalyzer::SpectrumAnalyzer(int points)
    : size(points), config(kiss_fftr_alloc(points, 0, nullptr, nullptr)), window(points), input(points),
      output(points / 2 + 1) {
    // Symmetric four-term Blackman-Nuttall window.
    const double a0 = 0.3635819, a1 = 0.4891775, a2 = 0.1365995, a3 = 0.0106411;
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < points; ++n) {
        // Dividing by points - 1 makes the window symmetric: n = 0 and n = points - 1 get the same
        // value.
        double x = 2.0 * pi * n / (points - 1);
        window[n] = static_cast<float>(a0 - a1 * std::cos(x) + a2 * std::cos(2 * x) - a3 * std::cos(3 * x));
        windowSum += window[n];
    }
}

SpectrumAnalyzer::~SpectrumAnalyzer() { kiss_fftr_free(config); }

void SpectrumAnalyzer::analyse(const float* samples, int* amplitudes, int* phases) {
    for (int n = 0; n < size; ++n) {
        input[n] = samples[n] * window[n];
    }
    kiss_fftr(config, input.data(), output.data());
    // A sine of amplitude A centred on a bin gives a magnitude near A * windowSum / 2, so this
    // factor turns it into about A * 1000.
    const double scale = 1000.0 * 2.0 / windowSum;
    for (int k = 0; k < bins(); ++k) {
        double re = output[k].r;
        double im = output[k].i;
        if (amplitudes != nullptr) {
            amplitudes[k] = static_cast<int>(std::lround(std::hypot(re, im) * scale));
        }
        if (phases != nullptr) {
            phases[k] = (re == 0 && im == 0) ? 0 : static_cast<int>(std::lround(std::atan2(im, re) * 180.0 / 3.14159265358979323846));
        }
    }
}
