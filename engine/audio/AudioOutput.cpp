#include "AudioOutput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

bool opened = false;
bool fellBack = false;
int reservedCount = 0;
std::vector<int> freeChannels;

// 1024 frames: about 23 ms between a call and what is heard.
const int bufferFrames = 1024;

bool openDevice(std::string* reason) {
    // Set before SDL starts: its own SIGINT and SIGTERM handlers would turn
    // Ctrl+C and kill into quit events that nothing here reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts for the hardware, so chunks
    // and channel effects always see 16-bit stereo at the fixed rate.
    if (Mix_OpenAudioDevice(AudioOutput::frequency, AUDIO_S16SYS, AudioOutput::channels, bufferFrames, nullptr, 0) != 0) {
        *reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void closeAtExit() {
    if (opened) {
        opened = false;
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace

bool AudioOutput::open(std::string* error) {
    if (opened) {
        return true;
    }
    Mix_Init(MIX_INIT_OGG);
    std::string reason;
    if (!openDevice(&reason)) {
        // A machine without a sound card still runs the game, silently.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyReason;
        if (!openDevice(&dummyReason)) {
            if (error != nullptr) {
                *error = "no audio output (" + reason + "; " + dummyReason + ")";
            }
            return false;
        }
        fellBack = true;
        std::fprintf(stderr, "kel: no audio device could be opened (%s); sound is silent\n", reason.c_str());
    }
    opened = true;
    std::atexit(closeAtExit);
    return true;
}

bool AudioOutput::silent() { return fellBack; }

int AudioOutput::reserveChannel() {
    if (!opened) {
        return -1;
    }
    if (!freeChannels.empty()) {
        int channel = freeChannels.back();
        freeChannels.pop_back();
        return channel;
    }
    int channel = reservedCount++;
    int allocated = Mix_AllocateChannels(-1);
    if (channel >= allocated) {
        Mix_AllocateChannels(allocated * 2 > channel ? allocated * 2 : channel + 1);
    }
    // Keeps Mix_PlayChannel(-1, ...) elsewhere off the players' channels.
    Mix_ReserveChannels(reservedCount);
    return channel;
}

void AudioOutput::freeChannel(int channel) {
    if (channel >= 0) {
        freeChannels.push_back(channel);
    }
}
