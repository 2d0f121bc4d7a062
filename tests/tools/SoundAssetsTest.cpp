#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <kiss_fftr.h>
#include <vorbis/vorbisfile.h>

#include "AssetNames.h"
#include "AudioPlayer.h"

namespace {

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<float> left, right;
};

// The whole stream, as the mixer will get it.
Decoded decode(const std::string& path) {
    Decoded out;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        ADD_FAILURE() << "cannot open " << path << " as Ogg Vorbis";
        return out;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n <= 0) break;
        out.left.insert(out.left.end(), pcm[0], pcm[0] + n);
        out.right.insert(out.right.end(), pcm[out.channels > 1 ? 1 : 0], pcm[out.channels > 1 ? 1 : 0] + n);
    }
    ov_clear(&file);
    return out;
}

long lengthMs(const Decoded& d) {
    return long(double(d.left.size()) * 1000.0 / double(d.rate));
}

double rms(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t k = from; k < from + count; ++k) sum += double(s[k]) * s[k];
    return std::sqrt(sum / double(count));
}

// Levels in dB of 1024 frames from a point, in bands of an octave from
// 86 Hz up, under a Hann window.
std::vector<double> bandLevels(const std::vector<float>& s, std::size_t from) {
    const int n = 1024;
    static kiss_fftr_cfg config = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    std::vector<float> in(n);
    for (int k = 0; k < n; ++k) in[std::size_t(k)] = s[from + std::size_t(k)] * float(0.5 - 0.5 * std::cos(2 * M_PI * k / n));
    std::vector<kiss_fft_cpx> out(n / 2 + 1);
    kiss_fftr(config, in.data(), out.data());
    std::vector<double> levels;
    for (int lo = 2; lo < n / 2; lo *= 2) {
        double energy = 1e-12;
        for (int k = lo; k < std::min(2 * lo, n / 2 + 1); ++k) energy += double(out[std::size_t(k)].r) * out[std::size_t(k)].r + double(out[std::size_t(k)].i) * out[std::size_t(k)].i;
        levels.push_back(10 * std::log10(energy));
    }
    return levels;
}

struct PlayerRelease {
    void operator()(AudioPlayer* p) const { p->release(); }
};
using Player = std::unique_ptr<AudioPlayer, PlayerRelease>;

// A player with the file open, as the game's sounds open theirs.
Player openPlayer(const std::string& path) {
    Player p(createAudioPlayer());
    EXPECT_EQ(p->openFile(path, AudioPlayer::autoDetect), 1) << p->errorText();
    return p;
}

long streamMs(AudioPlayer* p) {
    StreamInfo info;
    EXPECT_EQ(p->streamInfo(&info), 1) << p->errorText();
    return long(info.length.ms);
}

} // namespace

// Every sound opens the way the game opens it, and decodes as 44.1 kHz
// stereo.
TEST(SoundAssets, EverySoundOpensAsStereoAt44100) {
    std::vector<std::string> all = kMusicAssets;
    all.insert(all.end(), kEffectAssets.begin(), kEffectAssets.end());
    for (const std::string& name : all) {
        SCOPED_TRACE(name);
        Player p = openPlayer(assetPath(name));
        EXPECT_GT(streamMs(p.get()), 0);
        const Decoded d = decode(assetPath(name));
        EXPECT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, 44100);
    }
}

// The layers start together and loop from 0 to 25 ms before their end; to
// stay together and not click they must share one length, and what follows
// the loop point must be the loop's start again.
TEST(MusicAssets, LayersShareOneLengthAndTheirLoopPointJoinsTheStart) {
    long common = -1;
    for (const std::string& name : kMusicAssets) {
        SCOPED_TRACE(name);
        const long ms = streamMs(openPlayer(assetPath(name)).get());
        if (common < 0) common = ms;
        EXPECT_EQ(ms, common);
        const Decoded d = decode(assetPath(name));
        EXPECT_EQ(lengthMs(d), ms);

        // The codec keeps how the sound sounds, not its waveform: compare
        // the loudness per octave-wide band right after the loop point with
        // the loop's start.
        const std::size_t loopEnd = std::size_t(double(ms - 25) * 44.1);
        ASSERT_GE(d.left.size(), loopEnd + 1024);
        for (const auto* channel : {&d.left, &d.right}) {
            const std::vector<double> tail = bandLevels(*channel, loopEnd), head = bandLevels(*channel, 0);
            for (std::size_t b = 0; b < head.size(); ++b) {
                SCOPED_TRACE("band " + std::to_string(b));
                if (head[b] < -70 && tail[b] < -70) continue;
                EXPECT_NEAR(tail[b], head[b], 3.0);
            }
        }
    }
}

