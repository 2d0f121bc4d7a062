/*
 * Plays one sound file on a mixer channel of its own. openFile either hands a plain Ogg Vorbis
 * file to the decode workers as a shared AudioDecodeJob or decodes it at once with Mix_LoadWAV_RW.
 * takeSamples waits for that job and turns its samples into a chunk, so every call that needs the
 * samples or their length goes through it first. While a channel plays, the mixing thread calls
 * mixed and finished. Those callbacks share volumes, playing and the history ring with the main
 * thread under mutex, and spectrum reads the ring.
 */
#include "AudioPlayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "AudioDecodeJob.h"
#include "AudioDecoder.h"
#include "AudioOutput.h"

AudioPlayer* createAudioPlayer() { return new AudioPlayer(); }

// The ring holds maxPoints stereo frames, two values per frame (left, then right), all zero until
// something plays.
AudioPlayer::AudioPlayer() : history(2 * maxPoints, 0) {}

AudioPlayer::~AudioPlayer() { close(); }

// Returns 0 so callers can write return fail(...). The text stays until the next openFile clears
// it.
int AudioPlayer::fail(const std::string& text) {
    error = text;
    return 0;
}

int AudioPlayer::openFile(const std::string& file, int format) {
    // Drops any previous chunk, channel and job first, so a failed reopen leaves nothing of the
    // old file.
    close();
    path = file;
    error.clear();
    const std::string prefix = "Cannot open audio file \"" + file + "\": ";
    if (format != autoDetect) {
        return fail(prefix + "unknown format code " + std::to_string(format));
    }
    std::string reason;
    if (!AudioOutput::open(&reason)) {
        return fail(prefix + reason);
    }
    // Cleared so that strerror is used only when opening the file set errno; otherwise SDL's own
    // message is used.
    errno = 0;
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (source == nullptr) {
        return fail(prefix + (errno != 0 ? std::strerror(errno) : SDL_GetError()));
    }
    // Only streamInfo uses this, for the bitrate.
    fileBytes = static_cast<long>(SDL_RWsize(source));
    uint64_t claimed = 0;
    // A stream that claims no samples is decoded here, so that one that
    // really has none fails to open; one that has them plays all the same.
    if (AudioDecoder::vorbisFramesAtOutputRate(source, &claimed) && claimed > 0 &&
        AudioDecoder::instance().running()) {
        // From here the job owns source, and finish closes it. The worker and this player each
        // hold a share of the job.
        decoding = std::make_shared<AudioDecodeJob>();
        decoding->source = source;
        AudioDecoder::instance().submit(decoding);
    } else {
        // Mix_LoadWAV_RW tells the format from the first bytes, whatever the name says.
        chunk = Mix_LoadWAV_RW(source, 1);
        // With 1 as its second argument, SDL_mixer closes source itself, so nothing here closes it
        // on either branch.
        if (chunk == nullptr) {
            return fail(prefix + Mix_GetError());
        }
        if (chunk->alen < static_cast<Uint32>(AudioOutput::bytesPerFrame)) {
            close();
            return fail(prefix + "the stream holds no samples");
        }
    }
    // Volumes survive close, so settings made before this open take effect now through
    // muteIfSilent.
    channel = AudioOutput::reserveChannel();
    muteIfSilent();
    return 1;
}

std::string AudioPlayer::errorText() const { return error; }

int AudioPlayer::release() {
    delete this;
    return 1;
}

// Unregistering the effects stops the mixing thread from calling mixed and finished with this
// pointer, which matters because the destructor calls close before the object goes.
void AudioPlayer::close() {
    if (channel >= 0) {
        // Halting also drops the channel's effect, so the mixer lets go of this player.
        Mix_HaltChannel(channel);
        Mix_UnregisterAllEffects(channel);
        AudioOutput::freeChannel(channel);
        channel = -1;
    }
    if (chunk != nullptr) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    // The chunk was freed just above. It may point into these samples, so they must go only after
    // it.
    std::vector<Uint8>().swap(decodedSamples);
    // No waiting for an unfinished decode: its samples go with the job.
    decoding.reset();
    std::lock_guard<std::mutex> lock(mutex);
    playing = false;
}

