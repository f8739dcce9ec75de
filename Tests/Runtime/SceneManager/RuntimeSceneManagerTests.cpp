/*
 * Checks scene bookkeeping through GetSceneManager() against a small player data folder: name
 * lookup, refused requests, objects kept across loads, level managers, unloading and merging, then
 * the script methods that run at load time. Most of the fixture's cases begin with StartPlayer,
 * which leaves Title active, then queue Arena with LoadSceneAsync and run frames until the
 * operation is done. The scene read from an operation is used only before the case releases that
 * operation. The last two cases need no data folder: they fill a RuntimeInitializeOnLoadManager by
 * hand, install it in its manager slot and run it for several load modes.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeInitializeOnLoadManager.h"
#include "Runtime/SceneManager/SceneLoadCompletion.h"
#include "Runtime/SceneManager/SceneLoadModes.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Tests/Runtime/SceneManager/PlayerDataFixture.h"

namespace
{
class RuntimeSceneManagerTests : public PlayerDataFixture
{
protected:
    // The game object must have a Transform, as the query result is dereferenced without a check.
    // A scene's roots hold transforms, so the address of this result is what the cases look for in
    // them.
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
};

// The static cast rests on the slot: the fixture header registers RowRenderSettings under the
// RenderSettings row, so that is the class found here. Null means the scene has no such manager,
// which a caller must rule out before it reads value.
RowRenderSettings* RenderSettingsOf(RuntimeScene& scene)
{
    Object* manager = GetSceneManager().GetLevelManager(&scene, kManagerSlotRenderSettings);
    return manager != nullptr ? static_cast<RowRenderSettings*>(manager) : nullptr;
}
}

TEST_F(RuntimeSceneManagerTests, ScenesResolveByNameOrBuildIndexAndUnknownOnesReportWhy)
{
    ASSERT_NE(LoadGlobalGameManagers(), nullptr);
    RuntimeSceneManager& scenes = GetSceneManager();
    // An index of -1 asks for a lookup by name. Case, folder and extension do not matter: "arena"
    // finds Assets/Scenes/Arena.kestu.
    const ResolvedScene byName = scenes.ResolveScene("arena", -1);
    EXPECT_TRUE(byName.found);
    EXPECT_EQ(byName.buildIndex, 1);
    EXPECT_EQ(byName.path, kArenaScenePath);
    // Both file names follow from build index 1, not from the scene's name.
    EXPECT_EQ(byName.levelFile, "level1");
    EXPECT_EQ(byName.sharedAssetsPath, "sharedassets1.assets");
    // With a valid index the name plays no part: no scene is called "ignored", yet index 0 gives
    // Title.
    EXPECT_EQ(scenes.ResolveScene("ignored", 0).path, kTitleScenePath);

    struct Case
    {
        const char* name;
        int32_t buildIndex;
        const char* message;
    };
    // Each row reaches a different message: an index past the two scenes, an unknown name, neither
    // a name nor an index, and a negative index other than -1 beside a name that does exist.
    const Case cases[] = {
        {"", 2, "Scene with build index: 2 couldn't be loaded because it has not been added to the build settings."},
        {"Missing", -1, "Scene 'Missing' couldn't be loaded because it has not been added to the build settings or the AssetBundle has not been loaded."},
        {"", -1, "Cannot load scene: Invalid scene name (empty string) and invalid build index -1"},
        // Only -1 asks for the name, but the name is what the message shows.
        {"Title", -5, "Scene 'Title' couldn't be loaded because it has not been added to the build settings"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so the count of one below belongs to this request alone.
        m_Log.Clear();
        EXPECT_EQ(scenes.LoadSceneAsync(c.name, c.buildIndex, false, false), nullptr) << c.name << c.buildIndex;
        EXPECT_EQ(m_Log.CountContaining(c.message), 1u) << c.message;
    }
    // Refused requests leave nothing behind: no scene record was added and no operation was
    // queued.
    EXPECT_EQ(scenes.GetSceneCount(), 0);
    EXPECT_FALSE(GetPreloadManager().HasOperations());
}

TEST_F(RuntimeSceneManagerTests, ALoadingSceneCannotBeMadeActiveNorUnloaded)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    RuntimeScene* title = scenes.GetActiveScene();
    // No frame is run after this, so Arena stays in its loading state for the whole case.
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, true, false);
    ASSERT_NE(operation, nullptr);
    RuntimeScene* arena = operation->GetScene();
    EXPECT_EQ(arena->GetLoadState(), kSceneLoading);
    m_Log.Clear();
    EXPECT_FALSE(scenes.SetActiveScene(arena));
    EXPECT_FALSE(scenes.UnloadScene(arena));
    // Both refusals above are silent, unlike the one for the last loaded scene below.
    EXPECT_TRUE(m_Log.Entries().empty());
    EXPECT_EQ(scenes.GetActiveScene(), title);

    // The only loaded scene stays, with a warning.
    EXPECT_FALSE(scenes.UnloadScene(title));
    // The manager holds two scene records here, but Arena is still loading and does not count,
    // which makes Title the last loaded one.
    EXPECT_EQ(m_Log.CountContaining("Unloading the last loaded scene Assets/Scenes/Title.kestu(build index: 0), is not supported."), 1u);
    EXPECT_NE(FindGameObject("Title"), nullptr);
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, OnlyRootsAreKeptAcrossLoadsAndAComponentKeepsItsGameObject)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    GameObject& root = MakeListeningGameObject("Root");
    GameObject& child = MakeListeningGameObject("Child");
    // Having a parent is what gets Child refused below; until this line it is a root like the
    // other.
    TransformOf(child).SetParent(&TransformOf(root));
    m_Log.Clear();
    EXPECT_FALSE(scenes.DontDestroyOnLoad(&child));
    EXPECT_EQ(m_Log.CountContaining("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects."), 1u);
    EXPECT_FALSE(scenes.DontDestroyOnLoad(nullptr));

    // A component stands for its game object: passing the listener moves Root's transform into the
    // separate scene and out of the active one.
    EXPECT_TRUE(scenes.DontDestroyOnLoad(root.QueryComponent<LevelListener>()));
    EXPECT_TRUE(scenes.GetDontDestroyOnLoadScene().GetRoots().Contains(&TransformOf(root)));
    EXPECT_FALSE(scenes.GetActiveScene()->GetRoots().Contains(&TransformOf(root)));
    // The scene for kept objects has a handle of its own and is found by it like a loaded scene.
    EXPECT_EQ(scenes.GetSceneByHandle(scenes.GetDontDestroyOnLoadScene().GetHandle()), &scenes.GetDontDestroyOnLoadScene());
    EXPECT_EQ(scenes.GetDontDestroyOnLoadScene().GetName(), "DontDestroyOnLoad");

    // The set starts with a made-up ID to show that the collector replaces the contents instead of
    // adding to them: 12345 is gone afterwards.
    std::set<InstanceID> kept = {12345};
    scenes.CollectDontDestroyOnLoadObjects(kept);
    EXPECT_TRUE(kept.count(root.GetInstanceID()));
    EXPECT_TRUE(kept.count(child.GetInstanceID())) << "children are reached through the transforms";
    EXPECT_FALSE(kept.count(12345));

    // The third argument is false, so this is a single load, which replaces the old world. Root
    // survives because it was marked, and Child because it hangs below Root.
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, false, false);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_NE(FindGameObject("Root"), nullptr);
    EXPECT_NE(FindGameObject("Child"), nullptr);
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, AfterTheWorldIsUnloadedNoSceneIsActiveUntilTheNextOneLoads)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, false, false);
    // Called while Arena is still loading: Title goes and the active scene becomes null, but the
    // loading record stays and moves to index 0.
    scenes.UnloadAllScenes();
    EXPECT_EQ(scenes.GetActiveScene(), nullptr);
    ASSERT_EQ(scenes.GetSceneCount(), 1) << "the loading scene stays";
    EXPECT_EQ(scenes.GetSceneAt(0), operation->GetScene());
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    EXPECT_EQ(scenes.GetActiveScene(), operation->GetScene());
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, DuplicateLevelManagersReportOnceAndMissingOnesGetDefaults)
{
    // Rewritten before the player starts, level1 now stores two render settings objects, with
    // values 7 and 8, where a scene has one slot for them.
    WriteLevel("level1", "Arena", nullptr, {7, 8});
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    RuntimeScene* title = scenes.GetActiveScene();
    RowRenderSettings* titleDefaults = RenderSettingsOf(*title);
    ASSERT_NE(titleDefaults, nullptr);
    // Reset writes -1 while the member starts at 0, so -1 shows a default manager that was also
    // reset, not just constructed.
    EXPECT_EQ(titleDefaults->value, -1);
    EXPECT_STREQ(titleDefaults->GetName(), "RenderSettings");
    EXPECT_EQ(GetGameManager(kManagerSlotRenderSettings), titleDefaults);

    m_Log.Clear();
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, true, false);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    RuntimeScene* arena = operation->GetScene();
    EXPECT_EQ(m_Log.CountContaining("Multiple managers are loaded of type: RenderSettings"), 1u);
    ASSERT_NE(RenderSettingsOf(*arena), nullptr);
    // The first object wins: the scene keeps 7 rather than 8, and the duplicate is reported a
    // single time.
    EXPECT_EQ(RenderSettingsOf(*arena)->value, 7);
    Object* lightmaps = scenes.GetLevelManager(arena, kManagerSlotLightmapSettings);
    ASSERT_NE(lightmaps, nullptr);
    // The level was written without lightmap settings, so the scene got a default manager, again
    // with the -1 from Reset.
    EXPECT_EQ(static_cast<RowLightmapSettings*>(lightmaps)->value, -1);
    // An additive scene's managers do not become the current ones.
    EXPECT_EQ(GetGameManager(kManagerSlotRenderSettings), titleDefaults);
    EXPECT_TRUE(scenes.SetActiveScene(arena));
    // Changing the active scene is what switches the global slot to that scene's own manager.
    EXPECT_EQ(GetGameManager(kManagerSlotRenderSettings), RenderSettingsOf(*arena));
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, UnloadingTheWorldSparesSurvivorsAndPrintsItsTime)
{
    GameObject& marked = MakeListeningGameObject("Marked");
    GameObject& plain = MakeListeningGameObject("Plain");
    GameObject& child = MakeListeningGameObject("PlainChild");
    TransformOf(child).SetParent(&TransformOf(plain));
    marked.SetHideFlags(kSurviveSceneLoadHideFlag);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectSceneGameObjectIDs(ids);
    // An object with the survival flag is left out of the list, while an unmarked root is in it
    // exactly once.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), marked.GetInstanceID()), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), plain.GetInstanceID()), 1);

    m_Log.Clear();
    // The ID is taken before the unload, so that the check afterwards asks whether the object
    // still exists without reading through a pointer that might dangle.
    const InstanceID markedID = marked.GetInstanceID();
    UnloadPreviousSceneObjects();
    EXPECT_EQ(FindGameObject("Plain"), nullptr);
    EXPECT_EQ(FindGameObject("PlainChild"), nullptr);
    ASSERT_NE(Object::IDToPointer(markedID), nullptr);
    marked.SetHideFlags(0);

    m_Log.Clear();
    UnloadPreviousSceneObjects();
    EXPECT_NE(m_Log.Console().find("UnloadTime: "), std::string::npos) << "printed even when nothing was destroyed";
}

TEST_F(RuntimeSceneManagerTests, MergingMovesTheRootsToTheDestinationAndUnloadsTheSource)
{
    StartPlayer();
    RuntimeSceneManager& scenes = GetSceneManager();
    RuntimeScene* title = scenes.GetActiveScene();
    LoadSceneOperation* operation = scenes.LoadSceneAsync("Arena", -1, true, false);
    ASSERT_TRUE(RunFramesUntilDone(*operation));
    RuntimeScene* arena = operation->GetScene();
    GameObject* arenaRoot = FindGameObject("Arena");
    ASSERT_NE(arenaRoot, nullptr);
    // Taken before the merge, as the lookup afterwards has to use a plain number: the manager
    // should no longer know the scene.
    const int32_t arenaHandle = arena->GetHandle();

    EXPECT_FALSE(scenes.MergeScenes(arena, arena)) << "a scene merged into itself is refused";
    EXPECT_FALSE(scenes.MergeScenes(arena, nullptr));
    EXPECT_FALSE(scenes.MergeScenes(nullptr, title));
    // The three refused merges changed nothing: Arena is still loaded and still owns its root.
    EXPECT_EQ(arena->GetLoadState(), kSceneLoaded);
    EXPECT_TRUE(arena->GetRoots().Contains(&TransformOf(*arenaRoot)));

    EXPECT_TRUE(scenes.MergeScenes(arena, title));
    // The address is the same as before, so the merge moved the object and did not copy it.
    EXPECT_EQ(FindGameObject("Arena"), arenaRoot);
    EXPECT_TRUE(title->GetRoots().Contains(&TransformOf(*arenaRoot)));
    EXPECT_EQ(TransformOf(*arenaRoot).GetScene(), title);
    EXPECT_EQ(scenes.GetSceneCount(), 1);
    EXPECT_EQ(scenes.GetSceneByHandle(arenaHandle), nullptr);
    EXPECT_EQ(arena->GetLoadState(), kSceneNotLoaded) << "the operation's reference keeps the record";
    operation->Release();
}

TEST(RuntimeInitializeOnLoadManagerTest, MissingClassesAndIndicesOutsideTheTablesAreSkippedSilently)
{
    RuntimeInitializeOnLoadManager* manager = NewTestObject<RuntimeInitializeOnLoadManager>();
    manager->m_AssemblyNames.push_back(core::string("Missing.dll"));
    manager->m_NamespaceNames.push_back(core::string(""));
    RuntimeInitializeClassInfo info;
    info.m_ClassName = "Nowhere";
    manager->m_ClassInfos.push_back(info);
    RuntimeInitializeMethodInfo method;
    method.m_MethodName = "Start";
    manager->m_ClassMethodInfos.push_back(method);
    RuntimeInitializeMethodInfo broken;
    // The class table has one entry, so class index 9 lies outside it.
    broken.m_ClassIndex = 9;
    manager->m_ClassMethodInfos.push_back(broken);
    // These are positions in m_ClassMethodInfos, which has two entries: 0 is the method whose
    // class cannot be found, 1 the one with class index 9, while 5 and -1 fall outside the table.
    for (int32_t index : {0, 1, 5, -1})
        manager->m_BeforeMethodExecutionOrders.push_back(index);
    SetGameManager(kManagerSlotRuntimeInitializeOnLoadManager, manager);

    CapturedLog log;
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    for (int32_t mode : {kLoadSceneSingle, kLoadSceneAdditive, kLoadSceneFirst, kLoadSceneRunsInitializeOnLoad})
        RunInitializeOnLoadMethodsForScene(nullptr, queue, mode);
    manager->ExecuteMethods(false);
    EXPECT_TRUE(log.Entries().empty());
    // Destroying the manager also empties its slot, as the next check shows, so a later case does
    // not find a dangling pointer there.
    Object::DestroyObjectImmediately(manager);
    EXPECT_EQ(GetGameManager(kManagerSlotRuntimeInitializeOnLoadManager), nullptr);
}

namespace
{
// The three boot functions are plain functions and cannot reach a test's locals, so they append to
// this shared string. A case has to clear it before it runs them.
std::string s_LoadTimeCalls;
void EngineBoot() { s_LoadTimeCalls += "engine "; }
void ScriptBoot() { s_LoadTimeCalls += "script "; }
void AfterBoot() { s_LoadTimeCalls += "after "; }

// "LoadTime.dll" with Game.Boot's three load-time methods, among the loaded images.
void InstallLoadTimeScripts()
{
    // The initializer of a local static runs once per process, so the image is added a single time
    // however many cases call this.
    static const bool installed = [] {
        ScriptingImagePtr image = vurdel::CreateImage("LoadTime.dll");
        vurdel::ClassBuilder boot(image, "Game", "Boot");
        // Methods are found by these names, not by those of the C++ functions: "Engine" runs
        // EngineBoot.
        boot.Method(vurdel::StaticMethod("Engine", &EngineBoot, nullptr, {}))
            .Method(vurdel::StaticMethod("Script", &ScriptBoot, nullptr, {}))
            .Method(vurdel::StaticMethod("After", &AfterBoot, nullptr, {}))
            .Build();
        // Starts from a copy of the images already loaded, so that the list handed back holds them
        // as well as the new one.
        dynamic_array<ScriptingImagePtr> images(GetLoadedScriptingImages());
        images.push_back(image);
        SetLoadedScriptingImages(images);
        return true;
    }();
    (void)installed;
}

// The class index is a position in the manager's m_ClassInfos, so the classes must be listed in
// the order the callers count on.
RuntimeInitializeMethodInfo MethodInfo(int32_t classIndex, const char* name, int32_t order)
{
    RuntimeInitializeMethodInfo method;
    method.m_ClassIndex = classIndex;
    method.m_MethodName = name;
    method.m_OrderNumber = order;
    return method;
}
}

TEST(RuntimeInitializeOnLoadManagerTest, EngineMethodsRunFirstAndOnlyForTheFirstScene)
{
    InstallLoadTimeScripts();
    RuntimeInitializeOnLoadManager* manager = NewTestObject<RuntimeInitializeOnLoadManager>();
    manager->m_AssemblyNames.push_back(core::string("LoadTime.dll"));
    manager->m_NamespaceNames.push_back(core::string("Game"));
    RuntimeInitializeClassInfo boot;
    boot.m_ClassName = "Boot";
    RuntimeInitializeClassInfo missing;
    missing.m_ClassName = "Missing";
    manager->m_ClassInfos.push_back(boot);
    manager->m_ClassInfos.push_back(missing);
    // Order numbers say the script method comes first; the lists decide.
    manager->m_ClassMethodInfos.push_back(MethodInfo(0, "Engine", 100));
    manager->m_ClassMethodInfos.push_back(MethodInfo(0, "Script", -100));
    manager->m_ClassMethodInfos.push_back(MethodInfo(1, "Anything", -200));
    manager->m_ClassMethodInfos.push_back(MethodInfo(0, "After", 0));
    // The three lists hold positions in m_ClassMethodInfos: 0 is Engine, 1 Script, 2 Anything and
    // 3 After. The list filled here meets the missing class first and has to go on to Script.
    manager->m_BeforeMethodExecutionOrders.push_back(2);
    manager->m_BeforeMethodExecutionOrders.push_back(1);
    manager->m_BeforeKestuMethodExecutionOrders.push_back(0);
    manager->m_AfterMethodExecutionOrders.push_back(3);
    SetGameManager(kManagerSlotRuntimeInitializeOnLoadManager, manager);

    CapturedLog log;
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    s_LoadTimeCalls.clear();
    RunInitializeOnLoadMethodsForScene(nullptr, queue, kLoadSceneAdditive);
    RunInitializeOnLoadMethodsForScene(nullptr, queue, kLoadSceneSingle);
    EXPECT_EQ(s_LoadTimeCalls, "") << "scenes that scripts load run no load-time method";
    RunInitializeOnLoadMethodsForScene(nullptr, queue, kLoadSceneFirst);
    // The engine list ran before the ordinary one: 0 added "engine ", 2 added nothing and 1 added
    // "script ". After is not yet called.
    EXPECT_EQ(s_LoadTimeCalls, "engine script ");
    // Passing false runs the list for after the load, which here holds only position 3.
    manager->ExecuteMethods(false);
    EXPECT_EQ(s_LoadTimeCalls, "engine script after ");
    EXPECT_TRUE(log.Entries().empty()) << "the missing class is skipped without a report";
    Object::DestroyObjectImmediately(manager);
}
