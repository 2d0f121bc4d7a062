#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include "AudioPlayer.h"
#include "AudioTestSupport.h"
#include "FileUtils.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kAddressSanitizer = true;
#elif defined(__has_feature)
const bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
const bool kAddressSanitizer = false;
#endif

struct Release {
    void operator()(AudioPlayer* p) const { p->release(); }
};
using Player = std::unique_ptr<AudioPlayer, Release>;

Player openPlayer(const std::string& file) {
    Player p(createAudioPlayer());
    EXPECT_EQ(p->openFile(file, AudioPlayer::autoDetect), 1) << p->errorText();
    return p;
}

void playForever(AudioPlayer* p) {
    StreamTime start, end;
    start.ms = 0;
    end.ms = 0xFFFFFFFF;
    ASSERT_EQ(p->playRange(AudioPlayer::milliseconds, &start, AudioPlayer::milliseconds, &end, AudioPlayer::forever, 0), 1)
        << p->errorText();
}

bool waitForSound(AudioPlayer* p) {
    return waitUntil([&] { return !readSpectrum(p).silent(); });
}

std::string writeText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// A Vorbis stream's first three packets are its headers; the rest is audio.
// Walks the file's pages and their lacing values to find where each packet
// starts. With cut, the file ends before the page where the first audio
// packet starts: sound headers, no audio. Otherwise every audio packet's
// first bit, which tells audio from header packets, is set, so that the
// headers and the length stay sound but no packet decodes; the pages'
// checksums are made again.
std::string spoilAudio(std::string bytes, bool cut) {
    int packet = 0;
    bool atPacketStart = true;
    size_t page = 0;
    while (page + 27 <= bytes.size() && bytes.compare(page, 4, "OggS") == 0) {
        auto* header = reinterpret_cast<unsigned char*>(&bytes[page]);
        int segments = header[26];
        size_t bodyStart = page + 27 + segments;
        size_t at = bodyStart;
        bool changed = false;
        for (int i = 0; i < segments; ++i) {
            int lacing = header[27 + i];
            if (atPacketStart && packet >= 3) {
                if (cut) {
                    return bytes.substr(0, page);
                }
                if (lacing > 0) {
                    bytes[at] = static_cast<char>(bytes[at] | 1);
                    changed = true;
                }
            }
            at += lacing;
            atPacketStart = lacing < 255;
            packet += atPacketStart ? 1 : 0;
        }
        if (changed) {
            ogg_page og;
            og.header = header;
            og.header_len = static_cast<long>(bodyStart - page);
            og.body = reinterpret_cast<unsigned char*>(&bytes[bodyStart]);
            og.body_len = static_cast<long>(at - bodyStart);
            ogg_page_checksum_set(&og);
        }
        page = at;
    }
    return bytes;
}

// ---------------------------------------------------------------- opening

struct BadFile {
    const char* what;
    std::function<std::string(const ScratchDir&)> make;
};

std::ostream& operator<<(std::ostream& out, const BadFile& f) { return out << f.what << " file"; }

class OpenFails : public testing::TestWithParam<BadFile> {};

