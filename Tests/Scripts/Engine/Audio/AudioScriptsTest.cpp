/*
 * Supplies what the audio script cases share: a script image built once per process, and a fixture
 * that sets up an audio manager, a director manager with one graph, and a listener. The image's
 * static methods add a line per call to the list behind HeardCalls, and HeardDelegate makes
 * delegates that lead to them. The image has to exist before the base fixture is constructed, and
 * teardown runs from the world down to the audio manager.
 */
#include "Tests/Scripts/Engine/Audio/AudioScriptsTest.h"

#include "PlatformLayer/FMOD/FMODKestu.h"
#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Scripting/InternalCalls/InternalCallRegistry.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Support/Scripting/LoadTestScriptImages.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

using namespace KestuEngine;

namespace
{
// Empty because Game.Heard is a static class and has no instance fields to mirror.
struct Heard_t : VurdelObject
{
};

void Note(const std::string& line) { HeardCalls().push_back(line); }
const char* Flag(bool value) { return value ? "true" : "false"; }

void Heard_First(bool deviceWasChanged) { Note(std::string("First:") + Flag(deviceWasChanged)); }
void Heard_Second(bool deviceWasChanged) { Note(std::string("Second:") + Flag(deviceWasChanged)); }
// Sample i becomes i / 1000, and the call notes its length and whether it ran off the main thread.
void Heard_Fill(VurdelArray* data)
{
    const uintptr_t length = vurdel_array_length(data);
    for (uintptr_t i = 0; i < length; ++i)
        vurdel::ArrayAt<float>(data, static_cast<intptr_t>(i)) = static_cast<float>(i) / 1000.0f;
    Note("Fill:" + std::to_string(length) + (CurrentThreadIsMainThread() ? ":main" : ":other"));
}
// Writes the first sample, then raises.
void Heard_Raise(VurdelArray* data)
{
    vurdel::ArrayAt<float>(data, 0) = 9.0f;
    // Noted before raising, because the raise leaves the method and nothing after it would run.
    Note("Raise");
    vurdel::RaiseInvalidOperation("the reader failed");
}
void Heard_Position(int32_t position) { Note("Position:" + std::to_string(position)); }

// The first Update with a clip plays it once, at full volume.
void Speaker_Update(Speaker_t* self)
{
    // While no clip is set, played stays false, so a clip assigned later is still played by the
    // next Update.
    if (self->played || self->clip == nullptr)
        return;
    self->played = true;
    AudioSource_PlayOneShot(self->source, self->clip, 1.0f);
}

AudioScriptsImage Build()
{
    // Registered ahead of opening the engine image, whose methods reach native code through these
    // calls.
    RegisterInternalCallList();
    AudioScriptsImage built{};
    built.engine = OpenEngineScriptImage();
    vurdel::ImageBuilder builder("Assembly - AudioScripts.dll", "KestuEngine");
    // Each method takes exactly one parameter, which the lookup in HeardDelegate relies on.
    builder.Class<Heard_t>("public static class Game.Heard")
        .Method<&Heard_First>("public static void First(bool deviceWasChanged)")
        .Method<&Heard_Second>("public static void Second(bool deviceWasChanged)")
        .Method<&Heard_Fill>("public static void Fill(float[] data)")
        .Method<&Heard_Raise>("public static void Raise(float[] data)")
        .Method<&Heard_Position>("public static void Position(int position)");
    {
        // The block ends the class builder's lifetime before the image is built. The declared
        // fields repeat the members of Speaker_t in the same order and types, so the two must be
        // changed together.
        auto c = builder.Class<Speaker_t>("public class Game.Speaker : VurdelBehaviour");
        VURDEL_FIELD("public AudioSource source", source);
        VURDEL_FIELD("public AudioClip clip", clip);
        VURDEL_FIELD("public bool played", played);
        VURDEL_METHOD("private void Update()", Speaker_Update);
    }
    built.image = BuildTestImageOrAbort(builder, "the audio script test image");
    built.heard = vurdel_class_from_name(built.image, "Game", "Heard");
    built.speaker = vurdel_class_from_name(built.image, "Game", "Speaker");
    // The engine image comes first, since Game.Speaker derives from a class in it.
    LoadTestScriptImages({built.engine, built.image});
    return built;
}
}

const AudioScriptsImage& GetAudioScriptsImage()
{
    // A function-local static, so the first fixture builds the image and later ones reuse it.
    static const AudioScriptsImage image = Build();
    return image;
}

std::vector<std::string>& HeardCalls()
{
    static std::vector<std::string> heard;
    return heard;
}

// The comma expression builds the script image first and then passes kImagesLoaded, so the images
// are loaded before the base constructor runs.
AudioScriptsTest::AudioScriptsTest(FMOD_OUTPUTTYPE output) : ScriptedWorldTest((GetAudioScriptsImage(), kImagesLoaded))
{
    // Makes the thread running the test the main one, so that code on the mixer thread can be told
    // apart from it.
    SetMainThreadID(GetCurrentThreadID());
    // The list lives as long as the process and would otherwise still hold the previous case's
    // calls.
    HeardCalls().clear();
    manager = &StartTestAudioManager({}, output);
    CreateDirectorManager();
    graph = GetDirectorManager()->CreateGraph();
    AddComponent(MakeGameObject("Ear"), &NativeType::AudioListener);
    // Last, so that entries logged during setup do not count in cases that expect an empty log.
    log.Clear();
}

void AudioScriptsTest::TearDown()
{
    // The world goes first, while the director and audio managers its objects work with still
    // exist. Faults set on the FMOD kit are cleared so that they do not reach the next case.
    ScriptedWorldTest::TearDown();
    DestroyDirectorManager();
    StopTestAudioManager(manager);
    FMOD::Kestu_ClearFaults();
}

AudioScriptsTest::~AudioScriptsTest() = default;

AudioSource& AudioScriptsTest::MakeSource(const char* name)
{
    return *static_cast<AudioSource*>(AddComponent(MakeGameObject(name), &NativeType::AudioSource));
}

AudioClip& AudioScriptsTest::MakeClip(const std::vector<float>& samples, int frequency)
{
    AudioClip& clip = MakeTestClip(FullPath("clips.resS"), "clips.resS", samples, frequency);
    Keep(clip);
    return clip;
}

VurdelObject* AudioScriptsTest::WrapObject(Object& object) { return GetOrCreateScriptingWrapper(&object); }

VurdelObject* AudioScriptsTest::HeardDelegate(VurdelClass* outer, const char* delegateClass, const char* method)
{
    VurdelClass* callback = nullptr;
    for (uint32_t i = 0; i < outer->nestedTypeCount; ++i)
    {
        // Converted to a string because == on two character pointers would compare addresses, not
        // text.
        if (std::string(outer->nestedTypes[i]->name) == delegateClass)
            callback = outer->nestedTypes[i];
    }
    EXPECT_NE(callback, nullptr) << delegateClass;
    // The target is null because the methods of Game.Heard are static; the 1 is the parameter
    // count to look for.
    return vurdel::NewDelegate(callback, nullptr, vurdel::FindMethod(GetAudioScriptsImage().heard, method, 1));
}

void AudioScriptsTest::Mix(unsigned blocks) { FMOD::Kestu_MixBlocks(manager->GetFMODSystem(), blocks); }

std::vector<float> AudioScriptsTest::MixedLeft() const { return MixedChannel(manager, 0); }
