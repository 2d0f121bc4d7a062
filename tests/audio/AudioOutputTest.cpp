// What players play, as it reaches the output: each test runs in a child
// process on SDL's "disk" driver, which writes the mixed stream to a file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include "AudioOutput.h"
#include "AudioPlayer.h"
#include "AudioTestSupport.h"
#include "FileUtils.h"
#include "Sound.h"

namespace {

const int kWindow = 100;
// Below this peak (of 32767) a window counts as silent.
const int kSilent = 1600;

struct Release {
    void operator()(AudioPlayer* p) const { p->release(); }
};
using Player = std::unique_ptr<AudioPlayer, Release>;

Player openPlayer(const std::string& file) {
    Player p(createAudioPlayer());
    EXPECT_EQ(p->openFile(file, AudioPlayer::autoDetect), 1) << p->errorText();
    return p;
}

// Peak of each kWindow-frame window of one channel.
std::vector<int> envelope(const std::vector<int16_t>& samples, int channel) {
    std::vector<int> peaks;
    size_t frames = samples.size() / 2;
    for (size_t start = 0; start + kWindow <= frames; start += kWindow) {
        int peak = 0;
        for (size_t f = start; f < start + kWindow; ++f) {
            peak = std::max(peak, std::abs(int(samples[2 * f + channel])));
        }
        peaks.push_back(peak);
    }
    return peaks;
}

size_t firstSounding(const std::vector<int>& peaks) {
    size_t i = 0;
    while (i < peaks.size() && peaks[i] < kSilent) {
        ++i;
    }
    return i;
}

// Windows where the level falls to under 60 % of the window before: where
// a rising ramp starts over. A fall spread over two windows counts once.
std::vector<size_t> drops(const std::vector<int>& peaks, size_t from, size_t to) {
    std::vector<size_t> at;
    for (size_t i = from + 1; i < to; ++i) {
        if (peaks[i] >= kSilent && peaks[i] < 0.6 * peaks[i - 1] && (at.empty() || i - at.back() > 3)) {
            at.push_back(i);
        }
    }
    return at;
}

// A 2205 Hz sine whose level rises from 0.1 to 0.9 over `rampFrames`, silent after.
std::function<float(int, int)> ramp(int rampFrames) {
    return [=](int frame, int) {
        if (frame >= rampFrames) {
            return 0.0f;
        }
        double level = 0.1 + 0.8 * frame / rampFrames;
        return static_cast<float>(level * std::sin(2 * kPi * 2205.0 * frame / kRate));
    };
}

// Plays 0 to 1000 ms of the player's stream over and over.
int loopFirstSecond(AudioPlayer* p) {
    StreamTime start, end;
    end.ms = 1000;
    return p->playRange(AudioPlayer::milliseconds, &start, AudioPlayer::milliseconds, &end, AudioPlayer::forever, 0);
}

double rms(const std::vector<int16_t>& samples, int channel) {
    double sum = 0;
    size_t frames = samples.size() / 2;
    for (size_t f = 0; f < frames; ++f) {
        sum += double(samples[2 * f + channel]) * samples[2 * f + channel];
    }
    return frames > 0 ? std::sqrt(sum / frames) : 0;
}

// ---------------------------------------------------------------- volumes

// Each channel's volume reaches the output while the sound plays: 0 is
// exact silence on that channel, other values scale it.
TEST(AudioOutputDisk, ChannelVolumesReachTheOutput) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    ScratchDir dir;
    DiskOutput out;
    Player p = openPlayer(writeTone(dir, "a441.ogg", 1000, 2, sine(441, 0.5)));
    ASSERT_EQ(loopFirstSecond(p.get()), 1);

    auto measure = [&](unsigned left, unsigned right) {
        p->setVolume(left, right);
        int64_t from = out.frames() + kInFlight;
        EXPECT_TRUE(out.waitForFrames(from + 8820));
        return out.read(from, from + 8820);
    };
    std::vector<int16_t> reference = measure(100, 100);
    double full[2] = {rms(reference, 0), rms(reference, 1)};
    ASSERT_NEAR(full[0], 0.5 / std::sqrt(2.0) * 32768, 600);
    ASSERT_NEAR(full[1], full[0], 50);