// Blocks the main thread until the worker finishes. Mix_QuickLoad_RAW does not copy the samples,
// so decodedSamples must outlive chunk.
bool AudioPlayer::takeSamples() {
    if (chunk != nullptr) {
        return true;
    }
    if (!decoding) {
        fail("No audio file is open");
        return false;
    }
    std::string failure;
    {
        std::unique_lock<std::mutex> lock(decoding->mutex);
        // The predicate covers a job that already finished before the wait began, as well as
        // spurious wakeups.
        decoding->finishedChanged.wait(lock, [this] { return decoding->finished; });
        decodedSamples.swap(decoding->samples);
        failure = decoding->failure;
    }
    decoding.reset();
    // The same under-one-frame rule as the direct path in openFile.
    if (failure.empty() && decodedSamples.size() < static_cast<size_t>(AudioOutput::bytesPerFrame)) {
        failure = "the stream holds no samples";
    }
    if (failure.empty()) {
        chunk = Mix_QuickLoad_RAW(decodedSamples.data(), static_cast<Uint32>(decodedSamples.size()));
        if (chunk == nullptr) {
            failure = Mix_GetError();
        }
    }
    if (!failure.empty()) {
        std::string text = "Cannot open audio file \"" + path + "\": " + failure;
        close();
        fail(text);
        std::fprintf(stderr, "kel: %s\n", text.c_str());
        return false;
    }
    return true;
}

// For example, 176400 bytes are 44100 frames, which lengthMs turns into 1000 ms.
uint64_t AudioPlayer::frames() const { return chunk != nullptr ? chunk->alen / AudioOutput::bytesPerFrame : 0; }

uint32_t AudioPlayer::lengthMs() const { return static_cast<uint32_t>(frames() * 1000 / AudioOutput::frequency); }

int AudioPlayer::streamInfo(StreamInfo* info) {
    if (chunk == nullptr && !decoding) {
        return fail("No audio file is open");
    }
    if (info == nullptr) {
        return 0;
    }
    // The length is what decodes, whatever the file claims: wait for it.
    if (!takeSamples()) {
        return 0;
    }
    uint32_t ms = lengthMs();
    *info = StreamInfo();
    info->samplingRate = AudioOutput::frequency;
    info->channelNumber = AudioOutput::channels;
    // Kilobits per second: 160000 bytes over 10000 ms give 128.
    info->bitrate = ms > 0 ? static_cast<uint32_t>(fileBytes * 8 / ms) : 0;
    info->length.ms = ms;
    info->length.sec = ms / 1000;
    info->length.samples = static_cast<uint32_t>(frames());
    // For example, ms = 3725004 gives 1 hour, 2 minutes, 5 seconds and 4 ms.
    info->length.hms.hour = ms / 3600000;
    info->length.hms.minute = ms / 60000 % 60;
    info->length.hms.second = ms / 1000 % 60;
    info->length.hms.millisecond = ms % 1000;
    return 1;
}

int AudioPlayer::stop() {
    if (chunk == nullptr && !decoding) {
        return fail("No audio file is open");
    }
    Mix_HaltChannel(channel);
    std::lock_guard<std::mutex> lock(mutex);
    playing = false;
    return 1;
}

// The halt runs finished, which clears playing. That is why playing is set only after it. Clearing
// the history keeps the previous sound out of the spectrum.
int AudioPlayer::start(Mix_Chunk* what, int loops) {
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set before the mixer can run the effect: a stream shorter than one
        // mixed block may already have finished when Mix_PlayChannel returns.
        playing = true;
        std::fill(history.begin(), history.end(), 0);
        historyHead = 0;
    }
    if (Mix_RegisterEffect(channel, mixed, finished, this) == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        playing = false;
        return fail(std::string("Cannot play \"") + path + "\": " + Mix_GetError());
    }
    // loops n plays the chunk n + 1 times; -1 repeats until halted.
    if (Mix_PlayChannel(channel, what, loops) < 0) {
        Mix_UnregisterAllEffects(channel);
        return fail(std::string("Cannot play \"") + path + "\": " + Mix_GetError());
    }
    return 1;
}

