#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

// One file being decoded by a worker. Everything here passes between the
// player's thread and the worker under mutex; a player that lets go simply
// drops its share, and the samples go with the job.
struct AudioDecodeJob {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    // Open at the file's start; the worker closes it.
    SDL_RWops* source = nullptr;
    bool finished = false;
    // 16-bit stereo frames at the output rate.
    std::vector<Uint8> samples;
    std::string failure;
};
