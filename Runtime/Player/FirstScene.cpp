#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/Player/SceneLoadingBridge.h"
#include "Runtime/Player/StandIns/StartupManagers.h"
#include "Runtime/Time/TimeManager.h"

AsyncOperation* PlayerLoadFirstScene(bool async)
{
    PrepareFirstSceneLoad();
    GlobalCallbacks::Get().beforeFirstSceneLoad.Invoke();
    ClearSceneLoadState();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
    // The build settings were checked at start-up; a build without scenes
    // has nothing to load.
    core::string path;
    if (BuildSettings* settings = GetBuildSettingsPtr(); settings != nullptr && !settings->scenes.empty())
        path = settings->scenes[0];
    else
    {
        ErrorString("The build lists no scene to load first");
        return nullptr;
    }
    return StartFirstSceneLoad(path.c_str(), kFirstSceneName, kFirstSceneSharedAssetsName, async);
}
