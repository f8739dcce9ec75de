#pragma once
#include <cstdint>

// The process-wide registry through which native plug-ins and the engine's
// own modules exchange interfaces: tables of function pointers published
// under 128-bit identifiers. The first registration of an identifier wins;
// there is no removal. The map has no lock: registrations happen at start-up
// on the main thread, lookups afterwards.

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;

    constexpr bool operator==(const PluginInterfaceGUID& other) const { return high == other.high && low == other.low; }
    // By the high word, then the low word.
    constexpr bool operator<(const PluginInterfaceGUID& other) const { return high != other.high ? high < other.high : low < other.low; }
};

// The table handed to plug-ins, in this order.
struct PluginInterfaces
{
    void* (*FindInterface)(PluginInterfaceGUID guid);
    void (*AddInterface)(PluginInterfaceGUID guid, void* pointer);
    void* (*FindInterfaceByHalves)(uint64_t high, uint64_t low);
    void (*AddInterfaceByHalves)(uint64_t high, uint64_t low, void* pointer);
};

using PluginDeviceEventCallback = void (*)(int eventType);

struct RenderSurfaceBase;
// What a plug-in's custom blit callback gets as its data (event 6): 32
// bytes, copied whole when the call is recorded for the render thread.
struct GfxPluginCustomBlitParams
{
    uint32_t sourceTexture = 0;  // texture ID, 0 none
    uint32_t reserved = 0;
    RenderSurfaceBase* destination = nullptr;  // colour surface, null the back buffer
    uint32_t command = 0;
    uint32_t parameter = 0;
    uint32_t flags = 0;
    uint32_t padding = 0;
};
static_assert(sizeof(GfxPluginCustomBlitParams) == 32, "the recorded blit parameters take 32 bytes");

// The graphics interface, in this order.
struct PluginGraphicsInterface
{
    // The renderer announced with the last initialise event, 4 before any.
    int32_t (*QueryRenderer)();
    void (*AddDeviceEventCallback)(PluginDeviceEventCallback callback);
    void (*RemoveDeviceEventCallback)(PluginDeviceEventCallback callback);
    // Reserves count plug-in event identifiers; answers the counter after them. Any thread.
    int32_t (*ReserveEventIds)(int32_t count);
};

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
constexpr PluginInterfaceGUID kPluginMetalInterfaceGUID = {0x992C8EAEA95811E5ull, 0x9A62C4B5B9876117ull};
constexpr PluginInterfaceGUID kPluginVRDeviceRegistryGUID = {0x3C1FEEFF22F14E65ull, 0x80CCBA4F19682DF3ull};

// The table; its entries work once the registry is initialised (lookups
// answer null and registrations are dropped before).
PluginInterfaces* GetPluginInterfaces();

// The registry's map (label Permanent), made ahead of the ordinary start-up
// entries and freed at clean-up; the graphics interface is registered right
// after. Both run from the runtime initialise-and-clean-up list.
void InitializePluginInterfaceRegistry();
void CleanupPluginInterfaceRegistry();
void RegisterPluginGraphicsInterface();

// The plug-in renderer value QueryRenderer answers; the shell's device-event
// dispatch sets it on the initialise event. Main thread.
void SetPluginRendererType(int32_t renderer);
int32_t GetPluginRendererType();
