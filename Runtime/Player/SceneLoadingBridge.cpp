// Stand-in of scene loading until the scene units land: there is no loading
// thread, no deletion worker and no scene record; the first scene's file is
// read and integrated at once on the main thread.
#include "Runtime/Player/SceneLoadingBridge.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Loading/PersistentManager.h"

void StartBatchDeleteThread()
{
}

void StopBatchDeleteThread()
{
}

void PrepareFirstSceneLoad()
{
}

void ClearSceneLoadState()
{
}

AsyncOperation* StartFirstSceneLoad(const char*, const char* sceneName, const char*, bool)
{
    // The scene's data is the file named after it in the data folder.
    if (GetPersistentManager().LoadFileCompletelyAndIntegrate(sceneName))
        ErrorString(Format("Failed to load scene file '%s'", sceneName).c_str());
    return nullptr;
}

void StopPreloadManager()
{
}

void StopLoadingAndUnloadAllScenes()
{
}
