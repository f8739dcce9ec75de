/*
 * Follows scripted behaviours and scriptable objects from creation to destruction and checks which
 * of their methods run, in which order and how often. Behaviours come either from a scene that
 * LoadScene writes to disk and reads back, or from AddScript, which awakes them on the spot. The
 * scripts note their calls in the shared ScriptCalls list, and SetScriptAction places native code
 * inside one of those calls to make it throw or destroy something. An action therefore has to be
 * set before the step that triggers the call. The last case leaves behaviours aside and checks the
 * reference count of a class's script cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Scripting/Behaviours/ScriptableObjects.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Tests/Runtime/Scripting/Behaviours/BehaviourTestSupport.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using Calls = std::vector<std::string>;

// The calls without the fixed steps, whose count per frame the clock decides.
Calls WithoutFixedUpdates()
{
    Calls calls;
    // The shared list itself stays as it is; callers get a filtered copy.
    for (const std::string& call : ScriptCalls())
    {
        if (call.find(":FixedUpdate") == std::string::npos)
            calls.push_back(call);
    }
    return calls;
}

// One behaviour of a test scene.
struct SceneBehaviour
{
    const char* gameObject;
    ScriptingClassPtr klass;
    bool enabled = true;
    bool active = true;
};

class LifeCycle : public BehaviourTest
{
protected:
    // Writes "scripts.assets" with a script asset per class and
    // "level.scene" with a game object per entry, each with a transform
    // and a behaviour naming its asset in the other file, and loads both
    // as the player does: the assets first, then the scene, awake in
    // bucket order.
    void LoadScene(std::initializer_list<SceneBehaviour> entries)
    {
        // The objects are built in memory, written, and then read as new objects, so the originals
        // are still alive next to the loaded ones afterwards. Path IDs count up separately in the
        // two files. Two entries of one class give one asset with path ID 1 and six scene objects
        // with path IDs 1 to 6.
        SerializedFileWriter assets;
        SerializedFileWriter level;
        const int32_t assetsFile = level.AddExternalReference("scripts.assets");
        int64_t assetPathID = 1;
        int64_t levelPathID = 1;
        std::vector<std::pair<ScriptingClassPtr, InstanceID>> written;
        for (const SceneBehaviour& entry : entries)
        {
            // Entries of the same class share one script asset, so the classes already written are
            // searched first.
            auto found = std::find_if(written.begin(), written.end(), [&](const auto& pair) { return pair.first == entry.klass; });
            if (found == written.end())
            {
                VurdelScript& script = MakeScript(entry.klass);
                assets.AddObject(assetPathID, script);
                // This mapping lets the behaviour's script reference be written as a place in the
                // other file; it has to exist before the behaviour is added to the writer.
                level.MapReference(script.GetInstanceID(), assetsFile, assetPathID);
                ++assetPathID;
                written.emplace_back(entry.klass, script.GetInstanceID());
                // Adding to the vector may move its elements and invalidate `found`, so it is set
                // again to the new last entry.
                found = written.end() - 1;
            }
            GameObject& gameObject = MakeGameObject(entry.gameObject, entry.active);
            // The behaviour is put together by hand because AddScript would awake it, and the
            // calls of this original would then mix with those of the loaded copy.
            VurdelBehaviour& behaviour = *static_cast<VurdelBehaviour*>(Object::CreateFromType(&NativeType::VurdelBehaviour, kInstanceIDNone));
            behaviour.SetScriptReference(found->second);
            gameObject.AddComponentInternal(&behaviour);
            behaviour.SetEnabled(entry.enabled);
            level.AddObject(levelPathID++, gameObject);
            level.AddObject(levelPathID++, *gameObject.QueryComponent<Transform>());
            level.AddObject(levelPathID++, behaviour);
        }
        Write("scripts.assets", assets);
        Write("level.scene", level);
        PersistentManager& manager = GetPersistentManager();
        // The assets come first so that the script assets exist when the scene's behaviours look
        // for theirs.
        manager.LoadFileCompletelyAndIntegrate("scripts.assets");
        // A scene's objects belong to no file once read, as the scene loader makes them.
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        LoadProgress progress;
        {
            // The lock covers the reading alone and is released at the end of this block, before
            // the loaded objects are taken over.
            Mutex::AutoLock lock(manager.GetLoadMutex());
            manager.LoadFileCompletely("level.scene", nullptr, ids, true, progress);
        }
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        manager.TakeLoadedObjects(ids.data(), static_cast<int32_t>(ids.size()), queue);
        // All objects are registered before the first one awakes, so the order of waking does not
        // decide which of them are registered.
        queue.RegisterObjects();
        queue.AwakeAll(kAwakeAfterLoadFromFile);
    }

    // The loaded game object of the name (read objects have positive IDs).
    static GameObject* Loaded(const char* name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::GameObject, objects);
        for (Object* object : objects)
        {
            // The original that LoadScene built carries the same name, so the name alone could
            // pick the wrong object; the sign of the ID tells the two apart.
            if (object->GetInstanceID() > 0 && std::string(object->GetName()) == name)
                return static_cast<GameObject*>(object);
        }
        return nullptr;
    }
    static VurdelBehaviour* ScriptOf(GameObject* gameObject)
    {
        // A null game object gives null, so the result of Loaded can be passed on unchecked and
        // one check on the script covers both.
        return gameObject != nullptr ? static_cast<VurdelBehaviour*>(gameObject->QueryComponentByType(&NativeType::VurdelBehaviour)) : nullptr;
    }
};

TEST_F(LifeCycle, AwakeThenOnEnableThenStartAllComeBeforeTheFirstUpdate)
{
    LoadScene({{"Player", scripts.recorder}});
    VurdelBehaviour* player = ScriptOf(Loaded("Player"));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetInstance(), nullptr);
    // Awake and OnEnable have run during the load; Start waits for the start-up pass of the first
    // frame.
    EXPECT_EQ(ScriptCalls(), (Calls{"Player:Awake", "Player:OnEnable"}));
    RunFrames(2);
    EXPECT_EQ(WithoutFixedUpdates(),
              (Calls{"Player:Awake", "Player:OnEnable", "Player:Start", "Player:Update", "Player:LateUpdate", "Player:Update", "Player:LateUpdate"}));
    // The streamed message is evaluated just when the check fails, and then there is at least one
    // entry to index.
    EXPECT_EQ(log.Entries().size(), 0u) << log.Entries()[0].message;
}

TEST_F(LifeCycle, ADisabledBehaviourAwakesOnlyAndEnablingItLaterEnablesAndQueuesStart)
{
    // The third value is `enabled`; `active` keeps its default of true, so the game object is
    // active and just the behaviour is off.
    LoadScene({{"Sleeper", scripts.recorder, false}});
    VurdelBehaviour* sleeper = ScriptOf(Loaded("Sleeper"));
    ASSERT_NE(sleeper, nullptr);
    RunFrames(2);
    EXPECT_EQ(ScriptCalls(), (Calls{"Sleeper:Awake"}));
    EXPECT_FALSE(sleeper->IsInUpdateManagers());

    ScriptCalls().clear();
    // Enabling calls OnEnable within this call, while Start waits for the next frame and still
    // comes before the first Update.
    sleeper->SetEnabled(true);
    EXPECT_EQ(ScriptCalls(), (Calls{"Sleeper:OnEnable"}));
    RunFrame();
    EXPECT_EQ(WithoutFixedUpdates(), (Calls{"Sleeper:OnEnable", "Sleeper:Start", "Sleeper:Update", "Sleeper:LateUpdate"}));
}

TEST_F(LifeCycle, AnAwakeThatThrowsLeavesTheBehaviourDisabled)
{
    // AddScript awakes the behaviour before it returns, so the throwing action has to be in place
    // first. The exception does not reach the case: it is logged, and the behaviour ends up
    // disabled.
    SetScriptAction("Thrower:Awake", [] { vurdel::RaiseInvalidOperation("awake failed"); });
    GameObject& gameObject = MakeGameObject("Thrower");
    VurdelBehaviour& thrower = AddScript(gameObject, scripts.recorder);
    EXPECT_FALSE(thrower.GetEnabled());
    EXPECT_FALSE(thrower.IsInUpdateManagers());
    EXPECT_EQ(CountLogged(log, kLogModeScriptException, "awake failed"), 1u);
    RunFrames(2);
    const Calls calls = ScriptCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Thrower:OnEnable"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Thrower:Start"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Thrower:Update"), 0);
}

TEST_F(LifeCycle, DestroyingTheObjectInsideAwakeStopsTheSequenceBeforeOnEnable)
{
    GameObject& gameObject = MakeGameObject("Doomed");
    // The reference is dead once Awake has destroyed the object, so the ID is taken beforehand,
    // and the action and the checks go through it.
    const InstanceID id = gameObject.GetInstanceID();
    SetScriptAction("Doomed:Awake", [id] { DestroyObjectChecked(Object::IDToPointer(id)); });
    EXPECT_EQ(AddScriptOrNull(gameObject, scripts.recorder), nullptr);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    RunFrames(2);
    const Calls calls = ScriptCalls();
    // Calling front() on an empty vector is undefined, so this check has to end the case first.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "Doomed:Awake");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Doomed:OnEnable"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Doomed:Start"), 0);
}

TEST_F(LifeCycle, ABehaviourThatNeverWokeGetsNoOnDestroy)
{
    GameObject& gameObject = MakeGameObject("Dormant", false);
    VurdelBehaviour& dormant = AddScript(gameObject, scripts.recorder);
    // The inactive game object holds back Awake but not the making of the managed instance.
    // Destroying it then makes no call at all, since there was no Awake for OnDestroy to answer.
    EXPECT_NE(dormant.GetInstance(), nullptr);
    EXPECT_FALSE(dormant.DidAwake());
    DestroyObjectChecked(&gameObject);
    EXPECT_EQ(ScriptCalls(), Calls{});
}

TEST_F(LifeCycle, DestroyImmediateOfTheGameObjectFromInsideOnDestroyIsReported)
{
    GameObject& gameObject = MakeGameObject("Host");
    VurdelBehaviour& host = AddScript(gameObject, scripts.recorder);
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    SetScriptAction("Host:OnDestroy", [gameObjectID] { DestroyObjectChecked(Object::IDToPointer(gameObjectID)); });
    // Just the behaviour is destroyed here; its OnDestroy then goes for the whole game object. The
    // error is logged once, and the game object is gone all the same.
    DestroyObjectChecked(&host);
    EXPECT_EQ(CountLogged(log, kLogModeError, "DestroyImmediate should not be called on the same game object when destroying a VurdelBehaviour"), 1u);
    EXPECT_EQ(Object::IDToPointer(gameObjectID), nullptr);
}

TEST_F(LifeCycle, UpdateIsSkippedWhileTheGameObjectIsInactive)
{
    GameObject& gameObject = MakeGameObject("Walker");
    VurdelBehaviour& walker = AddScript(gameObject, scripts.recorder);
    RunFrame();
    gameObject.SetActive(false);
    ScriptCalls().clear();
    RunFrames(2);
    // These direct calls bypass the update lists, so they show that the two methods check for an
    // inactive game object themselves.
    walker.Update();
    walker.LateUpdate();
    EXPECT_EQ(ScriptCalls(), Calls{});
}

TEST_F(LifeCycle, AScriptWithoutPerFrameMethodsJoinsNoListAndStartsOnce)
{
    GameObject& gameObject = MakeGameObject("Starter");
    VurdelBehaviour& starter = AddScript(gameObject, scripts.startOnly);
    EXPECT_FALSE(starter.IsInUpdateManagers());
    RunFrames(3);
    // Three frames give a single Start: the start-up pass does not need the behaviour to be in an
    // update list, and it does not repeat the call.
    EXPECT_EQ(ScriptCalls(), (Calls{"Starter:Start"}));
}

TEST_F(LifeCycle, AScriptableObjectAwakesAndEnablesWhenMadeAndDisablesAndIsDestroyedWithItsObject)
{
    ScriptingObjectPtr instance = CreateScriptableObjectFromType(ScriptingClassGetSystemType(scripts.settings), true);
    ASSERT_NE(instance, nullptr);
    VurdelBehaviour* settings = NativeOf(instance);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetGameObjectPtr(), nullptr);
    EXPECT_FALSE(settings->IsInUpdateManagers());
    // The part before the colon is the object's name, which is empty here. Both calls are made
    // during creation, without any frame.
    EXPECT_EQ(ScriptCalls(), (Calls{":Awake", ":OnEnable"}));
    DestroyObjectChecked(settings);
    EXPECT_EQ(ScriptCalls(), (Calls{":Awake", ":OnEnable", ":OnDisable", ":OnDestroy"}));
}
}

namespace
{
TEST_F(LifeCycle, ScriptableObjectsAreDisabledBeforeThePlayersObjectsAreDestroyed)
{
    ScriptingObjectPtr instance = CreateScriptableObjectFromType(ScriptingClassGetSystemType(scripts.settings), true);
    ASSERT_NE(instance, nullptr);
    // The case itself does not destroy this object, so it is handed over for destruction
    // afterwards.
    Keep(*NativeOf(instance));
    GameObject& gameObject = MakeGameObject("Scene");
    AddScript(gameObject, scripts.recorder);
    ScriptCalls().clear();
    EXPECT_TRUE(GlobalCallbacks::Get().beforeDestroyAllObjects.IsRegistered(&DisableScriptableObjectsBeforeUnload));
    // The callback is called directly once its registration is checked, so its effect shows
    // without destroying all objects of the running tests.
    DisableScriptableObjectsBeforeUnload();
    EXPECT_EQ(ScriptCalls(), (Calls{":OnDisable"})) << "behaviours on game objects are left alone";
}

TEST_F(LifeCycle, ABehaviourReadOnAnotherThreadSharesTheCacheOfTheMainThread)
{
    VurdelScriptCache* loaded = nullptr;
    // The cache is first acquired on the other thread, and `loaded` is read right afterwards, so
    // the call has to return after that thread's work is finished.
    RunOnAttachedThread([&] { loaded = AcquireScriptCache(scripts.quiet, kInstanceIDNone, 0, false); });
    VurdelScriptCache* main = AcquireScriptCache(scripts.quiet, kInstanceIDNone, 0, false);
    EXPECT_EQ(loaded, main);
    ASSERT_NE(main, nullptr);
    // Two acquisitions give a count of 3, so one reference exists besides the callers' two.
    // Another user of the class would raise the count, so nothing else may hold this cache.
    EXPECT_EQ(main->record.references.load(), 3);
    ReleaseScriptCache(loaded);
    ReleaseScriptCache(main);
    // The callers' two releases are enough for the manager to drop the cache, although the count
    // stood at 3.
    EXPECT_FALSE(GetScriptingManager().HasScriptCache(ScriptCacheKeyOf(scripts.quiet)));
}
}
