#include "AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include <vorbis/vorbisfile.h>

#include "AudioOutput.h"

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

}  // namespace

bool AudioDecoder::vorbisFramesAtOutputRate(SDL_RWops* source, uint64_t* frames) {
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

AudioDecoder& AudioDecoder::instance() {
    static AudioDecoder decoder;
    return decoder;
}

AudioDecoder::AudioDecoder() {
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

AudioDecoder::~AudioDecoder() {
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

void AudioDecoder::submit(std::shared_ptr<AudioDecodeJob> job) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(job));
    }
    wake.notify_one();
}

void AudioDecoder::work() {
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

void AudioDecoder::finish(AudioDecodeJob& job, std::vector<Uint8> samples, const std::string& failure) {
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
