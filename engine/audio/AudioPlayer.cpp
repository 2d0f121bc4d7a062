#include "AudioPlayer.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include "AudioOutput.h"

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

namespace {

size_t readSource(void* buffer, size_t size, size_t count, void* source) {
    return SDL_RWread(static_cast<SDL_RWops*>(source), buffer, size, count);
}

int seekSource(void* source, ogg_int64_t offset, int whence) {
    return SDL_RWseek(static_cast<SDL_RWops*>(source), offset, whence) < 0 ? -1 : 0;
}

long tellSource(void* source) { return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(source))); }

const ov_callbacks sourceCallbacks = {readSource, seekSource, nullptr, tellSource};

// The most frames a stream's claimed length reserves room for up front: a
// minute at the output rate. The claim is only the last page's word, which
// may be anything; past this the samples grow as they come.
const ogg_int64_t maxReservedFrames = 60 * ogg_int64_t(AudioOutput::frequency);

// The samples Mix_LoadWAV_RW would give for an Ogg Vorbis file: SDL_mixer
// reads ov_read's 16-bit samples into an SDL_AudioStream to the output
// format and keeps what comes out, stopping at the end or at the first read
// error. Done here because Mix_LoadWAV_RW holds the audio device's lock
// while it decodes, which would stall the mixing thread and every player
// call that takes that lock. Only files that vorbisFramesAtOutputRate
// accepted come here: one rate and channel count throughout, no loop tags.
void decodeVorbis(SDL_RWops* source, std::vector<Uint8>* samples, std::string* failure) {
    OggVorbis_File file;
    int result = ov_open_callbacks(source, &file, nullptr, 0, sourceCallbacks);
    if (result != 0) {
        *failure = "not an Ogg Vorbis stream (" + std::to_string(result) + ")";
        return;
    }
    // Both are let go however this ends, a throw included.
    std::unique_ptr<OggVorbis_File, decltype(&ov_clear)> clearFile(&file, ov_clear);
    const vorbis_info* info = ov_info(&file, -1);
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                           AUDIO_S16SYS, AudioOutput::channels, AudioOutput::frequency),
        SDL_FreeAudioStream);
    if (!stream) {
        *failure = SDL_GetError();
        return;
    }
    ogg_int64_t claimed = std::min(std::max<ogg_int64_t>(ov_pcm_total(&file, -1), 0), maxReservedFrames);
    samples->reserve(static_cast<size_t>(claimed) * AudioOutput::bytesPerFrame);
    auto drain = [&] {
        int available = SDL_AudioStreamAvailable(stream.get());
        if (available > 0) {
            size_t at = samples->size();
            samples->resize(at + static_cast<size_t>(available));
            int got = SDL_AudioStreamGet(stream.get(), samples->data() + at, available);
            samples->resize(at + static_cast<size_t>(std::max(got, 0)));
        }
    };
    const bool bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
    std::vector<char> buffer(16384);
    int section = 0;
    for (;;) {
        long amount = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), bigEndian ? 1 : 0, 2, 1, &section);
        if (amount <= 0 || SDL_AudioStreamPut(stream.get(), buffer.data(), static_cast<int>(amount)) != 0) {
            break;
        }
        drain();
    }
    SDL_AudioStreamFlush(stream.get());
    drain();
    samples->resize(samples->size() / AudioOutput::bytesPerFrame * AudioOutput::bytesPerFrame);
    samples->shrink_to_fit();
}

