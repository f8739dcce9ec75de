/*
 * Drives a script's one-shot from its managed fields to the samples in the WAV writer's memory.
 * The fixture selects the WAV writer output, and the test puts an audio source and a speaker
 * script on one object. Each call of the local frame lambda runs the scripts first and the audio
 * manager second, so a play made in a frame is already in that frame's block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Scripts/Engine/Audio/AudioScriptsTest.h"

using namespace KestuEngine;

namespace
{
class EndToEndOneShot : public AudioScriptsTest
{
protected:
    EndToEndOneShot() : AudioScriptsTest(FMOD_OUTPUTTYPE_WAVWRITER) {}
};

// A frame of the player: scripts update, then the audio manager takes the
// frame, whose 1/48 s the kit mixes as one block of 1000 frames into the WAV
// writer's memory.
TEST_F(EndToEndOneShot, AScriptsOneShotIsHeardInTheWavOutputFromTheNextMixOn)
{
    AudioClip& clip = MakeClip(std::vector<float>(4800, 0.5f));
    GameObject& speakerObject = MakeGameObject("Speaker");
    auto* source = static_cast<AudioSource*>(AddComponent(speakerObject, &NativeType::AudioSource));
    auto* behaviour = static_cast<VurdelBehaviour*>(AddComponent(speakerObject, &NativeType::VurdelBehaviour, GetAudioScriptsImage().speaker));
    ASSERT_NE(behaviour, nullptr);
    auto* speaker = static_cast<Speaker_t*>(behaviour->GetInstance());
    speaker->source = Wrap<AudioSource_t>(*source);

    auto frame = [&] {
        RunFrame(1.0 / 48.0);
        manager->Update();
    };
    frame();
    frame();
    EXPECT_EQ(source->GetOneShotCount(), 0u);
    // The script stays quiet until it has a clip, so frames one and two mix silence and frame
    // three, samples 2000 to 2999, is the first with sound.
    speaker->clip = Wrap<AudioClip_t>(clip);
    frame();
    EXPECT_TRUE(speaker->played);
    frame();

    const std::vector<float> left = MixedLeft();
    ASSERT_EQ(left.size(), 4000u);
    EXPECT_EQ(PeakOf(left, 0, 2000), 0.0) << "silent before the script plays";
    EXPECT_GT(PeakOf(left, 2000, 2001), 0.1) << "the block mixed right after the call starts with the clip";
    EXPECT_GT(PeakOf(left, 3999, 4000), 0.1) << "and goes on";
    EXPECT_EQ(clip.GetPlayCount(), 1);
}
}
