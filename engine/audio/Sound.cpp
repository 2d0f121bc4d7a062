#include "Sound.h"

#include <iostream>

#include "StreamInfo.h"
#include "StreamTime.h"

int soundVolume = 100;

Sound::Sound(std::string file) {
    player = createAudioPlayer();
    if (player->openFile(file, AudioPlayer::autoDetect) == 0) {
        std::cout << player->errorText() << std::flush;
        player->release();
        player = nullptr;
    }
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