// The frame count that an Ogg Vorbis stream at the output rate with one
// channel count throughout and no loop tags (SDL_mixer would honour those)
// claims in its headers and last page. Only a claim: the page may say
// anything, and the decode gives what is there. False for anything else,
// which Mix_LoadWAV_RW then decodes at once. Leaves source at 0.
bool vorbisFramesAtOutputRate(SDL_RWops* source, uint64_t* frames) {
    // SDL_mixer tells the format from these four bytes; ov_open would also
    // take a stream that starts later in the file.
    char magic[4];
    bool ogg = SDL_RWread(source, magic, 1, 4) == 4 && std::memcmp(magic, "OggS", 4) == 0;
    SDL_RWseek(source, 0, RW_SEEK_SET);
    if (!ogg) {
        return false;
    }
    OggVorbis_File file;
    if (ov_open_callbacks(source, &file, nullptr, 0, sourceCallbacks) != 0) {
        SDL_RWseek(source, 0, RW_SEEK_SET);
        return false;
    }
    const vorbis_info* first = ov_info(&file, 0);
    bool plain = first != nullptr && first->rate == AudioOutput::frequency;
    for (long link = 0; plain && link < ov_streams(&file); ++link) {
        const vorbis_info* info = ov_info(&file, static_cast<int>(link));
        plain = info != nullptr && info->rate == first->rate && info->channels == first->channels;
        const vorbis_comment* tags = ov_comment(&file, static_cast<int>(link));
        for (int i = 0; plain && tags != nullptr && i < tags->comments; ++i) {
            plain = !(tags->comment_lengths[i] >= 4 && SDL_strncasecmp(tags->user_comments[i], "LOOP", 4) == 0);
        }
    }
    ogg_int64_t total = ov_pcm_total(&file, -1);
    ov_clear(&file);
    SDL_RWseek(source, 0, RW_SEEK_SET);
    if (!plain || total < 0) {
        return false;
    }
    *frames = static_cast<uint64_t>(total);
    return true;
}

// The decode workers: a few threads that decode whole files, oldest job
// first, so the files opened first (the game's music) are ready first. A
// worker touches its job and libvorbisfile and SDL_AudioStream state of its
// own, never SDL_mixer, the device or a player.
//
// Made on the first job, after AudioOutput::open has registered its exit
// handler, so this is destroyed, and its workers joined, before that
// handler shuts audio down. Jobs not started by then are dropped.
class Decoder {
public:
    static Decoder& instance() {
        static Decoder decoder;
        return decoder;
    }

    bool running() const { return !workers.empty(); }

    void submit(std::shared_ptr<AudioDecodeJob> job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }

    ~Decoder() {
        std::deque<std::shared_ptr<AudioDecodeJob>> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            dropped.swap(queue);
        }
        wake.notify_all();
        for (auto& job : dropped) {
            finish(*job, {}, "the program is ending");
        }
        for (std::thread& worker : workers) {
            worker.join();
        }
    }

private:
    Decoder() {
        // Enough for the four music layers at once, leaving cores for the
        // main thread and the rasteriser.
        unsigned count = std::max(1u, std::min(4u, std::thread::hardware_concurrency() / 2));
        for (unsigned i = 0; i < count; ++i) {
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // the ones running do the work; with none, files decode at open
            }
        }
    }

    void work() {
        for (;;) {
            std::shared_ptr<AudioDecodeJob> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) {
                    return;
                }
                job = std::move(queue.front());
                queue.pop_front();
            }
            std::vector<Uint8> samples;
            std::string failure;
            // Whatever goes wrong fails this one file, never the program.
            try {
                decodeVorbis(job->source, &samples, &failure);
            } catch (const std::bad_alloc&) {
                failure = "no memory for its samples";
            } catch (const std::exception& e) {
                failure = e.what();
            } catch (...) {
                failure = "its decode failed";
            }
            finish(*job, std::move(samples), failure);
        }
    }

    static void finish(AudioDecodeJob& job, std::vector<Uint8> samples, const std::string& failure) {
        {
            std::lock_guard<std::mutex> lock(job.mutex);
            SDL_RWclose(job.source);
            job.source = nullptr;
            job.samples = std::move(samples);
            job.failure = failure;
            job.finished = true;
        }
        job.finishedChanged.notify_all();
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AudioDecodeJob>> queue;
    bool stopping = false;
    std::vector<std::thread> workers;
};

}  // namespace

AudioPlayer* createAudioPlayer() { return new AudioPlayer(); }

AudioPlayer::AudioPlayer() : history(2 * maxPoints, 0) {}

AudioPlayer::~AudioPlayer() { close(); }

int AudioPlayer::fail(const std::string& text) {
    error = text;
    return 0;
}