    struct {
        unsigned left, right;
    } cases[] = {{100, 0}, {0, 100}, {50, 25}, {0, 0}, {100, 100}};
    for (auto c : cases) {
        std::vector<int16_t> got = measure(c.left, c.right);
        unsigned volumes[2] = {c.left, c.right};
        for (int channel = 0; channel < 2; ++channel) {
            double level = rms(got, channel);
            if (volumes[channel] == 0) {
                EXPECT_EQ(level, 0.0) << "volumes " << c.left << "," << c.right << " channel " << channel;
            } else {
                EXPECT_NEAR(level / full[channel], volumes[channel] / 100.0, 0.02)
                    << "volumes " << c.left << "," << c.right << " channel " << channel;
            }
        }
    }
}

// ---------------------------------------------------------------- playing while decoding

// Played the moment it is opened, long before 30 s can have been decoded,
// a sound waits for its samples and then plays from its first sample on,
// each one as SDL_mixer's own decode of the file gives it, in stereo and
// in mono, which goes to both channels.
TEST(AudioOutputDisk, ASoundPlayedWhileItDecodesPlaysFromItsStart) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    ScratchDir dir;
    DiskOutput out;
    for (int channels : {2, 1}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        // Never silent and never repeating over the part compared: a rising
        // tone starting at full swing, the right channel at another level.
        std::string file = writeTone(dir, "long" + std::to_string(channels) + ".ogg", 30000, channels, [](int frame, int channel) {
            double t = double(frame) / kRate;
            return static_cast<float>((channel == 0 ? 0.5 : 0.3) * std::cos(2 * kPi * (300 + 200 * t) * t));
        });
        const int64_t compared = kRate;
        int64_t from = out.frames();
        Player p = openPlayer(file);
        ASSERT_EQ(p->play(), 1) << p->errorText();
        // The sound starts when the play returns, once its samples are there.
        int64_t until = out.frames() + kInFlight + 2 * compared;

        Mix_Chunk* reference = Mix_LoadWAV(file.c_str());
        ASSERT_NE(reference, nullptr) << Mix_GetError();
        const auto* expected = reinterpret_cast<const int16_t*>(reference->abuf);
        ASSERT_TRUE(out.waitForFrames(until));
        std::vector<int16_t> got = out.read(from, until);
        p->stop();

        // Silence up to the play, then the stream; both start where the
        // first sample that is not zero is.
        auto firstSound = [](const int16_t* samples, size_t count) {
            size_t i = 0;
            while (i < count && samples[i] == 0) {
                ++i;
            }
            return i / 2 * 2;
        };
        size_t gotStart = firstSound(got.data(), got.size());
        size_t expectedStart = firstSound(expected, reference->alen / 2);
        EXPECT_LT(expectedStart, 8u) << "the stream starts with a sound";
        ASSERT_LE(gotStart + 2 * compared, got.size()) << "the sound came too late to compare";
        size_t differing = 0;
        for (size_t i = 0; i < 2 * compared; ++i) {
            differing += got[gotStart + i] != expected[expectedStart + i] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0u) << "of " << 2 * compared << " samples";
        StreamInfo info;
        ASSERT_EQ(p->streamInfo(&info), 1);
        EXPECT_EQ(info.length.samples * uint64_t(AudioOutput::bytesPerFrame), reference->alen) << "the whole stream";
        Mix_FreeChunk(reference);
    }
}

// ---------------------------------------------------------------- loops

// The output of a loop just started turns every period frames without a
// gap, for `frames` frames at least.
void expectTurnsOf(const DiskOutput& out, int period, int64_t frames) {
    // The first play of a sound just opened may wait for its samples: what
    // it starts reaches the file from about its return on.
    int64_t from = std::max<int64_t>(0, out.frames() - kInFlight);
    const int64_t span = frames + kRate / 2;
    ASSERT_TRUE(out.waitForFrames(from + kInFlight + span));
    std::vector<int> peaks = envelope(out.read(from, from + kInFlight + span), 0);

    size_t first = firstSounding(peaks);
    size_t last = first + (span - kInFlight) / kWindow;
    ASSERT_LE(last, peaks.size());
    for (size_t i = first; i < last; ++i) {
        ASSERT_GE(peaks[i], kSilent) << "silent at frame " << i * kWindow - first * kWindow << " of the loop";
    }
    std::vector<size_t> at = drops(peaks, first, last);
    ASSERT_GE(at.size(), static_cast<size_t>(frames / period)) << "the loop stopped";
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_NEAR(double(at[i] - at[i - 1]) * kWindow, period, 2.0 * kWindow) << "turn " << i;
    }
}

