/*
 * Keeps an animation clip consistent through loading, renaming and cleanup, and answers the motion
 * queries from its muscle clip. After a load, AwakeAfterLoad has the muscle clip checked and drops
 * a damaged one before the clip's users are notified. The muscle clip lives in m_Allocator, so its
 * pointer must not outlive that memory. Dependants hang on a circular list whose head is a node
 * inside the clip, and MainThreadCleanup empties it.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/AnimationClipTransfer.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"

namespace
{
// The root motion curves that data of version 4 and older named "Motion...".
constexpr const char* kMotionCurveRenames[][2] = {
    {"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"}, {"MotionQ.x", "RootQ.x"},
    {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"}, {"MotionQ.w", "RootQ.w"},
};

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
    // An empty list is a head that points to itself, so linking and walking need no null tests.
    m_DependantHead.previous = m_DependantHead.next = &m_DependantHead;
}

AnimationClip::~AnimationClip()
{
    // The pointer into the allocator's memory goes first, then the memory itself.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_Allocator.Reset();
    m_DependantHead.previous = m_DependantHead.next = nullptr;
}

// Appends at the tail. The clip does not own the node, which has to stay at its address while
// linked. A node must not be linked twice: its old links are overwritten without being taken out
// of the list first.
void AnimationClip::LinkDependantNode(DependantNode& node)
{
    node.previous = m_DependantHead.previous;
    node.next = &m_DependantHead;
    // The old tail is reached through the head's previous pointer, so this must come before that
    // pointer is overwritten. In an empty list the old tail is the head itself, and the node
    // becomes both first and last.
    m_DependantHead.previous->next = &node;
    m_DependantHead.previous = &node;
}

void AnimationClip::MainThreadCleanup()
{
    for (DependantNode* node = m_DependantHead.next; node != &m_DependantHead;)
    {
        // The successor is read before the node's links are cleared, or the walk would end on null
        // instead of reaching the head.
        DependantNode* next = node->next;
        node->previous = node->next = nullptr;
        node = next;
    }
    // The head points to itself again, so HasDependantNodes answers false from here on.
    m_DependantHead.previous = m_DependantHead.next = &m_DependantHead;
    NotifyUsers(kDidDeleteMotion);
    Super::MainThreadCleanup();
}

void AnimationClip::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // The check runs before the notification, so users who react to it find either an accepted
    // muscle clip or none.
    RefuseDamagedMuscleClip();
    NotifyUsers(kDidModifyMotion);
}

void AnimationClip::RefuseDamagedMuscleClip()
{
    if (m_MuscleClip == nullptr)
        return;
    const gaitrix::BlobExtent extent = gaitrix::memory::BlobExtentOf(m_Allocator);
    if (gaitrix::AcceptConstant(*m_MuscleClip, extent, &gaitrix::CheckClipMuscleConstant, "muscle clip", GetName()))
        return;
    // The clip goes on without it; its memory stays with the allocator.
    m_MuscleClip = nullptr;
    // The size goes with the pointer, because HasMuscleClip tests both.
    m_MuscleClipSize = 0;
}

void AnimationClip::SetName(const char* name)
{
    // The old name is copied because the base class is about to replace it. The comparison then
    // uses the name as stored, so setting the same name again notifies nobody.
    const core::string previous(GetName(), kMemTempAlloc);
    Super::SetName(name);
    if (std::strcmp(previous.c_str(), GetName()) != 0)
        NotifyUsers(kDidModifyMotion);
}

// The muscle clip's values are read whenever the pointer is set, whatever
// the size says.
float AnimationClip::GetClipLength() const { return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f; }
float AnimationClip::GetAverageAngularSpeed() const { return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f; }
Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const gaitrix::float4& speed = m_MuscleClip->m_AverageSpeed;
    return Vector3f(speed.x, speed.y, speed.z);
}
bool AnimationClip::GetLoopTime() const { return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime; }

bool AnimationClip::HasHumanoidCurves() const
{
    if (m_MuscleClip != nullptr)
        return gaitrix::ClipHasHumanCurves(*m_MuscleClip);
    // Without one, an animator curve of a human muscle or goal decides.
    for (const FloatCurve& curve : m_FloatCurves)
    {
        // The bound is cast to a signed type so that a negative index would compare below it
        // instead of turning into a large unsigned number.
        if (curve.classID == &NativeType::Animator &&
            gaitrix::HumanCurveNameTable::IndexOfID(gaitrix::ComputeNameID(curve.attribute.c_str(), curve.attribute.size())) >= static_cast<int32_t>(gaitrix::kFirstHumanCurveIndex))
            return true;
    }
    return false;
}

// The result is s * (1 + (w / 2)^2), with s the length of the average velocity and w the average
// angular speed. A velocity of (3, 0, 4) and an angular speed of 2 give 5 * (1 + 1) = 10. Without
// a muscle clip both inputs are 0, and so is the result.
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

// The leading :: in the body reaches the free function; an unqualified name would find this member
// first.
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
        // Only animator curves are renamed; a property of another class that happens to be called
        // "MotionT.x" keeps its name.
        if (curve.classID != &NativeType::Animator)
            continue;
        for (const auto& rename : kMotionCurveRenames)
        {
            if (std::strcmp(curve.attribute.c_str(), rename[0]) == 0)
            {
                curve.attribute.assign(rename[1]);
                // A curve matches at most one entry, so the search ends at the first.
                break;
            }
        }
    }
}

// Runs as the class's initCallback, registered below. Transfer asks for "m_Compressed", and the
// first rename ties the name "m_UseCompression" to it.
void AnimationClip::InitializeClass()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

KESTU_IMPLEMENT_TRANSFER(AnimationClip)
KESTU_REGISTER_NATIVE_CLASS(AnimationClip, {.factory = &ProduceAnimationClip, .initCallback = &AnimationClip::InitializeClass});
