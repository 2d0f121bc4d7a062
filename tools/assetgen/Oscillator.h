#pragma once

namespace assetgen {

// A phase that runs at a frequency that may change every sample, read as a
// sine, a band-limited saw or a band-limited square.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase(phase) {}

    float sine(double frequency);
    float saw(double frequency);
    float square(double frequency, double duty = 0.5);

private:
    double advance(double frequency, double& step);
    double phase;
};

} // namespace assetgen
