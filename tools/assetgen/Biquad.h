#pragma once

namespace assetgen {

// A second-order filter section (the usual audio cookbook forms).
class Biquad {
public:
    static Biquad lowPass(double frequency, double q);
    static Biquad highPass(double frequency, double q);
    static Biquad bandPass(double frequency, double q);

    float process(float x);
    // New coefficients for a moving cut-off; the state is kept.
    void retune(const Biquad& shape);

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);

    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

} // namespace assetgen
