#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "AudioDecodeJob.h"

// The decode workers: a few threads that decode whole Ogg Vorbis files for
// the players, oldest job first, so the files opened first (the game's
// music) are ready first. Players call it from the main thread. A worker
// touches its job and libvorbisfile and SDL_AudioStream state of its own,
// never SDL_mixer, the device or a player.
//
// Made on the first job, after AudioOutput::open has registered its exit
// handler, so this is destroyed, and its workers joined, before that
// handler shuts audio down. Jobs not started by then are dropped.
class AudioDecoder {
public:
    static AudioDecoder& instance();

    // The frame count that an Ogg Vorbis stream at the output rate with one
    // channel count throughout and no loop tags (SDL_mixer would honour those)
    // claims in its headers and last page. Only a claim: the page may say
    // anything, and the decode gives what is there. False for anything else,
    // which Mix_LoadWAV_RW then decodes at once. Leaves source at 0.
    static bool vorbisFramesAtOutputRate(SDL_RWops* source, uint64_t* frames);

    // False when no worker could be started: files then decode at open.
    bool running() const { return !workers.empty(); }
    void submit(std::shared_ptr<AudioDecodeJob> job);

    ~AudioDecoder();

private:
    AudioDecoder();
    void work();
    static void finish(AudioDecodeJob& job, std::vector<Uint8> samples, const std::string& failure);

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AudioDecodeJob>> queue;
    bool stopping = false;
    std::vector<std::thread> workers;
};
