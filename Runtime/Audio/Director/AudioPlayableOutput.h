#pragma once
// Connects a tree of audio playables to an AudioSource, or without a target
// to the manager's "NoFX_UseVol" group. Once per evaluation of its graph it
// records the frame's DSP clock and rate; the director's phase 5 then hands
// the graph's audio outputs to OnApplyFMOD. Main thread.
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"

class AudioSource;

// The director phase the audio outputs are applied in.
constexpr int32_t kAudioOutputPhase = 5;

class AudioPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfClass(ScriptingClassPtr klass) const override { return klass != nullptr && klass == GetScriptClass(); }
    int32_t GetAcceptedPlayableType() const override { return kPlayableTypeAudio; }
    void GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests) override;
    void ApplySourceChange() override { m_TargetChanged = true; }
    void PrepareFrame(const FrameData& frame) override;

    AudioSource* GetTarget() const;
    void SetTarget(AudioSource* source);

    static void OnApplyFMOD(const dynamic_array<PlayableOutput*>& outputs);

    InstanceID m_Target = kInstanceIDNone;
    bool m_TargetChanged = false;
    uint64_t m_FrameDSPClock = 0;  // 0: nothing recorded
    uint32_t m_FrameSampleRate = 0;
};
