#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Time/TimeManager.h"

AsyncOperation* PlayerLoadFirstScene(bool async)
{
    GlobalCallbacks::Get().beforeFirstSceneLoad.Invoke();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
    // The build settings were checked at start-up; a build without scenes
    // keeps the empty start-up scene and has nothing to load.
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr || settings->GetSceneCount() == 0)
    {
        GetSceneManager().CreateStartupScene();
        ErrorString("The build lists no scene to load first");
        return nullptr;
    }
    // The scene manager makes the empty start-up scene, then loads the first
    // listed scene from "level0" with "sharedassets0.assets" in load mode 2.
    return LoadFirstScene(!async);
}
