/*
 * Exercises the lookups that lead from a name, path, tag or type to a game object, transform or
 * component, and the texts that describe an object the other way round. The fixture puts a
 * TagManager in its global slot for tag names to be resolved against, and builds hierarchies
 * through MakeChild(). Several results depend on the order in which active game objects were
 * linked, so the order of creation, tagging and activation in a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Runtime/Core/GameObjects/ActiveGameObjectMessages.h"
#include "Runtime/Core/GameObjects/GameObjectLookup.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Core/GameObjects/ComponentRuleTestClasses.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
class ObjectLookup : public ::testing::Test, public GameObjectFixture
{
protected:
    // Tag names are resolved through the manager in this slot, so it must be filled before a test
    // body runs. TearDown() empties it again so that no later test finds this test's manager
    // there.
    void SetUp() override { SetGameManager(kManagerSlotTagManager, &MakeLoose<TagManager>()); }
    void TearDown() override { SetGameManager(kManagerSlotTagManager, nullptr); }

    // The lookups read names only. Fresh objects have identity values, so
    // keeping the local ones places them as keeping the world ones would,
    // without a walk to the root per reparent (quadratic in a deep chain).
    GameObject& MakeChild(GameObject& parent, const char* name)
    {
        GameObject& child = MakeGameObject(name);
        TransformOf(child).SetParent(&TransformOf(parent), kKeepLocal);
        return child;
    }
    Transform* Of(GameObject& gameObject) { return &TransformOf(gameObject); }
};
}

TEST_F(ObjectLookup, TagNamesBecomeTagIndicesOrLoggedFailures)
{
    GameObject& context = MakeGameObject("Context");
    // A new TagManager already knows the built-in tags, so Player and Untagged need no
    // registration.
    EXPECT_EQ(StringToTagLogging(ScriptingStringNew("Player"), nullptr), 6);
    EXPECT_EQ(StringToTagLogging(ScriptingStringNew("Untagged"), nullptr), 0);

    CapturedLog log;
    // Failure is -1 because 0 is a valid result, the index of Untagged. An empty and a null name
    // both fail this way.
    EXPECT_EQ(StringToTagLogging(ScriptingStringNew(""), &context), -1);
    EXPECT_EQ(StringToTagLogging(nullptr, nullptr), -1);
    EXPECT_EQ(StringToTagLogging(ScriptingStringNew("Enemy"), &context), -1);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].message, "Tag: tag name is null or empty.");
    // The context object only supplies the instance ID of the log entry; without one the ID is 0,
    // as in the second entry.
    EXPECT_EQ(log.Entries()[0].instanceID, context.GetInstanceID());
    EXPECT_EQ(log.Entries()[1].instanceID, 0);
    EXPECT_EQ(log.Entries()[2].message, "Tag: Enemy is not defined.");
    EXPECT_EQ(log.Entries()[2].type, kLogTypeError);
}

TEST_F(ObjectLookup, TheRaisingFormRaisesAnArgumentOrAnEngineException)
{
    EXPECT_EQ(StringToTagRaising(ScriptingStringNew("MainCamera")), 5);
    struct Case
    {
        const char* name;
        const char* exceptionClass;
        const char* message;
    };
    const Case cases[] = {
        {"", "ArgumentException", "Tag: tag name is null or empty."},
        {"Enemy", "Exception", "Tag: Enemy is not defined."}, // the class library's while the engine's image is not loaded
    };
    for (const Case& test : cases)
    {
        // A new log for each case, so the check for emptiness at the end covers this case alone.
        CapturedLog log;
        try
        {
            StringToTagRaising(ScriptingStringNew(test.name));
            // Reached only if nothing was raised. It does not end the test, so the remaining case
            // still runs.
            ADD_FAILURE() << "no exception for '" << test.name << "'";
        }
        catch (const VurdelManagedException& raised)
        {
            // The C++ exception is a carrier; the class and message to compare belong to the
            // managed exception object inside it.
            ScriptingObjectPtr exception = reinterpret_cast<ScriptingObjectPtr>(raised.GetException());
            EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(exception)), test.exceptionClass);
            EXPECT_STREQ(ScriptingStringToString(vurdel_exception_get_message(raised.GetException())).c_str(), test.message);
        }
        // The raising form reports by the exception alone and leaves the log empty.
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(ObjectLookup, PathsFindTransformsFromTheActiveGameObjects)
{
    // The tree has two paths that end in Player/Gun: one from the root Player, one below Holder.
    // Deactivating one Player at a time shows which of them a search can still reach.
    GameObject& player = MakeGameObject("Player");
    MakeChild(player, "Gun");
    GameObject& holder = MakeGameObject("Holder");
    GameObject& innerPlayer = MakeChild(holder, "Player");
    GameObject& innerGun = MakeChild(innerPlayer, "Gun");
    GameObject& sibling = MakeChild(holder, "Sibling");

    // A root only with "/".
    EXPECT_EQ(FindTransformWithPath("/Player"), Of(player));
    // Both Guns have a parent, so neither can answer a path that starts with a slash.
    EXPECT_EQ(FindTransformWithPath("/Gun"), nullptr);
    EXPECT_EQ(FindTransformWithPath("/"), nullptr);
    EXPECT_EQ(FindTransformWithPath(""), nullptr);
    // Without it any active game object starts the path, root or not.
    Transform* found = FindTransformWithPath("Player/Gun");
    // Either Gun would be a correct answer while both Players are active, so the name is compared
    // and not the pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->GetGameObjectPtr()->GetName(), "Gun");
    player.SetActive(false);
    // With the root Player inactive, the search starts at the Player below Holder, which is not a
    // root. The same object cannot answer "/Player" on the next line.
    EXPECT_EQ(FindTransformWithPath("Player/Gun"), Of(innerGun));
    EXPECT_EQ(FindTransformWithPath("/Player"), nullptr);
    player.SetActive(true);
    innerPlayer.SetActive(false);
    EXPECT_EQ(FindTransformWithPath("Player"), Of(player));

    // Relative paths.
    EXPECT_EQ(Of(innerPlayer)->FindRelativeTransformWithPath("../Sibling", false), Of(sibling));
    EXPECT_EQ(Of(innerPlayer)->FindRelativeTransformWithPath("..", false), Of(holder));
    // Holder is a root, so there is no parent for ".." to step to, and whatever follows it in the
    // path fails too.
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("..", false), nullptr);
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("../Sibling", false), nullptr);
    // An empty relative path means the transform itself, whereas the global search finds nothing
    // for it.
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("", false), Of(holder));
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("Player/Gun", false), Of(innerGun));
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("Player/Gun", true), nullptr); // that Player is inactive
    EXPECT_EQ(Of(holder)->FindRelativeTransformWithPath("Play", false), nullptr);      // whole names below a transform

    // A game object's name is a prefix of the path, with or without a "/"
    // after it: the root Play, activated last, answers for Player.
    GameObject& play = MakeGameObject("Play");
    GameObject& er = MakeChild(play, "er");
    // Play uses up the first four characters of Player, and the remaining "er" is then looked up
    // among its children.
    EXPECT_EQ(FindTransformWithPath("/Player"), Of(er));
    EXPECT_EQ(FindTransformWithPath("Player"), Of(er));
    // A leading slash leaves the starting transform behind: Sibling lies below Holder, yet the
    // search reaches the root Play.
    EXPECT_EQ(Of(sibling)->FindRelativeTransformWithPath("/Play/er", false), Of(er));
}

TEST_F(ObjectLookup, APathSearchGivesUpBeyond2000Levels)
{
    std::vector<GameObject*> chain = {&MakeGameObject("n")};
    // Gives 2002 objects, chain[0] to chain[2001], one level more than the longest path that may
    // succeed.
    for (int i = 0; i < 2001; ++i)
        chain.push_back(&MakeChild(*chain.back(), "n"));
    std::string path = "n";
    // Adds 1999 names to the first. The path of 2000 names starts below chain[0] and so ends at
    // chain[2000].
    for (int i = 1; i < 2000; ++i)
        path += "/n";
    EXPECT_EQ(Of(*chain[0])->FindRelativeTransformWithPath(path.c_str(), false), Of(*chain[2000]));
    path += "/n";
    // With 2001 names the target would be chain[2001], which exists, so the null comes from the
    // depth limit and not from a missing child.
    EXPECT_EQ(Of(*chain[0])->FindRelativeTransformWithPath(path.c_str(), false), nullptr);
    // The depth is back at zero afterwards.
    EXPECT_EQ(Of(*chain[0])->FindRelativeTransformWithPath("n/n", false), Of(*chain[2]));
}

TEST_F(ObjectLookup, HierarchyPathsNameTheChainFromTheRoot)
{
    GameObject& a = MakeGameObject("A");
    GameObject& b = MakeChild(a, "B");
    GameObject& c = MakeChild(b, "C");
    RecordingComponent& component = Add<RecordingComponent>(c);
    // A component is named by the path of its game object and adds no part of its own.
    EXPECT_STREQ(GetHierarchyPath(&component).c_str(), "A/B/C");
    EXPECT_STREQ(GetHierarchyPath(&a).c_str(), "A");
    // An object that is neither a game object nor a component has no place in a hierarchy and
    // gives an empty text, as null does.
    EXPECT_STREQ(GetHierarchyPath(&MakeLoose<TextAsset>()).c_str(), "");
    EXPECT_STREQ(GetHierarchyPath(nullptr).c_str(), "");
    EXPECT_STREQ(GetSceneHierarchyPathText(&c).c_str(), "Scene hierarchy path \"A/B/C\"");
    EXPECT_STREQ(GetSceneHierarchyPathText(nullptr).c_str(), "");

    // The starting transform is left out of the path, so going from A to C gives "B/C", and from C
    // to itself nothing.
    EXPECT_STREQ(Of(c)->GetPathFrom(Of(a)).c_str(), "B/C");
    EXPECT_STREQ(Of(c)->GetPathFrom(nullptr).c_str(), "A/B/C");
    EXPECT_STREQ(Of(c)->GetPathFrom(Of(c)).c_str(), "");
    // Elsewhere is not an ancestor of B. The walk up then ends at the root and gives the full
    // path, as it does for null.
    EXPECT_STREQ(Of(b)->GetPathFrom(Of(MakeGameObject("Elsewhere"))).c_str(), "A/B");
    EXPECT_EQ(GetTransformOfObject(&component), Of(c));
    EXPECT_EQ(GetTransformOfObject(&c), Of(c));
    // A loose component has no game object, and so no transform to return.
    EXPECT_EQ(GetTransformOfObject(&MakeLoose<RecordingComponent>()), nullptr);
}

TEST_F(ObjectLookup, TaggedObjectsAndTheMainCamera)
{
    GameObject& first = MakeGameObject("First");
    GameObject& disabled = MakeGameObject("Disabled");
    GameObject& untaggedCamera = MakeGameObject("Untagged");
    GameObject& second = MakeGameObject("Second");
    core::string error;
    for (GameObject* gameObject : {&first, &disabled, &untaggedCamera, &second})
        ASSERT_NE(AddComponentByName(*gameObject, "Camera", &error), nullptr);
    first.SetTag(5);
    disabled.SetTag(5);
    second.SetTag(5);
    // Switches off the camera component only. Its game object stays active and in the tagged list.
    disabled.QueryComponentByType(&NativeType::Camera)->SetEnabled(false);

    // The list's head is the game object linked last.
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindGameObjectsWithTag(5, tagged);
    // The search by tag does not look at cameras, so the object with the disabled one counts too.
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[0], &second);
    EXPECT_EQ(FindMainCamera(), second.QueryComponentByType(&NativeType::Camera));
    second.SetActive(false);
    // From the front the list now holds disabled, then first. The disabled camera is met earlier
    // but passed over.
    EXPECT_EQ(FindMainCamera(), first.QueryComponentByType(&NativeType::Camera));
    first.SetTag(6);
    // The new tag takes first out of the search, which leaves only the disabled camera under tag
    // 5.
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(ObjectLookup, ComponentsInChildrenAndDescriptions)
{
    GameObject& root = MakeGameObject("Root");
    GameObject& inactive = MakeChild(root, "Inactive");
    GameObject& below = MakeChild(inactive, "Below");
    core::string error;
    Kestu::Component* rootBox = AddComponentByName(root, "BoxCollider", &error);
    Kestu::Component* inactiveBox = AddComponentByName(inactive, "BoxCollider", &error);
    Kestu::Component* belowBox = AddComponentByName(below, "BoxCollider", &error);
    // Below keeps its own active flag and is inactive only through its parent.
    inactive.SetActive(false);

    dynamic_array<Kestu::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(root, true, &NativeType::Collider, found);
    // A parent's component comes before those of its children. Asking for Collider also finds the
    // derived BoxCollider.
    EXPECT_EQ(std::vector<Kestu::Component*>(found.begin(), found.end()), (std::vector<Kestu::Component*>{rootBox, inactiveBox, belowBox}));
    found.clear();
    GetComponentsInChildren(root, false, &NativeType::Collider, found);
    // Without inactive objects the branch drops out as a whole, including Below with its own flag
    // still set.
    EXPECT_EQ(std::vector<Kestu::Component*>(found.begin(), found.end()), (std::vector<Kestu::Component*>{rootBox}));

    EXPECT_EQ(GetComponentOfTypeOrScript(root, &NativeType::Collider, nullptr), rootBox);
    EXPECT_STREQ(DescribeObject(rootBox).c_str(), "Root (KestuEngine.BoxCollider)");
    EXPECT_STREQ(DescribeObject(nullptr).c_str(), "null");
}

TEST_F(ObjectLookup, ScriptComponentsAreFoundAndDescribedByTheirClass)
{
    // Declared first so that it outlives the other locals, which rely on the fake script classes.
    FakeScriptServicesScope services;
    ScriptingClassPtr base = TestManagedClass("Enemy", false);
    ScriptingClassPtr derived = TestManagedClass("Boss", false, base);
    GameObject& gameObject = MakeGameObject("Villain");
    TestScriptBehaviour& boss = Add<TestScriptBehaviour>(gameObject);
    boss.scriptClass = derived;
    // The probe belongs to no game object. It serves to tell the lookup which script class is
    // wanted.
    TestScriptBehaviour& probe = MakeLoose<TestScriptBehaviour>();
    probe.scriptClass = base;

    // Boss derives from Enemy, so a probe of the base class matches it.
    EXPECT_EQ(GetComponentOfTypeOrScript(gameObject, &NativeType::VurdelBehaviour, &probe), &boss);
    // The native type is shared by script components and says too little: without a probe nothing
    // is found, although boss has that type.
    EXPECT_EQ(GetComponentOfTypeOrScript(gameObject, &NativeType::VurdelBehaviour, nullptr), nullptr);
    probe.scriptClass = TestManagedClass("Friend", false);
    EXPECT_EQ(GetComponentOfTypeOrScript(gameObject, &NativeType::VurdelBehaviour, &probe), nullptr);
    // A script component is described by its script class, not by its native type.
    EXPECT_STREQ(DescribeObject(&boss).c_str(), "Villain (Boss)");
}

TEST_F(ObjectLookup, AMessageToAllActiveGameObjectsSkipsInactiveOnes)
{
    GameObject& active = MakeGameObject("Active");
    GameObject& inactive = MakeGameObject("Inactive");
    Add<RecordingComponent>(active, "active");
    Add<RecordingComponent>(inactive, "inactive");
    inactive.SetActive(false);
    // Drops what adding the components and deactivating one recorded, so that only the message
    // remains to compare.
    ComponentEvents().clear();
    MessageData data;
    SendMessageToAllActiveGameObjects(GameObjectMessages::kOnLayersChanged, data);
    EXPECT_EQ(ComponentEvents(), (std::vector<std::string>{"active:OnLayersChanged"}));
}
