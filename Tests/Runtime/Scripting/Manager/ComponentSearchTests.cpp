#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "Runtime/Core/GameObjects/ComponentMatchMemo.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Manager/ComponentsOfScriptingType.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Scripting/Manager/ManagerTestClasses.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

namespace
{
ScriptingSystemTypeObjectPtr TypeOf(ScriptingClassPtr klass) { return ScriptingClassGetSystemType(klass); }

class ComponentSearch : public ScriptingSceneTest
{
protected:
    // The game objects of the array's or list's components, by name.
    static std::vector<std::string> GameObjectNames(ScriptingArrayPtr array, uint32_t count)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
        {
            const Kestu::Component* component = static_cast<const Kestu::Component*>(ScriptingObjectGetCachedPtr(*ScriptingArrayGetReference(array, i)));
            names.push_back(component != nullptr ? component->GetGameObject().GetName() : "null");
        }
        return names;
    }
    static std::vector<std::string> GameObjectNames(ScriptingObjectPtr array)
    {
        ScriptingArrayPtr elements = reinterpret_cast<ScriptingArrayPtr>(array);
        return GameObjectNames(elements, ScriptingArrayLength(elements));
    }

    ComponentSearchRequest All(GameObject& start, ScriptingClassPtr klass) const
    {
        ComponentSearchRequest request;
        request.gameObject = &start;
        request.type = TypeOf(klass);
        request.typedResult = true;
        return request;
    }

    // The native components of the game object's components of the class, in order.
    std::vector<const Object*> NativesFound(GameObject& holder, ScriptingClassPtr klass) const
    {
        std::vector<const Object*> natives;
        ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(GetComponentsOfScriptingType(All(holder, klass)));
        for (uint32_t i = 0; i < ScriptingArrayLength(array); ++i)
            natives.push_back(static_cast<const Object*>(ScriptingObjectGetCachedPtr(*ScriptingArrayGetReference(array, i))));
        return natives;
    }
};

using NameList = std::vector<std::string>;

TEST_F(ComponentSearch, TheChildWalkSkipsAnInactiveChildsSubtreeButTestsAnInactiveStart)
{
    GameObject& root = Make("root", nullptr, false);
    GameObject& a = Make("a", &root);
    GameObject& a1 = Make("a1", &a);
    GameObject& b = Make("b", &root, false);
    GameObject& b1 = Make("b1", &b);
    for (GameObject* gameObject : {&root, &a, &a1, &b, &b1})
        AddLight(*gameObject);

    ComponentSearchRequest request = All(root, Images().searchLight);
    request.recursive = true;
    request.direction = kComponentSearchChildren;
    EXPECT_EQ(GameObjectNames(GetComponentsOfScriptingType(request)), (NameList{"root", "a", "a1"}));
    request.includeInactive = true;
    EXPECT_EQ(GameObjectNames(GetComponentsOfScriptingType(request)), (NameList{"root", "a", "a1", "b", "b1"}));

    // Not recursive: an inactive game object is left out unless asked for.
    request.recursive = false;
    request.includeInactive = false;
    EXPECT_EQ(GameObjectNames(GetComponentsOfScriptingType(request)), NameList{});
    request.single = true;
    EXPECT_EQ(GetComponentsOfScriptingType(request), nullptr);
    EXPECT_NE(GetComponentOfScriptingType(&root, TypeOf(Images().searchLight)), nullptr) << "the fast path includes inactive objects";
}

TEST_F(ComponentSearch, TheParentWalkSkipsGameObjectsThatAreNotActiveInTheHierarchy)
{
    GameObject& top = Make("top");
    GameObject& middle = Make("middle", &top, false);
    GameObject& bottom = Make("bottom", &middle);
    for (GameObject* gameObject : {&top, &middle, &bottom})
        AddLight(*gameObject);

    ComponentSearchRequest request = All(bottom, Images().searchLight);
    request.recursive = true;
    request.direction = kComponentSearchParents;
    EXPECT_EQ(GameObjectNames(GetComponentsOfScriptingType(request)), NameList{"top"});
    request.includeInactive = true;
    EXPECT_EQ(GameObjectNames(GetComponentsOfScriptingType(request)), (NameList{"bottom", "middle", "top"}));
    request.single = true;
    ScriptingObjectPtr first = GetComponentsOfScriptingType(request);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(first), bottom.QueryComponent<SearchLight>());
}

