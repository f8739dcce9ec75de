/*
 * Takes a controller from load to teardown. On awake the stored constant is checked against the
 * clip and behaviour lists, and only one that passes gets its dependencies relinked and its clip
 * bindings built. Constant and bindings share the controller's allocator, so they are given up
 * together, pointers first and blocks after. Messages about a changed or deleted motion are passed
 * on to the controller's users.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorControllerTransfer.h"
#include "Runtime/Animation/ClipSetGenericBindings.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecker.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstantChecks.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"

namespace
{
// Controllers are made 16-byte aligned, as their constant's records are.
Object* ProduceAnimatorController(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(AnimatorController), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) AnimatorController(label);
}

// Every range within the indices and every index below behaviourCount.
bool IsBehaviourDescriptionWithin(const StateMachineBehaviourVectorDescription& description, size_t behaviourCount)
{
    const uint64_t indexCount = description.m_StateMachineBehaviourIndices.size();
    for (const auto& [key, range] : description.m_StateMachineBehaviourRanges)
    {
        // Widened before adding so the sum cannot wrap: start 4294967295 with count 2 would come
        // to 1 in 32 bits and pass. With 4 indices, start 2 count 2 fits and start 3 count 2 does
        // not.
        if (uint64_t(range.m_StartIndex) + range.m_Count > indexCount)
            return false;
    }
    for (uint32_t index : description.m_StateMachineBehaviourIndices)
    {
        if (index >= behaviourCount)
            return false;
    }
    return true;
}

// The unchecked cast holds because InitializeClass registers this callback for the
// AnimatorController type alone.
void ForwardMotionChange(Object* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyUsers(kDidModifyAnimatorController);
}
} // namespace

AnimatorController::AnimatorController(MemoryLabel label)
    : RuntimeAnimatorController(label)
    , m_Allocator(gaitrix::memory::ChainedAllocator::kDefaultBlockSize, label)
    , m_AnimationClips(label)
    , m_StateMachineBehaviours(label)
{
}

AnimatorController::~AnimatorController()
{
    m_ClipSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
}

// Leaves a null constant, which RefuseInvalidConstant and AwakeAfterLoad accept by returning
// early; the names and lists stay for MainThreadCleanup to clear.
void AnimatorController::ClearRuntimeData()
{
    // Everything the allocator holds goes with its blocks.
    m_ClipSetBindings = nullptr;
    m_Controller = nullptr;
    m_ControllerSize = 0;
    m_Allocator.Reset();
}

void AnimatorController::MainThreadCleanup()
{
    ClearRuntimeData();
    m_TOS.clear();
    m_AnimationClips.clear_dealloc();
    m_StateMachineBehaviours.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourRanges.clear_dealloc();
    m_StateMachineBehaviourVectorDescription.m_StateMachineBehaviourIndices.clear_dealloc();
    m_MultiThreadedStateMachine = true;
    // The base comes last, so whatever it sets off finds the controller already emptied.
    Super::MainThreadCleanup();
}

void AnimatorController::RefuseInvalidConstant()
{
    if (m_Controller == nullptr)
        return;
    const gaitrix::BlobExtent extent = gaitrix::memory::BlobExtentOf(m_Allocator);
    const uint32_t clipCount = static_cast<uint32_t>(m_AnimationClips.size());
    // The behaviour description is judged by the same checker, so a range or index outside its
    // list drops the whole constant even when the constant itself is sound.
    const auto check = [&](gaitrix::ConstantChecker& checker, const gaitrix::ControllerConstant& constant) {
        gaitrix::CheckControllerConstant(checker, constant, clipCount);
        if (!IsBehaviourDescriptionWithin(m_StateMachineBehaviourVectorDescription, m_StateMachineBehaviours.size()))
            checker.Fail("m_StateMachineBehaviourVectorDescription", "names behaviours the controller does not hold");
    };
    if (gaitrix::AcceptConstant(*m_Controller, extent, check, "controller constant", GetName()))
        return;
    // The memory stays with the allocator until the runtime data are cleared.
    m_Controller = nullptr;
}

void AnimatorController::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Comes before the clips are touched, because a refused constant leaves m_Controller null and
    // the test below then stops the build.
    RefuseInvalidConstant();
    // Bindings that already exist are kept on a later awake; building again would put a second set
    // into the allocator beside the first.
    if (m_ClipSetBindings != nullptr || m_Controller == nullptr)
        return;
    RelinkDependencies();
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.reserve(m_AnimationClips.size());
    // Every reference is pushed, whatever it resolves to, so entry i stays m_AnimationClips[i];
    // skipping one would shift the clips after it away from their indices.
    for (const PPtr<AnimationClip>& reference : m_AnimationClips)
        clips.push_back(reference.Get());
    m_ClipSetBindings = BuildClipSetGenericBindings(clips.data(), clips.size(), m_Allocator);
}

// An unknown id gives an empty string, never null. A found name points into m_TOS, so it must not
// be kept past a change to that entry or a cleanup.
const char* AnimatorController::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second.c_str() : "";
}

dynamic_array<PPtr<AnimationClip>> AnimatorController::GetAnimationClipsCopy() const
{
    // The copy uses the temporary allocation label, so it suits brief use; editing it leaves the
    // controller's own list alone.
    dynamic_array<PPtr<AnimationClip>> copy(kMemTempAlloc);
    copy.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return copy;
}

void AnimatorController::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    // Change and deletion share one callback, so users get the same notification for both and
    // cannot tell them apart.
    handler.RegisterMessageCallback(&NativeType::AnimatorController, kDidModifyMotion, &ForwardMotionChange, nullptr);
    handler.RegisterMessageCallback(&NativeType::AnimatorController, kDidDeleteMotion, &ForwardMotionChange, nullptr);
}

KESTU_IMPLEMENT_TRANSFER(AnimatorController)
KESTU_REGISTER_NATIVE_CLASS(AnimatorController, {.factory = &ProduceAnimatorController, .initCallback = &AnimatorController::InitializeClass});
