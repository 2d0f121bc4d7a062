#pragma once

#include "AudioClip.h"

namespace assetgen {

// The four music layers share one tempo and one length: eight bars of 4/4 at
// 120 beats a minute, 16 s. The game loops each file from its start to 25 ms
// before its end, so every file is the 16 s loop followed by 25 ms that
// repeat its first moments.
constexpr int kBeatsPerMinute = 120;
constexpr int kBars = 8;
constexpr long kBeatFrames = kSampleRate * 60 / kBeatsPerMinute;
constexpr long kLoopFrames = kBars * 4 * kBeatFrames;
// 25 ms is 1102.5 frames; one more frame keeps the loop end inside the file.
constexpr long kLoopTailFrames = 1103;

AudioClip drumsAndBass(); // "bgm": the layer whose spectrum drives the level
AudioClip birds();
AudioClip crash();
AudioClip synth();

// The looping clip as it goes into its file: the loop, then its tail.
AudioClip withLoopTail(const AudioClip& loop);

} // namespace assetgen
