#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Strings/String.h"

struct AvatarMaskTransform;

// One transform of an avatar mask: its path below the animator's root
// (names joined by "/") and its weight, 0 leaving it out.
struct AvatarMaskElement
{
    core::string m_Path;
    float m_Weight = 1.0f;

    static const char* GetTypeString() { return "TransformMaskElement"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

// The avatar mask asset a layer restricts its animation with: a human mask
// of one flag per body part (the layer mixer's 13 parts, a part counting
// when its flag is not 0) and a transform mask. A new mask lets everything
// through: every body part set, no transforms. Main thread.
class AvatarMask : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(AvatarMask, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit AvatarMask(MemoryLabel label);
    ~AvatarMask() override;
    void CheckConsistency() override {}

    const dynamic_array<uint32_t>& GetHumanMask() const { return m_Mask; }
    const dynamic_array<AvatarMaskElement>& GetTransforms() const { return m_Elements; }
    // Parts past the list read as not set.
    void SetBodyPartActive(uint32_t part, bool active);
    void AddTransform(const char* path, float weight);
    // The masks as the layer mixer takes them; the paths point into this mask.
    dynamic_array<int32_t> GetBodyPartFlags() const;
    dynamic_array<AvatarMaskTransform> GetTransformMask() const;

    dynamic_array<uint32_t> m_Mask;
    dynamic_array<AvatarMaskElement> m_Elements;
};

// In the header so that every transfer back end, tests' included, can write it.
template <class TransferFunction>
void AvatarMask::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mask, "m_Mask");
    transfer.Transfer(m_Elements, "m_Elements");
}
