#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Director/DirectorHandles.h"
#include "Runtime/Director/FrameData.h"
#include "Runtime/Director/Playable.h"

class Animator;
class PlayableGraph;
class PlayableOutput;

// A per-phase step an output asks of the manager; the manager calls it once
// per phase with every output that asked for it.
using DirectorOutputCallback = void (*)(const dynamic_array<PlayableOutput*>& outputs);
struct DirectorOutputCallbackRequest
{
    DirectorOutputCallback callback;
    int32_t phase;
};

// The end of a graph: one source playable (or one input of it) that is
// evaluated in its graph's phase, and the consumer's per-phase steps.
class PlayableOutput
{
public:
    explicit PlayableOutput(uint32_t nameHash);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    virtual void Release() {}
    // The managed class scripts see the output as; null while the scripts
    // do not declare it.
    virtual ScriptingClassPtr GetScriptClass() const;
    virtual bool IsOfClass(ScriptingClassPtr klass) const { return klass != nullptr && klass == PlayableOutput::GetScriptClass(); }
    virtual int32_t GetAcceptedPlayableType() const = 0;
    virtual void GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests) = 0;
    // False, changing nothing, for a source of a type this output refuses.
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnTargetDestroyed(void* object) { (void)object; }
    virtual void SetSourceInputPort(int32_t port) { m_SourceInputPort = port; }
    virtual void ApplySourceChange() = 0;
    virtual void PrepareFrame(const FrameData& frame) { (void)frame; }

    PlayableOutputHandle GetHandle();
    // The source while its handle is valid and it is not destroyed.
    Playable* GetSourcePlayable() const
    {
        Playable* source = m_Source.GetObject();
        return source != nullptr && !source->IsDestroyed() ? source : nullptr;
    }
    // The source while its handle is valid, destroyed or not.
    Playable* GetSourcePlayableEvenDestroyed() const { return m_Source.GetObject(); }
    int32_t GetSourceInputPort() const { return m_SourceInputPort; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    uint32_t GetNameHash() const { return m_NameHash; }
    PlayableGraph* GetGraph() const { return m_Graph; }
    bool HasSourceChanged() const { return m_SourceChanged != 0; }
    void ClearSourceChanged() { m_SourceChanged = 0; }
    void SetSourceChanged() { m_SourceChanged = 1; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* object) { m_UserData = object; }

private:
    friend class PlayableGraph;

    PlayableOutput* m_Previous = nullptr; // the graph's outputs list
    PlayableOutput* m_Next = nullptr;
    DirectorHandleNode* m_HandleNode = nullptr;
    PlayableGraph* m_Graph = nullptr;
    PlayableHandle m_Source;
    float m_Weight = 1.0f;
    uint32_t m_NameHash;
    int32_t m_SourceInputPort = -1;
    void* m_UserData = nullptr;
    uint8_t m_SourceChanged = 0;
};

// The name hash of an output: the CRC-32 of the name's bytes.
uint32_t HashPlayableOutputName(const char* name);

// Hands script code the graph's result: ProcessFrame down from the source in phase 2.
class ScriptPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfClass(ScriptingClassPtr klass) const override;
    int32_t GetAcceptedPlayableType() const override;
    void GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests) override;
    void ApplySourceChange() override {}
};

// The phase step for script outputs, run after the graphs of phase 2.
void ProcessScriptOutputs(const dynamic_array<PlayableOutput*>& outputs);

// What the animation output needs of an Animator; the animator module fills
// it. Without it (or without a target) an animation output drives nothing.
struct AnimatorOutputHooks
{
    void (*addOutput)(Animator* animator, PlayableOutput* output);    // no duplicate entries
    void (*removeOutput)(Animator* animator, PlayableOutput* output);
    void (*outputGraphChanged)(Animator* animator, Playable* source, int32_t sourceInputPort);
    int32_t (*getUpdateMode)(Animator* animator); // 0 normal, 1 animate physics, 2 unscaled time
    DirectorOutputCallback prepareStep;           // state machines and prepare
    DirectorOutputCallback evaluateStep;          // evaluation and apply
};
void SetAnimatorOutputHooks(const AnimatorOutputHooks* hooks);
const AnimatorOutputHooks* GetAnimatorOutputHooks();

// Drives one Animator from the graph.
class AnimationPlayableOutput : public PlayableOutput
{
public:
    using PlayableOutput::PlayableOutput;
    ~AnimationPlayableOutput() override;

    ScriptingClassPtr GetScriptClass() const override;
    bool IsOfClass(ScriptingClassPtr klass) const override;
    int32_t GetAcceptedPlayableType() const override;
    void GetEvaluationCallbacks(dynamic_array<DirectorOutputCallbackRequest>& requests) override;
    bool SetSourcePlayable(Playable* playable) override;
    void OnTargetDestroyed(void* object) override;
    void SetSourceInputPort(int32_t port) override;
    void ApplySourceChange() override;

    Animator* GetTarget() const { return m_Target; }
    void SetTarget(Animator* animator);

private:
    void Detach();
    void Attach();

    Animator* m_Target = nullptr;
};
