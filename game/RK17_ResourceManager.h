#pragma once

class SoundManager;
class Texture;

// The game's process-wide resources: five textures and five sound managers,
// created before main runs (no GL or audio work then) and registered with the
// engine's resource list by init, which deletes them at shut-down.
class RK17_ResourceManager {
public:
    static Texture* startSplash;
    static Texture* endSplash;
    static Texture* endSplashBad;
    static SoundManager* music;
    static SoundManager* pushSounds;
    static SoundManager* bumperSounds;
    static SoundManager* hitSounds;
    static SoundManager* effects;
    static Texture* donutTop;
    static Texture* donutBot;

    // Opens the seventeen sounds and registers the ten resources, in the order
    // the resource list loads them. Call once, after kel::initialize.
    static void init();
};
