/*
 * Sets up a tiny player data folder with two scenes and their shared assets, and gives tests the
 * means to start the player on it and wait for loads. The files are written from objects made in
 * memory, at fixed path IDs that the loading side relies on. The component and asset classes
 * defined here leave traces, a log entry or a counter, by which tests see what was loaded and
 * awakened. SetUp() writes the files but loads nothing; that begins with LoadGlobalGameManagers()
 * or StartPlayer().
 */
#include "Tests/Runtime/SceneManager/PlayerDataFixture.h"

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"
#include "Runtime/SceneManager/SceneLoadModes.h"

// Below 32768: class IDs of stored objects.
constexpr ClassID kLevelListenerClassID = 32300;
constexpr ClassID kPreloadedAssetClassID = 32301;

// A function-local static is built on first use, so it doesn't depend on the order in which
// globals are initialised. It outlives the single test, which is why TearDown() empties it.
std::vector<LevelLoadedRecord>& LevelLoadedLog()
{
    static std::vector<LevelLoadedRecord> log;
    return log;
}

namespace
{
void OnLevelWasLoaded(Object* receiver, int, MessageData& data)
{
    // The cast holds because the handler is registered for the LevelListener type only.
    LevelListener& listener = *static_cast<LevelListener*>(receiver);
    LevelLoadedLog().push_back({listener.GetGameObject().GetName(), data.Get<int32_t>()});
}

void AddWithType(SerializedFileWriter& writer, int64_t pathID, Object& object) { writer.AddObject(pathID, object, writer.AddTypeOf(object)); }
}

template <class TransferFunction>
void LevelListener::Transfer(TransferFunction& transfer)
{
    // The base fields come first, so they precede the marker in the stored data. Reading and
    // writing share this function and can't disagree on the order.
    Super::Transfer(transfer);
    transfer.Transfer(marker, "m_Marker");
}

void LevelListener::RegisterHandlers()
{
    // The message is registered as carrying an int, which matches the int32_t that the handler
    // takes out of the data.
    GetMessageHandler().RegisterMessageCallback(GetTypeRecordStatic(), kOnLevelWasLoaded, &OnLevelWasLoaded, &NativeType::Int);
}

KESTU_IMPLEMENT_TRANSFER(LevelListener)
KESTU_REGISTER_TEST_CLASS(LevelListener, kLevelListenerClassID, false, &LevelListener::RegisterHandlers);

template <class TransferFunction>
void PreloadedAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(value, "m_Value");
}

void PreloadedAsset::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Counted per object, so a test can tell an asset awakened twice from one awakened once.
    ++awakenings;
}

KESTU_IMPLEMENT_TRANSFER(PreloadedAsset)
KESTU_REGISTER_TEST_CLASS(PreloadedAsset, kPreloadedAssetClassID);

// Defines a class with one stored value and registers it under the row of a level manager, so a
// scene file can contain such a manager without the real class.
#define KESTU_LEVEL_MANAGER_ROW_STANDIN_BODY(Class, Row)  \
    template <class TransferFunction>                      \
    void Class::Transfer(TransferFunction& transfer)       \
    {                                                      \
        Super::Transfer(transfer);                         \
        transfer.Transfer(value, "m_Value");               \
    }                                                      \
    KESTU_IMPLEMENT_TRANSFER(Class)                        \
    KESTU_REGISTER_NATIVE_CLASS_AS(Class, Row);
KESTU_LEVEL_MANAGER_ROW_STANDIN_BODY(RowRenderSettings, RenderSettings)
KESTU_LEVEL_MANAGER_ROW_STANDIN_BODY(RowLightmapSettings, LightmapSettings)
#undef KESTU_LEVEL_MANAGER_ROW_STANDIN_BODY

void PlayerDataFixture::SetUp()
{
    // The base is set up before the first file is written, and torn down after everything that may
    // still use the files.
    DataFolderTest::SetUp();
    WriteGlobalGameManagers(KESTU_VERSION);
    WriteLevel("level0", "Title", "TitleText");
    WriteLevel("level1", "Arena", nullptr);
    // The values 10 and 11 differ so that a test can see which of the two files an asset came
    // from.
    WriteSharedAssets("sharedassets0.assets", 10);
    WriteSharedAssets("sharedassets1.assets", 11);
}

void PlayerDataFixture::TearDown()
{
    // As the player quits: loads not yet picked are dropped with their scenes.
    GetPreloadManager().Stop();
    // Preloading is stopped first, so no load can bring in another scene while the scenes are
    // being unloaded.
    GetSceneManager().UnloadAllScenesAtQuit();
    DestroyPreloadManager();
    UnloadPreviousSceneObjects();
    GetSceneManager().UnloadAllScenes();
    LevelLoadedLog().clear();
    DataFolderTest::TearDown();
}

