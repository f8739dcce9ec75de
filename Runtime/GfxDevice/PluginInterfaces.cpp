/*
 * Holds the map from identifiers to interface pointers and the function tables that expose it.
 * Start-up creates the map at order -1 and registers the graphics interface at order 0; callers
 * reach the map through the table that GetPluginInterfaces returns. The tables, the renderer type
 * and the event counter are static and do not depend on the map's lifetime.
 */
#include "Runtime/GfxDevice/PluginInterfaces.h"

#include <atomic>
#include <map>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
using InterfaceMap = std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
                              LabelledAllocator<std::pair<const PluginInterfaceGUID, void*>>>;

// Owns the map but not the interfaces in it: the stored pointers are untyped and must stay valid
// as long as lookups can return them.
InterfaceMap* s_Registry = nullptr;
int32_t s_PluginRendererType = kGfxRendererNull;
std::atomic<int32_t> s_PluginEventIds{kPluginEventIdCounterStart};

void* FindInterface(PluginInterfaceGUID guid)
{
    if (s_Registry == nullptr)
        return nullptr;
    const InterfaceMap::const_iterator found = s_Registry->find(guid);
    return found != s_Registry->end() ? found->second : nullptr;
}

// A later registration of the same identifier is ignored without a report.
void AddInterface(PluginInterfaceGUID guid, void* pointer)
{
    if (s_Registry != nullptr)
        s_Registry->emplace(guid, pointer);
}

void* FindInterfaceByHalves(uint64_t high, uint64_t low) { return FindInterface({high, low}); }
void AddInterfaceByHalves(uint64_t high, uint64_t low, void* pointer) { AddInterface({high, low}, pointer); }

PluginInterfaces s_Interfaces = {&FindInterface, &AddInterface, &FindInterfaceByHalves, &AddInterfaceByHalves};

int32_t QueryRenderer() { return s_PluginRendererType; }
void AddDeviceEventCallback(PluginDeviceEventCallback callback) { GlobalCallbacks::Get().gfxDeviceEvent.Register(callback); }
void RemoveDeviceEventCallback(PluginDeviceEventCallback callback) { GlobalCallbacks::Get().gfxDeviceEvent.Unregister(callback); }
// fetch_add returns the value before the addition, so count is added again to give the counter
// after it. The single atomic step keeps ranges taken by different threads apart: from 100, a
// count of 3 answers 103 and covers 100 to 102.
int32_t ReserveEventIds(int32_t count) { return s_PluginEventIds.fetch_add(count) + count; }

PluginGraphicsInterface s_GraphicsInterface = {&QueryRenderer, &AddDeviceEventCallback, &RemoveDeviceEventCallback, &ReserveEventIds};

// Ahead of the ordinary entries (order 0), which register interfaces of their own.
const RegisterRuntimeInitializeAndCleanup s_RegistryLifetime([](void*) { InitializePluginInterfaceRegistry(); },
                                                             [](void*) { CleanupPluginInterfaceRegistry(); }, -1);
// Needs no clean-up callback: the entry goes with the map, and the table it points to is static.
const RegisterRuntimeInitializeAndCleanup s_GraphicsInterfaceRegistration([](void*) { RegisterPluginGraphicsInterface(); }, nullptr, 0);
}

PluginInterfaces* GetPluginInterfaces() { return &s_Interfaces; }

void InitializePluginInterfaceRegistry()
{
    // A repeated call keeps the existing map and its entries.
    if (s_Registry == nullptr)
        s_Registry = KESTU_NEW(InterfaceMap, kMemPermanent)(LabelledAllocator<std::pair<const PluginInterfaceGUID, void*>>(kMemPermanent));
}

void CleanupPluginInterfaceRegistry()
{
    KESTU_DELETE(s_Registry, kMemPermanent);
    // Cleared so that later lookups answer null instead of reading the freed map, and a new
    // initialise starts with an empty one.
    s_Registry = nullptr;
}

void RegisterPluginGraphicsInterface() { AddInterface(kPluginGraphicsInterfaceGUID, &s_GraphicsInterface); }

void SetPluginRendererType(int32_t renderer) { s_PluginRendererType = renderer; }
int32_t GetPluginRendererType() { return s_PluginRendererType; }