// The open fails, the error names the file, and the player still answers
// every call without touching a stream.
TEST_P(OpenFails, NamesTheFileAndPlaysNothing) {
    ScratchDir dir;
    std::string file = GetParam().make(dir);
    AudioPlayer* p = createAudioPlayer();
    EXPECT_EQ(p->openFile(file, AudioPlayer::autoDetect), 0);
    EXPECT_NE(p->errorText().find(file), std::string::npos) << p->errorText();
    EXPECT_EQ(p->play(), 0);
    Spectrum s = readSpectrum(p);
    EXPECT_TRUE(s.silent());
    StreamInfo info;
    EXPECT_EQ(p->streamInfo(&info), 0);
    EXPECT_EQ(p->release(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFails,
    testing::Values(
        BadFile{"missing", [](const ScratchDir& d) { return d.file("nothing-here.ogg"); }},
        BadFile{"text", [](const ScratchDir& d) { return writeText(d.file("notes.ogg"), "these are not sounds\n"); }},
        BadFile{"empty", [](const ScratchDir& d) { return writeText(d.file("empty.ogg"), ""); }},
        BadFile{"truncated",
                [](const ScratchDir& d) {
                    std::string whole = writeTone(d, "whole.ogg", 500, 1, sine(440, 0.5));
                    return writeText(d.file("cut.ogg"), readFile(whole).substr(0, 100));
                }},
        // Starts as an Ogg file does, so the headers are read before anything else.
        BadFile{"oggLooking", [](const ScratchDir& d) { return writeText(d.file("fake.ogg"), "OggS, or not\n"); }},
        BadFile{"headersOnly",
                [](const ScratchDir& d) {
                    std::string whole = writeTone(d, "whole.ogg", 2000, 2, sine(440, 0.5));
                    return writeText(d.file("headers.ogg"), spoilAudio(readFile(whole), true));
                }},
        BadFile{"directory", [](const ScratchDir& d) { return d.path; }}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

TEST(AudioPlayer, FormatIsFoundFromTheContentNotTheName) {
    ScratchDir dir;
    std::string ogg = writeTone(dir, "tone.ogg", 300, 1, sine(440, 0.5));
    std::string renamed = dir.file("tone.wav");
    ASSERT_EQ(std::rename(ogg.c_str(), renamed.c_str()), 0);
    Player p = openPlayer(renamed);
    StreamInfo info;
    ASSERT_EQ(p->streamInfo(&info), 1);
    EXPECT_EQ(info.length.ms, 300u);
}

TEST(AudioPlayer, RejectsOtherFormatCodes) {
    ScratchDir dir;
    std::string file = writeTone(dir, "tone.ogg", 100, 1, sine(440, 0.5));
    Player p(createAudioPlayer());
    EXPECT_EQ(p->openFile(file, 2), 0);
    EXPECT_NE(p->errorText().find(file), std::string::npos);
}

// ---------------------------------------------------------------- stream info

TEST(AudioPlayer, StreamInfoGivesTheLengthInMilliseconds) {
    ScratchDir dir;
    struct {
        int ms;
        int channels;
    } cases[] = {{1000, 1}, {250, 2}, {20, 1}, {10000, 2}};
    for (auto c : cases) {
        std::string file = writeTone(dir, "len" + std::to_string(c.ms) + ".ogg", c.ms, c.channels, sine(440, 0.3));
        Player p = openPlayer(file);
        StreamInfo info;
        ASSERT_EQ(p->streamInfo(&info), 1);
        EXPECT_EQ(info.length.ms, static_cast<uint32_t>(c.ms)) << file;
        // The byte layout callers read: the length in ms at byte 20.
        uint32_t atTwenty;
        std::memcpy(&atTwenty, reinterpret_cast<const char*>(&info) + 20, 4);
        EXPECT_EQ(atTwenty, static_cast<uint32_t>(c.ms));
        EXPECT_EQ(info.length.samples, static_cast<uint32_t>(c.ms * 441 / 10));
        EXPECT_EQ(info.samplingRate, 44100u);
        EXPECT_EQ(info.channelNumber, 2u);
    }
}

// The length streamInfo gives before the first play, while the file may
// still be decoded elsewhere, is the length of the samples decoded. The file
// at half the output rate is resampled within openFile.
TEST(AudioPlayer, TheLengthBeforeTheFirstPlayIsTheDecodedLength) {
    ScratchDir dir;
    struct {
        int ms;
        int channels;
        int rate;
    } cases[] = {{1000, 1, 44100}, {250, 2, 44100}, {20, 1, 44100}, {30000, 2, 44100}, {3000, 2, 22050}};
    for (auto c : cases) {
        std::string file = dir.file("len" + std::to_string(c.ms) + "-" + std::to_string(c.rate) + ".ogg");
        int frames = static_cast<int>(int64_t(c.ms) * c.rate / 1000);
        ASSERT_TRUE(writeOgg(file, c.rate, c.channels, frames, [&](int n, int) {
            return static_cast<float>(0.4 * std::sin(2 * kPi * 440.0 * n / c.rate));
        }));
        Player p = openPlayer(file);
        StreamInfo before;
        ASSERT_EQ(p->streamInfo(&before), 1);
        ASSERT_EQ(p->play(), 1) << p->errorText();
        p->stop();
        StreamInfo after;
        ASSERT_EQ(p->streamInfo(&after), 1);
        EXPECT_EQ(before.length.samples, after.length.samples) << file;
        EXPECT_EQ(before.length.ms, after.length.ms) << file;
        EXPECT_NEAR(after.length.ms, c.ms, 1) << file;
    }
}

// ---------------------------------------------------------------- decoding elsewhere

// Sound headers over audio that decodes to nothing: the open passes on the
// headers, and the first call that needs the samples or their length fails,
// naming the file in the error text and, once, on standard error. The
// player is closed from then on.
TEST(AudioPlayer, AudioThatDoesNotDecodeFailsAtItsFirstUseNamingTheFile) {
    ScratchDir dir;
    std::string whole = writeTone(dir, "whole.ogg", 2000, 2, sine(440, 0.5));
    std::string file = writeText(dir.file("spoilt.ogg"), spoilAudio(readFile(whole), false));
    for (bool playFirst : {false, true}) {
        SCOPED_TRACE(playFirst ? "play first" : "streamInfo first");
        Player p = openPlayer(file);
        StreamInfo info;
        testing::internal::CaptureStderr();
        EXPECT_EQ(playFirst ? p->play() : p->streamInfo(&info), 0);
        std::string error = p->errorText();
        EXPECT_EQ(p->play(), 0);
        EXPECT_EQ(p->streamInfo(&info), 0);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_EQ(printed, "kel: " + error + "\n");
        EXPECT_TRUE(readSpectrum(p.get()).silent());
    }
}

// A decode that finds no memory for its samples fails that one file as any
// decode failure does, and the program plays on. A limit on the address
// space, set in a child of its own, makes the worker's allocation throw.
TEST(AudioPlayer, ADecodeWithoutMemoryFailsThatFileAlone) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "the address sanitizer's allocator ends the program at the limit";
    }
    // One arena and a fixed threshold: every large block is a new mapping,
    // which the limit refuses, never room that a heap already holds.
    if (!runInChild("GLIBC_TUNABLES=glibc.malloc.arena_max=1:glibc.malloc.mmap_threshold=65536")) {
        return;
    }
    ScratchDir dir;
    // 30 s of samples take 5 MB.
    std::string longFile = writeTone(dir, "long.ogg", 30000, 2, sine(binCentre(7), 0.5));
    Player first = openPlayer(writeTone(dir, "short.ogg", 200, 1, sine(binCentre(7), 0.5)));
    ASSERT_EQ(first->play(), 1) << "the workers run";

    rlimit unlimited;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
    std::istringstream status(readFile("/proc/self/status"));
    long long kilobytes = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmSize:", 0) == 0) {
            kilobytes = std::stoll(line.substr(7));
        }
    }
    ASSERT_GT(kilobytes, 0);
    rlimit tight = unlimited;
    tight.rlim_cur = static_cast<rlim_t>(kilobytes + 2048) * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    Player p = openPlayer(longFile);
    testing::internal::CaptureStderr();
    int played = p->play();
    ASSERT_EQ(setrlimit(RLIMIT_AS, &unlimited), 0);
    std::string printed = testing::internal::GetCapturedStderr();
    std::string error = p->errorText();
    EXPECT_EQ(played, 0);
    EXPECT_NE(error.find(longFile), std::string::npos) << error;
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
    EXPECT_EQ(printed, "kel: " + error + "\n");

    Player again = openPlayer(longFile);
    playForever(again.get());
    ASSERT_TRUE(waitForSound(again.get()));
    EXPECT_EQ(readSpectrum(again.get()).peakLeft(), 7);
}

