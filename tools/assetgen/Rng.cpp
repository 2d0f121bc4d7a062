/*
 * Keeps a single 64-bit state that advances on each next(), and derives every other draw from
 * next().
 */
#include "Rng.h"

namespace assetgen {

Rng::Rng(std::uint64_t seed) : state(seed) {}

std::uint64_t Rng::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits and scales them by 2^-53, so the result can reach 0 but never 1.
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::below(int n) {
    // Truncation toward zero keeps the result below n when n is positive.
    return int(uniform() * n);
}

float Rng::noise() {
    return float(uniform() * 2.0 - 1.0);
}

} // namespace assetgen
