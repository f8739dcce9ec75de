/*
 * Follows scene loads from the request to the activated scene: an operation is queued, performed
 * on the loading thread, integrated in steps by the preload manager and then activated, replacing
 * the loaded world or joining it. Cases drive this with UpdatePreloading, UpdateStep or the
 * fixture's frame loop, depending on how exactly they need to see the steps. The outcome is read
 * from the live game objects, the scene records and LevelLoadedLog. An operation handed to a case
 * holds a reference for it, which the case releases at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"
#include "Runtime/SceneManager/SceneLoadModes.h"
#include "Tests/Runtime/SceneManager/PlayerDataFixture.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class SceneLoadingTests : public PlayerDataFixture
{
};

Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

// Finds the asset by its place in the file: the fixture stores it at path ID 2, behind the preload
// data at 1. Null means no live object has that ID, which the cases take as a sign that the
// preload did not bring it in.
PreloadedAsset* PreloadedAssetOf(const char* sharedAssetsFile)
{
    const InstanceID id = GetPersistentManager().GetInstanceIDForPath(sharedAssetsFile, 2);
    Object* object = Object::IDToPointer(id);
    return object != nullptr ? static_cast<PreloadedAsset*>(object) : nullptr;
}
}

TEST_F(SceneLoadingTests, TheFirstSceneReplacesTheStartupSceneWithoutOnLevelWasLoaded)
{
    // The build settings have to be installed first, since the first scene's level file is found
    // through them.
    BuildSettings* settings = LoadGlobalGameManagers();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetLevelFileName(0), "level0");
    EXPECT_EQ(settings->GetLevelFileName(1), "level1");
    RuntimeSceneManager& scenes = GetSceneManager();
    LoadSceneOperation* operation = LoadFirstScene(false);
    ASSERT_NE(operation, nullptr);
    RuntimeScene* startup = scenes.GetActiveScene();
    ASSERT_NE(startup, nullptr);
    // The start-up scene does not come from the build settings, hence index -1, yet it counts as
    // loaded and active until Title replaces it.
    EXPECT_EQ(startup->GetBuildIndex(), -1);
    EXPECT_EQ(startup->GetLoadState(), kSceneLoaded);
    // The start-up scene and the record of Title, which is still loading.
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    EXPECT_FALSE(GetPreloadManager().IsRunning()) << "queuing does not start the loading thread";
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);

    RuntimeScene* scene = operation->GetScene();
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_EQ(scene->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    EXPECT_EQ(scene->GetName(), "Title");
    EXPECT_EQ(scene->GetPath(), kTitleScenePath);
    // The start-up scene is gone by now, and the pointer taken to it above is not used again.
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_TRUE(scenes.GetLoadingScenes().empty());

    GameObject* title = FindGameObject("Title");
    GameObject* text = FindGameObject("TitleText");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(title->IsActive());
    // The scene's objects are made under its content label and get runtime-free positive IDs.
    EXPECT_EQ(title->GetMemoryLabel(), kMemSceneLoad);
    EXPECT_GT(title->GetInstanceID(), 0);
    EXPECT_TRUE(scene->GetRoots().Contains(&TransformOf(*title)));
    EXPECT_FALSE(scene->GetRoots().Contains(&TransformOf(*text)));
    EXPECT_EQ(TransformOf(*text).GetParent(), &TransformOf(*title));

    PreloadedAsset* asset = PreloadedAssetOf("sharedassets0.assets");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->value, 10);
    // The preload data brought the asset in, and it was awakened once, not again when the scene
    // was activated.
    EXPECT_EQ(asset->awakenings, 1);
    // Title carries a listener, so an empty log means that no message was sent, not that nobody
    // was there to receive it.
    EXPECT_TRUE(LevelLoadedLog().empty());
    operation->Release();
}

TEST_F(SceneLoadingTests, ALoadHeldBackStaysAtNinetyPercentAndActivatesOneStepAfterItIsAllowed)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    GameObject& keeper = MakeListeningGameObject("Keeper");
    ASSERT_TRUE(scenes.DontDestroyOnLoad(&keeper));
    const InstanceID keeperID = keeper.GetInstanceID();
    // Title will be destroyed by the load, so the case keeps its ID and not its pointer.
    const InstanceID titleID = FindGameObject("Title")->GetInstanceID();
    RuntimeScene* title = scenes.GetActiveScene();

    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, false, false);
    ASSERT_NE(operation, nullptr);
    // Set before the first update, so that the load has no chance to activate early.
    operation->SetAllowSceneActivation(false);
    GetPreloadManager().UpdatePreloading();
    // Once the loading thread has done its part, only the hold can keep the operation from
    // finishing in the frames below.
    ASSERT_TRUE(WaitUntilPerformed(*operation));
    for (int frame = 0; frame < 20; ++frame)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    // Nothing is awakened or destroyed while activation waits.
    EXPECT_NE(Object::IDToPointer(titleID), nullptr);
    EXPECT_EQ(FindGameObject("Arena"), nullptr);
    EXPECT_EQ(scenes.GetActiveScene(), title);
    EXPECT_TRUE(LevelLoadedLog().empty());

    operation->SetAllowSceneActivation(true);
    // One update is enough, because everything except the activation was done during the wait.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);

    // The old world is gone except what was kept across loads.
    EXPECT_EQ(Object::IDToPointer(titleID), nullptr);
    EXPECT_EQ(FindGameObject("TitleText"), nullptr);
    ASSERT_NE(Object::IDToPointer(keeperID), nullptr);
    EXPECT_TRUE(scenes.GetDontDestroyOnLoadScene().GetRoots().Contains(&TransformOf(keeper)));
    // The kept object's survival mark is cleared again.
    EXPECT_EQ(keeper.GetHideFlags() & kSurviveSceneLoadHideFlag, 0);

    GameObject* arena = FindGameObject("Arena");
    ASSERT_NE(arena, nullptr);
    RuntimeScene* scene = operation->GetScene();
    EXPECT_EQ(scenes.GetActiveScene(), scene);
    EXPECT_EQ(scene->GetBuildIndex(), 1);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_TRUE(scene->GetRoots().Contains(&TransformOf(*arena)));
    ASSERT_NE(PreloadedAssetOf("sharedassets1.assets"), nullptr);

    // Keeper is told as well, though it did not come from Arena. Both records carry build index 1,
    // that of the new scene.
    std::vector<LevelLoadedRecord> expected = {{"Arena", 1}, {"Keeper", 1}};
    std::vector<LevelLoadedRecord> received = LevelLoadedLog();
    // The case does not depend on the order in which listeners are told, so the records are sorted
    // by name before the comparison.
    std::sort(received.begin(), received.end(), [](const LevelLoadedRecord& a, const LevelLoadedRecord& b) { return a.gameObject < b.gameObject; });
    EXPECT_EQ(received, expected);
    EXPECT_NE(m_Log.Console().find("UnloadTime: "), std::string::npos);
    operation->Release();
}

TEST_F(SceneLoadingTests, TheSceneActivatesOnTheStepAfterItsLastObjectWasIntegrated)
{
    StartPlayer();
    PreloadManager& preload = GetPreloadManager();
    // The first scene's load left the loading thread running: it performs
    // this one without a frame.
    ASSERT_TRUE(preload.IsRunning());
    // The name is empty and the index is 1, so the index alone selects Arena.
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("", 1, true, false);
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(WaitUntilPerformed(*operation));
    // This step integrates what the loading thread produced and returns false. Activation takes a
    // step of its own, the next one, which returns true and completes the operation.
    EXPECT_FALSE(preload.UpdateStep(0, 1000));
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(preload.UpdateStep(0, 1000));
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(SceneLoadingTests, AnAdditiveLoadKeepsTheWorldAndTheActiveSceneAndSendsNoMessage)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    RuntimeScene* title = scenes.GetActiveScene();
    // A full scene path is accepted in place of the bare name.
    LoadSceneOperation* operation = scenes.LoadSceneAsync(kArenaScenePath, -1, true, false);
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_NE(FindGameObject("Title"), nullptr);
    EXPECT_NE(FindGameObject("Arena"), nullptr);
    EXPECT_EQ(scenes.GetActiveScene(), title);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    // Title and Arena both carry listeners, yet neither was told: the message belongs to loads
    // that replace the world.
    EXPECT_TRUE(LevelLoadedLog().empty());

    // With two scenes loaded either can go; its roots go with it.
    EXPECT_TRUE(scenes.UnloadScene(operation->GetScene()));
    EXPECT_EQ(FindGameObject("Arena"), nullptr);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    operation->Release();
}

TEST_F(SceneLoadingTests, ASingleLoadQueuesTheUnloadOfUnusedAssetsAfterItself)
{
    StartPlayer();
    PreloadManager& preload = GetPreloadManager();
    EXPECT_FALSE(preload.HasOperations());
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("arena", -1, false, false);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->GetRefCount(), 2); // the caller's and the queue's
    // Works through the whole queue without frames from the case, including the unload of unused
    // assets that a single load adds behind itself.
    preload.CompleteAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(preload.HasOperations());
    // The queue has dropped its reference, so only the caller's is left for the Release below.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
}

TEST_F(SceneLoadingTests, ALoadThatMustCompleteNextFrameIsCompletedByOneFrame)
{
    StartPlayer();
    LoadSceneOperation* operation = GetSceneManager().LoadSceneAsync("Arena", -1, false, true);
    ASSERT_NE(operation, nullptr);
    // Activation is held back, yet the load completes: the last argument of LoadSceneAsync, true
    // here, outweighs the hold.
    operation->SetAllowSceneActivation(false);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(FindGameObject("Arena"), nullptr);
    operation->Release();
}

TEST_F(SceneLoadingTests, AMissingLevelFileReportsItsErrorAndTheLoadStillCompletes)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    // Replaces the level after the player has started. Three bytes are too few for a serialized
    // file, so the file is there but cannot be read.
    WriteBytes("level1", {1, 2, 3});
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, false, false);
    ASSERT_NE(operation, nullptr);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_EQ(m_Log.CountContaining("Unknown error occurred while loading 'level1'."), 1u);
    // The failed load still replaced the world: its scene became active and Title was destroyed.
    EXPECT_EQ(scenes.GetActiveScene(), operation->GetScene());
    EXPECT_EQ(FindGameObject("Title"), nullptr);
    operation->Release();
}

TEST_F(SceneLoadingTests, GlobalManagersOfALevelFileAreNeverLoadedAndNoSharedAssetsSkipsThePreload)
{
    StartPlayer();
    // Lone is built only to be written to the level file. It is destroyed before the load, so the
    // search by name later can find only the loaded copy.
    GameObject* root = CreateGameObjectWithComponents("Lone", {"Transform"});
    BuildSettings* stray = Make<BuildSettings>();
    stray->m_Version = "2025.3.1p2";
    SerializedFileWriter writer;
    writer.AddObject(1, *root, writer.AddTypeOf(*root));
    writer.AddObject(2, *root->GetComponentAtIndex(0), writer.AddTypeOf(*root->GetComponentAtIndex(0)));
    writer.AddObject(3, *stray, writer.AddTypeOf(*stray));
    Write("level1", writer);
    DestroyObjectChecked(root);

    // Build settings are already live at this point, so the case compares the counts before and
    // after instead of expecting none.
    dynamic_array<Object*> before(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::BuildSettings, before);
    // Queued directly, since this path is not in the build settings. The empty third argument
    // means there is no shared assets file, and so no preload data to read.
    LoadSceneOperation* operation = GetSceneManager().QueueSceneLoad("Assets/Lone.kestu", "level1", "", 1, kLoadSceneAdditive, false);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_NE(FindGameObject("Lone"), nullptr);
    dynamic_array<Object*> after(kMemTempAlloc);
    Object::FindObjectsOfType(&NativeType::BuildSettings, after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(PreloadedAssetOf("sharedassets1.assets"), nullptr);
    operation->Release();
}

using SceneLoadingDeathTests = SceneLoadingTests;

TEST_F(SceneLoadingDeathTests, BuildSettingsOlderThanTheOldestSupportedVersionEndTheProcess)
{
    // The threadsafe style starts the test program afresh for the child process instead of going
    // on from a bare fork, which matters where threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteGlobalGameManagers("4.9.9p9");
    // The hook is set inside the statement, so it takes effect in the child, whose standard error
    // is matched against the pattern. An exit code other than 1 fails the case too.
    EXPECT_EXIT(
        {
            SetConsoleHook(&ConsoleToStandardError);
            LoadGlobalGameManagers();
        },
        ::testing::ExitedWithCode(1), "Incompatible build settings\\.");
}
