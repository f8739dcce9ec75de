#pragma once
#include <cstdint>
#include <map>

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Core/Containers/ReferenceList.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

namespace gaitrix
{
struct AvatarConstant;
}

// The avatar asset: the avatar constant an animator evaluates against (its
// skeleton, poses and, for a humanoid, the human description) in the
// asset's own chained allocator, and the paths behind the skeleton's node
// hashes. After a load it checks the constant once (one that fails is
// logged and dropped). Its users (the animators bound to it) hear
// "OnDidModifyAvatar" when its constant changes or it goes. Main thread.
class Avatar : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(Avatar, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Avatar(MemoryLabel label);
    ~Avatar() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override {}

    // Null when there is none or it failed its check.
    const gaitrix::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // Packs a copy of the constant (and everything it reaches) into the
    // asset's allocator in place of the old one, then tells the users.
    void SetAvatarConstant(const gaitrix::AvatarConstant& constant);
    // The path stored for a node's path hash, or "".
    const char* PathFromID(uint32_t id) const;

    void AddUser(ReferenceList& userList) { ReferenceList::LinkMutual(userList, m_Users); }
    const ReferenceList& GetUsers() const { return m_Users; }

    // The stored fields. m_Avatar lives in m_Allocator.
    gaitrix::memory::ChainedAllocator m_Allocator;
    uint32_t m_AvatarSize = 0;
    gaitrix::AvatarConstant* m_Avatar = nullptr;
    std::map<uint32_t, core::string> m_TOS;

private:
    void ClearConstant();
    void RefuseInvalidConstant();
    void NotifyUsers() const;

    ReferenceList m_Users;
};
