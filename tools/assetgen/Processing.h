#pragma once

#include <functional>
#include <vector>

#include "AudioClip.h"
#include "Biquad.h"

namespace assetgen {

// Effects over whole clips. On a looping clip each runs over the clip twice
// and keeps the second pass, so tails that run past the end come back at
// the start and the loop point stays seamless.

// Runs one filter per channel over the clip.
void filterClip(AudioClip& clip, const Biquad& shape);

// Feedback echo; with pingPong each repeat crosses to the other side.
void echo(AudioClip& clip, double seconds, float feedback, float wet, bool pingPong);

// A small room: parallel combs into all-passes, per channel.
void reverb(AudioClip& clip, float wet, float size);

// Mono sound of the given length from a function of the frame number.
std::vector<float> synthesise(double seconds, const std::function<float(long frame, double t)>& f);

// Soft limiting, for crunch.
float saturate(float x, float drive);

// An envelope: attack to 1 over attack seconds, then an exponential decay
// with the given time constant.
float envelope(double t, double attack, double decay);

double noteFrequency(int midiNote);

} // namespace assetgen
