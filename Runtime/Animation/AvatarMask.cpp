#include "Runtime/Animation/AvatarMask.h"

#include "Runtime/Animation/Playables/AvatarMaskConversion.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"

AvatarMask::AvatarMask(MemoryLabel label) : NamedObject(label), m_Mask(label), m_Elements(label)
{
    m_Mask.resize_initialized(kAvatarMaskBodyPartCount, 1u);
}

AvatarMask::~AvatarMask() = default;

void AvatarMask::SetBodyPartActive(uint32_t part, bool active)
{
    if (part >= m_Mask.size())
        m_Mask.resize_initialized(part + 1, 0u);
    m_Mask[part] = active ? 1u : 0u;
}

void AvatarMask::AddTransform(const char* path, float weight)
{
    AvatarMaskElement& element = m_Elements.emplace_back();
    element.m_Path = path;
    element.m_Weight = weight;
}

dynamic_array<int32_t> AvatarMask::GetBodyPartFlags() const
{
    dynamic_array<int32_t> flags(kMemTempAlloc);
    for (uint32_t flag : m_Mask)
        flags.push_back(flag != 0 ? 1 : 0);
    return flags;
}

dynamic_array<AvatarMaskTransform> AvatarMask::GetTransformMask() const
{
    dynamic_array<AvatarMaskTransform> transforms(kMemTempAlloc);
    for (const AvatarMaskElement& element : m_Elements)
        transforms.push_back({element.m_Path.c_str(), element.m_Weight});
    return transforms;
}

KESTU_IMPLEMENT_TRANSFER(AvatarMask)
KESTU_REGISTER_NATIVE_CLASS(AvatarMask);
