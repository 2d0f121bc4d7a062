#pragma once

#include <vector>

#include <kiss_fftr.h>

// Amplitude spectrum of a block of samples: Blackman-Nuttall window, then a
// real FFT. Amplitudes are scaled so that a full-scale sine centred on a bin
// reads about 1000 there and silence reads 0. (The window's main lobe is 8
// bins wide: for bins within 4 of 0 or of points / 2 it meets its mirror
// image and the reading depends on the sine's phase.)
class SpectrumAnalyzer {
public:
    // points: block length, even and at least 2.
    explicit SpectrumAnalyzer(int points);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    int points() const { return size; }
    int bins() const { return size / 2 + 1; }

    // samples: points values in [-1, 1]. Writes bins() values into each
    // array that is not null; phases in whole degrees, -180 to 180.
    void analyse(const float* samples, int* amplitudes, int* phases);

private:
    int size;
    kiss_fftr_cfg config;
    std::vector<float> window;
    float windowSum = 0;
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;
};
