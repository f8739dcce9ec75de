#pragma once
#include <cstdint>

#include "Runtime/Core/GameObjects/BehaviourDirectCalls.h"
#include "Runtime/Core/GameObjects/Component.h"

// A component that can be switched on and off. While it is enabled and its
// game object is active in the hierarchy it is added to its managers; when
// either goes away it is removed. What being added means is the subclass's
// business (AddToManager / RemoveFromManager). Main thread.
class Behaviour : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(Behaviour, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Behaviour(MemoryLabel label);
    ~Behaviour() override;

    // Brings the added state in line after creation, loading, cloning or activation.
    void AwakeAfterLoad(int mode) override;
    // Removes it from its managers when it is added.
    void Deactivate(int mode) override;
    bool CanBeEnabled() const override { return true; }
    bool GetEnabled() const override { return m_Enabled != 0; }
    void SetEnabled(bool enabled) override;

    // Slots 31-35, after the component's.
    virtual void Update();                 // 31
    virtual void FixedUpdate();            // 32
    virtual void LateUpdate();             // 33
    virtual void AddToManager() = 0;       // 34
    virtual void RemoveFromManager() = 0;  // 35
    // The operation as a direct call, when it is one right now; false (the
    // default) makes the pass call the virtual operation. What the answer
    // rests on must be noted as a change when it changes (BehaviourDirectCalls).
    virtual bool GetDirectCall(BehaviourOperation operation, BehaviourDirectCall& call) const;  // 36

    // Adds or removes so that "added" equals active && enabled. The flag
    // changes before the virtual call, so a subclass sees the new state.
    void UpdateManagerState(bool active);
    bool IsAddedToManager() const { return m_AddedToManager != 0; }

protected:
    uint8_t m_Enabled;
    uint8_t m_AddedToManager;
};

// The one byte of "m_Enabled" is followed by padding to 4.
template <class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagHidden | kMetaFlagRecorded0x100);
    transfer.Align();
}
