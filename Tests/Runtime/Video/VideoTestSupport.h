#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/AVFoundation/MediaDecoding.h"
#include "Tests/Support/MainThread/PumpMainThread.h"

// The colour of frame i of the test clips (0xRRGGBB), distinct per frame.
uint32_t TestClipColour(int frame);
// A clip of solid colours, 10 frames a second for the given frames, 64×48, with audio of the channels (0: none).
std::string MakeColourClip(const std::string& path, int frames = 20, int audioChannels = 0);

// A manual clock for every platform player (seconds), installed for the object's life.
class ManualPlayerClock
{
public:
    ManualPlayerClock();
    ~ManualPlayerClock();
    void Set(double seconds) { m_Seconds = seconds; }
    void Advance(double seconds) { m_Seconds += seconds; }

private:
    double m_Seconds = 1000.0;
};
