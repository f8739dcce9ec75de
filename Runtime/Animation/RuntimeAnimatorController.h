#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

class AnimationClip;
class MessageIdentifier;
class VurdelBehaviour;
struct ClipSetBindings;
struct StateMachineBehaviourVectorDescription;
namespace gaitrix
{
struct ControllerConstant;
}

// Sent by a controller to its users when it or one of its clips changed or
// is going away; a user drops its bindings and binds again.
extern MessageIdentifier kDidModifyAnimatorController; // "OnDidModifyAnimatorController"
// Registered for override controllers; nothing here sends it.
extern MessageIdentifier kDidModifyOverrideClip; // "OnDidModifyOverrideClip"

// The abstract base of controller assets. It keeps the users that run the
// controller (animators, controller playables) and one link to the user list
// of every clip it plays, so a clip's change messages reach it. Its stored
// form is that of NamedObject. Main thread.
class RuntimeAnimatorController : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(RuntimeAnimatorController, NamedObject)

public:
    explicit RuntimeAnimatorController(MemoryLabel label);
    ~RuntimeAnimatorController() override;

    // Tells the users, then undoes both lists' links.
    void MainThreadCleanup() override;

    // ---- what the controller asset answers
    // Null when it has none (or refused the one it read).
    virtual const gaitrix::ControllerConstant* GetControllerConstant() const = 0;
    // Null until built after loading.
    virtual const ClipSetBindings* GetClipSetBindings() const = 0;
    virtual const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const = 0;
    // The name a hash was made from; empty when the table lacks it.
    virtual core::string StringFromID(uint32_t id) const = 0;
    virtual const dynamic_array<PPtr<VurdelBehaviour>>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual bool IsMultiThreadedStateMachine() const = 0;
    virtual dynamic_array<PPtr<AnimationClip>> GetAnimationClipsCopy() const = 0;

    // Links the controller with every live clip of its list, after undoing
    // the previous links.
    void RelinkClips();

    // Links a user's list with the controller's, so either side can undo it.
    void AddUser(ReferenceList& userList) { ReferenceList::LinkMutual(userList, m_Users); }
    void NotifyUsers(const MessageIdentifier& message) const;
    const ReferenceList& GetUsers() const { return m_Users; }
    const ReferenceList& GetClipLinks() const { return m_ClipLinks; }

private:
    ReferenceList m_Users;
    ReferenceList m_ClipLinks;
};
