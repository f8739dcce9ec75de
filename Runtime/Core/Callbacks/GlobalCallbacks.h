#pragma once
#include <cstdint>

#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Logging/LogAssert.h"

class Camera;
class RuntimeScene;
class AwakeAfterLoadQueue;
class GameObject;
struct GarbageCollectorWalker;
struct VurdelScriptCache;
struct ActiveLight;
struct CullResults;
struct LightCullingParameters;
template <typename T>
class dynamic_array;

// The one record of engine-wide event lists. Owners invoke their list; any
// subsystem registers into it. The members stand in list-number order; lists
// without a user yet are named by their number and typed without arguments
// until their owner gives them a name and signature.
struct GlobalCallbacks
{
    using Event = CallbackArray<>;
    using SceneActivationEvent = CallbackArray<RuntimeScene*, AwakeAfterLoadQueue&, int32_t /*loadMode*/>;

    Event list00;
    Event scriptClassesInvalidated;                        // 1: tables built from script classes' layouts are stale
    Event rebindAllAnimators;                              // 2: every live animator binds afresh
    Event sceneUnloaded;                                   // 3: after the previous scene's objects were destroyed
    CallbackArray<VurdelScriptCache*> scriptCacheCreated;   // 4: a script class's method cache was built
    SceneActivationEvent sceneActivation;                  // 5: the scene loader activates a loaded scene
    SceneActivationEvent sceneActivationLate;              // 6: right after sceneActivation
    CallbackArray<int32_t /*previousHandle*/, int32_t /*newHandle*/> activeSceneChanged; // 7: 0 when no scene was active
    CallbackArray<GarbageCollectorWalker&> extraUnloadRoots; // 8: the unused-asset collector gathers further roots
    CallbackArray<GameObject*> rootChangedScene;           // 9: a root transform joined a scene's root list
    Event sceneLoadCleanup;                                // 10: a scene load completed
    Event graphicsCapsUpdated;                             // 11: the capability record was filled or changed
    Event afterEngineStartNoGraphics;                      // 12
    Event beforeGfxDeviceCreate;                           // 13
    Event afterEngineGraphicsInit;                         // 14
    Event afterPlayerGraphicsInit;                         // 15
    CallbackArray<int32_t /*handle*/> runtimeSceneUnloaded; // 16: the scene manager unloaded a scene
    // 17: per camera cull, once for spot (type 0) and once for point lights
    // (type 2): callbacks append lights of their own and raise the count.
    CallbackArray<const LightCullingParameters&, CullResults*, dynamic_array<ActiveLight>&, uint64_t*, int32_t> lightCulling;
    Event beforeDestroyAllObjects;                         // 18
    Event midDestroyAllObjects;                            // 19: between the two destruction passes
    Event afterDestroyAllObjects;                          // 20
    Event audioConfigurationChanged;                       // 21: the audio output's configuration changed (the kit restarted)
    Event list22, list23, list24;
    CallbackArray<Camera*> beforeCameraRender;             // 25: a culled camera starts rendering (its rendering flag is set)
    CallbackArray<Camera*> beforeStandaloneRender;         // 26: a camera renders outside the frame's camera loop
    Event list27, list28;
    CallbackArray<bool> playerPauseChanged;                // 29: argument: paused by the application
    Event list30;
    Event lowMemoryWarning;                                // 31
    Event beforePlayerCleanup;                             // 32: a quit was confirmed
    Event list33, list34, list35, list36;
    Event exitPlayMode;                                    // 37: registered into, never invoked by the player
    Event beforeFirstSceneLoad;                            // 38
    Event list39, list40, list41, list42, list43, list44, list45, list46, list47, list48, list49, list50, list51, list52;
    CallbackArray<const LogEntry&, LogType, bool /*isMainThread*/> logEntry; // 53: every log entry
    Event list54, list55;
    // 56: the player's session changed state (0 stopped, 1 started, 2 paused, 3 resumed)
    CallbackArray<int32_t /*state*/, uint64_t /*sessionId*/, uint64_t /*elapsedMs*/> sessionStateChanged;
    Event list57;
    CallbackArray<bool> preloadProgress;                   // 58
    CallbackArray<int> gfxDeviceEvent;                    // 59: 0 a graphics device was created, 1 it is going

    static GlobalCallbacks& Get();
};

static_assert(sizeof(GlobalCallbacks) == kGlobalCallbackListCount * sizeof(GlobalCallbacks::Event),
              "GlobalCallbacks holds exactly its numbered lists");