TEST_F(ComponentSearch, NativeScriptAndInterfaceTypesMatchTheirOwnWay)
{
    GameObject& holder = Make("holder");
    SearchLight& light = AddLight(holder);
    SearchScript& mover = AddScript(holder, Images().mover);
    SearchScript& fast = AddScript(holder, Images().fastMover);
    SearchScript& helper = AddScript(holder, Images().helper);
    auto found = [&](ScriptingClassPtr klass) { return NativesFound(holder, klass); };
    using Found = std::vector<const Object*>;
    // Paired with a native type: by runtime type, script components included.
    EXPECT_EQ(found(Images().searchLight), Found{&light});
    EXPECT_EQ(found(Images().behaviour), (Found{&light, &mover, &fast, &helper}));
    // Script classes: the class or one derived from it.
    EXPECT_EQ(found(Images().mover), (Found{&mover, &fast}));
    EXPECT_EQ(found(Images().fastMover), Found{&fast});
    // Interfaces: script classes and the managed classes of native ones.
    EXPECT_EQ(found(Images().marker), (Found{&light, &mover, &fast}));

    // The script classes came from the services.
    EXPECT_NE(std::find(scripts.asked.begin(), scripts.asked.end(), "class"), scripts.asked.end());

    // A script's wrapper is its instance.
    ScriptingObjectPtr single = GetComponentOfScriptingType(&holder, TypeOf(Images().mover));
    EXPECT_EQ(single, mover.GetScriptingObjectHandle().Resolve());
    EXPECT_EQ(ScriptingObjectGetClass(GetComponentOfScriptingType(&holder, TypeOf(Images().searchLight))), Images().searchLight);
}

// What a class needs of the search is remembered between searches; it must
// follow the manager that answers the native type lookups: none, the same
// one again, the same one after a rebuild of its map.
TEST_F(ComponentSearch, WhatAClassNeedsFollowsTheManagerBetweenSearches)
{
    GameObject& holder = Make("holder");
    SearchLight& light = AddLight(holder);
    SearchScript& mover = AddScript(holder, Images().mover);
    auto found = [&](ScriptingClassPtr klass) { return NativesFound(holder, klass); };
    using Found = std::vector<const Object*>;
    struct Step
    {
        const char* name;
        void (*change)(VurdelManager&);
        Found lights;   // by the class paired with the native type
        Found markers;  // by an interface both classes implement
    };
    const Step steps[] = {
        {"with the manager", [](VurdelManager&) {}, {&light}, {&light, &mover}},
        {"without a manager", [](VurdelManager&) { SetGameManager(kManagerSlotVurdelManager, nullptr); }, {}, {&mover}},
        {"the manager back", [](VurdelManager& m) { SetGameManager(kManagerSlotVurdelManager, &m); }, {&light}, {&light, &mover}},
        {"after a rebuild", [](VurdelManager& m) { m.RebuildNativeTypeMap(); }, {&light}, {&light, &mover}},
    };
    for (const Step& step : steps)
    {
        step.change(*manager);
        // Twice: the second search answers from what the first remembered.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ(found(Images().searchLight), step.lights) << step.name << ", round " << round;
            EXPECT_EQ(found(Images().marker), step.markers) << step.name << ", round " << round;
            const Object* single = static_cast<const Object*>(ScriptingObjectGetCachedPtr(GetComponentOfScriptingType(&holder, TypeOf(Images().searchLight))));
            EXPECT_EQ(single, step.lights.empty() ? nullptr : step.lights.front()) << step.name << ", round " << round;
        }
    }
}

// The matches of one object are remembered between searches; adding,
// removing or reordering components changes the answer at once.
TEST_F(ComponentSearch, TheSameSearchAgainFollowsComponentsAddedAndRemoved)
{
    GameObject& holder = Make("holder");
    SearchLight& light = AddLight(holder);
    auto found = [&](ScriptingClassPtr klass) { return NativesFound(holder, klass); };
    auto first = [&](ScriptingClassPtr klass) {
        return static_cast<const Object*>(ScriptingObjectGetCachedPtr(GetComponentOfScriptingType(&holder, TypeOf(klass))));
    };
    using Found = std::vector<const Object*>;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(found(Images().marker), Found{&light}) << "round " << round;

    SearchScript& mover = AddScript(holder, Images().mover);
    EXPECT_EQ(found(Images().marker), (Found{&light, &mover}));
    EXPECT_EQ(first(Images().marker), &light);

    holder.RemoveComponentAtIndex(holder.GetComponentIndex(&light));
    EXPECT_EQ(found(Images().marker), Found{&mover});
    EXPECT_EQ(first(Images().marker), &mover);
    holder.AddComponentInternal(&light);
    EXPECT_EQ(found(Images().marker), (Found{&mover, &light}));
}

