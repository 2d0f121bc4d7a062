#include "Sound.h"

#include <iostream>
#include <vector>

#include "StreamInfo.h"
#include "StreamTime.h"

int soundVolume = 100;

namespace {

// Every player a Sound opened. Nothing releases them (copies share one, and
// none knows it is the last), so they are held here for the whole run: in
// reach to the end, and never freed under the mixing thread at exit.
std::vector<AudioPlayer*>& keptPlayers() {
    static auto* players = new std::vector<AudioPlayer*>();
    return *players;
}

}  // namespace

Sound::Sound(std::string file) {
    player = createAudioPlayer();
    if (player->openFile(file, AudioPlayer::autoDetect) == 0) {
        std::cout << player->errorText() << std::flush;
        player->release();
        player = nullptr;
        return;
    }
    keptPlayers().push_back(player);
}

void Sound::play(bool loop) {
    if (player == nullptr) {
        return;
    }
    if (loop) {
        StreamInfo info;
        player->streamInfo(&info);
        StreamTime start;
        StreamTime end;
        start.ms = 0;
        // The loop leaves out the stream's last 25 ms; a stream no longer
        // than that loops whole.
        end.ms = info.length.ms > 25 ? info.length.ms - 25 : info.length.ms;
        player->stop();
        player->playRange(AudioPlayer::milliseconds, &start, AudioPlayer::milliseconds, &end, AudioPlayer::forever, 0);
    } else {
        player->stop();
        player->play();
    }
    unsigned volume = soundVolume < 0 ? 0u : static_cast<unsigned>(soundVolume);
    player->setVolume(volume, volume);
}
