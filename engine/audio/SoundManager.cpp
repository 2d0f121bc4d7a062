/*
 * Keeps named sounds in a map and plays them through Sound::play, gated by one step-time throttle
 * shared by every name; playRandomSound picks among the map's keys and goes through the same gated
 * play.
 */
#include "SoundManager.h"

#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "Kel.h"

SoundManager::SoundManager(double throttle) : NodeResource(true), throttle(throttle) {}

SoundManager::~SoundManager() {
    for (auto& entry : sounds) {
        if (entry.second.player != nullptr) {
            entry.second.player->stop();
        }
    }
}

void SoundManager::load() {}

void SoundManager::unload() {}

void SoundManager::addNewSound(std::string name, std::string file) {
    // The file is opened here even when the name is taken; insert then keeps the existing entry
    // and this copy is dropped.
    Sound sound(file);
    sounds.insert({name, sound});
}

void SoundManager::play(bool loop, std::string name) {
    double t = kel::step.time;
    if (t - lastPlayTime > throttle) {
        auto found = sounds.find(name);
        if (found == sounds.end()) {
            throw std::out_of_range("invalid map<K, T> key");
        }
        found->second.play(loop);
        lastPlayTime = t;
    }
}

void SoundManager::playRandomSound() {
    int n = static_cast<int>(sounds.size());
    if (n > 1) {
        int r;
        // With two or more sounds some index differs from lastIndex, so the redraw loop ends.
        do {
            r = std::rand() % n;
        } while (r == lastIndex);
        lastIndex = r;
        play(false, std::next(sounds.begin(), r)->first);
    } else if (n == 1) {
        play(false, sounds.begin()->first);
    }
}
