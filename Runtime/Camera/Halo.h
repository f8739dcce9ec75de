#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Serialize/TransferFlags.h"

// A soft glow around its game object, drawn by every camera through the halo
// manager while the component is active and enabled. Main thread.
class Halo : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Halo, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Halo(MemoryLabel label);
    ~Halo() override;

    void AwakeAfterLoad(int mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int32_t GetHandle() const { return m_Handle; }

    ColorRGBA32 m_Color = ColorRGBA32(128, 128, 128, 255);
    float m_Size = 5.0f;

private:
    // Hands the entry the transform, colour, size and layer.
    void UpdateEntry();
    int32_t m_Handle = 0;
};

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferMetaFlags kValueFlag = static_cast<TransferMetaFlags>(0x4);
    transfer.Transfer(m_Color, "m_Color", kValueFlag);
    transfer.Transfer(m_Size, "m_Size", kValueFlag);
}