int AudioPlayer::play() {
    if (!takeSamples()) {
        return 0;
    }
    return start(chunk, 0);
}

int AudioPlayer::playRange(unsigned startFormat, const StreamTime* startTime, unsigned endFormat,
                           const StreamTime* endTime, unsigned repeatCount, int unused) {
    (void)unused;
    if (chunk == nullptr && !decoding) {
        return fail("No audio file is open");
    }
    if (startFormat != milliseconds || endFormat != milliseconds || startTime == nullptr || endTime == nullptr) {
        return fail("playRange takes its times in milliseconds");
    }
    if (!takeSamples()) {
        return 0;
    }
    uint32_t length = lengthMs();
    uint32_t from = startTime->ms;
    uint32_t to = std::min(endTime->ms, length);
    // This covers a start at or past the end, since to is clamped to the length.
    if (from >= to) {
        return fail("Empty range " + std::to_string(startTime->ms) + " to " + std::to_string(endTime->ms) + " ms of \"" +
                    path + "\"");
    }
    uint64_t totalFrames = chunk->alen / AudioOutput::bytesPerFrame;
    // For example, from = 1500 gives frame 66150, a byte offset of 264600.
    uint64_t firstFrame = uint64_t(from) * AudioOutput::frequency / 1000;
    // The whole stream when the range runs to its end: its last frames are
    // not cut off by the rounding down of the millisecond length.
    uint64_t endFrame = to == length ? totalFrames : uint64_t(to) * AudioOutput::frequency / 1000;
    // The channel may be reading range on a loop restart; stop it before editing.
    Mix_HaltChannel(channel);
    // range borrows the chunk's buffer, and allocated 0 marks that buffer as not its own. close
    // halts the channel before freeing chunk, so range is never read after that.
    range.allocated = 0;
    range.abuf = chunk->abuf + firstFrame * AudioOutput::bytesPerFrame;
    range.alen = static_cast<Uint32>((endFrame - firstFrame) * AudioOutput::bytesPerFrame);
    range.volume = MIX_MAX_VOLUME;
    // forever maps to -1. A count of 3 gives 2 repeats, and 0 or 1 give a single play. The cap
    // keeps the value inside an int.
    int loops = repeatCount == forever ? -1 : repeatCount > 1 ? static_cast<int>(std::min(repeatCount - 1, 0x7FFFFFFEu)) : 0;
    return start(&range, loops);
}

int AudioPlayer::setVolume(unsigned left, unsigned right) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Volumes are percentages, clamped to 0 to 100.
        leftVolume = std::min(left, 100u);
        rightVolume = std::min(right, 100u);
    }
    muteIfSilent();
    return 1;
}

void AudioPlayer::muteIfSilent() {
    if (channel >= 0) {
        // The mixer skips adding a channel at volume 0; our own gain does the rest.
        bool silent;
        {
            std::lock_guard<std::mutex> lock(mutex);
            silent = leftVolume == 0 && rightVolume == 0;
        }
        Mix_Volume(channel, silent ? 0 : MIX_MAX_VOLUME);
    }
}

int AudioPlayer::getVolume(unsigned* left, unsigned* right) {
    std::lock_guard<std::mutex> lock(mutex);
    if (left != nullptr) {
        *left = leftVolume;
    }
    if (right != nullptr) {
        *right = rightVolume;
    }
    return 1;
}

