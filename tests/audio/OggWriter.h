#pragma once

#include <functional>
#include <string>
#include <vector>

// Encodes interleaved float samples in [-1, 1] as an OGG Vorbis file.
bool writeOgg(const std::string& path, int rate, int channels, const std::vector<float>& samples);

// frames frames of `channels` channels; sample(frame, channel) gives each value.
std::vector<float> synthesize(int frames, int channels, const std::function<float(int, int)>& sample);
