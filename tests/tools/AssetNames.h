/*
 * Lists the asset file names the tests expect, grouped by kind. assetPath prefixes a name with
 * ../assets/, a path resolved against the working directory, so tests using it depend on being run
 * from a directory beside assets.
 */
#pragma once

#include <string>
#include <vector>

// Every file the game reads from ../assets/, by kind.
inline const std::vector<std::string> kMeshAssets = {"player.kel",   "playerThing.kel", "donutTop.kel", "donutBot.kel",
                                                     "monster1.kel", "Mushroom.kel",    "ThingGuy.kel"};
inline const std::vector<std::string> kImageAssets = {"startSplash.png", "endSplash.png", "endSplashBad.png",
                                                      "donutTop.png", "donutBot.png"};
inline const std::vector<std::string> kMusicAssets = {"Lumek-baseloop.ogg", "Lumek-birds.ogg", "Lumek-crash.ogg",
                                                      "Lumek-synth.ogg"};
inline const std::vector<std::string> kEffectAssets = {"SF1.ogg", "SF2.ogg", "SF3.ogg", "SF4.ogg",  "SF5.ogg",  "SF6.ogg",
                                                       "SF7.ogg", "SF8.ogg", "SF9.ogg", "SF10.ogg", "death.ogg"};
inline const std::vector<std::string> kShaderAssets = {"RenderSurface.vert", "RenderSurface.frag"};

// Only the prefix is added and existence is not checked, e.g. "SF1.ogg" gives "../assets/SF1.ogg".
inline std::string assetPath(const std::string& name) {
    return "../assets/" + name;
}
