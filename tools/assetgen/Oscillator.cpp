/*
 * Generates waveforms from a phase in [0, 1) that advances by frequency / sample rate each call.
 * The sine reads the phase directly. The saw and the square each add a polyBLEP correction at
 * every jump. One call yields one sample, so each voice needs its own Oscillator.
 */
#include "Oscillator.h"

#include <cmath>

#include "AudioClip.h"

namespace assetgen {

namespace {

// Smooths a step of the waveform over one sample (polyBLEP), so saws and
// squares do not alias.
double blep(double t, double dt) {
    // Just after a wrap, with t' = t/dt in [0, 1), the correction 2t' - t'^2 - 1 runs from -1 to
    // 0. Just before a wrap it mirrors this, from 0 up to 1. Everywhere else it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

} // namespace

// Returns the phase before the step and writes the step out for blep. floor keeps the phase in [0,
// 1) even for negative frequencies.
double Oscillator::advance(double frequency, double& step) {
    step = frequency / kSampleRate;
    const double p = phase;
    phase += step;
    phase -= std::floor(phase);
    return p;
}

float Oscillator::sine(double frequency) {
    double step = 0;
    return float(std::sin(2 * 3.14159265358979 * advance(frequency, step)));
}

float Oscillator::saw(double frequency) {
    double step = 0;
    const double p = advance(frequency, step);
    // 2p - 1 climbs from -1 to 1 and drops by 2 at each wrap; the blep rounds off that drop.
    return float(2.0 * p - 1.0 - blep(p, step));
}

float Oscillator::square(double frequency, double duty) {
    double step = 0;
    const double p = advance(frequency, step);
    double v = p < duty ? 1.0 : -1.0;
    v += blep(p, step);
    // The falling edge sits at p = duty. With duty 0.25 and p = 0.26, q is 0.01, so the downward
    // correction applies just past the edge.
    double q = p - duty;
    q -= std::floor(q);
    v -= blep(q, step);
    return float(v);
}

} // namespace assetgen
