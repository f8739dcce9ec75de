#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/ControllerRuntime/StateMachineBehaviourMessenger.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

// The stored version of the controller's own part.
constexpr int kAnimatorControllerVersion = 5;

// The compiled controller asset: the controller constant in the asset's own
// chained allocator, the names behind its hashes, the clips its blend-tree
// leaves index and the state machine behaviours of its states. After a load
// it checks the constant against itself and its lists once (a constant that
// fails is logged and dropped, so the controller counts as not valid), links
// its clips and builds their bindings. A change of one of its clips reaches
// its users as "OnDidModifyAnimatorController". Main thread.
class AnimatorController : public RuntimeAnimatorController
{
    KESTU_DECLARE_NATIVE_CLASS(AnimatorController, RuntimeAnimatorController)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AnimatorController(MemoryLabel label);
    ~AnimatorController() override;

    // Forgets the runtime data and the stored lists, then tells the users.
    void MainThreadCleanup() override;
    // Checks the constant, then links the clips and builds the bindings once.
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override {}

    const gaitrix::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    const ClipSetGenericBindings* GetClipSetBindings() const override { return m_ClipSetBindings; }
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return m_AnimationClips; }
    const char* StringFromID(uint32_t id) const override;
    const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    bool IsMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    dynamic_array<PPtr<AnimationClip>> GetAnimationClipsCopy() const override;

    gaitrix::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

    // Class hooks.
    static void InitializeClass();

    // The stored fields. m_Controller lives in m_Allocator.
    gaitrix::memory::ChainedAllocator m_Allocator;
    uint32_t m_ControllerSize = 0;
    gaitrix::ControllerConstant* m_Controller = nullptr;
    std::map<uint32_t, core::string> m_TOS;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<VurdelBehaviour>> m_StateMachineBehaviours;
    bool m_MultiThreadedStateMachine = true;

private:
    void ClearRuntimeData();
    // A constant that fails its check is logged and dropped.
    void RefuseInvalidConstant();

    ClipSetGenericBindings* m_ClipSetBindings = nullptr; // in m_Allocator
};
