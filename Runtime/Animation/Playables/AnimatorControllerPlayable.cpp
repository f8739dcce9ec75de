/*
 * Manages the life of a controller in its playable: loading its run-time records, swapping the
 * memory among them, and releasing everything. SetAnimatorController takes the old controller down
 * completely before it loads the next, builds the graph and makes the behaviours, in that order,
 * as each step reads what the one before produced. The memory starts inside the block shared by
 * the records; capture and restore replace it with a compact block of its own, and
 * FreeControllerMemory tells the cases apart by compactSize and memoryInBlock.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include <cstring>

#include "Runtime/Animation/Gaitrix/ControllerData/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/ControllerData/ControllerScratch.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationStateMixer.h"
#include "Runtime/Animation/Playables/ControllerStateMixers.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

int32_t AnimatorStringToHash(const char* text, size_t length)
{
    if (text == nullptr || length == 0)
        return 0;
    // The cast keeps the 32 bits, so a hash of 0xFFFFFFFF comes out as -1.
    return static_cast<int32_t>(gaitrix::ComputeNameID(text, length));
}

int32_t AnimatorStringToHash(const char* text) { return text != nullptr ? AnimatorStringToHash(text, std::strlen(text)) : 0; }

AnimatorControllerPlayable::AnimatorControllerPlayable() : m_StateMachineBehaviours(kMemDynamicArray), m_CurveMap(kMemAnimation)
{
    StateMachineBehaviourMessenger::Init(m_Messenger, this);
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // Empty when Cleanup has run before. The playables below are not destroyed here.
    for (ControllerStateMachineMixer* mixer : m_OwnedMixers)
        KESTU_DELETE(mixer, kMemAnimation);
    ReleaseMemory();
}

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    // The test is on the pointer alone: setting the same controller again reloads nothing.
    if (controller == m_Controller)
        return;
    // No behaviour of the previous controller may hear another message.
    DestroyStateMachineBehaviours();
    // The graph goes while the old blocks still exist; LoadController frees them next.
    DestroyGraph();
    m_Controller = controller;
    LoadController();
    BuildGraph();
    CreateStateMachineBehaviours();
    m_Messenger.playable = this;
    MarkBindingsStale();
    MarkChainTopForRebinding();
    // No controller means false, although the member starts as true.
    m_MultiThreaded = controller != nullptr && controller->IsMultiThreadedStateMachine();
}

void AnimatorControllerPlayable::LoadController()
{
    // The previous controller's blocks go first: nothing may read them once
    // another controller is set.
    ReleaseMemory();
    if (m_Controller == nullptr)
        return;
    const gaitrix::ControllerConstant* constant = m_Controller->GetControllerConstant();
    if (constant == nullptr)
    {
        WarningStringObject(FormatString("The Animator Controller (%s) you have used is not valid. Animations will not play", m_Controller->GetName()),
                            m_Controller->GetInstanceID());
        return;
    }
    m_Memory.constant = constant;
    // Every evaluation reads all three records: they share one block of the
    // playable's allocator, each record after the one made before it, instead
    // of some thirty small blocks spread over the heap.
    gaitrix::memory::MeasuringAllocator measuring(m_Allocator);
    // A dry run that only adds up sizes. The three creations must stay the same, and in the same
    // order, as the real ones below, because the measured size is only known to fit that sequence.
    gaitrix::DestroyControllerInput(gaitrix::CreateControllerInput(*constant, measuring), measuring);
    gaitrix::DestroyControllerMemory(gaitrix::CreateControllerMemory(*constant, measuring), measuring);
    gaitrix::DestroyControllerScratch(gaitrix::CreateControllerScratch(*constant, measuring), measuring);
    const size_t size = measuring.GetMeasuredSize();
    m_Memory.block = m_Allocator.Allocate(size, gaitrix::memory::kMeasuredBufferAlignment);
    gaitrix::memory::InPlaceAllocator records(m_Memory.block, size);
    m_Memory.input = gaitrix::CreateControllerInput(*constant, records);
    m_Memory.memory = gaitrix::CreateControllerMemory(*constant, records);
    m_Memory.workspace = gaitrix::CreateControllerScratch(*constant, records);
    // Tells FreeControllerMemory that this memory has no allocation of its own.
    m_Memory.memoryInBlock = true;
    m_Memory.compactSize = 0;
}

void AnimatorControllerPlayable::FreeControllerMemory()
{
    // A compact memory is one block; the memory made at load goes with the
    // records block.
    if (m_Memory.compactSize != 0)
        m_Allocator.Free(m_Memory.memory);
    else if (!m_Memory.memoryInBlock)
        gaitrix::DestroyControllerMemory(m_Memory.memory, m_Allocator);
    // Memory made at load keeps its bytes in the block until ReleaseMemory. compactSize is not
    // reset here: the callers set it anew or reset the whole record.
    m_Memory.memory = nullptr;
    m_Memory.memoryInBlock = false;
}

void AnimatorControllerPlayable::ReleaseMemory()
{
    // Comes before the reset below, which would wipe the pointer and the flags it decides by.
    FreeControllerMemory();
    // The records in it are plain data.
    m_Allocator.Free(m_Memory.block);
    // Clears the constant and the memory pointer too, which makes IsValid false. The curve map
    // goes with them because its indices belong to the old constant.
    m_Memory = Memory();
    m_CurveMap.clear_dealloc();
}

void AnimatorControllerPlayable::CaptureControllerMemory()
{
    // Does nothing once the memory is compact, whether from a capture or from a restore.
    if (m_Memory.memory == nullptr || m_Memory.compactSize != 0)
        return;
    size_t size = 0;
    gaitrix::ControllerMemory* compact = gaitrix::CopyBlob(*m_Memory.memory, m_Allocator, size);
    // A failed copy leaves the current memory in use.
    if (compact == nullptr)
        return;
    FreeControllerMemory();
    m_Memory.memory = compact;
    m_Memory.compactSize = static_cast<uint32_t>(size);
}

void AnimatorControllerPlayable::RestoreControllerMemory(const gaitrix::ControllerMemory& saved)
{
    if (m_Memory.memory == nullptr)
        return;
    size_t size = 0;
    // Copied before the current memory is freed, so `saved` may even be this playable's own
    // memory.
    gaitrix::ControllerMemory* copy = gaitrix::CopyBlob(saved, m_Allocator, size);
    if (copy == nullptr)
        return;
    FreeControllerMemory();
    m_Memory.memory = copy;
    m_Memory.compactSize = static_cast<uint32_t>(size);
    copy->m_InPlayback = true;
    // Bounded by both counts, as the saved memory brings its own number of state machines.
    for (uint32_t s = 0; s < copy->m_StateMachineCount && s < m_Memory.workspace->stateMachineCount; ++s)
    {
        const bool interrupted = copy->m_StateMachineMemory[s]->m_InInterruptedTransition;
        // The foot IK flag comes from the present frame output, as opposed to the interrupted
        // flag, which comes from the restored copy.
        const bool footIK = m_Memory.workspace->frameOutputs[s]->hasIKOnFeet;
        for (uint32_t m = 0; m < m_Memory.constant->m_StateMachineArray[s]->m_MotionSetCount; ++m)
        {
            if (ControllerStateMachineMixer* mixer = GetStateMachineMixer(s, m))
                StateMixerSetInterrupted(*mixer->GetStateMixerPlayable(), interrupted, footIK);
        }
    }
}

void AnimatorControllerPlayable::Cleanup()
{
    // The graph is taken down first, while GetGraph can still be used, and the base class cleans
    // up last.
    DestroyGraph();
    DestroyStateMachineBehaviours();
    ReleaseMemory();
    AnimationPlayable::Cleanup();
}

ScriptingClassPtr AnimatorControllerPlayable::GetScriptClass() const { return GetAnimationModuleScriptingClasses().animatorControllerPlayable; }

int32_t AnimatorControllerPlayable::ControllerInstanceID() const { return m_Controller != nullptr ? m_Controller->GetInstanceID() : 0; }

core::string AnimatorControllerPlayable::ResolveHash(uint32_t id) const
{
    return core::string(m_Controller != nullptr ? m_Controller->StringFromID(id) : "");
}

void AnimatorControllerPlayable::SetSpeedInput(float speed)
{
    // The speed lives in the input record, so loading another controller starts with a new record
    // and the value must be set again.
    if (m_Memory.input != nullptr)
        m_Memory.input->speed = speed;
}
