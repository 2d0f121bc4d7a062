/*
 * Helpers for the audio tests: scratch directories, Ogg tone files written through OggWriter, a
 * rerun of the current test in a child process with extra environment, and reading the raw output
 * file that SDL's disk driver writes. A child learns its role and its parent's scratch directory
 * from the environment. So runInChild returns true inside the child, letting the test body run
 * there. In the parent it checks the child's result and returns false.
 */
#include "AudioTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "OggWriter.h"

ScratchDir::ScratchDir() {
    const char* given = std::getenv("KEL_AUDIO_SCRATCH");
    // A set KEL_AUDIO_SCRATCH means this process is a child using its parent's directory.
    path = given != nullptr ? given : makeTempDir();
}

ScratchDir::~ScratchDir() {
    // A child's directory belongs to its parent, which removes it.
    if (std::getenv("KEL_AUDIO_SCRATCH") == nullptr) {
        runCommand("rm -rf '" + path + "'");
    }
}

bool writeOgg(const std::string& path, int rate, int channels, int frames, const std::function<float(int, int)>& sample) {
    // High quality keeps tones and levels close to what was synthesized.
    return OggWriter(rate, channels, 0.9f, 1).write(path, static_cast<size_t>(frames), [&](size_t frame, int channel) {
        return sample(static_cast<int>(frame), channel);
    });
}

std::string writeTone(const ScratchDir& dir, const std::string& name, int ms, int channels,
                      const std::function<float(int, int)>& sample) {
    std::string file = dir.file(name);
    // The product is taken in 64 bits so that long tones cannot overflow int; 250 ms gives a
    // quarter of kRate frames.
    int frames = static_cast<int>(int64_t(ms) * kRate / 1000);
    EXPECT_TRUE(writeOgg(file, kRate, channels, frames, sample)) << file;
    return file;
}

std::function<float(int, int)> sine(double frequency, double amplitude) {
    return [=](int frame, int) { return static_cast<float>(amplitude * std::sin(2 * kPi * frequency * frame / kRate)); };
}

bool runInChild(const std::string& environment, std::string* output) {
    // Inside the child the caller goes on to run the test body itself.
    if (std::getenv("KEL_AUDIO_CHILD") != nullptr) {
        return true;
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        ADD_FAILURE() << "cannot find the test program";
        return false;
    }
    self[n] = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    ScratchDir scratch;
    std::string env = environment;
    // Every "{scratch}" placeholder, as diskEnvironment uses, becomes the child's scratch path.
    for (size_t at; (at = env.find("{scratch}")) != std::string::npos;) {
        env.replace(at, 9, scratch.path);
    }
    std::string command = "KEL_AUDIO_CHILD=1 KEL_AUDIO_SCRATCH='" + scratch.path + "' " + env + " '" +
                          std::string(self) + "' --gtest_filter='" + filter + "'";
    std::string out;
    int status = runCommand(command, &out);
    EXPECT_EQ(status, 0) << "child " << filter << " failed:\n" << out;
    // Exit status 0 alone would also pass if the filter matched no test, so the summary line is
    // checked too.
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << "child " << filter << " ran no test:\n" << out;
    if (output != nullptr) {
        *output = out;
    }
    // The parent returns false so that its own copy of the test body stops here.
    return false;
}

std::string diskEnvironment() { return "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='{scratch}/output.raw'"; }

DiskOutput::DiskOutput() {
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    path = file != nullptr ? file : "";
}

int64_t DiskOutput::frames() const {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    long bytes = std::ftell(f);
    std::fclose(f);
    // Each frame takes 4 bytes, two channels of 16-bit samples, the same layout read assumes.
    return bytes / 4;
}

bool DiskOutput::waitForFrames(int64_t count) const {
    return waitUntil([&] { return frames() >= count; });
}

// Gives frames from up to but not including to as interleaved pairs; a short file gives fewer, and
// to before from gives none.
std::vector<int16_t> DiskOutput::read(int64_t from, int64_t to) const {
    std::vector<int16_t> samples(static_cast<size_t>(std::max<int64_t>(0, to - from)) * 2);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        ADD_FAILURE() << "no output file " << path;
        return {};
    }
    std::fseek(f, static_cast<long>(from * 4), SEEK_SET);
    size_t got = std::fread(samples.data(), 4, samples.size() / 2, f);
    std::fclose(f);
    samples.resize(got * 2);
    return samples;
}