// The matches stay with their game object: searching many other objects for
// the same classes pushes none of them out, and the next search of the
// object answers from them.
TEST_F(ComponentSearch, TheMatchesKeptWithAGameObjectOutlastSearchesOfManyOthers)
{
    GameObject& holder = Make("holder");
    SearchLight& light = AddLight(holder);
    SearchScript& mover = AddScript(holder, Images().mover);
    using Found = std::vector<const Object*>;
    EXPECT_EQ(NativesFound(holder, Images().marker), (Found{&light, &mover}));
    EXPECT_EQ(NativesFound(holder, Images().mover), Found{&mover});
    const uint64_t generation = manager->GetNativeTypeMapGeneration();
    auto kept = [&](ScriptingClassPtr klass) {
        return holder.GetComponentMatchMemo().Find(holder.GetComponentListStamp(), klass, generation);
    };
    ASSERT_NE(kept(Images().marker), nullptr);
    ASSERT_NE(kept(Images().mover), nullptr);

    for (int i = 0; i < 3000; ++i)
    {
        GameObject& other = Make("other");
        AddLight(other);
        NativesFound(other, Images().marker);
        NativesFound(other, Images().mover);
    }
    const ComponentMatchMemo::Entry* markers = kept(Images().marker);
    ASSERT_NE(markers, nullptr);
    EXPECT_EQ(markers->count, 2);
    EXPECT_NE(kept(Images().mover), nullptr);
    EXPECT_EQ(NativesFound(holder, Images().marker), (Found{&light, &mover}));
}

// A memo holds a few classes, the oldest making way; a new stamp empties it.
TEST(ComponentMatchMemo, ANewClassReplacesTheOldestAndANewStampEmptiesIt)
{
    ComponentMatchMemo memo;
    int classes[ComponentMatchMemo::kClasses + 1];
    for (int i = 0; i <= ComponentMatchMemo::kClasses; ++i)
    {
        ComponentMatchMemo::Entry entry;
        entry.klass = &classes[i];
        entry.generation = 1;
        entry.count = 1;
        entry.indices[0] = static_cast<uint8_t>(i);
        memo.SlotFor(7, &classes[i]) = entry;
    }
    EXPECT_EQ(memo.Find(7, &classes[0], 1), nullptr);
    for (int i = 1; i <= ComponentMatchMemo::kClasses; ++i)
    {
        const ComponentMatchMemo::Entry* entry = memo.Find(7, &classes[i], 1);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->indices[0], i);
    }
    EXPECT_EQ(memo.Find(7, &classes[1], 2), nullptr) << "another generation";
    // The class already held fills its own entry again.
    memo.SlotFor(7, &classes[1]).indices[0] = 42;
    EXPECT_EQ(memo.Find(7, &classes[1], 1)->indices[0], 42);
    EXPECT_NE(memo.Find(7, &classes[2], 1), nullptr);

    memo.SlotFor(8, &classes[0]) = ComponentMatchMemo::Entry{&classes[0], 1, 0, {}};
    EXPECT_EQ(memo.Find(7, &classes[0], 1), nullptr);
    EXPECT_NE(memo.Find(8, &classes[0], 1), nullptr);
    EXPECT_EQ(memo.Find(8, &classes[1], 1), nullptr);
}

// More matches than a search keeps in place: all of them, in order.
TEST_F(ComponentSearch, ManyMatchesOnOneGameObjectAllCome)
{
    GameObject& holder = Make("holder");
    std::vector<const Object*> lights;
    for (int i = 0; i < 40; ++i)
        lights.push_back(&AddLight(holder));
    for (size_t wanted : {size_t(15), size_t(16), size_t(17), size_t(40)})
    {
        GameObject& other = Make("other");
        for (size_t i = 0; i < wanted; ++i)
            AddLight(other);
        EXPECT_EQ(NativesFound(other, Images().marker).size(), wanted);
    }
    EXPECT_EQ(NativesFound(holder, Images().searchLight), lights);
}

