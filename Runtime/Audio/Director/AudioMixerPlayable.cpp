/*
 * Keeps one mixer unit and moves it between channel groups. AttachToGroup creates the unit on
 * first use and adds it to the group, PrepareWeights then looks up its output connection, and
 * SetWeight sets the mix there. FinishAttach and DetachFromGroup forget the connection, so it must
 * be looked up again after a new attach.
 */
#include "Runtime/Audio/Director/AudioMixerPlayable.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/AudioKitErrors.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

ScriptingClassPtr AudioMixerPlayable::GetScriptClass() const { return GetAudioModuleScriptingClasses().audioMixerPlayable; }

void AudioMixerPlayable::Cleanup()
{
    // Without a manager the unit is not called any more; the pointers are just dropped.
    if (m_DSP != nullptr && GetAudioManagerPtr() != nullptr)
    {
        FMOD_CHECK_TEXT(m_DSP->remove(), "m_DSP->remove()");
        FMOD_CHECK_TEXT(m_DSP->release(), "m_DSP->release()");
    }
    m_DSP = nullptr;
    m_DSPConnection = nullptr;
    AudioPlayable::Cleanup();
}

void AudioMixerPlayable::AttachToGroup()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* fmodSystem = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (m_DSP == nullptr && fmodSystem != nullptr)
        FMOD_CHECK_TEXT(fmodSystem->createDSPByType(FMOD_DSP_TYPE_MIXER, &m_DSP), "fmodSystem->createDSPByType(FMOD_DSP_TYPE_MIXER, &m_DSP)");
    if (m_DSP == nullptr || m_ChannelGroup == nullptr)
        return;
    // The unit may still sit in an earlier group, so it is taken out before being added.
    FMOD_CHECK_TEXT(m_DSP->remove(), "m_DSP->remove()");
    FMOD_CHECK_TEXT(m_ChannelGroup->addDSP(m_DSP, nullptr), "m_ChannelGroup->addDSP(m_DSP, NULL)");
}

void AudioMixerPlayable::PrepareWeights()
{
    if (m_DSP == nullptr)
        return;
    int outputCount = 0;
    FMOD_CHECK_TEXT(m_DSP->getNumOutputs(&outputCount), "m_DSP->getNumOutputs(&outputCount)");
    if (outputCount > 0)
        FMOD_CHECK_TEXT(m_DSP->getOutput(0, nullptr, &m_DSPConnection), "m_DSP->getOutput(0, NULL, &m_DSPConnection)");
}

void AudioMixerPlayable::DetachFromGroup()
{
    if (m_DSP != nullptr)
        FMOD_CHECK_TEXT(m_DSP->remove(), "m_DSP->remove()");
    m_DSPConnection = nullptr;
}

void AudioMixerPlayable::SetWeight(float attenuation)
{
    // Weights are ignored until PrepareWeights has found a connection.
    if (m_DSPConnection != nullptr)
        FMOD_CHECK_TEXT(m_DSPConnection->setMix(attenuation), "m_DSPConnection->setMix(attenuation)");
}