// The level reads the base layer's spectrum every frame while it loops:
// bands 1, 2, 4 and 16 set the light and the colours (band 1 also the overall
// brightness), and all 17 bands per side stand as bars.
TEST(MusicAssets, BaseLayerSpectrumMovesInEveryBandOverABar) {
    Player p = openPlayer(assetPath("Lumek-baseloop.ogg"));
    StreamTime start, end;
    end.ms = std::uint32_t(streamMs(p.get()) - 25);
    ASSERT_EQ(p->playRange(AudioPlayer::milliseconds, &start, AudioPlayer::milliseconds, &end, AudioPlayer::forever, 0), 1);
    p->setVolume(0, 0);

    int lowest[2][17], highest[2][17];
    std::fill(&lowest[0][0], &lowest[0][0] + 34, 1 << 30);
    std::fill(&highest[0][0], &highest[0][0] + 34, 0);
    double bandOne = 0, bandSixteen = 0;
    int reads = 0;
    // A bar is 2 s; read as often as the level would.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2100);
    while (std::chrono::steady_clock::now() < until) {
        int left[17] = {}, right[17] = {};
        ASSERT_EQ(p->spectrum(32, AudioPlayer::blackmanNuttall, nullptr, nullptr, left, right, nullptr, nullptr), 1);
        for (int b = 0; b < 17; ++b) {
            lowest[0][b] = std::min(lowest[0][b], left[b]);
            highest[0][b] = std::max(highest[0][b], left[b]);
            lowest[1][b] = std::min(lowest[1][b], right[b]);
            highest[1][b] = std::max(highest[1][b], right[b]);
        }
        bandOne += left[1] + right[1];
        bandSixteen += left[16] + right[16];
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    p->stop();
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < 17; ++b) {
            SCOPED_TRACE((side == 0 ? "left band " : "right band ") + std::to_string(b));
            EXPECT_GE(highest[side][b], 5);
            EXPECT_GE(highest[side][b] - lowest[side][b], 5);
        }
    // Brightness is band 1 of both sides over 100: about 1 on average lights
    // the level without washing it out.
    const double brightness = bandOne / reads / 100.0;
    EXPECT_GT(brightness, 0.5);
    EXPECT_LT(brightness, 3.0);
    // Saturation is 0.25 plus band 16 of both sides over 200: the textures'
    // colours need it well above 0.25 to show.
    const double saturation = 0.25 + bandSixteen / reads / 200.0;
    EXPECT_GT(saturation, 0.4);
    EXPECT_LT(saturation, 1.5);
}

// Effects play on events: they must be short, start at once and not be
// copies of one another.
TEST(EffectAssets, EffectsAreShortStartAtOnceAndDiffer) {
    std::vector<Decoded> decoded;
    for (const std::string& name : kEffectAssets) {
        SCOPED_TRACE(name);
        const long ms = streamMs(openPlayer(assetPath(name)).get());
        EXPECT_GE(ms, 100);
        EXPECT_LE(ms, 3000);
        decoded.push_back(decode(assetPath(name)));
        const Decoded& d = decoded.back();
        ASSERT_GT(d.left.size(), 441u);
        EXPECT_GT(rms(d.left, 0, 441) + rms(d.right, 0, 441), 0.01) << "silent in its first 10 ms";
    }
    for (std::size_t a = 0; a < decoded.size(); ++a)
        for (std::size_t b = a + 1; b < decoded.size(); ++b) {
            const std::size_t n = std::min(decoded[a].left.size(), decoded[b].left.size());
            double diff = 0;
            for (std::size_t k = 0; k < n; ++k) diff += std::fabs(decoded[a].left[k] - decoded[b].left[k]);
            EXPECT_GT(diff / double(n), 1e-3) << kEffectAssets[a] << " and " << kEffectAssets[b] << " sound the same";
        }
}
