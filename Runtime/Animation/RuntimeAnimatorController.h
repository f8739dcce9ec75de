#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"

class AnimationClip;
class MessageIdentifier;
class VurdelBehaviour;
struct ClipSetGenericBindings;
struct StateMachineBehaviourVectorDescription;
namespace gaitrix
{
struct ControllerConstant;
}

// Sent by a controller to its users when it changes or goes away; a change
// to one of its motions reaches them the same way.
extern MessageIdentifier kDidModifyAnimatorController; // "OnDidModifyAnimatorController"
extern MessageIdentifier kDidModifyOverrideClip;       // "OnDidModifyOverrideClip"

// The abstract base of controller assets. It keeps the list of its users
// (animators and others) and the list of links to the motions it plays,
// both linked both ways; its stored form is that of NamedObject, and a
// derived controller's transfer runs this one first. Main thread.
class RuntimeAnimatorController : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(RuntimeAnimatorController, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RuntimeAnimatorController(MemoryLabel label);
    ~RuntimeAnimatorController() override;

    // Tells the users while they are still linked, then undoes both lists.
    void MainThreadCleanup() override;

    // ---- the controller queries
    virtual const gaitrix::ControllerConstant* GetControllerConstant() const = 0;
    // None until the controller has built them.
    virtual const ClipSetGenericBindings* GetClipSetBindings() const = 0;
    virtual const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const = 0;
    // The name stored for the ID, or "".
    virtual const char* StringFromID(uint32_t id) const = 0;
    virtual const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual bool IsMultiThreadedStateMachine() const = 0;
    // Whether the controller overrides another's clips; no controller here does.
    virtual bool IsOverrideController() const { return false; }
    // Links the live clips of the list, and only those, once each.
    virtual void RelinkDependencies();
    virtual dynamic_array<PPtr<AnimationClip>> GetAnimationClipsCopy() const = 0;

    void AddUser(ReferenceList& userList) { ReferenceList::LinkMutual(userList, m_Users); }
    void NotifyUsers(const MessageIdentifier& message) const;
    const ReferenceList& GetUsers() const { return m_Users; }
    const ReferenceList& GetDependencies() const { return m_Dependencies; }

private:
    ReferenceList m_Users;
    ReferenceList m_Dependencies;
};

template <class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
