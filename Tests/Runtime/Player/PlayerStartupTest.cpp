#include "Tests/Runtime/Player/PlayerStartupTest.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/PlayerLoop/PlayerPause.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/PlayerFileNames.h"
#include "Tools/Content/PlayerDataWriter.h"

PlayerStartupTest::PlayerStartupTest() : m_SavedPauseState(GetPlayerPause())
{
    std::copy(std::begin(GetManagerContext().managers), std::end(GetManagerContext().managers), m_SavedManagers);
    CreateFileSystem();
    m_PreviousDirectory = SetCurrentDirectory(m_Folder.Path().c_str()).c_str();
    CreateAsyncReadManager();
    CreatePersistentManager();
}

PlayerStartupTest::~PlayerStartupTest()
{
    DestroyLiveObjects();
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, m_SavedManagers[slot]);
    StorePlayerPauseState(m_SavedPauseState);
    // A quit stops the preload manager for good; the next test loads through
    // a fresh one, as a fresh player would.
    DestroyPreloadManager();
    DestroyPersistentManager();
    DestroyAsyncReadManager();
    SetCurrentDirectory(m_PreviousDirectory.c_str());
    DestroyFileSystem();
}

void DestroyLiveObjects()
{
    // What the test made (runtime IDs) and what it read (positive IDs) alike;
    // game objects first, each with its hierarchy and components.
    dynamic_array<InstanceID> gameObjects(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::GameObject, gameObjects);
    for (InstanceID id : gameObjects)
        DestroyObjectChecked(Object::IDToPointer(id));
    for (InstanceID id : LiveInstanceIDs())
        Object::DestroyObjectImmediately(Object::IDToPointer(id));
    // The built-in textures a graphics start-up made went with them, as in
    // the engine's clean-up.
    ForgetBuiltinTextures();
}

std::vector<InstanceID> LiveInstanceIDs()
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfType(&NativeType::Object, ids, true);
    return std::vector<InstanceID>(ids.begin(), ids.end());
}

void PlayerStartupTest::WriteAndLoadBuiltData(SceneWriter writeScene)
{
    if (writeScene == nullptr)
        writeScene = &WriteFirstScene;
    std::string error;
    ASSERT_TRUE(WriteGlobalManagers(DataPath(kGlobalManagersFileName), DefaultGlobalManagerSlots(), error)) << error;
    ASSERT_TRUE(WriteGlobalManagerAssets(DataPath(kGlobalManagerAssetsFileName), error)) << error;
    ASSERT_TRUE(writeScene(DataPath(kFirstSceneName), error)) << error;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        SetGameManager(slot, nullptr);
    ASSERT_EQ(LoadGlobalManagersAndPreloadData(kGlobalManagersFileName, kGlobalManagerAssetsFileName, kAllGlobalManagerSlots), "");
}
