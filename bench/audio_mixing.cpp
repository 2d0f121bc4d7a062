// CPU cost of the audio layer against plain SDL2_mixer on the same files:
// four looping stereo music layers at the level's volumes plus bursts of
// effects for 10 s each, and the time to open the game's seventeen sounds.
// Makes its own stand-in files.
//
// Two passes: in real time on the device SDL picks (SDL_AUDIODRIVER=dummy
// for a silent machine-independent run), then again in a child process
// with --flat-out, on SDL's disk driver into /dev/null without its delay, so
// that the mixer runs as fast as it can and the cost per second of audio
// stands out from the noise of a mostly idle thread.
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <atomic>

#include <SDL_mixer.h>

#include "AudioOutput.h"
#include "Kel.h"
#include "OggWriter.h"
#include "SoundManager.h"

namespace {

const int rate = 44100;
const double pi = 3.14159265358979323846;

double cpuSeconds(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Stand {
    const char* manager;
    const char* name;
    const char* file;
    double seconds;
    int channels;
};

// The game's seventeen sounds with stand-ins of plausible length.
const Stand sounds[] = {
    {"music", "bgm", "Lumek-baseloop.ogg", 32, 2}, {"music", "bgm2", "Lumek-birds.ogg", 32, 2},
    {"music", "bgm3", "Lumek-crash.ogg", 32, 2},   {"music", "bgm4", "Lumek-synth.ogg", 32, 2},
    {"push", "5", "SF5.ogg", 0.4, 2},              {"push", "6", "SF6.ogg", 0.4, 2},
    {"push", "7", "SF7.ogg", 0.4, 2},              {"effects", "start", "SF1.ogg", 1.0, 2},
    {"effects", "spawn", "SF1.ogg", 1.0, 2},       {"effects", "death", "death.ogg", 2.0, 2},
    {"effects", "win", "death.ogg", 2.0, 2},       {"bumper", "bumper1", "SF2.ogg", 0.3, 2},
    {"bumper", "bumper2", "SF3.ogg", 0.3, 2},      {"bumper", "bumper3", "SF4.ogg", 0.3, 2},
    {"hit", "8", "SF8.ogg", 0.6, 2},               {"hit", "9", "SF9.ogg", 0.6, 2},
    {"hit", "10", "SF10.ogg", 0.6, 2},
};
const int soundCount = sizeof sounds / sizeof sounds[0];

void makeFiles(const std::string& dir) {
    unsigned noise = 12345;
    for (int i = 0; i < soundCount; ++i) {
        const Stand& s = sounds[i];
        std::string path = dir + "/" + s.file;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        size_t frames = static_cast<size_t>(s.seconds * rate);
        double base = 110.0 * (1 + i % 5);
        bool written = OggWriter(rate, s.channels, 0.9f, 1).write(path, frames, [&](size_t n, int c) {
            noise = noise * 1664525u + 1013904223u;
            double t = double(n) / rate;
            double fade = std::min(1.0, std::min(t, s.seconds - t) * 50);
            double v = 0.3 * std::sin(2 * pi * base * (1 + 0.01 * c) * t) + 0.15 * std::sin(2 * pi * base * 3.01 * t) +
                       0.1 * ((noise >> 9) / double(1 << 23) - 0.5) * (1 + std::sin(2 * pi * 2 * t));
            return static_cast<float>(v * fade);
        });
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
}

std::atomic<long long> mixedBytes{0};

void SDLCALL countMixed(void*, Uint8*, int length) { mixedBytes += length; }

// One 10 s run at 60 frames per second, `frame` called each frame; prints
// the CPU time of the whole process and of the calling thread, and returns
// that of the other threads: SDL's audio thread, which mixes.
template <typename Frame>
double run(const char* label, Frame frame) {
    double startCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    double startMain = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    double start = now();
    long long startBytes = mixedBytes;
    int frames = 0;
    while (now() - start < 10.0) {
        frame(frames++);
        double next = start + frames / 60.0;
        double wait = next - now();
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }
    double wall = now() - start;
    double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    double mainThread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - startMain;
    double audioSeconds = double(mixedBytes - startBytes) / AudioOutput::bytesPerFrame / rate;
    std::printf("%-28s %.1f s of audio mixed, %.1f us CPU per second of audio\n", label, audioSeconds,
                audioSeconds > 0 ? 1e6 * (process - mainThread) / audioSeconds : 0.0);
    std::printf("%-28s wall %.2f s  process CPU %.3f s  main thread %.3f s  other threads %.3f s (%.2f %% of one core)\n",
                label, wall, process, mainThread, process - mainThread, 100 * (process - mainThread) / wall);
    return process - mainThread;
}

// An effect on frames 0..5 of every second: six plays in 100 ms.
bool burstFrame(int frame) { return frame % 60 < 6; }

}  // namespace

int main(int argc, char** argv) {
    bool flatOut = argc > 1 && std::string(argv[1]) == "--flat-out";
    std::string dir = argc > 1 + flatOut ? argv[1 + flatOut] : "/tmp/kel-bench-audio";
    if (flatOut) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        std::printf("--- flat out: disk driver into /dev/null, no delay\n");
    } else {
        std::printf("--- real time\n");
    }
    std::string mk = "mkdir -p '" + dir + "'";
    if (std::system(mk.c_str()) != 0) {
        return 1;
    }
    makeFiles(dir);
    std::string error;
    if (!AudioOutput::open(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    Mix_SetPostMix(countMixed, nullptr);

    // Open: as the game does, one manager per group, every sound its own player.
    double t0 = now();
    SoundManager music(-1), push(-1), effects(-1), bumper(-1), hit(-1);
    auto managerOf = [&](const std::string& name) -> SoundManager& {
        return name == "music" ? music : name == "push" ? push : name == "effects" ? effects : name == "bumper" ? bumper : hit;
    };
    for (const Stand& s : sounds) {
        managerOf(s.manager).addNewSound(s.name, dir + "/" + s.file);
    }
    double openLayer = now() - t0;

    t0 = now();
    std::vector<Mix_Chunk*> chunks;
    for (const Stand& s : sounds) {
        chunks.push_back(Mix_LoadWAV((dir + "/" + s.file).c_str()));
        if (chunks.back() == nullptr) {
            std::fprintf(stderr, "%s\n", Mix_GetError());
            return 1;
        }
    }
    double openPlain = now() - t0;
    std::printf("open the seventeen sounds:   layer %.1f ms  plain Mix_LoadWAV %.1f ms\n", openLayer * 1000, openPlain * 1000);

    const char* musicNames[] = {"bgm", "bgm2", "bgm3", "bgm4"};
    // The level's settled volumes without keys held.
    const unsigned musicVolume[] = {75, 0, 0, 50};
    SoundManager* effectManagers[] = {&push, &bumper, &hit};

    // Through the layer: loops with the 25 ms cut, per-channel volumes, and
    // the spectrum of "bgm" read every frame as the level does.
    soundVolume = 0;
    for (const char* name : musicNames) {
        music.play(true, name);
    }
    soundVolume = 100;
    for (int i = 0; i < 4; ++i) {
        music.sounds.at(musicNames[i]).player->setVolume(musicVolume[i], musicVolume[i]);
    }
    double layerCpu = run("layer (4 loops + effects)", [&](int frame) {
        int left[17], right[17];
        music.sounds.at("bgm").player->spectrum(32, 13, nullptr, nullptr, left, right, nullptr, nullptr);
        kel::step.time = frame / 60.0;
        if (burstFrame(frame)) {
            effectManagers[frame % 3]->playRandomSound();
        }
    });
    for (auto* m : {&music, &push, &effects, &bumper, &hit}) {
        for (auto& entry : m->sounds) {
            if (entry.second.player != nullptr) {
                entry.second.player->stop();
            }
        }
    }

    // Plain SDL2_mixer: the same chunks on free channels, whole-chunk loops,
    // one volume per channel, no spectrum.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + 24);
    for (int i = 0; i < 4; ++i) {
        int channel = Mix_PlayChannel(-1, chunks[i], -1);
        Mix_Volume(channel, static_cast<int>(MIX_MAX_VOLUME * musicVolume[i] / 100));
    }
    // Effect chunks by group, in the table's order: push 4..6, bumper 11..13, hit 14..16.
    const int groupFirst[] = {4, 11, 14};
    int plainPick = 0;
    double plainCpu = run("plain SDL2_mixer (same)", [&](int frame) {
        if (burstFrame(frame)) {
            plainPick = (plainPick + 1 + std::rand() % 2) % 3;
            Mix_PlayChannel(-1, chunks[groupFirst[frame % 3] + plainPick], 0);
        }
    });
    std::printf("mixing CPU, layer / plain:   %.2f\n", plainCpu > 0 ? layerCpu / plainCpu : 0.0);
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks) {
        Mix_FreeChunk(c);
    }
    if (!flatOut) {
        std::fflush(stdout);
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            std::string again = std::string("'") + self + "' --flat-out '" + dir + "'";
            return std::system(again.c_str()) == 0 ? 0 : 1;
        }
    }
    return 0;
}
