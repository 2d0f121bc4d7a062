#pragma once

#include <string>

// The one audio device every player mixes into, opened on first use: the
// default device, or SDL's silent "dummy" driver when none can be opened.
// Players get mixer channels of their own from here.
class AudioOutput {
public:
    // Stream format of the device and of every decoded chunk.
    static const int frequency = 44100;
    static const int channels = 2;
    static const int bytesPerFrame = 4;

    // Opens the device once; later calls only report whether it is open.
    // On failure error holds the reason.
    static bool open(std::string* error);
    // True when the device fell back to the silent driver.
    static bool silent();

    // A mixer channel no one else plays on, or -1 when the device is not open.
    static int reserveChannel();
    static void freeChannel(int channel);
};
