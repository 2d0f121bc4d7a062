/*
 * Points kel::timeSource at a file-local time, so all FakeClock objects share one value; the
 * destructor restores glfwGetTime.
 */
#include "FakeClock.h"

#include "Kel.h"

namespace {
double fakeNow = 0;
double readFake() { return fakeNow; }
}  // namespace

FakeClock::FakeClock(double start) {
    fakeNow = start;
    kel::timeSource = readFake;
}

FakeClock::~FakeClock() { kel::timeSource = glfwGetTime; }

void FakeClock::set(double t) { fakeNow = t; }

void FakeClock::advance(double dt) { fakeNow += dt; }

double FakeClock::now() const { return fakeNow; }
