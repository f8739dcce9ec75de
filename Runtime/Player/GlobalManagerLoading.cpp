#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Loading/PreloadData.h"

namespace
{
// The order matters: the player settings and the input manager are read by
// what the build and quality settings do when they wake.
constexpr int kStartupManagerSlots[] = {
    kManagerSlotPlayerSettings, kManagerSlotInputManager,   kManagerSlotBuildSettings,
    kManagerSlotGraphicsSettings, kManagerSlotQualitySettings, kManagerSlotRuntimeInitializeOnLoadManager,
};

// The live object of the stored one, read when it is not in memory yet (the
// graphics start-up asks again for the managers loaded before).
Object* LoadStoredObject(const char* path, int64_t localIdentifier)
{
    return ResolveInstanceID(GetPersistentManager().GetInstanceIDForPath(path, localIdentifier));
}

// A global manager is stored under local identifier slot + 1.
Object* LoadManagerObject(const char* path, int slot)
{
    return LoadStoredObject(path, slot + 1);
}

core::string ManagerLoadError(int slot)
{
    return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with mismatching\r\n"
                  "editor and platform support versions.",
                  GetManagerSlotClassName(slot), slot);
}

bool IsGameManager(const Object* object)
{
    return object != nullptr && object->IsDerivedFrom(&NativeType::GameManager);
}
}

core::string LoadGlobalManagersForStartup(const char* path)
{
    for (int slot : kStartupManagerSlots)
    {
        Object* object = LoadManagerObject(path, slot);
        // Only a game manager may sit in a slot: every reader of a slot takes
        // it as one. One of another manager class stays but fails start-up.
        if (!IsGameManager(object))
        {
            SetGameManager(slot, nullptr);
            return ManagerLoadError(slot);
        }
        SetGameManager(slot, static_cast<GameManager*>(object));
        if (!IsManagerClassAcceptedForSlot(slot, object))
            return ManagerLoadError(slot);
    }
    return core::string();
}

core::string LoadGlobalManagersAndPreloadData(const char* path, const char* assetsPath, uint32_t slotMask)
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        if ((slotMask & (1u << slot)) == 0 || context.managerClasses[slot] == nullptr)
            continue;
        Object* object = LoadManagerObject(path, slot);
        // Readers cast a slot to its class: an object of another class is not stored.
        SetGameManager(slot, IsManagerClassAcceptedForSlot(slot, object) ? static_cast<GameManager*>(object) : nullptr);
    }

    PersistentManager& manager = GetPersistentManager();
    Object* preload = LoadStoredObject(assetsPath, kPreloadDataLocalIdentifier);
    if (preload == nullptr || !preload->IsDerivedFrom(PreloadData::GetTypeRecordStatic()))
        return core::string("PreloadData is missing. It should always be there.");

    const dynamic_array<PPtr<Object>>& assets = static_cast<PreloadData*>(preload)->m_Assets;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.reserve(assets.size());
    for (const PPtr<Object>& asset : assets)
        ids.push_back(asset.GetInstanceID());
    LoadProgress progress;
    manager.LoadObjects(ids.data(), static_cast<int32_t>(ids.size()), progress);
    if (manager.LoadFileCompletelyAndIntegrate(assetsPath))
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed");
    return core::string();
}
