#include <cmath>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "SpectrumAnalyzer.h"

namespace {

const double pi = 3.14159265358979323846;

std::vector<float> tone(int points, double cyclesPerBlock, double amplitude, double phase) {
    std::vector<float> samples(points);
    for (int n = 0; n < points; ++n) {
        samples[n] = static_cast<float>(amplitude * std::sin(2 * pi * cyclesPerBlock * n / points + phase));
    }
    return samples;
}

struct ToneCase {
    int bin;
    double amplitude;
    double phase;
};

std::ostream& operator<<(std::ostream& out, const ToneCase& c) {
    return out << "bin " << c.bin << " amplitude " << c.amplitude << " phase " << c.phase;
}

class SpectrumOfTone : public testing::TestWithParam<ToneCase> {};

// A sine centred on bin k reads about 1000 times its amplitude there, whatever its
// phase, and the Blackman-Nuttall sidelobes keep bins beyond the main lobe near 0.
// (Within 4 bins of 0 or 16 the main lobe meets its mirror image and the reading
// depends on the phase.)
TEST_P(SpectrumOfTone, PeaksInItsBinAtItsAmplitude) {
    ToneCase c = GetParam();
    SpectrumAnalyzer analyzer(32);
    ASSERT_EQ(analyzer.bins(), 17);
    std::vector<float> samples = tone(32, c.bin, c.amplitude, c.phase);
    int amplitudes[17];
    analyzer.analyse(samples.data(), amplitudes, nullptr);

    for (int k = 0; k < 17; ++k) {
        if (k != c.bin) {
            EXPECT_LT(amplitudes[k], amplitudes[c.bin]) << "bin " << k;
        }
        if (std::abs(k - c.bin) >= 4) {
            EXPECT_LE(amplitudes[k], 0.01 * 1000 * c.amplitude + 1) << "bin " << k;
        }
    }
    EXPECT_NEAR(amplitudes[c.bin], 1000 * c.amplitude, 0.05 * 1000 * c.amplitude);
}

INSTANTIATE_TEST_SUITE_P(Bins, SpectrumOfTone,
                         testing::Values(ToneCase{4, 1.0, 0.0}, ToneCase{4, 0.25, 1.9}, ToneCase{6, 1.0, 0.3},
                                         ToneCase{8, 0.5, 2.5}, ToneCase{12, 1.0, 0.0}, ToneCase{10, 0.1, 4.0}));

TEST(SpectrumAnalyzer, SilenceReadsZeroEverywhere) {
    SpectrumAnalyzer analyzer(32);
    std::vector<float> samples(32, 0.0f);
    int amplitudes[17];
    int phases[17];
    analyzer.analyse(samples.data(), amplitudes, phases);
    for (int k = 0; k < 17; ++k) {
        EXPECT_EQ(amplitudes[k], 0) << k;
        EXPECT_EQ(phases[k], 0) << k;
    }
}

// Sizes other than 32 keep the same scale.
TEST(SpectrumAnalyzer, OtherBlockSizesKeepTheScale) {
    for (int points : {2 * 8, 64, 1024}) {
        SpectrumAnalyzer analyzer(points);
        std::vector<float> samples = tone(points, points / 8, 0.5, 0.7);
        std::vector<int> amplitudes(analyzer.bins());
        analyzer.analyse(samples.data(), amplitudes.data(), nullptr);
        EXPECT_NEAR(amplitudes[points / 8], 500, 25) << points << " points";
    }
}

}  // namespace

namespace {

// Between bins, an unwindowed block would spread a tone over the whole
// spectrum; the window keeps it within its main lobe, and an exact-bin tone
// spills into the neighbouring bins by the window's shape (a1 / 2a0 = 0.67).
TEST(SpectrumAnalyzer, WindowKeepsLeakageInTheMainLobe) {
    SpectrumAnalyzer analyzer(32);
    int amplitudes[17];
    std::vector<float> between = tone(32, 6.5, 1.0, 0.4);
    analyzer.analyse(between.data(), amplitudes, nullptr);
    for (int k = 0; k < 17; ++k) {
        if (k <= 1 || k >= 12) {
            EXPECT_LE(amplitudes[k], 5) << "bin " << k;
        }
    }
    std::vector<float> onBin = tone(32, 8, 1.0, 0.0);
    analyzer.analyse(onBin.data(), amplitudes, nullptr);
    EXPECT_NEAR(amplitudes[7], 673, 40);
    EXPECT_NEAR(amplitudes[9], 673, 40);
}

}  // namespace
