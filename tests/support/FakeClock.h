#pragma once

#include <vector>

// Takes over kel's clock and its sleep for the life of the object; tests move
// the clock by hand. A sleep does not move the clock: it is only recorded.
class FakeClock {
public:
    FakeClock(double start = 0);
    ~FakeClock();
    void set(double t);
    void advance(double dt);
    double now() const;
    // Every kel::sleepFor request since the clock was made, oldest first.
    const std::vector<double>& sleeps() const;
};
