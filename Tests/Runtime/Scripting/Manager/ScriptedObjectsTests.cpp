/*
 * Covers what scripts reach when they search for objects by type and when they destroy them. The
 * finding tests fill a scene with objects that differ in one property each, such as inactive,
 * hidden or persistent, and compare the result of every search mode with an exact list. The
 * destroying tests install their own delayed call manager, so a destruction that was asked for can
 * be seen waiting in the queue and then be run on demand. Messages go to a captured log, which the
 * tests also use to prove that nothing was reported.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/GameObjects/DelayedCallManager.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Scripting/Manager/ScriptedObjects.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Scripting/Manager/ManagerTestClasses.h"

namespace
{
// Hide flags: left out of finding; may not be destroyed now.
constexpr int kHideFlagDontFind = 4;
// Stops both the delayed and the immediate destruction in the tests below.
constexpr int kHideFlagDontDestroyNow = 64;

// Objects from MakeLoose belong to no game object, so the fixture keeps them in a list and
// destroys them itself.
class FindingObjects : public ScriptingSceneTest
{
protected:
    ~FindingObjects() override
    {
        for (Object* object : loose)
            Object::DestroyObjectImmediately(object);
    }

    template <class T>
    T& MakeLoose()
    {
        T* object = NewTestObject<T>();
        loose.push_back(object);
        return *object;
    }

    // The native objects behind the array's wrappers, in instance-ID order.
    std::vector<const Object*> Found(ScriptingClassPtr klass, int32_t mode)
    {
        // The search takes the managed type object rather than the class, hence the conversion.
        ScriptingArrayPtr array = FindAllObjectsOfType(ScriptingClassGetSystemType(klass), mode);
        // Even an empty result must be an array of the requested element class, with one
        // dimension.
        EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array)), ScriptingArrayClassGet(klass, 1));
        std::vector<const Object*> natives;
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            natives.push_back(static_cast<const Object*>(ScriptingObjectGetCachedPtr(*ScriptingArrayGetReference(array, i))));
        return Sorted(natives);
    }
    static std::vector<const Object*> Sorted(std::vector<const Object*> objects)
    {
        // The expected lists are compared element by element, so both sides are put in the same
        // order first; the order of the search itself is not tested.
        std::sort(objects.begin(), objects.end(), [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return objects;
    }

    std::vector<Object*> loose;
};

// Five lights and four scripts each stand for one case. A scene search returns just the active
// light on a game object; the next mode adds the inactive, the detached and the persistent one,
// and the last mode adds the hidden one too.
TEST_F(FindingObjects, SceneModeKeepsScriptableObjectsAndSkipsAssetsAndInactiveObjects)
{
    SearchLight& shown = AddLight(Make("shown"));
    SearchLight& inactive = AddLight(Make("inactive", nullptr, false));
    SearchLight& detached = MakeLoose<SearchLight>();
    SearchLight& secret = AddLight(Make("secret"));
    secret.SetHideFlags(kHideFlagDontFind);
    SearchLight& asset = AddLight(Make("asset"));
    // Being persistent is what makes this light count as an asset, although it sits on a game
    // object like the others.
    Object::SetIsPersistent(&asset, true);

    SearchScript& mover = AddScript(Make("mover"), Images().mover);
    AddScript(Make("sleeping mover", nullptr, false), Images().mover);
    SearchScript& looseMover = MakeLoose<SearchScript>();
    scripts.SetScript(looseMover, Images().mover);
    // Loose like the mover above, but its class is a scriptable object, which never sits on a game
    // object. The scene search therefore returns it and leaves the loose mover out.
    SearchScript& settings = MakeLoose<SearchScript>();
    scripts.SetScript(settings, Images().settings, 1);

    using Objects = std::vector<const Object*>;
    EXPECT_EQ(Found(Images().searchLight, kFindObjectsInScenes), Objects{&shown});
    EXPECT_EQ(Found(Images().searchLight, kFindObjectsIncludingAssets), Sorted({&shown, &inactive, &detached, &asset}));
    EXPECT_EQ(Found(Images().searchLight, kFindObjectsAll), Sorted({&shown, &inactive, &detached, &secret, &asset}));
    EXPECT_EQ(Found(Images().mover, kFindObjectsInScenes), Objects{&mover});
    // The active, the sleeping and the loose mover.
    EXPECT_EQ(Found(Images().mover, kFindObjectsIncludingAssets).size(), 3u);
    EXPECT_EQ(Found(Images().settings, kFindObjectsInScenes), Objects{&settings});
    // Searching for the base class finds instances of derived classes as well.
    EXPECT_EQ(Found(Images().scriptableObject, kFindObjectsInScenes), Objects{&settings});
    Object::SetIsPersistent(&asset, false);
}

// Both calls return null instead of an empty array, and each logs one message, in the order of the
// calls.
TEST_F(FindingObjects, TypesThatAreNoneOrNoEngineObjectAreReported)
{
    log.Clear();
    EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindObjectsInScenes), nullptr);
    EXPECT_EQ(FindAllObjectsOfType(ScriptingClassGetSystemType(vurdel::Corlib().string), kFindObjectsInScenes), nullptr);
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "FindAllObjectsOfType: Invalid Type");
    EXPECT_EQ(log.Entries()[1].message, "FindAllObjectsOfType: The type has to be derived from KestuEngine.Object. Type is String.");
    // The mode is a set of bits, so the error bits are masked out and others may be set beside
    // them.
    EXPECT_EQ(log.Entries()[1].mode & kLogModeError, kLogModeError);
}

// With the manager placed in its slot, destructions requested by scripts are queued in a manager
// that the test can inspect and flush.
class DestroyingFromScripts : public ScriptingSceneTest
{
protected:
    DestroyingFromScripts() : calls(*NewTestObject<DelayedCallManager>())
    {
        SetGameManager(kManagerSlotDelayedCallManager, &calls);
        // Drops whatever the set-up logged, since the tests expect an empty log or an exact number
        // of entries.
        log.Clear();
    }
    ~DestroyingFromScripts() override { Object::DestroyObjectImmediately(&calls); }

    // Matches on the instance ID together with the destroying callback, so another delayed call
    // for the same object would not count.
    bool Queued(const Object& object) const { return calls.HasDelayedCall(object.GetInstanceID(), &DestroyDelayedCallback, nullptr, nullptr); }

    DelayedCallManager& calls;
};

TEST_F(DestroyingFromScripts, AGameObjectWithoutDelayHasItsAndItsChildrensBehavioursDisabledAtOnce)
{
    GameObject& parent = Make("parent");
    GameObject& child = Make("child", &parent);
    GameObject& grandchild = Make("grandchild", &child);
    SearchLight& parentLight = AddLight(parent);
    SearchScript& parentScript = AddScript(parent, Images().mover);
    SearchLight& childLight = AddLight(child);
    SearchLight& grandchildLight = AddLight(grandchild);
    // The IDs are taken now because the references dangle once the objects are destroyed.
    const InstanceID parentID = parent.GetInstanceID();
    const InstanceID grandchildID = grandchild.GetInstanceID();

    DestroyObjectScripted(parentID, 0.0f);
    EXPECT_FALSE(parentLight.GetEnabled());
    EXPECT_FALSE(parentScript.GetEnabled());
    EXPECT_FALSE(childLight.GetEnabled());
    EXPECT_TRUE(grandchildLight.GetEnabled()) << "grandchildren keep theirs until they are destroyed";
    EXPECT_EQ(Object::IDToPointer(parentID), &parent) << "destroyed by the delayed call";
    EXPECT_TRUE(Queued(parent));

    // Runs the queued destruction. The parent takes its whole hierarchy along, down to the
    // grandchild that was still enabled.
    calls.ClearAll();
    EXPECT_EQ(Object::IDToPointer(parentID), nullptr);
    EXPECT_EQ(Object::IDToPointer(grandchildID), nullptr);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DestroyingFromScripts, ABehaviourIsDisabledAtOnceOnlyWithoutAPositiveDelay)
{
    GameObject& holder = Make("holder");
    SearchLight& later = AddLight(holder);
    SearchLight& now = AddLight(holder);
    DestroyObjectScripted(later.GetInstanceID(), 0.5f);
    // A negative delay counts as none: this light is disabled at once, while the one with 0.5
    // seconds stays enabled. Both are queued.
    DestroyObjectScripted(now.GetInstanceID(), -1.0f);
    EXPECT_TRUE(later.GetEnabled());
    EXPECT_FALSE(now.GetEnabled());
    EXPECT_TRUE(Queued(later));
    EXPECT_TRUE(Queued(now));

    // Nothing behind the ID: nothing happens.
    const size_t scheduled = calls.GetScheduledCount();
    DestroyObjectScripted(kInstanceIDNone, 0.0f);
    EXPECT_EQ(calls.GetScheduledCount(), scheduled);
    EXPECT_TRUE(log.Entries().empty());
}

// The refusal has to come before any behaviour is disabled, or the object would survive with its
// lights off.
TEST_F(DestroyingFromScripts, ARefusedDestructionOnlyLogsItsMessage)
{
    GameObject& parent = Make("Guarded");
    GameObject& child = Make("child", &parent);
    SearchLight& light = AddLight(parent);
    SearchLight& childLight = AddLight(child);
    parent.SetHideFlags(kHideFlagDontDestroyNow);

    DestroyObjectScripted(parent.GetInstanceID(), 0.0f);
    EXPECT_TRUE(light.GetEnabled());
    EXPECT_TRUE(childLight.GetEnabled());
    EXPECT_FALSE(Queued(parent));
    DestroyObjectImmediateScripted(&parent);
    EXPECT_EQ(Object::IDToPointer(parent.GetInstanceID()), &parent) << "it survives";
    // One entry for the delayed and one for the immediate attempt; the child gets no message of
    // its own.
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const CapturedLog::Entry& entry : log.Entries())
    {
        EXPECT_EQ(entry.message, "Destroying object \"Guarded\" is not allowed at this time.");
        EXPECT_EQ(entry.instanceID, parent.GetInstanceID());
    }
    parent.SetHideFlags(0);

    const InstanceID childID = child.GetInstanceID();
    DestroyObjectImmediateScripted(&child);
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);
    // Null has to be accepted without a crash.
    DestroyObjectImmediateScripted(nullptr);
}
}
