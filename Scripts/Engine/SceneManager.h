#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelObjectLayout.h"

// Scenes by build index and the engine's scene notifications.
namespace KestuEngine
{
// The engine's scene handle.
struct Scene_t
{
    int32_t m_Handle;
};

struct SceneManager_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* sceneLoaded;         // KestuEventCallback<Scene, LoadSceneMode>, or null
        VurdelObject* sceneUnloaded;       // KestuEventCallback<Scene>, or null
        VurdelObject* activeSceneChanged;  // KestuEventCallback<Scene, Scene>, or null
    };
};

bool Scene_Equals(Scene_t* self, VurdelObject* other);
void SceneManager_LoadScene(int32_t sceneBuildIndex);
void SceneManager_LoadSceneMode(int32_t sceneBuildIndex, int32_t mode);
// Loads the scene of that name (or path) in place of the open ones, over
// the next frames.
struct AsyncOperation_t;
AsyncOperation_t* SceneManager_LoadSceneAsync(VurdelString* sceneName);
void SceneManager_Internal_SceneLoaded(Scene_t scene, int32_t mode);
void SceneManager_Internal_SceneUnloaded(Scene_t scene);
void SceneManager_Internal_ActiveSceneChanged(Scene_t previousActiveScene, Scene_t newActiveScene);
}