int AudioPlayer::spectrum(int points, int window, int* binCount, int* binFrequencies, int* leftAmplitudes,
                          int* rightAmplitudes, int* leftPhases, int* rightPhases) {
    if (points < 2 || points > maxPoints || points % 2 != 0) {
        return fail("Spectrum points must be even, 2 to " + std::to_string(maxPoints));
    }
    if (window != blackmanNuttall) {
        return fail("Unknown spectrum window code " + std::to_string(window));
    }
    std::vector<float> left(points, 0.0f);
    std::vector<float> right(points, 0.0f);
    bool active;
    {
        std::lock_guard<std::mutex> lock(mutex);
        active = playing;
        if (active) {
            // Oldest first; the ring's head is the oldest of its frames.
            int first = (historyHead + maxPoints - points) % maxPoints;
            for (int n = 0; n < points; ++n) {
                int frame = (first + n) % maxPoints;
                // This maps 16-bit values to the range -1 to just under 1.
                left[n] = history[2 * frame] / 32768.0f;
                right[n] = history[2 * frame + 1] / 32768.0f;
            }
        }
    }
    // For example, 1024 points give 513 bins, and bin 1 is 44100 * 1 / 1024 = 43 Hz in integer
    // division.
    int bins = points / 2 + 1;
    if (binCount != nullptr) {
        *binCount = bins;
    }
    if (binFrequencies != nullptr) {
        for (int k = 0; k < bins; ++k) {
            binFrequencies[k] = k * AudioOutput::frequency / points;
        }
    }
    // Callers' arrays must hold bins entries. When nothing plays they are filled with zeros.
    if (!active) {
        for (int* values : {leftAmplitudes, rightAmplitudes, leftPhases, rightPhases}) {
            if (values != nullptr) {
                std::fill(values, values + bins, 0);
            }
        }
        return 1;
    }
    // The analyzer is rebuilt only when the point count changes.
    if (!analyzer || analyzer->points() != points) {
        analyzer.reset(new SpectrumAnalyzer(points));
    }
    analyzer->analyse(left.data(), leftAmplitudes, leftPhases);
    analyzer->analyse(right.data(), rightAmplitudes, rightPhases);
    return 1;
}

// Mixing thread: runs on every block of this player's samples before the
// mixer adds them to the output. Keeps the newest frames for the spectrum,
// then applies the channel volumes.
void SDLCALL AudioPlayer::mixed(int, void* stream, int length, void* self) {
    auto* player = static_cast<AudioPlayer*>(self);
    auto* samples = static_cast<int16_t*>(stream);
    int frames = length / AudioOutput::bytesPerFrame;
    int left;
    int right;
    {
        std::lock_guard<std::mutex> lock(player->mutex);
        left = static_cast<int>(player->leftVolume);
        right = static_cast<int>(player->rightVolume);
        int head = player->historyHead;
        // Only the last maxPoints frames of a block are kept, since earlier ones would be
        // overwritten anyway. Recording happens before the gain, so the spectrum sees unscaled
        // samples.
        for (int n = std::max(0, frames - maxPoints); n < frames; ++n) {
            player->history[2 * head] = samples[2 * n];
            player->history[2 * head + 1] = samples[2 * n + 1];
            head = (head + 1) % maxPoints;
        }
        player->historyHead = head;
    }
    // At full volume on both sides the samples pass through unchanged.
    if (left == 100 && right == 100) {
        return;
    }
    for (int n = 0; n < frames; ++n) {
        // The arithmetic is done in int, so there is no overflow: 20000 at 30 percent gives 6000.
        samples[2 * n] = static_cast<int16_t>(samples[2 * n] * left / 100);
        samples[2 * n + 1] = static_cast<int16_t>(samples[2 * n + 1] * right / 100);
    }
}

// Called when the channel stops: played out, halted, or its effects dropped.
void SDLCALL AudioPlayer::finished(int, void* self) {
    auto* player = static_cast<AudioPlayer*>(self);
    std::lock_guard<std::mutex> lock(player->mutex);
    // Once playing is false, spectrum returns zeros for this player.
    player->playing = false;
}
