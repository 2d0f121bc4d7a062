/*
 * Builds second-order filters from a cut-off and a Q. shapeOf turns the frequency into cosine and
 * alpha terms, and each factory passes them to the constructor. process then runs one sample at a
 * time through a direct-form filter that keeps a two-sample input and output history, and retune
 * swaps in new coefficients without touching that history.
 */
#include "Biquad.h"

#include <algorithm>
#include <cmath>

#include "AudioClip.h"

namespace assetgen {

namespace {

struct Shape {
    double cosw, alpha;
};

Shape shapeOf(double frequency, double q) {
    // Cut-offs are held between 10 Hz and just under half the sample rate, so w stays below pi.
    const double f = std::clamp(frequency, 10.0, kSampleRate * 0.49);
    const double w = 2 * 3.14159265358979 * f / kSampleRate;
    return {std::cos(w), std::sin(w) / (2 * q)};
}

} // namespace

// Dividing every coefficient by a0 once here lets process skip that division on each sample.
Biquad::Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
    : b0(b0 / a0), b1(b1 / a0), b2(b2 / a0), a1(a1 / a0), a2(a2 / a0) {}

Biquad Biquad::lowPass(double frequency, double q) {
    const Shape s = shapeOf(frequency, q);
    return Biquad((1 - s.cosw) / 2, 1 - s.cosw, (1 - s.cosw) / 2, 1 + s.alpha, -2 * s.cosw, 1 - s.alpha);
}

Biquad Biquad::highPass(double frequency, double q) {
    const Shape s = shapeOf(frequency, q);
    return Biquad((1 + s.cosw) / 2, -(1 + s.cosw), (1 + s.cosw) / 2, 1 + s.alpha, -2 * s.cosw, 1 - s.alpha);
}

Biquad Biquad::bandPass(double frequency, double q) {
    const Shape s = shapeOf(frequency, q);
    return Biquad(s.alpha, 0, -s.alpha, 1 + s.alpha, -2 * s.cosw, 1 - s.alpha);
}

float Biquad::process(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
}

void Biquad::retune(const Biquad& shape) {
    b0 = shape.b0;
    b1 = shape.b1;
    b2 = shape.b2;
    a1 = shape.a1;
    a2 = shape.a2;
}

} // namespace assetgen
