#include "Runtime/Animation/AnimationClip.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
// The root motion curves that data of version 4 and older named "Motion...".
constexpr const char* kMotionCurveRenames[][2] = {
    {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
    {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
};

// m_AnimationType of data of version 5 and older: 1 was the legacy system.
constexpr int32_t kLegacyAnimationType = 1;

// Option bit of the caller's: the compressed rotation curves stay out of the
// transfer (the unused-asset collector's traversal sets it).
constexpr int32_t kTransferOmitCompressedRotations = kTransferCollectingUnusedAssets;

// Clips are made 16-byte aligned: the muscle clip's records are.
Object* ProduceAnimationClip(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(AnimationClip), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) AnimationClip(label);
}
} // namespace

AnimationClip::AnimationClip(MemoryLabel label)
    : Motion(label)
    , m_Allocator(gaitrix::memory::ChainedAllocator::kDefaultBlockSize, label)
    , m_RotationCurves(kMemAnimation)
    , m_EulerCurves(kMemAnimation)
    , m_PositionCurves(kMemAnimation)
    , m_ScaleCurves(kMemAnimation)
    , m_FloatCurves(kMemAnimation)
    , m_PPtrCurves(kMemAnimation)
    , m_Events(kMemAnimation)
    , m_Bounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f))
{
    m_DependantHead.previous = m_DependantHead.next = &m_DependantHead;
}

AnimationClip::~AnimationClip()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.Reset();
    m_DependantHead.previous = m_DependantHead.next = nullptr;
}

void AnimationClip::LinkDependantNode(DependantNode& node)
{
    node.previous = m_DependantHead.previous;
    node.next = &m_DependantHead;
    m_DependantHead.previous->next = &node;
    m_DependantHead.previous = &node;
}

void AnimationClip::MainThreadCleanup()
{
    for (DependantNode* node = m_DependantHead.next; node != &m_DependantHead;)
    {
        DependantNode* next = node->next;
        node->previous = node->next = nullptr;
        node = next;
    }
    m_DependantHead.previous = m_DependantHead.next = &m_DependantHead;
    NotifyUsers(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void AnimationClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers(kDidModifyMotion);
}

void AnimationClip::SetName(const char* name)
{
    const core::string previous(GetName(), kMemTempAlloc);
    Super::SetName(name);
    if (std::strcmp(previous.c_str(), GetName()) != 0)
        NotifyUsers(kDidModifyMotion);
}

// The muscle clip's values; a clip has none until its constant is read.
float AnimationClip::GetClipLength() const { return 0.0f; }
float AnimationClip::GetAverageAngularSpeed() const { return 0.0f; }
Vector3f AnimationClip::GetAverageSpeed() const { return Vector3f(0.0f, 0.0f, 0.0f); }
bool AnimationClip::GetLoopTime() const { return false; }
bool AnimationClip::HasHumanoidCurves() const { return false; }

float AnimationClip::GetApparentSpeed() const
{
    const Vector3f speed = GetAverageSpeed();
    const double s = std::sqrt(static_cast<double>(speed.x) * speed.x + static_cast<double>(speed.y) * speed.y +
                               static_cast<double>(speed.z) * speed.z);
    const double w = static_cast<double>(GetAverageAngularSpeed()) * 0.5;
    return static_cast<float>(s * (w * w + 1.0));
}

dynamic_array<int32_t> AnimationClip::GetAnimationClips() const
{
    dynamic_array<int32_t> clips(kMemTempAlloc);
    clips.push_back(GetInstanceID());
    return clips;
}

void AnimationClip::CompressRotationCurves(dynamic_array<CompressedAnimationCurve>& out) const
{
    ::CompressRotationCurves(GetName(), m_RotationCurves, out, GetInstanceID());
}

void AnimationClip::DecompressRotationCurves(const dynamic_array<CompressedAnimationCurve>& records)
{
    ::DecompressRotationCurves(records, m_RotationCurves);
}

void AnimationClip::RenameMotionCurvesToRoot()
{
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != &NativeType::Animator)
            continue;
        for (const auto& rename : kMotionCurveRenames)
        {
            if (std::strcmp(curve.attribute.c_str(), rename[0]) == 0)
            {
                curve.attribute.assign(rename[1]);
                break;
            }
        }
    }
}

// The stored form keeps one of the two forms of the rotation curves; the
// other is transferred as an empty array (or, compressed under the option,
// left out).
template <class TransferFunction>
void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    if (!m_Compressed)
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kMetaFlagHidden);
        transfer.Align();
        dynamic_array<CompressedAnimationCurve> none(kMemTempAlloc);
        transfer.Transfer(none, "m_CompressedRotationCurves", kMetaFlagHidden);
        transfer.Align();
        return;
    }
    dynamic_array<QuaternionCurve> plain(kMemTempAlloc);
    transfer.Transfer(plain, "m_RotationCurves", kMetaFlagHidden);
    transfer.Align();
    if (transfer.HasFlag(kTransferOmitCompressedRotations))
        return;
    dynamic_array<CompressedAnimationCurve> compressed(kMemTempAlloc);
    if constexpr (TransferFunction::IsWriting())
        CompressRotationCurves(compressed);
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kMetaFlagHidden);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.DidReadLastField())
            DecompressRotationCurves(compressed);
    }
}

template <class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kAnimationClipVersion);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kMetaFlagRecorded0x10);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kMetaFlagRecorded0x10);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kMetaFlagHidden);
    transfer.Align();
    if (transfer.StoredVersionAtMost(4) && !HasHumanoidCurves())
        RenameMotionCurvesToRoot();
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kMetaFlagHidden);
    transfer.Align();
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if (transfer.StoredVersionAtMost(5))
    {
        int32_t animationType = kLegacyAnimationType;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == kLegacyAnimationType;
    }
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kMetaFlagHidden);
    transfer.Align();
}

void AnimationClip::InitializeClass()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

KESTU_IMPLEMENT_TRANSFER(AnimationClip)
KESTU_REGISTER_NATIVE_CLASS(AnimationClip, {.factory = &ProduceAnimationClip, .initCallback = &AnimationClip::InitializeClass});
