#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/Animator/AnimatorSupport.h"
#include "Runtime/Animation/ConstantBlobTransfer.h"
#include "Runtime/Animation/Gaitrix/Avatar/Avatar.h"
#include "Runtime/Animation/Gaitrix/Checks/ConstantChecks.h"
#include "Runtime/Animation/Gaitrix/Memory/CopyBlob.h"
#include "Runtime/Animation/StringTableTransfer.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

namespace
{
// Avatars are made 16-byte aligned, as their constant's records are.
Object* ProduceAvatar(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(Avatar), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) Avatar(label);
}
} // namespace

Avatar::Avatar(MemoryLabel label) : NamedObject(label), m_Allocator(gaitrix::memory::ChainedAllocator::kDefaultBlockSize, label) {}

Avatar::~Avatar()
{
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::ClearConstant()
{
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
}

void Avatar::NotifyUsers() const { SendMessageToReferenceList(m_Users, kDidModifyAvatar); }

void Avatar::MainThreadCleanup()
{
    NotifyUsers();
    ReferenceList::Clear(m_Users);
    ClearConstant();
    m_TOS.clear();
    Super::MainThreadCleanup();
}

void Avatar::RefuseInvalidConstant()
{
    if (m_Avatar == nullptr)
        return;
    const gaitrix::BlobExtent extent = gaitrix::memory::BlobExtentOf(m_Allocator);
    const auto check = [](gaitrix::ConstantChecker& checker, const gaitrix::AvatarConstant& constant) { gaitrix::CheckAvatarConstant(checker, constant); };
    if (!gaitrix::AcceptConstant(*m_Avatar, extent, check, "avatar constant", GetName()))
        m_Avatar = nullptr; // the memory stays with the allocator until it is reset
}

void Avatar::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    RefuseInvalidConstant();
    // Animators bound to the old constant bind again.
    NotifyUsers();
}

void Avatar::SetAvatarConstant(const gaitrix::AvatarConstant& constant)
{
    // The users let go of the old constant before its memory goes.
    NotifyUsers();
    ClearConstant();
    size_t size = 0;
    m_Avatar = gaitrix::CopyBlob(constant, m_Allocator, size);
    m_AvatarSize = static_cast<uint32_t>(size);
    RefuseInvalidConstant();
}

const char* Avatar::PathFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second.c_str() : "";
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    gaitrix::TransferConstant(transfer, m_Allocator, m_AvatarSize, m_Avatar, "m_AvatarSize", "m_Avatar");
    if constexpr (!TransferFunction::IsRemapReferenceTransfer())
        TransferStringTable(transfer, m_TOS, "m_TOS");
}

KESTU_IMPLEMENT_TRANSFER(Avatar)
KESTU_REGISTER_NATIVE_CLASS(Avatar, {.factory = &ProduceAvatar});
