/*
 * Decides whether the player may quit and, once it may, takes the engine down in a fixed order.
 * PlayerCleanup marks the player paused, asks NotifyPlayerQuit, and starts the teardown only when
 * that answers true. CleanupEngine is the middle of the teardown: it drops objects and graphics
 * while the scripting runtime, job system and persistent manager have not yet been stopped. A
 * false answer means the player goes on running.
 */
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/IAudio.h"
#include "Runtime/Core/Objects/ModuleInterfaces.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/PlayerLoop/ApplicationMessages.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"

bool NotifyPlayerQuit(bool forceQuit)
{
    // Without player settings the quit is granted at once: no message goes out and no scene is
    // unloaded here.
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager* input = GetInputManagerPtr();
    if (input != nullptr)
    {
        // Both flags go up before the message, so a script can find and clear them. Clearing one
        // is not enough: with stop cleared and quit still set, stillRequested is false || true,
        // and the quit goes on.
        input->SetStopRequested(true);
        input->SetQuitRequested(true);
    }
    SendMessageToAllActiveGameObjects(ApplicationMessages::kOnApplicationQuit);
    if (IAudio* audio = GetIAudio())
        audio->VideoPlayersOnQuit();
    // A script that clears both flags while handling the message cancels the quit.
    const bool stillRequested = input == nullptr || input->GetStopRequested() || input->GetQuitRequested();
    // A forced quit sends the message too but ignores the answer. With no input manager there are
    // no flags to clear, so stillRequested is true and nothing can cancel.
    if (!forceQuit && !stillRequested)
        return false;

    // Past this point the quit is final, so steps that cannot be taken back belong below.
    for (int slot : {kManagerSlotNetworkManager, kManagerSlotMasterServerInterface})
    {
        if (GameManager* manager = GetGameManagerIfExists(slot))
            manager->ApplicationQuitting();
    }
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockState(0);
        screen->SetAllowCursorLock(false);
    }
    // Loading is stopped before the scenes are unloaded, so that no load is still adding to them.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
    if (RuntimeSceneManager* scenes = GetSceneManagerPtr())
        scenes->UnloadAllScenesAtQuit();
    return true;
}

bool PlayerCleanup(bool forceQuit)
{
    // While quitting the player counts as paused, without telling anyone; a
    // cancelled quit puts back the state it had, paused or not.
    const int32_t pauseBefore = GetPlayerPause();
    StorePlayerPauseState(kPlayerPausedByApplication);
    if (!NotifyPlayerQuit(forceQuit))
    {
        StorePlayerPauseState(pauseBefore);
        return false;
    }

    // Runs before the first teardown step, so these callbacks still find the engine's managers and
    // objects.
    GlobalCallbacks::Get().beforePlayerCleanup.Invoke();
    DestroyPreloadManager();
    UserDefaultsSynchronize();
    CleanupEngine();
    // Comes after CleanupEngine, whose object destruction and module callbacks may still need the
    // scripting runtime.
    StopScriptingRuntime();
    DestroyJobSystem();
    ShutdownTouchInput();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    return true;
}

void CleanupEngine()
{
    // The cameras' shadow maps go back to the pool before it goes, and the
    // pooled textures go while the device that holds their surfaces lives.
    ReleaseShadowMapCaches();
    DestroyRenderTexturePool();
    DestroyAllObjects();
    DestroyManagedAttributeManager();
    RunModuleCleanupCallbacks();
    GetMessageHandler().Cleanup();
    TypeRegistry::Get().CallCleanupCallbacks();
    // Waits until the pool and the objects are gone, since both can own device resources.
    ReleaseEngineGraphics();
    StopBatchDeleteThread();
    ReleaseScreenManager();
}
