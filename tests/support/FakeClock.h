#pragma once

// Takes over kel's clock for the life of the object; tests move it by hand.
class FakeClock {
public:
    FakeClock(double start = 0);
    ~FakeClock();
    void set(double t);
    void advance(double dt);
    double now() const;
};
