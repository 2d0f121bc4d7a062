#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AudioPlayer.h"
#include "AudioProbe.h"

const int kRate = 44100;
const double kPi = 3.14159265358979323846;

// Centre frequency of spectrum bin k for 32 points at the output rate.
inline double binCentre(int k) { return k * double(kRate) / 32; }

// A temporary directory removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Writes an OGG file of `frames` frames at the given rate; sample(frame,
// channel) gives each value. False when it cannot be written.
bool writeOgg(const std::string& path, int rate, int channels, int frames, const std::function<float(int, int)>& sample);

// Writes an OGG file of `ms` milliseconds at 44.1 kHz; sample(frame, channel).
std::string writeTone(const ScratchDir& dir, const std::string& name, int ms, int channels,
                      const std::function<float(int, int)>& sample);

// A sine of the given amplitude and frequency, as a sample function.
std::function<float(int, int)> sine(double frequency, double amplitude);

// Audio tests that need their own SDL audio driver run in a child process:
// the test calls runInChild first, which in the parent re-runs this very
// test with the environment given and returns false after checking that
// the child passed; in the child it returns true and the test goes on.
// The child's output, when wanted, lands in *output.
bool runInChild(const std::string& environment, std::string* output = nullptr);

// The raw 16-bit stereo stream SDL's "disk" driver writes. Use in a child
// started with diskEnvironment().
std::string diskEnvironment();
class DiskOutput {
public:
    DiskOutput();
    // Frames written so far.
    int64_t frames() const;
    // Waits until at least `count` frames are written; false on timeout.
    bool waitForFrames(int64_t count) const;
    // Interleaved samples of frames [from, to).
    std::vector<int16_t> read(int64_t from, int64_t to) const;
    std::string path;
};

// Frames that may still be in flight between a call on a player and the
// file: SDL's block being mixed plus what stdio holds back, with room to spare.
const int64_t kInFlight = 4096;
