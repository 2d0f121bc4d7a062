#include "FakeClock.h"

#include "Kel.h"

namespace {
double fakeNow = 0;
std::vector<double> requested;
double readFake() { return fakeNow; }
void recordSleep(double seconds) { requested.push_back(seconds); }
}  // namespace

FakeClock::FakeClock(double start) {
    fakeNow = start;
    requested.clear();
    kel::timeSource = readFake;
    kel::sleepFor = recordSleep;
}

FakeClock::~FakeClock() {
    kel::timeSource = glfwGetTime;
    kel::sleepFor = kel::sleepSeconds;
}

void FakeClock::set(double t) { fakeNow = t; }

void FakeClock::advance(double dt) { fakeNow += dt; }

double FakeClock::now() const { return fakeNow; }

const std::vector<double>& FakeClock::sleeps() const { return requested; }
