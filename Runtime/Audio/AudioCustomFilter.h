#pragma once
// The kit unit behind a script behaviour that defines OnAudioFilterRead: on
// the kit's mixer thread it hands each block to the script and writes the
// script's result back. Made, bypassed and deleted by the scripting bridge
// through the audio module; main thread except the read callback.
#include "PlatformLayer/FMOD/FMOD.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class AudioListener;
class VurdelBehaviour;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(VurdelBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Makes the unit (bypassed) when there is none; nothing while audio is disabled.
    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();
    VurdelBehaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInCallback() const { return m_InCallback; }

    // The kit's read callback. Mixer thread; always answers FMOD_OK.
    static FMOD_RESULT ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels);

    ScriptingDomainPtr m_Domain = nullptr;
    FMOD::DSP* m_DSP = nullptr;
    VurdelBehaviour* m_Behaviour = nullptr;
    bool m_InCallback = false;
    bool m_SavedBypassState = false;
    void* m_PlayingSource = nullptr;  // the source that plays the unit directly, or null
    AudioListener* m_Listener = nullptr;
};
