/*
 * Builds test clips whose frames can be told apart by colour, and drives the platform players from
 * a time that the test sets by hand.
 */
#include "Tests/Runtime/Video/VideoTestSupport.h"


#include "PlatformLayer/AVFoundation/AVFoundation.h"

// Frame 1 gives red 53, green 244 and blue 137, which is 0x35F489.
uint32_t TestClipColour(int frame) { return ((frame * 53) & 0xff) << 16 | ((255 - frame * 11) & 0xff) << 8 | ((frame * 97 + 40) & 0xff); }

std::string MakeColourClip(const std::string& path, int frames, int audioChannels)
{
    TestClipFormat format;
    for (int i = 0; i < frames; ++i)
        format.colours.push_back(TestClipColour(i));
    format.audioChannels = audioChannels;
    std::string error;
    EXPECT_TRUE(WriteTestClip(path, format, error)) << error;
    return path;
}

ManualPlayerClock::ManualPlayerClock()
{
    // The callback holds this, so the destructor has to remove it before the object goes away.
    AVPlayer::SetClock([this] { return m_Seconds; });
}

ManualPlayerClock::~ManualPlayerClock() { AVPlayer::SetClock(nullptr); }