struct LoopCase {
    int ms;
    // Frames of each turn of the loop in the output.
    int period;
};

std::ostream& operator<<(std::ostream& out, const LoopCase& c) {
    return out << c.ms << " ms stream, " << c.period << " frames a turn";
}

class LoopedSound : public testing::TestWithParam<LoopCase> {};

// A looped sound repeats 0 to (length - 25 ms) with no gap: the fixture's
// last 25 ms are silent and never heard, and the ramp restarts every
// period frames, for more than 3 s. A stream of 25 ms or less loops whole.
TEST_P(LoopedSound, RepeatsItsRangeWithoutGaps) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    LoopCase c = GetParam();
    ScratchDir dir;
    DiskOutput out;
    int frames = c.ms * 441 / 10;
    int tail = c.ms > 25 ? 1102 : 0;
    Sound sound(writeTone(dir, "loop.ogg", c.ms, 1, ramp(frames - tail)));
    ASSERT_NE(sound.player, nullptr);
    StreamInfo info;
    sound.player->streamInfo(&info);
    EXPECT_EQ(info.length.ms, static_cast<uint32_t>(c.ms));

    sound.play(true);
    expectTurnsOf(out, c.period, 3 * kRate);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LoopedSound,
                         testing::Values(LoopCase{1000, 975 * 441 / 10}, LoopCase{20, 20 * 441 / 10}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::to_string(info.param.ms) + "ms"; });

// ---------------------------------------------------------------- one-shots and stop

// Playing a sound that still plays starts it again from its beginning; it
// then plays to its end once and the output falls silent.
TEST(AudioOutputDisk, OneShotRestartsFromItsBeginningAndPlaysOnce) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    ScratchDir dir;
    DiskOutput out;
    // Long enough that a busy machine still restarts it before its end.
    const int frames = 2 * kRate;
    Player p = openPlayer(writeTone(dir, "shot.ogg", 2000, 1, ramp(frames)));

    int64_t from = out.frames();
    ASSERT_EQ(p->play(), 1);
    // Counted from the return: the first play may wait for its samples.
    ASSERT_TRUE(out.waitForFrames(out.frames() + kInFlight + frames / 4));
    ASSERT_EQ(p->play(), 1);
    int64_t until = out.frames() + kInFlight + frames + kRate / 2;
    ASSERT_TRUE(out.waitForFrames(until));
    std::vector<int> peaks = envelope(out.read(from, until), 0);

    size_t first = firstSounding(peaks);
    ASSERT_LT(first, peaks.size());
    std::vector<size_t> at = drops(peaks, first, peaks.size());
    ASSERT_EQ(at.size(), 1u) << "one restart, no loop";
    size_t restart = at[0];
    EXPECT_GE(restart - first, static_cast<size_t>(frames / 4 / kWindow)) << "restarted before the second play";
    // From the restart, the whole stream once, then silence to the end.
    size_t end = restart;
    while (end < peaks.size() && peaks[end] >= kSilent) {
        ++end;
    }
    EXPECT_NEAR(double(end - restart) * kWindow, frames, 3.0 * kWindow);
    ASSERT_LT(end + kRate / 4 / kWindow, peaks.size()) << "too little output after the end";
    for (size_t i = end; i < peaks.size(); ++i) {
        EXPECT_LT(peaks[i], kSilent) << "sound after the end, window " << i;
    }
}