void PlayerDataFixture::WriteGlobalGameManagers(const char* version)
{
    BuildSettings* settings = Make<BuildSettings>();
    // The order gives the build index: the title scene is 0 and the arena 1.
    settings->scenes.push_back(core::string(kTitleScenePath));
    settings->scenes.push_back(core::string(kArenaScenePath));
    settings->m_Version = version;
    SerializedFileWriter writer;
    // LoadGlobalGameManagers() looks for the settings at this path ID.
    AddWithType(writer, 1, *settings);
    Write("globalgamemanagers", writer);
}

void PlayerDataFixture::WriteLevel(const char* file, const char* rootName, const char* childName, std::initializer_list<int32_t> renderSettings)
{
    GameObject* root = CreateGameObjectWithComponents(rootName, {"Transform", "LevelListener"});
    SerializedFileWriter writer;
    // The root takes path IDs 1 to 3 with its transform and listener, and an optional child takes
    // 4 and 5.
    AddWithType(writer, 1, *root);
    AddWithType(writer, 2, *root->GetComponentAtIndex(0));
    AddWithType(writer, 3, *root->GetComponentAtIndex(1));
    if (childName != nullptr)
    {
        GameObject* child = CreateGameObjectWithComponents(childName, {"Transform"});
        static_cast<Transform*>(child->GetComponentAtIndex(0))->SetParent(static_cast<Transform*>(root->GetComponentAtIndex(0)));
        AddWithType(writer, 4, *child);
        AddWithType(writer, 5, *child->GetComponentAtIndex(0));
    }
    // Starts beyond the IDs of the game objects. Two values would be stored at 10 and 11.
    int64_t pathID = 10;
    for (int32_t value : renderSettings)
    {
        RowRenderSettings* manager = Make<RowRenderSettings>();
        manager->value = value;
        AddWithType(writer, pathID++, *manager);
    }
    Write(file, writer);
    // The child was parented to the root and goes with it.
    DestroyObjectChecked(root);
}

void PlayerDataFixture::WriteSharedAssets(const char* file, int32_t assetValue)
{
    PreloadedAsset* asset = Make<PreloadedAsset>();
    asset->value = assetValue;
    PreloadData* preload = Make<PreloadData>();
    // The preload data refers to the asset, and both are written to the same file, so the
    // reference stays within it.
    preload->m_Assets.push_back(PPtr<Object>(asset));
    SerializedFileWriter writer;
    AddWithType(writer, kPreloadDataPathID, *preload);
    AddWithType(writer, 2, *asset);
    Write(file, writer);
}

BuildSettings* PlayerDataFixture::LoadGlobalGameManagers()
{
    PersistentManager& manager = GetPersistentManager();
    manager.LoadFileCompletelyAndIntegrate("globalgamemanagers");
    Object* object = Object::IDToPointer(manager.GetInstanceIDForPath("globalgamemanagers", 1));
    // Covers a failed load as well: the result of the load isn't looked at, but without the
    // settings object there is nothing to return except null.
    if (object == nullptr || !object->IsDerivedFrom(&NativeType::BuildSettings))
        return nullptr;
    SetGameManager(kManagerSlotBuildSettings, static_cast<BuildSettings*>(object));
    return static_cast<BuildSettings*>(object);
}

void PlayerDataFixture::StartPlayer()
{
    ASSERT_NE(LoadGlobalGameManagers(), nullptr);
    // A null result means that the first scene loaded without an error.
    EXPECT_EQ(LoadFirstScene(true), nullptr);
}

bool PlayerDataFixture::RunFramesUntilDone(AsyncOperation& operation, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && !operation.IsDone(); ++frame)
    {
        // Each round stands for one frame. The short sleep gives the loading thread time to work,
        // and is skipped once the operation is done.
        GetPreloadManager().UpdatePreloading();
        if (!operation.IsDone())
            Thread::Sleep(0.001);
    }
    return operation.IsDone();
}

bool PlayerDataFixture::WaitUntilPerformed(PreloadManagerOperation& operation)
{
    // Doesn't update the preload manager, so the operation has to leave the queue without help
    // from the main thread. The bound of 5000 rounds keeps a stuck load from hanging the test.
    for (int i = 0; i < 5000 && operation.GetState() == kPreloadOperationQueued; ++i)
        Thread::Sleep(0.001);
    return operation.GetState() != kPreloadOperationQueued;
}

GameObject* PlayerDataFixture::FindGameObject(const char* name)
{
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::GameObject, gameObjects);
    for (Object* object : gameObjects)
    {
        // Takes the first match, so with several objects of one name it isn't defined which one a
        // test gets.
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    }
    return nullptr;
}

GameObject& PlayerDataFixture::MakeListeningGameObject(const char* name)
{
    return *CreateGameObjectWithComponents(name, {"Transform", "LevelListener"});
}
