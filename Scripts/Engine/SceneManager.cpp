#include "Scripts/Engine/SceneManager.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/LoadingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/AsyncOperations.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
namespace
{
constexpr int32_t kLoadSceneModeAdditive = 1;

int32_t Scene_get_handle(Scene_t* self) { return self->m_Handle; }
int32_t Scene_GetHashCode(Scene_t* self) { return self->m_Handle; }

AsyncOperation_t* SceneManager_LoadSceneAsyncNameIndexInternal(VurdelString* sceneName, int32_t sceneBuildIndex, bool isAdditive,
                                                                bool mustCompleteNextFrame)
{
    return static_cast<AsyncOperation_t*>(
        KESTU_ICALL(LoadingInternalCalls, "KestuEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,System.Int32,"
                                          "System.Boolean,System.Boolean)")(sceneName, sceneBuildIndex, isAdditive, mustCompleteNextFrame));
}

// The static events: combined and removed without losing a racing change.
#define SCENE_EVENT(name)                                                                                                     \
    void SceneManager_add_##name(VurdelObject* value)                                                                          \
    {                                                                                                                          \
        ExchangeDelegate(StaticsOf<SceneManager_t>().name, [&](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); }); \
    }                                                                                                                          \
    void SceneManager_remove_##name(VurdelObject* value)                                                                       \
    {                                                                                                                          \
        ExchangeDelegate(StaticsOf<SceneManager_t>().name, [&](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); }); \
    }
SCENE_EVENT(sceneLoaded)
SCENE_EVENT(sceneUnloaded)
SCENE_EVENT(activeSceneChanged)
#undef SCENE_EVENT
}

bool Scene_Equals(Scene_t* self, VurdelObject* other)
{
    const auto* scene = static_cast<const Scene_t*>(UnboxExact(other, vurdel::ClassOf<Scene_t>()));
    return scene != nullptr && scene->m_Handle == self->m_Handle;
}

void SceneManager_LoadSceneMode(int32_t sceneBuildIndex, int32_t mode)
{
    VURDEL_METHOD_FRAME(SceneManager_LoadSceneMode);
    SceneManager_LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == kLoadSceneModeAdditive, true);
}
void SceneManager_LoadScene(int32_t sceneBuildIndex)
{
    VURDEL_METHOD_FRAME(SceneManager_LoadScene);
    SceneManager_LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, false, true);
}

AsyncOperation_t* SceneManager_LoadSceneAsync(VurdelString* sceneName)
{
    VURDEL_METHOD_FRAME(SceneManager_LoadSceneAsync);
    return SceneManager_LoadSceneAsyncNameIndexInternal(sceneName, -1, false, false);
}

// The engine's entry points; each reads its field once.
void SceneManager_Internal_SceneLoaded(Scene_t scene, int32_t mode)
{
    VURDEL_METHOD_FRAME(SceneManager_Internal_SceneLoaded);
    if (VurdelObject* handlers = StaticsOf<SceneManager_t>().sceneLoaded)
    {
        void* arguments[] = {&scene, &mode};
        vurdel::InvokeDelegate(handlers, arguments);
    }
}
void SceneManager_Internal_SceneUnloaded(Scene_t scene)
{
    VURDEL_METHOD_FRAME(SceneManager_Internal_SceneUnloaded);
    if (VurdelObject* handlers = StaticsOf<SceneManager_t>().sceneUnloaded)
    {
        void* arguments[] = {&scene};
        vurdel::InvokeDelegate(handlers, arguments);
    }
}
void SceneManager_Internal_ActiveSceneChanged(Scene_t previousActiveScene, Scene_t newActiveScene)
{
    VURDEL_METHOD_FRAME(SceneManager_Internal_ActiveSceneChanged);
    if (VurdelObject* handlers = StaticsOf<SceneManager_t>().activeSceneChanged)
    {
        void* arguments[] = {&previousActiveScene, &newActiveScene};
        vurdel::InvokeDelegate(handlers, arguments);
    }
}

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.SceneManagement.LoadSceneMode { Single = 0, Additive = 1 }") {}

VURDEL_CLASS(Scene_t, "KestuEngine.dll", "public struct KestuEngine.SceneManagement.Scene")
{
    VURDEL_FIELD("private int m_Handle", m_Handle);
    VURDEL_METHOD("internal int get_handle()", Scene_get_handle);
    VURDEL_METHOD("public override int GetHashCode()", Scene_GetHashCode);
    VURDEL_METHOD("public override bool Equals(object other)", Scene_Equals);
}

VURDEL_CLASS(SceneManager_t, "KestuEngine.dll", "public class KestuEngine.SceneManagement.SceneManager")
{
    VURDEL_STATIC_FIELD("private static KestuEngine.Events.KestuEventCallback<Scene, LoadSceneMode> sceneLoaded", sceneLoaded);
    VURDEL_STATIC_FIELD("private static KestuEngine.Events.KestuEventCallback<Scene> sceneUnloaded", sceneUnloaded);
    VURDEL_STATIC_FIELD("private static KestuEngine.Events.KestuEventCallback<Scene, Scene> activeSceneChanged", activeSceneChanged);
    VURDEL_METHOD("public static void add_sceneLoaded(KestuEngine.Events.KestuEventCallback<Scene, LoadSceneMode> value)", SceneManager_add_sceneLoaded);
    VURDEL_METHOD("public static void remove_sceneLoaded(KestuEngine.Events.KestuEventCallback<Scene, LoadSceneMode> value)", SceneManager_remove_sceneLoaded);
    VURDEL_METHOD("public static void add_sceneUnloaded(KestuEngine.Events.KestuEventCallback<Scene> value)", SceneManager_add_sceneUnloaded);
    VURDEL_METHOD("public static void remove_sceneUnloaded(KestuEngine.Events.KestuEventCallback<Scene> value)", SceneManager_remove_sceneUnloaded);
    VURDEL_METHOD("public static void add_activeSceneChanged(KestuEngine.Events.KestuEventCallback<Scene, Scene> value)", SceneManager_add_activeSceneChanged);
    VURDEL_METHOD("public static void remove_activeSceneChanged(KestuEngine.Events.KestuEventCallback<Scene, Scene> value)",
                  SceneManager_remove_activeSceneChanged);
    VURDEL_METHOD("public static void LoadScene(int sceneBuildIndex)", SceneManager_LoadScene);
    VURDEL_METHOD("public static void LoadScene(int sceneBuildIndex, LoadSceneMode mode)", SceneManager_LoadSceneMode);
    VURDEL_METHOD("public static KestuEngine.AsyncOperation LoadSceneAsync(string sceneName)", SceneManager_LoadSceneAsync);
    VURDEL_METHOD("private static KestuEngine.AsyncOperation LoadSceneAsyncNameIndexInternal(string sceneName, int sceneBuildIndex, bool isAdditive, "
                  "bool mustCompleteNextFrame)",
                  SceneManager_LoadSceneAsyncNameIndexInternal);
    VURDEL_METHOD("private static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode)", SceneManager_Internal_SceneLoaded);
    VURDEL_METHOD("private static void Internal_SceneUnloaded(Scene scene)", SceneManager_Internal_SceneUnloaded);
    VURDEL_METHOD("private static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)", SceneManager_Internal_ActiveSceneChanged);
}
}