TEST(AudioOutputDisk, StopSilencesTheOutputAtOnce) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    ScratchDir dir;
    DiskOutput out;
    Player p = openPlayer(writeTone(dir, "a441.ogg", 1000, 2, sine(441, 0.5)));
    ASSERT_EQ(loopFirstSecond(p.get()), 1);
    int64_t playing = out.frames() + kInFlight;
    ASSERT_TRUE(out.waitForFrames(playing + 4410));
    EXPECT_GT(rms(out.read(playing, playing + 4410), 0), 1000);

    ASSERT_EQ(p->stop(), 1);
    int64_t stopped = out.frames() + kInFlight;
    ASSERT_TRUE(out.waitForFrames(stopped + 8820));
    std::vector<int16_t> after = out.read(stopped, stopped + 8820);
    EXPECT_EQ(rms(after, 0), 0.0);
    EXPECT_EQ(rms(after, 1), 0.0);
}

// ---------------------------------------------------------------- lengths that lie

// Where each Ogg page of a file starts, then where the last one ends.
std::vector<size_t> pageStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    size_t at = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        starts.push_back(at);
        auto* header = reinterpret_cast<const unsigned char*>(&bytes[at]);
        at += 27 + header[26];
        for (int i = 0; i < header[26]; ++i) {
            at += header[27 + i];
        }
    }
    starts.push_back(at);
    // Two pages of headers and at least three of audio: with one, the
    // decoder would take a claimed length for where the stream starts, and
    // a cut in the middle needs pages before it.
    EXPECT_GE(starts.size(), 6u) << "too few pages";
    return starts;
}

// An Ogg Vorbis file's length is read from the granule position of its
// last page, which a file can get wrong. Sets it to `frames` and makes the
// page's checksum again.
std::string claimFrames(std::string bytes, uint64_t frames) {
    std::vector<size_t> starts = pageStarts(bytes);
    size_t last = starts[starts.size() - 2];
    auto* header = reinterpret_cast<unsigned char*>(&bytes[last]);
    for (int i = 0; i < 8; ++i) {
        header[6 + i] = static_cast<unsigned char>(frames >> (8 * i));
    }
    ogg_page page;
    page.header = header;
    page.header_len = 27 + header[26];
    page.body = header + page.header_len;
    page.body_len = static_cast<long>(starts.back() - last) - page.header_len;
    ogg_page_checksum_set(&page);
    return bytes;
}

// The file up to the middle of its middle page of audio.
std::string cutInTheMiddle(const std::string& bytes) {
    std::vector<size_t> starts = pageStarts(bytes);
    // Pages 0 and 1 hold the headers.
    size_t pages = starts.size() - 1;
    size_t middle = (2 + pages - 1) / 2;
    return bytes.substr(0, (starts[middle] + starts[middle + 1]) / 2);
}

struct Lie {
    const char* name;
    // The file to open, from the bytes of one that holds `frames` frames.
    std::function<std::string(const std::string& bytes, uint64_t frames)> make;
    // What the file really decodes to, in ms.
    uint32_t fromMs, toMs;
};

std::ostream& operator<<(std::ostream& out, const Lie& lie) { return out << lie.name; }

// 640 ms of sound at every frame; what decodes of it is a packet more or
// less by what the last page claims (up to 46 ms at 22.05 kHz).
const Lie lies[] = {
    {"claimsNothing", [](const std::string& b, uint64_t) { return claimFrames(b, 0); }, 590, 660},
    {"claimsOneFrame", [](const std::string& b, uint64_t) { return claimFrames(b, 1); }, 590, 660},
    {"claimsATenth", [](const std::string& b, uint64_t n) { return claimFrames(b, n / 10); }, 590, 660},
    {"claimsTenTimes", [](const std::string& b, uint64_t n) { return claimFrames(b, n * 10); }, 590, 660},
    {"claims2To40", [](const std::string& b, uint64_t) { return claimFrames(b, uint64_t(1) << 40); }, 590, 660},
    {"claims2To63", [](const std::string& b, uint64_t) { return claimFrames(b, uint64_t(1) << 63); }, 590, 660},
    // What comes before the cut decodes.
    {"cutInTheMiddle", [](const std::string& b, uint64_t) { return cutInTheMiddle(b); }, 100, 500},
};

class LyingLength : public testing::TestWithParam<std::tuple<int, Lie>> {};

