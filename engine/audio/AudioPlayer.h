#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "SpectrumAnalyzer.h"
#include "StreamInfo.h"
#include "StreamTime.h"

struct AudioDecodeJob;

// One opened audio file, decoded whole into memory and played on a mixer
// channel of its own. Made by createAudioPlayer, destroyed by release.
// Operations return 1 on success and 0 on failure unless said otherwise.
//
// Threads. A player is called from one thread, the game's main thread.
// SDL mixes on its own thread; what that thread touches (volumes, the
// recent samples, the playing flag) is guarded by the player's mutex.
// An Ogg Vorbis file at the output rate is decoded on one of the audio
// layer's decode workers (AudioDecoder): openFile checks the file's
// headers, and the first call that needs the samples or their length,
// streamInfo, play or playRange, waits for them. A worker touches only its
// job (the open file, then the samples or the reason there are none),
// handed over under the job's own lock, never the player or SDL_mixer. The
// job is shared by the player and the worker, whichever lets go last frees
// it; the samples, once taken, are the player's. Any other file (another
// format or rate, loop tags) is decoded within openFile.
class AudioPlayer {
public:
    // openFile format code: find the format from the file's content.
    static const int autoDetect = 1000;
    // playRange time format: StreamTime::ms.
    static const unsigned milliseconds = 1;
    // playRange repeat count: repeat without end.
    static const unsigned forever = 0xFFFFFFFF;
    // spectrum window code: Blackman-Nuttall.
    static const int blackmanNuttall = 13;
    // Most points spectrum accepts.
    static const int maxPoints = 1024;

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Opens the file: 0 when it cannot be read or is not audio, with
    // errorText naming the file and the reason. The samples are decoded
    // now or, for Ogg Vorbis at the output rate, on a decode worker; a
    // decode there that fails after all (the headers were sound, the rest
    // is not, or there was no memory for it) says so once on standard error
    // when the samples are first needed, and leaves the player closed with
    // that error text.
    int openFile(const std::string& path, int format);
    // The last error, empty when there was none.
    std::string errorText() const;
    // Stops playback and destroys this player.
    int release();

    // The length of the decoded samples, whatever the file claims; waits
    // for a decode still running.
    int streamInfo(StreamInfo* info);
    int stop();
    // Plays the whole stream once from its beginning. This and playRange
    // wait for a decode still running.
    int play();
    // Plays from start to end, then again, repeatCount times in all
    // (forever: without end). Both times in milliseconds; end is cut to the
    // stream's length. The last argument is not used.
    int playRange(unsigned startFormat, const StreamTime* start, unsigned endFormat, const StreamTime* end,
                  unsigned repeatCount, int unused);
    // Channel volumes 0 to 100 (larger values count as 100), applied to the
    // sound that is playing from the next mixed block on.
    int setVolume(unsigned left, unsigned right);
    int getVolume(unsigned* left, unsigned* right);
    // Spectrum of the most recent `points` frames this player gave the
    // mixer, before its volume: points / 2 + 1 bins. Each array that is not
    // null is filled: the bin count, bin centre frequencies in Hz, the
    // amplitudes per channel (see SpectrumAnalyzer) and the phases per
    // channel in degrees. All zero while the player is not playing.
    int spectrum(int points, int window, int* binCount, int* binFrequencies, int* leftAmplitudes,
                 int* rightAmplitudes, int* leftPhases, int* rightPhases);

private:
    friend AudioPlayer* createAudioPlayer();
    AudioPlayer();
    ~AudioPlayer();

    int fail(const std::string& text);
    void close();
    // Waits for a decode still running and takes its chunk; false, with the
    // error set, when there are no samples.
    bool takeSamples();
    int start(Mix_Chunk* what, int loops);
    uint64_t frames() const;
    uint32_t lengthMs() const;
    void muteIfSilent();

    static void SDLCALL mixed(int channel, void* stream, int length, void* self);
    static void SDLCALL finished(int channel, void* self);

    std::string path;
    std::string error;
    // SDL_mixer's decode, or a chunk over decodedSamples.
    Mix_Chunk* chunk = nullptr;
    std::vector<Uint8> decodedSamples;
    // Set while a worker decodes the file; shared with that worker.
    std::shared_ptr<AudioDecodeJob> decoding;
    // A view into chunk's samples for playRange; owns nothing.
    Mix_Chunk range{};
    int channel = -1;
    long fileBytes = 0;
    std::unique_ptr<SpectrumAnalyzer> analyzer;

    // Shared with the mixing thread.
    mutable std::mutex mutex;
    unsigned leftVolume = 100;
    unsigned rightVolume = 100;
    bool playing = false;
    // The last maxPoints frames given to the mixer, a ring of 16-bit stereo frames.
    std::vector<int16_t> history;
    int historyHead = 0;
};

// A new player with nothing opened, volumes 100 and 100.
AudioPlayer* createAudioPlayer();