// A player let go while its file still decodes leaves nothing behind that
// could hurt: other players open and play on, and a program that ends with
// decodes still running ends cleanly.
TEST(AudioPlayer, PlayersMayGoWhileTheirFilesDecode) {
    ScratchDir dir;
    std::string longFile = writeTone(dir, "long.ogg", 30000, 2, sine(binCentre(7), 0.5));
    for (int i = 0; i < 3; ++i) {
        Player gone = openPlayer(longFile);
    }
    Player p = openPlayer(writeTone(dir, "bin7.ogg", 500, 1, sine(binCentre(7), 0.5)));
    playForever(p.get());
    ASSERT_TRUE(waitForSound(p.get()));
    EXPECT_EQ(readSpectrum(p.get()).peakLeft(), 7);

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<AudioPlayer*> kept;
            for (int i = 0; i < 8; ++i) {
                kept.push_back(createAudioPlayer());
                kept.back()->openFile(longFile, AudioPlayer::autoDetect);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- volumes

TEST(AudioPlayer, GetVolumeReturnsWhatWasLastSet) {
    ScratchDir dir;
    Player p = openPlayer(writeTone(dir, "tone.ogg", 200, 1, sine(440, 0.5)));
    unsigned left = 1, right = 1;
    p->getVolume(&left, &right);
    EXPECT_EQ(left, 100u);
    EXPECT_EQ(right, 100u);
    struct {
        unsigned setLeft, setRight, left, right;
    } cases[] = {{0, 100, 0, 100}, {75, 50, 75, 50}, {100, 0, 100, 0}, {0, 0, 0, 0}, {250, 101, 100, 100}};
    for (auto c : cases) {
        p->setVolume(c.setLeft, c.setRight);
        p->getVolume(&left, &right);
        EXPECT_EQ(left, c.left) << c.setLeft << "," << c.setRight;
        EXPECT_EQ(right, c.right) << c.setLeft << "," << c.setRight;
    }
    // Volumes also survive playing and stopping.
    p->setVolume(30, 60);
    playForever(p.get());
    p->stop();
    p->getVolume(&left, &right);
    EXPECT_EQ(left, 30u);
    EXPECT_EQ(right, 60u);
}

// ---------------------------------------------------------------- spectrum

// A sine centred on bin 8 (11025 Hz) shows up in bin 8 at about 1000 times its
// amplitude, read before the volume, so a player at volume 0 still reads it.
TEST(AudioPlayerSpectrum, SinePeaksInItsBinAtItsAmplitudeWhateverTheVolume) {
    ScratchDir dir;
    Player p = openPlayer(writeTone(dir, "bin8.ogg", 1000, 1, sine(binCentre(8), 0.5)));
    p->setVolume(0, 0);
    playForever(p.get());
    ASSERT_TRUE(waitForSound(p.get()));
    int bins = 0;
    int frequencies[17];
    Spectrum s{};
    ASSERT_EQ(p->spectrum(32, AudioPlayer::blackmanNuttall, &bins, frequencies, s.left, s.right, nullptr, nullptr), 1);
    EXPECT_EQ(bins, 17);
    EXPECT_EQ(frequencies[8], 11025);
    EXPECT_EQ(frequencies[16], 22050);
    EXPECT_EQ(s.peakLeft(), 8);
    EXPECT_EQ(s.peakRight(), 8);
    EXPECT_NEAR(s.left[8], 500, 60);
    EXPECT_NEAR(s.right[8], 500, 60);
    EXPECT_LE(s.left[2], 25);
    EXPECT_LE(s.left[14], 25);
}

TEST(AudioPlayerSpectrum, LeftAndRightAreToldApart) {
    ScratchDir dir;
    // Left: bin 5 at 0.8; right: bin 11 at 0.4.
    std::string file = writeTone(dir, "stereo.ogg", 1000, 2, [](int frame, int channel) {
        return channel == 0 ? sine(binCentre(5), 0.8)(frame, 0) : sine(binCentre(11), 0.4)(frame, 1);
    });
    Player p = openPlayer(file);
    playForever(p.get());
    ASSERT_TRUE(waitForSound(p.get()));
    Spectrum s = readSpectrum(p.get());
    EXPECT_EQ(s.peakLeft(), 5);
    EXPECT_EQ(s.peakRight(), 11);
    EXPECT_NEAR(s.left[5], 800, 80);
    EXPECT_NEAR(s.right[11], 400, 50);
    EXPECT_LE(s.left[11], 25);
    EXPECT_LE(s.right[5], 25);
}

TEST(AudioPlayerSpectrum, SilenceStoppedAndPlayedOutReadZero) {
    ScratchDir dir;
    Player quiet = openPlayer(writeTone(dir, "silence.ogg", 1000, 2, [](int, int) { return 0.0f; }));
    Player tone = openPlayer(writeTone(dir, "tone.ogg", 1000, 1, sine(binCentre(6), 0.5)));
    Player shortTone = openPlayer(writeTone(dir, "short.ogg", 500, 1, sine(binCentre(6), 0.5)));

    EXPECT_TRUE(readSpectrum(tone.get()).silent()) << "never played";

    playForever(quiet.get());
    playForever(tone.get());
    ASSERT_TRUE(waitForSound(tone.get()));
    EXPECT_TRUE(readSpectrum(quiet.get()).silent()) << "playing silence";

    tone->stop();
    EXPECT_TRUE(readSpectrum(tone.get()).silent()) << "stopped";

    // A one-shot reads zero once it has played out.
    shortTone->play();
    ASSERT_TRUE(waitUntil([&] { return !readSpectrum(shortTone.get()).silent(); })) << "never sounded";
    EXPECT_TRUE(waitUntil([&] { return readSpectrum(shortTone.get()).silent(); })) << "played out";

    // And it sounds again when played again.
    shortTone->play();
    Spectrum again{};
    EXPECT_TRUE(waitUntil([&] {
        again = readSpectrum(shortTone.get());
        return !again.silent();
    }));
}

TEST(AudioPlayerSpectrum, RejectsOtherWindowsAndOddSizes) {
    ScratchDir dir;
    Player p = openPlayer(writeTone(dir, "tone.ogg", 100, 1, sine(440, 0.5)));
    int left[17], right[17];
    EXPECT_EQ(p->spectrum(32, 0, nullptr, nullptr, left, right, nullptr, nullptr), 0);
    EXPECT_EQ(p->spectrum(31, AudioPlayer::blackmanNuttall, nullptr, nullptr, left, right, nullptr, nullptr), 0);
    EXPECT_EQ(p->spectrum(0, AudioPlayer::blackmanNuttall, nullptr, nullptr, left, right, nullptr, nullptr), 0);
    EXPECT_EQ(p->spectrum(AudioPlayer::maxPoints * 2, AudioPlayer::blackmanNuttall, nullptr, nullptr, left, right,
                          nullptr, nullptr),
              0);
}

// ---------------------------------------------------------------- many players

// The game opens seventeen sounds; all of them play at once, each on its own
// channel, each with its own spectrum.
TEST(AudioPlayer, SeventeenPlayersPlayAtOnce) {
    ScratchDir dir;
    std::vector<Player> players;
    for (int i = 0; i < 17; ++i) {
        int bin = 4 + i % 9;
        players.push_back(openPlayer(writeTone(dir, "p" + std::to_string(i) + ".ogg", 500, 1, sine(binCentre(bin), 0.5))));
    }
    for (auto& p : players) {
        playForever(p.get());
    }
    for (int i = 0; i < 17; ++i) {
        Spectrum s{};
        ASSERT_TRUE(waitUntil([&] {
            s = readSpectrum(players[i].get());
            return !s.silent();
        })) << "player " << i;
        EXPECT_EQ(s.peakLeft(), 4 + i % 9) << "player " << i;
    }
}

}  // namespace
