#pragma once
// Stand-ins: the global managers and the preload data that start-up loads
// but whose own units are not in the engine yet. Each holds only what start-up
// reads of it; the class's own unit replaces it.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/NamedObject.h"
#include "Runtime/Core/Objects/ObjectTransfer.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"

// Slot 6. Nothing of it is read yet.
class GraphicsSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(GraphicsSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit GraphicsSettings(MemoryLabel label) : GlobalGameManager(label) {}
    ~GraphicsSettings() override;
};

// Slot 10: the scenes in build order (the first loads at start-up) and the
// engine version that wrote the data.
class BuildSettings : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(BuildSettings, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit BuildSettings(MemoryLabel label) : GlobalGameManager(label), scenes(kMemManager), m_Version(kMemString) {}
    ~BuildSettings() override;

    dynamic_array<core::string> scenes;
    core::string m_Version;
};

BuildSettings* GetBuildSettingsPtr();

// Slot 18. Its lists of methods to call on load are not read yet.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RuntimeInitializeOnLoadManager(MemoryLabel label) : GlobalGameManager(label) {}
    ~RuntimeInitializeOnLoadManager() override;
};

// Path ID 1 of a player assets file: the assets to load first.
class PreloadData : public NamedObject
{
    KESTU_DECLARE_NATIVE_CLASS(PreloadData, NamedObject)
    KESTU_DECLARE_TRANSFER()

public:
    explicit PreloadData(MemoryLabel label) : NamedObject(label), m_Assets(kMemDynamicArray), m_Dependencies(kMemDynamicArray) {}
    ~PreloadData() override;

    dynamic_array<PPtr<Object>> m_Assets;
    dynamic_array<core::string> m_Dependencies;
};

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(scenes, "scenes");
    transfer.Transfer(m_Version, "m_Version");
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}