int AudioPlayer::openFile(const std::string& file, int format) {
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
    errno = 0;
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (source == nullptr) {
        return fail(prefix + (errno != 0 ? std::strerror(errno) : SDL_GetError()));
    }
    fileBytes = static_cast<long>(SDL_RWsize(source));
    uint64_t claimed = 0;
    // A stream that claims no samples is decoded here, so that one that
    // really has none fails to open; one that has them plays all the same.
    if (vorbisFramesAtOutputRate(source, &claimed) && claimed > 0 && Decoder::instance().running()) {
        decoding = std::make_shared<AudioDecodeJob>();
        decoding->source = source;
        Decoder::instance().submit(decoding);
    } else {
        // Mix_LoadWAV_RW tells the format from the first bytes, whatever the name says.
        chunk = Mix_LoadWAV_RW(source, 1);
        if (chunk == nullptr) {
            return fail(prefix + Mix_GetError());
        }
        if (chunk->alen < static_cast<Uint32>(AudioOutput::bytesPerFrame)) {
            close();
            return fail(prefix + "the stream holds no samples");
        }
    }
    channel = AudioOutput::reserveChannel();
    muteIfSilent();
    return 1;
}

std::string AudioPlayer::errorText() const { return error; }

int AudioPlayer::release() {
    delete this;
    return 1;
}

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
    std::vector<Uint8>().swap(decodedSamples);
    // No waiting for an unfinished decode: its samples go with the job.
    decoding.reset();
    std::lock_guard<std::mutex> lock(mutex);
    playing = false;
}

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
        decoding->finishedChanged.wait(lock, [this] { return decoding->finished; });
        decodedSamples.swap(decoding->samples);
        failure = decoding->failure;
    }
    decoding.reset();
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
    info->bitrate = ms > 0 ? static_cast<uint32_t>(fileBytes * 8 / ms) : 0;
    info->length.ms = ms;
    info->length.sec = ms / 1000;
    info->length.samples = static_cast<uint32_t>(frames());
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
    if (from >= to) {
        return fail("Empty range " + std::to_string(startTime->ms) + " to " + std::to_string(endTime->ms) + " ms of \"" +
                    path + "\"");
    }
    uint64_t totalFrames = chunk->alen / AudioOutput::bytesPerFrame;
    uint64_t firstFrame = uint64_t(from) * AudioOutput::frequency / 1000;
    // The whole stream when the range runs to its end: its last frames are
    // not cut off by the rounding down of the millisecond length.
    uint64_t endFrame = to == length ? totalFrames : uint64_t(to) * AudioOutput::frequency / 1000;
    // The channel may be reading range on a loop restart; stop it before editing.
    Mix_HaltChannel(channel);
    range.allocated = 0;
    range.abuf = chunk->abuf + firstFrame * AudioOutput::bytesPerFrame;
    range.alen = static_cast<Uint32>((endFrame - firstFrame) * AudioOutput::bytesPerFrame);
    range.volume = MIX_MAX_VOLUME;
    int loops = repeatCount == forever ? -1 : repeatCount > 1 ? static_cast<int>(std::min(repeatCount - 1, 0x7FFFFFFEu)) : 0;
    return start(&range, loops);
}

int AudioPlayer::setVolume(unsigned left, unsigned right) {
    {
        std::lock_guard<std::mutex> lock(mutex);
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
                left[n] = history[2 * frame] / 32768.0f;
                right[n] = history[2 * frame + 1] / 32768.0f;
            }
        }
    }
    int bins = points / 2 + 1;
    if (binCount != nullptr) {
        *binCount = bins;
    }
    if (binFrequencies != nullptr) {
        for (int k = 0; k < bins; ++k) {
            binFrequencies[k] = k * AudioOutput::frequency / points;
        }
    }
    if (!active) {
        for (int* values : {leftAmplitudes, rightAmplitudes, leftPhases, rightPhases}) {
            if (values != nullptr) {
                std::fill(values, values + bins, 0);
            }
        }
        return 1;
    }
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
        for (int n = std::max(0, frames - maxPoints); n < frames; ++n) {
            player->history[2 * head] = samples[2 * n];
            player->history[2 * head + 1] = samples[2 * n + 1];
            head = (head + 1) % maxPoints;
        }
        player->historyHead = head;
    }
    if (left == 100 && right == 100) {
        return;
    }
    for (int n = 0; n < frames; ++n) {
        samples[2 * n] = static_cast<int16_t>(samples[2 * n] * left / 100);
        samples[2 * n + 1] = static_cast<int16_t>(samples[2 * n + 1] * right / 100);
    }
}

// Called when the channel stops: played out, halted, or its effects dropped.
void SDLCALL AudioPlayer::finished(int, void* self) {
    auto* player = static_cast<AudioPlayer*>(self);
    std::lock_guard<std::mutex> lock(player->mutex);
    player->playing = false;
}