// Whatever the file claims, it opens, the length streamInfo gives, before
// and after a play, is what then plays, and a loop of it leaves out its last
// 25 ms. At the output rate the file decodes on a worker; at another rate,
// within openFile.
TEST_P(LyingLength, TheLengthGivenIsTheLengthThatPlays) {
    if (!runInChild(diskEnvironment())) {
        return;
    }
    const int rate = std::get<0>(GetParam());
    const Lie& lie = std::get<1>(GetParam());
    ScratchDir dir;
    DiskOutput out;
    const int frames = rate * 64 / 100;
    // A tone codes into so few bytes that its audio would fit on one page: noise fills more.
    std::function<float(int, int)> tone = ramp(frames);
    std::string whole = dir.file("whole.ogg");
    ASSERT_TRUE(writeOgg(whole, rate, 2, frames, [&](int frame, int channel) {
        uint32_t noise = (uint32_t(frame) * 2654435761u) >> 20;
        return tone(frame, channel) * 0.8f + 0.2f * (noise / 4096.0f - 0.5f);
    }));
    std::string file = dir.file("lying.ogg");
    std::ofstream(file, std::ios::binary) << lie.make(readFile(whole), frames);

    Sound sound(file);
    ASSERT_NE(sound.player, nullptr) << "the file did not open";
    StreamInfo before;
    ASSERT_EQ(sound.player->streamInfo(&before), 1) << sound.player->errorText();
    EXPECT_GE(before.length.ms, lie.fromMs);
    EXPECT_LE(before.length.ms, lie.toMs);

    int64_t from = out.frames();
    ASSERT_EQ(sound.player->play(), 1) << sound.player->errorText();
    int64_t until = from + kInFlight + before.length.samples + kRate / 4;
    ASSERT_TRUE(out.waitForFrames(until));
    std::vector<int> peaks = envelope(out.read(from, until), 0);
    size_t first = firstSounding(peaks);
    size_t end = first;
    while (end < peaks.size() && peaks[end] >= kSilent) {
        ++end;
    }
    ASSERT_LT(end, peaks.size()) << "still sounding";
    EXPECT_NEAR(double(end - first) * kWindow, before.length.samples, 2.0 * kWindow) << "frames played";

    StreamInfo after;
    ASSERT_EQ(sound.player->streamInfo(&after), 1);
    EXPECT_EQ(after.length.samples, before.length.samples);
    EXPECT_EQ(after.length.ms, before.length.ms);

    sound.play(true);
    expectTurnsOf(out, static_cast<int>((before.length.ms - 25) * 441 / 10), kRate * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(Files, LyingLength, testing::Combine(testing::Values(44100, 22050), testing::ValuesIn(lies)),
                         [](const testing::TestParamInfo<std::tuple<int, Lie>>& info) {
                             return std::string(std::get<1>(info.param).name) + "At" +
                                    std::to_string(std::get<0>(info.param));
                         });

// ---------------------------------------------------------------- no device

// Without a usable device the layer falls back to SDL's silent driver,
// says so once on standard error, and plays on in real time.
TEST(AudioOutputFallback, NoDeviceMeansSilentPlaybackAndOneLine) {
    std::string output;
    if (!runInChild("SDL_AUDIODRIVER=no-such-driver", &output)) {
        size_t count = 0;
        for (size_t at = output.find("sound is silent"); at != std::string::npos;
             at = output.find("sound is silent", at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1u) << output;
        return;
    }
    ScratchDir dir;
    Player first = openPlayer(writeTone(dir, "bin6.ogg", 1000, 1, sine(binCentre(6), 0.5)));
    Player second = openPlayer(writeTone(dir, "bin9.ogg", 500, 1, sine(binCentre(9), 0.5)));
    EXPECT_TRUE(AudioOutput::silent());
    ASSERT_EQ(loopFirstSecond(first.get()), 1);
    ASSERT_TRUE(waitUntil([&] { return readSpectrum(first.get()).peakLeft() == 6; }));
    ASSERT_EQ(second->play(), 1);
    // The one-shot advances and ends as it would on a sound card.
    ASSERT_TRUE(waitUntil([&] { return !readSpectrum(second.get()).silent(); }));
    ASSERT_TRUE(waitUntil([&] { return readSpectrum(second.get()).silent(); }));
    EXPECT_EQ(readSpectrum(first.get()).peakLeft(), 6);
}

}  // namespace
