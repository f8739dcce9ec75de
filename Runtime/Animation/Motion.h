#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/NamedObject.h"

class MessageIdentifier;
namespace gaitrix
{
struct ClipMuscleConstant;
}

// Sent by a motion to its users after it was loaded or renamed, and while it
// is cleaned up before destruction.
extern MessageIdentifier kDidModifyMotion; // "OnDidModifyMotion"
extern MessageIdentifier kDidDeleteMotion; // "OnDidDeleteMotion"

// The abstract base of what an animation state plays. It keeps the list of
// its users (animators, controllers, playables), linked both ways, and
// notifies them when it changes or goes away: the last linked user first,
// and a user may unlink itself or others while it is notified. Its stored
// form is that of NamedObject. Main thread.
class Motion : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Motion, NamedObject)

public:
    explicit Motion(MemoryLabel label) : NamedObject(label), m_Users(this, kMemDynamicArray) {}
    ~Motion() override;

    // Undoes every user link on both sides.
    void MainThreadCleanup() override;

    // ---- the motion queries
    // Stop time minus start time.
    virtual float GetClipLength() const = 0;
    virtual float GetAverageAngularSpeed() const = 0;
    virtual Vector3f GetAverageSpeed() const = 0;
    virtual float GetApparentSpeed() const = 0;
    virtual bool HasHumanoidCurves() const = 0;
    virtual bool GetLoopTime() const = 0;
    // The motion's constant data block, null when it has none.
    virtual const gaitrix::ClipMuscleConstant* GetMuscleClipConstant() const = 0;
    virtual bool IsLegacy() const = 0;
    // The clips the motion plays, by instance ID.
    virtual dynamic_array<int32_t> GetAnimationClips() const = 0;

    // Links a user's list with the motion's, so the user hears of changes
    // and either side can undo the link.
    void AddUser(ReferenceList& userList) { ReferenceList::LinkMutual(userList, m_Users); }
    void NotifyUsers(const MessageIdentifier& message) const;
    const ReferenceList& GetUsers() const { return m_Users; }

private:
    ReferenceList m_Users;
};