TEST_F(ComponentSearch, ArraysHoldTheRequestedClassOrComponentAndListsKeepALongEnoughArray)
{
    GameObject& holder = Make("holder");
    AddLight(holder);
    AddLight(holder);
    ComponentSearchRequest request = All(holder, Images().searchLight);
    ScriptingClassPtr arrayClass = ScriptingObjectGetClass(GetComponentsOfScriptingType(request));
    EXPECT_EQ(arrayClass, ScriptingArrayClassGet(Images().searchLight, 1));
    request.typedResult = false;
    EXPECT_EQ(ScriptingObjectGetClass(GetComponentsOfScriptingType(request)), ScriptingArrayClassGet(Images().component, 1));

    // A list whose array is long enough keeps it.
    VurdelList* list = vurdel::NewList(Images().component, 5);
    ScriptingArrayPtr items = list->items;
    list->version = 7;
    request.resultList = reinterpret_cast<ScriptingObjectPtr>(list);
    EXPECT_EQ(GetComponentsOfScriptingType(request), nullptr);
    EXPECT_EQ(list->items, items);
    EXPECT_EQ(list->size, 2);
    EXPECT_EQ(list->version, 8);
    EXPECT_EQ(GameObjectNames(list->items, 2), (NameList{"holder", "holder"}));

    // A shorter one is replaced by one of exactly the matches.
    VurdelList* shortList = vurdel::NewList(Images().component, 1);
    ScriptingArrayPtr shortItems = shortList->items;
    request.resultList = reinterpret_cast<ScriptingObjectPtr>(shortList);
    GetComponentsOfScriptingType(request);
    EXPECT_NE(shortList->items, shortItems);
    EXPECT_EQ(ScriptingArrayLength(shortList->items), 2u);
    EXPECT_EQ(shortList->size, 2);
    EXPECT_EQ(shortList->version, 1);
}

TEST_F(ComponentSearch, ANullTypeOrAResultListThatIsNoListRaisesArgumentException)
{
    GameObject& holder = Make("holder");
    struct Case
    {
        const char* name;
        ComponentSearchRequest request;
        const char* message;
    };
    ComponentSearchRequest noType = All(holder, Images().searchLight);
    noType.type = nullptr;
    ComponentSearchRequest notAList = All(holder, Images().searchLight);
    notAList.resultList = ScriptingObjectNew(Images().component);
    for (const Case& c : {Case{"no type", noType, "Type cannot be null."}, Case{"not a list", notAList, "The result list must be a List<T>."}})
    {
        const CaughtScriptingException caught = CatchScriptingException([&c] { GetComponentsOfScriptingType(c.request); });
        EXPECT_EQ(caught.className, "System.ArgumentException") << c.name;
        EXPECT_EQ(caught.message, c.message) << c.name;
    }
    const CaughtScriptingException caught = CatchScriptingException([&holder] { GetComponentOfScriptingType(&holder, nullptr); });
    EXPECT_EQ(caught.message, "Type cannot be null.");
}

TEST_F(ComponentSearch, ByNameNativeClassesComeFirstThenScriptAssetsThenScriptClassNamesOnTheGameObject)
{
    GameObject& holder = Make("holder");
    SearchLight& light = AddLight(holder);
    SearchScript& fast = AddScript(holder, Images().fastMover);
    SearchScript& helper = AddScript(holder, Images().helper);
    scripts.scriptAssets["Mover"] = Images().mover;

    EXPECT_EQ(ScriptingObjectGetCachedPtr(GetComponentByName(&holder, "SearchLight")), &light);
    EXPECT_EQ(GetComponentByName(&holder, "Transform"), GetOrCreateScriptingWrapper(holder.GetTransformComponent()));
    // The script asset's class; the first instance of it or a derived class.
    EXPECT_EQ(GetComponentByName(&holder, "Mover"), fast.GetScriptingObjectHandle().Resolve());
    // Without an asset, the full class name of a script on the game object.
    EXPECT_EQ(GetComponentByName(&holder, "Game.Tools.Helper"), helper.GetScriptingObjectHandle().Resolve());
    EXPECT_EQ(GetComponentByName(&holder, "Helper"), nullptr);
    EXPECT_EQ(GetComponentByName(&holder, ""), nullptr);
    EXPECT_EQ(GetComponentByName(&holder, "Missing"), nullptr);
    // A native class that is no component is not looked up by class.
    EXPECT_EQ(GetComponentByName(&holder, "GameObject"), nullptr);
    EXPECT_NE(std::find(scripts.asked.begin(), scripts.asked.end(), "asset:Mover"), scripts.asked.end());
}
}
