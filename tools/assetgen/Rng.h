#pragma once

#include <cstdint>

namespace assetgen {

// A small seeded generator (SplitMix64), so every asset comes out the same on
// every run and every machine, whatever the C library's rand() does.
class Rng {
public:
    explicit Rng(std::uint64_t seed);

    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform();
    // Uniform in [lo, hi).
    double range(double lo, double hi);
    // Uniform integer in [0, n).
    int below(int n);
    // Uniform in [-1, 1), for noise.
    float noise();

private:
    std::uint64_t state;
};

} // namespace assetgen
