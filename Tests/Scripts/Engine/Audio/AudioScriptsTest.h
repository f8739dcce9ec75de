#pragma once
#include <string>
#include <vector>

#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Scripts/Engine/Audio.h"
#include "Tests/Support/Scripting/World/ScriptedWorldTest.h"

class AudioClip;
class AudioSource;

// The compiled-in "KestuEngine.dll" with the engine's internal calls and the
// script image "Assembly - AudioScripts.dll", whose static Game.Heard methods
// record what the engine's callbacks hand them.
struct AudioScriptsImage
{
    ScriptingImagePtr engine;
    ScriptingImagePtr image;
    ScriptingClassPtr heard;
    ScriptingClassPtr speaker; // Game.Speaker : VurdelBehaviour, Update plays its clip once on its source
};
const AudioScriptsImage& GetAudioScriptsImage();

// What Game.Heard's methods were called with, in order: "<method>:<argument>".
std::vector<std::string>& HeardCalls();

// Game.Speaker's public fields.
struct Speaker_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::AudioSource_t* source;
    KestuEngine::AudioClip_t* clip;
    bool played;
};

// Each case runs in a scripted world with the audio manager mixing through
// the kit's no-sound output, or into memory through the WAV writer when the
// case listens (48 kHz, blocks of 1000 frames), a listener, and a director
// manager for playable graphs.
class AudioScriptsTest : public ScriptedWorldTest
{
protected:
    explicit AudioScriptsTest(FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND);
    ~AudioScriptsTest() override;
    void TearDown() override;

    AudioSource& MakeSource(const char* name = "Speaker");
    AudioClip& MakeClip(const std::vector<float>& samples, int frequency = 48000);
    // The managed object of a native one.
    template <class T>
    static T* Wrap(Object& object)
    {
        return static_cast<T*>(WrapObject(object));
    }
    static VurdelObject* WrapObject(Object& object);
    // A delegate of the class nested in the engine class on the static
    // Game.Heard method of that name.
    static VurdelObject* HeardDelegate(VurdelClass* outer, const char* delegateClass, const char* method);
    // Mixes the blocks now on the kit's mixer thread.
    void Mix(unsigned blocks);
    // The WAV writer's left channel so far.
    std::vector<float> MixedLeft() const;

    AudioManager* manager = nullptr;
    PlayableGraph* graph = nullptr;
};
