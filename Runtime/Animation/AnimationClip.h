#pragma once
#include <cstdint>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

// The clip's stored version.
constexpr int kAnimationClipVersion = 6;
// m_AnimationType of data of version 5 and older: 1 was the legacy system.
constexpr int32_t kClipLegacyAnimationType = 1;
// Option bit of the caller's: the compressed rotation curves stay out of the
// transfer (the unused-asset collector's traversal sets it).
constexpr int32_t kTransferOmitCompressedRotations = kTransferCollectingUnusedAssets;

// Which clip curves drive which object properties, in the order of the muscle
// clip's curves, and the objects its reference curves use.
struct AnimationClipBindingConstant
{
    AnimationClipBindingConstant() : genericBindings(kMemDynamicArray), pptrCurveMapping(kMemDynamicArray) {}
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Align();
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
        transfer.Align();
    }
};

// One animation: keyframed transform curves, float and object-reference
// curves of other properties, animation events, and for the animator a
// compiled muscle clip held in the clip's own chained allocator with the
// bindings of its curves. Its users hear "OnDidModifyMotion" after every load
// and rename and "OnDidDeleteMotion" when it is cleaned up. In memory the
// rotation curves are always plain; m_Compressed chooses the stored form.
// Main thread, except that the loading thread reads clips nobody sees yet.
class AnimationClip : public Motion
{
    KESTU_DECLARE_NATIVE_CLASS(AnimationClip, Motion)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AnimationClip(MemoryLabel label);
    ~AnimationClip() override;

    void MainThreadCleanup() override;
    // Refuses a damaged muscle clip, then tells the users.
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override {}
    // A different name tells the users.
    void SetName(const char* name) override;

    // ---- the motion queries: 0, the zero vector or false without a muscle clip
    float GetClipLength() const override;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    float GetApparentSpeed() const override;
    bool HasHumanoidCurves() const override;
    bool GetLoopTime() const override;
    const gaitrix::ClipMuscleConstant* GetMuscleClipConstant() const override { return GetMuscleClip(); }
    bool IsLegacy() const override { return m_Legacy; }
    dynamic_array<int32_t> GetAnimationClips() const override;

    // The muscle clip counts only with a non-zero size.
    bool HasMuscleClip() const { return m_MuscleClip != nullptr && m_MuscleClipSize != 0; }
    const gaitrix::ClipMuscleConstant* GetMuscleClip() const { return HasMuscleClip() ? m_MuscleClip : nullptr; }

    // The rotation curves in their compressed form and back; compressing
    // logs once when a curve starts before -0.00001 s.
    void CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& out) const;
    void DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records);

    // An object other Parts link into the clip's dependant list; the clip
    // only unlinks them all when it is cleaned up.
    struct DependantNode
    {
        DependantNode* previous = nullptr;
        DependantNode* next = nullptr;
    };
    void LinkDependantNode(DependantNode& node);
    bool HasDependantNodes() const { return m_DependantHead.next != &m_DependantHead; }

    gaitrix::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

    // Class hooks.
    static void InitializeClass();

    // The stored fields, in memory order.
    gaitrix::memory::ChainedAllocator m_Allocator;
    DependantNode m_DependantHead;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    dynamic_array<QuaternionCurve> m_RotationCurves;
    dynamic_array<Vector3Curve> m_EulerCurves;
    dynamic_array<Vector3Curve> m_PositionCurves;
    dynamic_array<Vector3Curve> m_ScaleCurves;
    dynamic_array<FloatCurve> m_FloatCurves;
    dynamic_array<PPtrCurve> m_PPtrCurves;
    dynamic_array<AnimationEvent> m_Events; // ascending by time
    bool m_Legacy = false;
    gaitrix::ClipMuscleConstant* m_MuscleClip = nullptr; // in m_Allocator
    uint32_t m_MuscleClipSize = 0;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds;

private:
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    // Data of version 4 and older named the root motion curves "Motion...".
    void RenameMotionCurvesToRoot();
    // A muscle clip that fails its check is logged and dropped.
    void RefuseDamagedMuscleClip();
};
