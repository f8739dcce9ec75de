/*
 * Runs a script's audio filter inside the kit's mixer. Init creates a kit unit whose user data is
 * the filter object, and ReadCallback finds the filter through it for each block. The block is
 * copied into a pooled script array, the script method changes it in place, and the result is
 * copied to the output. Wherever the script does not run or its result cannot be used, PassThrough
 * forwards the input instead.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/ScriptFilterBufferPool.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/ScriptMethodCall.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
// The unit's block passes unchanged (same channel counts: the kit's rule for this unit).
void PassThrough(const float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    if (in == nullptr || out == nullptr)
        return;
    if (inChannels == outChannels)
    {
        // memmove, because the two buffers may overlap or be the same.
        std::memmove(out, in, sizeof(float) * length * static_cast<size_t>(inChannels));
        return;
    }
    // Samples are interleaved by frame. From 2 to 4 channels, channels 0 and 1 are copied and 2
    // and 3 are silent; from 6 to 2, the last four are dropped.
    for (unsigned frame = 0; frame < length; ++frame)
        for (int c = 0; c < outChannels; ++c)
            out[frame * outChannels + c] = c < inChannels ? in[frame * inChannels + c] : 0.0f;
}
} // namespace

AudioCustomFilter::AudioCustomFilter(VurdelBehaviour* behaviour) : m_Behaviour(behaviour) { Init(); }

AudioCustomFilter::~AudioCustomFilter() { ReleaseDSP(); }

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->m_DisableAudio)
        return;
    if (m_DSP == nullptr && manager->GetFMODSystem() != nullptr)
    {
        FMOD_DSP_DESCRIPTION dspdesc;
        std::memset(&dspdesc, 0, sizeof(dspdesc));
        dspdesc.read = &AudioCustomFilter::ReadCallback;
        // ReadCallback is static and gets back to this object only through the unit's user data.
        dspdesc.userdata = this;
        if (FMOD_CHECK_TEXT(manager->GetFMODSystem()->createDSP(&dspdesc, &m_DSP), "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)") ==
                FMOD_OK &&
            m_DSP != nullptr)
            FMOD_CHECK_TEXT(m_DSP->setBypass(true), "m_DSP->setBypass(true)");
    }
    // Kept for the mixer thread, which attaches itself to this domain before it calls the script.
    m_Domain = ScriptingGetDomain();
}

// Can still return null, when audio is disabled or the kit could not make the unit.
FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    // A source that plays the unit directly stops with it (the kit ends its play in release).
    m_PlayingSource = nullptr;
    // The pointer is cleared after the release, so a repeated call does nothing and GetOrCreateDSP
    // can make a new unit.
    FMOD_CHECK_TEXT(m_DSP->release(), "m_DSP->release()");
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    if (state == nullptr || state->instance == nullptr)
        return FMOD_OK;
    AudioCustomFilter* filter = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(reinterpret_cast<void**>(&filter));
    VurdelBehaviour* behaviour = filter != nullptr ? filter->m_Behaviour : nullptr;
    // A filter that does not run its script passes the block dry.
    if (behaviour == nullptr || !behaviour->GetEnabled())
    {
        PassThrough(in, out, length, inChannels, outChannels);
        return FMOD_OK;
    }
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
    {
        PassThrough(in, out, length, inChannels, outChannels);
        return FMOD_OK;
    }
    filter->m_InCallback = true;
    ScriptingAttachScope attach;
    AttachCurrentThreadToScripting(attach, filter->m_Domain);
    ScriptFilterBufferPool& pool = manager->GetScriptFilterBuffers();
    bool processed = false;
    {
        // The lock is held until the script's output has been copied out, because the array comes
        // from a pool that other filters can use as well.
        Mutex::AutoLock lock(pool.GetLock());
        // Counts samples, not frames: 1024 frames of 2 channels give 2048. A negative channel
        // count is taken as 0.
        const uint32_t n = length * static_cast<uint32_t>(inChannels > 0 ? inChannels : 0);
        ScriptingArrayPtr array = pool.GetFilterArray(n);
        ScriptingObjectPtr instance = behaviour->GetInstance();
        ScriptingMethodPtr method = behaviour->GetMethod(kScriptCacheOnAudioFilterRead);
        if (array != nullptr && instance != nullptr && method != nullptr)
        {
            float* samples = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
            if (n > 0 && in != nullptr)
                std::memcpy(samples, in, sizeof(float) * n);
            // The script receives the array and then the channel count, which it needs to separate
            // the interleaved samples.
            ScriptMethodCall call;
            call.InitWithTarget(instance, method);
            call.AddArray(array);
            call.AddInt(inChannels);
            call.m_ContextInstanceID = behaviour->GetInstanceID();
            ScriptingExceptionPtr exception = nullptr;
            call.Invoke(&exception);
            // The array is laid out for the input channels, so it is copied only when the output
            // has as many. With differing counts the script has still run, but its result is
            // dropped and the input is passed on.
            if (exception == nullptr && out != nullptr && n > 0 && inChannels == outChannels)
            {
                std::memcpy(out, samples, sizeof(float) * n);
                processed = true;
            }
        }
    }
    // A script that throws, or that cannot run, leaves the block as it came.
    if (!processed)
        PassThrough(in, out, length, inChannels, outChannels);
    filter->m_InCallback = false;
    DetachCurrentThreadFromScripting(attach);
    return FMOD_OK;
}
