/*
 * Keeps a controller asset tied to its users and to the clips it plays through two mutually linked
 * reference lists, and sends change messages along the user list. The clip links are rebuilt as a
 * whole from what the derived class reports, and cleanup messages the users before it drops either
 * list.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifier.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0);
MessageIdentifier kDidModifyOverrideClip("OnDidModifyOverrideClip", 0);

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label)
    : NamedObject(label), m_Users(this, kMemDynamicArray), m_Dependencies(this, kMemDynamicArray)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::MainThreadCleanup()
{
    // The message travels over m_Users, so after the Clear below it would reach nobody.
    NotifyUsers(kDidModifyAnimatorController);
    ReferenceList::Clear(m_Dependencies);
    ReferenceList::Clear(m_Users);
    Super::MainThreadCleanup();
}

void RuntimeAnimatorController::NotifyUsers(const MessageIdentifier& message) const { SendMessageToReferenceList(m_Users, message); }

void RuntimeAnimatorController::RelinkDependencies()
{
    const dynamic_array<PPtr<AnimationClip>> clips = GetAnimationClipsCopy();
    ReferenceList::Clear(m_Dependencies);
    ReferenceList::Reserve(m_Dependencies, clips.size());
    // A reference that resolves to no clip is skipped, so the reserved size is only an upper
    // bound.
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference.Get())
            clip->AddUser(m_Dependencies);
}

KESTU_IMPLEMENT_TRANSFER(RuntimeAnimatorController)
KESTU_REGISTER_NATIVE_CLASS(RuntimeAnimatorController);
