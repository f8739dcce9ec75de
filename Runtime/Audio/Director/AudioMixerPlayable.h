#pragma once
// Mixes its inputs through a kit mixer unit in its group; the weight of the
// playable's own input is the unit's output mix. Main thread.
#include "Runtime/Audio/Director/AudioPlayable.h"

class AudioMixerPlayable : public AudioPlayable
{
public:
    AudioMixerPlayable() = default;

    ScriptingClassPtr GetScriptClass() const override;
    void Cleanup() override;

    void AttachToGroup() override;
    void PrepareWeights() override;
    void FinishAttach() override { m_DSPConnection = nullptr; }
    void DetachFromGroup() override;
    void SetWeight(float weight) override;

    bool GetAutoNormalize() const { return m_AutoNormalize; }
    void SetAutoNormalize(bool normalize) { m_AutoNormalize = normalize; }
    FMOD::DSP* GetDSP() const { return m_DSP; }
    FMOD::DSPConnection* GetDSPConnection() const { return m_DSPConnection; }

private:
    FMOD::DSP* m_DSP = nullptr;
    FMOD::DSPConnection* m_DSPConnection = nullptr;
    bool m_AutoNormalize = false;  // kept for scripts
};
