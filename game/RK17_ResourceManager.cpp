/*
 * Defines the game's shared textures and sound managers as statics created during static
 * initialization; init fills the sound managers and appends all ten to the engine's resource list.
 * The contact listener, levels and donuts reach these statics directly. The managers hold no
 * sounds until init adds them, so nothing should play by name before it runs.
 */
#include "RK17_ResourceManager.h"

#include "ResourceManager.h"
#include "SoundManager.h"
#include "Texture.h"

namespace {

// The decoded pixels are kept: a switch between full screen and window
// uploads them again without reading the files.
Texture* gameTexture(const char* file) { return new Texture(file, 1024, 1024, true, false); }

}  // namespace

// Square 1024 by 1024 images, each made through the same helper.
Texture* RK17_ResourceManager::startSplash = gameTexture("../assets/startSplash.png");
Texture* RK17_ResourceManager::endSplash = gameTexture("../assets/endSplash.png");
Texture* RK17_ResourceManager::endSplashBad = gameTexture("../assets/endSplashBad.png");
// A throttle below zero never holds a play back.
SoundManager* RK17_ResourceManager::music = new SoundManager(-1.0);
SoundManager* RK17_ResourceManager::pushSounds = new SoundManager(-1.0);
SoundManager* RK17_ResourceManager::bumperSounds = new SoundManager(-1.0);
SoundManager* RK17_ResourceManager::hitSounds = new SoundManager(-1.0);
SoundManager* RK17_ResourceManager::effects = new SoundManager(-1.0);
Texture* RK17_ResourceManager::donutTop = gameTexture("../assets/donutTop.png");
Texture* RK17_ResourceManager::donutBot = gameTexture("../assets/donutBot.png");

void RK17_ResourceManager::init() {
    // Each manager is appended only after its sounds are added, so it is complete when the list
    // reaches it.
    std::vector<NodeResource*>& list = ResourceManager::resources;
    list.push_back(startSplash);
    list.push_back(endSplash);
    list.push_back(endSplashBad);

    // Four layers the level starts together and fades one by one by these names.
    music->addNewSound("bgm", "../assets/Lumek-baseloop.ogg");
    music->addNewSound("bgm2", "../assets/Lumek-birds.ogg");
    music->addNewSound("bgm3", "../assets/Lumek-crash.ogg");
    music->addNewSound("bgm4", "../assets/Lumek-synth.ogg");
    list.push_back(music);

    // Picked from at random when Space is first pressed.
    pushSounds->addNewSound("5", "../assets/SF5.ogg");
    pushSounds->addNewSound("6", "../assets/SF6.ogg");
    pushSounds->addNewSound("7", "../assets/SF7.ogg");
    list.push_back(pushSounds);

    // "start" is opened like the others but nothing plays it.
    effects->addNewSound("start", "../assets/SF1.ogg");
    // "spawn" plays the same file as "start", once per fired enemy.
    effects->addNewSound("spawn", "../assets/SF1.ogg");
    effects->addNewSound("death", "../assets/death.ogg");
    // "win" opens the same file as "death".
    effects->addNewSound("win", "../assets/death.ogg");
    list.push_back(effects);

    // Picked from at random on each bumper contact.
    bumperSounds->addNewSound("bumper1", "../assets/SF2.ogg");
    bumperSounds->addNewSound("bumper2", "../assets/SF3.ogg");
    bumperSounds->addNewSound("bumper3", "../assets/SF4.ogg");
    list.push_back(bumperSounds);

    // Picked from at random for the first three enemy hits.
    hitSounds->addNewSound("8", "../assets/SF8.ogg");
    hitSounds->addNewSound("9", "../assets/SF9.ogg");
    hitSounds->addNewSound("10", "../assets/SF10.ogg");
    list.push_back(hitSounds);

    // The donut textures go last, after every sound manager.
    list.push_back(donutTop);
    list.push_back(donutBot);
}
