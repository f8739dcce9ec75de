/*
 * Brings the engine up as far as it can go without a graphics device. PlayerInitEngineNoGraphics
 * sets the data folder and the persistent manager, has InitializeEngine fill the type registry and
 * create the data-independent managers, and then loads the first global managers from the data
 * files. The steps build on one another, so their order matters; a failure is printed and ends
 * start-up with false, without undoing the steps already done.
 */
#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TypeRegistry.h"
#include "Runtime/Core/Strings/PathNameUtility.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Misc/UnloadUnusedAssets.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Scripting/ManagedAttributeManager.h"
#include "Runtime/Scripting/ModuleCallbackLists.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Settings/ScreenManager.h"

bool InitializeEngine()
{
    Thread::RecordMainThread();
    StartBatchDeleteThread();
    TypeRegistry& registry = TypeRegistry::Get();
    // The native classes have to be in the registry before run-time indices are assigned to them,
    // and the steps below work with the filled registry.
    RegisterNativeClassList(registry);
    registry.AssignRuntimeTypeIndices();
    CollectSkipReferenceMarkingTypes();
    SetUnloadUnusedAssetsFunction(&UnloadUnusedAssets);
    CreateManagedAttributeManager();
    CreateAsyncReadManager();
    // The handler gets the filled registry and the root type here; its callbacks are resolved
    // later, in InitializeEngineGraphics.
    GetMessageHandler().Initialize(&registry, &NativeType::Object);
    InitializeManagerClassTable();
    // The modules' own start-up, once the classes and managers they use are known.
    RunModuleInitializeCallbacks();
    InitScreenManager();
    // First of two rounds of type callbacks: the post-initialise round waits for
    // InitializeEngineGraphics, after the job system is created.
    registry.CallInitializeCallbacks();
    RegisterCorePlayerLoopCallbacks();
    return true;
}

void RegisterBuiltinResourceFiles(const char* applicationFolder)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap(kBuiltinResourcesPathName, AppendPathName(applicationFolder, kBuiltinResourcesFile).c_str());
    // The lower-case form of the path is the key and the path as spelled is its target, so a
    // lookup by the lowered name arrives at the real spelling.
    const core::string extra = ToLower(core::string(kBuiltinExtraResourcesPath));
    manager.SetPathRemap(extra.c_str(), kBuiltinExtraResourcesPath);
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    SetCurrentDirectory(dataFolder);
    // Must come before the resource files are registered, since the remaps are stored in this
    // manager.
    CreatePersistentManager();
    RegisterBuiltinResourceFiles(applicationFolder);

    if (!InitializeEngine())
    {
        PrintConsoleMessage("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    CreateRenderTexturePool();

    // Without the archive the local files are used; the file system says so.
    GetFileSystem().InstallPlayerDataArchive(dataFolder, AppendPathName(dataFolder, kPlayerDataArchiveName).c_str());

    // The check uses the full path, while the load below passes the bare file name. Testing first
    // gives a missing file its own message instead of a manager load error.
    if (!FileExists(AppendPathName(dataFolder, kGlobalManagersFileName).c_str()))
    {
        PrintConsoleMessage("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder);
        return false;
    }

    const core::string error = LoadGlobalManagersForStartup(kGlobalManagersFileName);
    if (!error.empty())
    {
        PrintConsoleMessage("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }

    // Reached only when every start-up manager was loaded and accepted for its slot, so listeners
    // can read those settings.
    GlobalCallbacks::Get().afterEngineStartNoGraphics.Invoke();
    return true;
}
