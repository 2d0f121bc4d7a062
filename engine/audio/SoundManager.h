#pragma once

#include <map>
#include <string>

#include "NodeResource.h"
#include "Sound.h"

// A named set of sounds with a play throttle and a random pick that never
// repeats the previous pick.
class SoundManager : public NodeResource {
public:
    // Least time in seconds between two plays; below 0 every play passes.
    double throttle;
    // kel::step.time at the last play that happened.
    double lastPlayTime = 0;
    // Position, in key order, of the last random pick.
    int lastIndex = 0;
    std::map<std::string, Sound> sounds;

    explicit SoundManager(double throttle);
    // Stops every sound's player; players are not released.
    ~SoundManager() override;

    // Sounds open when added; loading and unloading do nothing.
    void load() override;
    void unload() override;

    // Opens the file now. A name already present keeps its first sound.
    void addNewSound(std::string name, std::string file);
    // Plays the named sound when more than throttle seconds of step time
    // have passed since the last play; a missing name then throws
    // std::out_of_range.
    void play(bool loop, std::string name);
    // Plays, once, a sound other than the previous random pick.
    void playRandomSound();
};
