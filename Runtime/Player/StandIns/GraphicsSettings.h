#pragma once
// Stand-in: the graphics settings (manager slot 6) that start-up loads, until
// the graphics units bring the class. Nothing of it is read yet.
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"

class GraphicsSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(GraphicsSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit GraphicsSettings(MemoryLabel label) : GlobalGameManager(label) {}
    ~GraphicsSettings() override;
};

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
