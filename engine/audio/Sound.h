#pragma once

#include <string>

#include "AudioPlayer.h"
#include "Node.h"

// The volume, 0 to 100, that every play gives to both channels.
extern int soundVolume;

// One audio file opened in a player of its own. Copies share the player;
// no copy stops or releases it, so a player whose file opened lives until
// the process ends.
class Sound : public Node {
public:
    // Null when the file failed to open: the player was released then.
    AudioPlayer* player = nullptr;

    // Opens the file now. A failure prints the player's error text (no line
    // end) to standard output and leaves the sound without a player.
    explicit Sound(std::string file);

    // Restarts the sound from its beginning at soundVolume, once, or looped
    // without end over all but its last 25 ms. Does nothing without a player.
    void play(bool loop);
};
