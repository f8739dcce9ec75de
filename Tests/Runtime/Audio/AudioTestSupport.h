#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

// Each case runs in a data folder of its own with the audio manager in slot
// 3, mixing into memory through the WAV writer (48 kHz, blocks of 1000
// frames) unless the case starts it otherwise. Trace and faults are off and
// cleared afterwards.
class AudioClip;
class GameObject;
constexpr int kTestSampleRate = 48000;

class AudioTest : public DataFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A manager with the given settings (after Reset), awake; the output options first.
    AudioManager& StartManager(const std::function<void(AudioManager&)>& settings = {},
                               FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_WAVWRITER);
    void StopManager();

    static void StartTrace();
    // Every traced line, in order.
    static std::vector<std::string> Trace();
    static bool Traced(const std::string& line);
    // Index of the first line at or after `from` that starts with the text; -1 when none.
    static int TraceIndex(const std::string& prefix, int from = 0);

    // The left channel of everything the memory target holds.
    std::vector<float> MixedLeft() const;
    // One output channel (0 left, 1 right) of everything the memory target holds.
    std::vector<float> Mixed(int channel) const;

    // A game object with a transform, destroyed before the manager stops.
    GameObject& MakeGameObject(const char* name);
    // A clip of the mono 16-bit samples (rate kTestSampleRate unless given),
    // stored in the case's resource file and destroyed with the case.
    AudioClip& MakeClip(const std::vector<float>& samples, int frequency = kTestSampleRate);

    // The made objects, newest first.
    void DestroyMadeObjects();
    std::vector<InstanceID> made;

    AudioManager* manager = nullptr;
};

constexpr unsigned kTestBlockLength = 1000;

// What the fixture does, for suites on another fixture. A manager in slot 3
// mixing through the output (48 kHz, blocks of 1000 frames), awake.
AudioManager& StartTestAudioManager(const std::function<void(AudioManager&)>& settings = {}, FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_WAVWRITER);
// Destroys it, empties the slot and clears the output options; null does nothing.
void StopTestAudioManager(AudioManager*& manager);
// A clip of the mono 16-bit samples, stored in the resource file at path
// (its name, relative to the data folder, is resourceName).
AudioClip& MakeTestClip(const std::string& path, const char* resourceName, const std::vector<float>& samples, int frequency = kTestSampleRate);
// One output channel of everything the memory target holds.
std::vector<float> MixedChannel(AudioManager* manager, int channel);

// The group's parent, null for none.
FMOD::ChannelGroup* ParentGroupOf(FMOD::ChannelGroup* group);
// The largest magnitude among samples [from, to).
double PeakOf(const std::vector<float>& samples, size_t from = 0, size_t to = ~size_t(0));
