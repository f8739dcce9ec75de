/*
 * Tests the checks and the order of steps that destroying game objects, components and other
 * objects goes through. Recording components write their deactivation and warning into a shared
 * list, and captured logs hold the refusals, so a test can compare both order and text. Destroyed
 * objects are looked up by instance ID afterwards, since references to them are no longer usable.
 * Two tests ask for destruction from inside a deactivation callback, and the last one counts what
 * arrives at the deletion thread.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BatchDelete/BatchDeleteObjects.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Tests/Runtime/Core/GameObjects/ComponentRuleTestClasses.h"
#include "Tests/Runtime/Core/GameObjects/GameObjectTestClasses.h"
#include "Tests/Support/CapturedLog.h"

namespace
{
using Events = std::vector<std::string>;

class DestroyingObjects : public ::testing::Test, public GameObjectFixture
{
protected:
    GameObject& MakeChild(GameObject& parent, const char* name)
    {
        GameObject& child = MakeGameObject(name);
        TransformOf(child).SetParent(&TransformOf(parent));
        return child;
    }
    static bool Exists(InstanceID id) { return Object::IDToPointer(id) != nullptr; }
};
}

TEST_F(DestroyingObjects, AHierarchyGoesChildrenFirstAfterEveryMemberWasWarned)
{
    GameObject& root = MakeGameObject("Root");
    GameObject& a = MakeChild(root, "A");
    GameObject& b = MakeChild(a, "B");
    GameObject& c = MakeChild(root, "C");
    Add<RecordingComponent>(root, "root");
    Add<RecordingComponent>(a, "a");
    Add<RecordingComponent>(b, "b");
    Add<RecordingComponent>(c, "c");
    GameObject& keeper = MakeGameObject("Keeper");
    // The root gets a parent of its own, so that the test also shows it being taken out of a
    // surviving parent's children.
    TransformOf(root).SetParent(&TransformOf(keeper));
    const std::vector<InstanceID> ids = {root.GetInstanceID(), a.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID(),
                                         TransformOf(b).GetInstanceID()};
    // The callback cannot capture, so its list is static, and it is emptied first because it
    // outlives the test.
    static std::vector<std::string> warned;
    warned.clear();
    SetWillDestroyGameObjectCallback([](GameObject& gameObject) { warned.push_back(gameObject.GetName()); });
    ComponentEvents().clear();

    EXPECT_TRUE(DestroyObjectChecked(&root));
    SetWillDestroyGameObjectCallback(nullptr);

    // Deactivated (children first) with the destruction mode, then marked from the top.
    EXPECT_EQ(ComponentEvents(), (Events{"b:deactivate2", "a:deactivate2", "c:deactivate2", "root:deactivate2", "root:dying", "a:dying",
                                         "b:dying", "c:dying"}));
    // Warnings go from the top down like the dying marks, though the objects are deactivated from
    // the bottom up.
    EXPECT_EQ(warned, (std::vector<std::string>{"Root", "A", "B", "C"}));
    for (InstanceID id : ids)
        EXPECT_FALSE(Exists(id));
    EXPECT_EQ(TransformOf(keeper).GetChildrenCount(), 0);
}

TEST_F(DestroyingObjects, AComponentIsDeactivatedWarnedRemovedAndDestroyed)
{
    GameObject& gameObject = MakeGameObject("G");
    RecordingComponent& stays = Add<RecordingComponent>(gameObject, "stays");
    RecordingComponent& goes = Add<RecordingComponent>(gameObject, "goes");
    const InstanceID id = goes.GetInstanceID();
    ComponentEvents().clear();
    EXPECT_TRUE(DestroyObjectChecked(&goes));
    // The deactivation mode here is 1, against 2 when a whole hierarchy goes. The component that
    // stays hears of the removal; the one removed does not.
    EXPECT_EQ(ComponentEvents(), (Events{"goes:deactivate1", "goes:dying", "stays:OnDidRemoveComponent"}));
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(gameObject.GetComponentAtIndex(1), &stays);

    // A component without a game object is warned and goes at once.
    RecordingComponent& loose = *NewTestObject<RecordingComponent>();
    loose.label = "loose";
    const InstanceID looseID = loose.GetInstanceID();
    ComponentEvents().clear();
    EXPECT_TRUE(DestroyObjectChecked(&loose));
    EXPECT_EQ(ComponentEvents(), (Events{"loose:dying"}));
    EXPECT_FALSE(Exists(looseID));
}

TEST_F(DestroyingObjects, RefusalsAreLoggedAndLeaveTheObject)
{
    GameObject& gameObject = MakeGameObject("G");
    core::string error;
    ASSERT_NE(AddComponentByName(gameObject, "TextMesh", &error), nullptr);
    // Adding the text mesh brought a mesh renderer along, and that renderer is now something
    // another component depends on.
    Kestu::Component* meshRenderer = gameObject.QueryComponentByType(&NativeType::MeshRenderer);
    GameObject& ui = MakeGameObject("UI");
    ASSERT_NE(AddComponentByName(ui, "RectTransform", &error), nullptr);

    struct Case
    {
        Object* object;
        const char* message;
        bool carriesInstanceID;
    };
    const Case cases[] = {
        {meshRenderer, "Can't remove MeshRenderer because TextMesh depends on it", true},
        {gameObject.GetComponentAtIndex(0),
         "Can't destroy Transform component of 'G'. If you want to destroy the game object, please call 'Destroy' on the game object "
         "instead. Destroying the transform component is not allowed.",
         true},
        {ui.GetComponentAtIndex(0),
         "Can't destroy RectTransform component of 'UI'. If you want to destroy the game object, please call 'Destroy' on the game object "
         "instead. Destroying the RectTransform component is not allowed.",
         true},
    };
    for (const Case& test : cases)
    {
        CapturedLog log;
        EXPECT_FALSE(DestroyObjectChecked(test.object));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, test.message);
        EXPECT_EQ(log.Entries()[0].instanceID, test.object->GetInstanceID());
        EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    }

    // The dependency check can be skipped.
    EXPECT_TRUE(DestroyObjectChecked(meshRenderer, true));
    EXPECT_EQ(gameObject.QueryComponentByType(&NativeType::MeshRenderer), nullptr);
}

TEST_F(DestroyingObjects, ImmediateDestructionIsRefusedWhileRestricted)
{
    GameObject& gameObject = MakeGameObject("G");
    RecordingComponent& component = Add<RecordingComponent>(gameObject, "c");
    const int32_t previous = SetExecutionRestrictions(kRestrictImmediateDestruction);
    CapturedLog log;
    EXPECT_FALSE(DestroyObjectChecked(&component));
    EXPECT_FALSE(DestroyObjectChecked(&gameObject));
    // The previous restrictions are put back before anything is checked, so that later
    // destruction, such as the fixture's own, does not run under this one.
    SetExecutionRestrictions(previous);
    EXPECT_EQ(log.CountContaining("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                                  "callbacks or OnValidate. You must use Destroy instead."),
              1u);
    EXPECT_EQ(log.CountContaining("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                                  "callbacks or OnValidate. You must use Destroy instead."),
              1u);
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
}

TEST_F(DestroyingObjects, DestroyingTwiceIsRefusedWithoutAnInstanceID)
{
    GameObject& gameObject = MakeGameObject("G");
    RecordingComponent& component = Add<RecordingComponent>(gameObject, "c");
    // Setting the mark by hand puts the game object in the state it has in the middle of its
    // destruction. The component is then refused as well, because of the mark on its game object.
    gameObject.MarkBeingDestroyed();
    CapturedLog log;
    EXPECT_FALSE(DestroyObjectChecked(&gameObject));
    EXPECT_FALSE(DestroyObjectChecked(&component));
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const CapturedLog::Entry& entry : log.Entries())
    {
        EXPECT_EQ(entry.message, "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.");
        // Unlike the dependency and transform refusals, these entries name no object.
        EXPECT_EQ(entry.instanceID, 0);
    }
}

TEST_F(DestroyingObjects, AChildInTheMiddleOfItsActivationSurvivesItsParentAsARoot)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& child = MakeChild(parent, "Child");
    GameObject& grandchild = MakeChild(child, "Grandchild");
    RecordingComponent& watcher = Add<RecordingComponent>(child, "w");
    const InstanceID parentID = parent.GetInstanceID();
    bool destroyed = false;
    // Deactivating the child calls this, and it destroys the parent while the child is still in
    // the middle of SetActive. The child cannot go then, so the refusal is logged once and the
    // child is cut loose with its own subtree.
    watcher.onDeactivate = [&] { destroyed = DestroyObjectChecked(&parent); };
    CapturedLog log;
    child.SetActive(false);
    // The hook must go before the child is destroyed below, or it could run again with a parent
    // that no longer exists.
    watcher.onDeactivate = nullptr;

    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log.CountContaining("Cannot destroy GameObject while it is being activated or deactivated."), 1u);
    EXPECT_EQ(Object::IDToPointer(parentID), nullptr);
    EXPECT_EQ(TransformOf(child).GetParent(), nullptr);
    EXPECT_EQ(TransformOf(grandchild).GetParent(), &TransformOf(child));
    // The survivor's tree still works: moving and destroying it touch no freed transform.
    TransformOf(child).SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(TransformOf(grandchild).GetPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(DestroyObjectChecked(&child));
}

TEST_F(DestroyingObjects, NothingIsDestroyedInTheMiddleOfAnActivation)
{
    GameObject& parent = MakeGameObject("Parent");
    GameObject& first = MakeChild(parent, "First");
    GameObject& second = MakeChild(parent, "Second");
    RecordingComponent& watcher = Add<RecordingComponent>(first, "w");
    RecordingComponent& other = Add<RecordingComponent>(first, "o");
    std::vector<bool> results;
    // This runs while the parent's SetActive works through the tree, and each request meets a
    // different refusal: the second child through its parent, the first through itself, and the
    // component through its game object.
    watcher.onDeactivate = [&] {
        results.push_back(DestroyObjectChecked(&second)); // its parent is in the first pass
        results.push_back(DestroyObjectChecked(&first));  // itself in the component pass
        results.push_back(DestroyObjectChecked(&other));
    };
    CapturedLog log;
    parent.SetActive(false);
    // The hook refers to local variables of this test, so it is removed before they go.
    watcher.onDeactivate = nullptr;
    EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(log.CountContaining("Cannot destroy GameObject while it's parent is being activated or deactivated."), 1u);
    EXPECT_EQ(log.CountContaining("Cannot destroy GameObject while it is being activated or deactivated."), 1u);
    EXPECT_EQ(log.CountContaining("Cannot destroy Component while GameObject is being activated or deactivated."), 1u);
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(log.Entries()[0].instanceID, second.GetInstanceID());
    // The refusal of the component names its game object, not the component.
    EXPECT_EQ(log.Entries()[2].instanceID, first.GetInstanceID());
    EXPECT_EQ(first.GetComponentCount(), 3);
}

TEST_F(DestroyingObjects, OtherObjectsGoAtOnceExceptAssetBundlesAndObjectsProtectedNow)
{
    // Made directly because the test destroys it itself; the objects below that are expected to
    // survive come from MakeLoose.
    TextAsset* text = NewTestObject<TextAsset>();
    const InstanceID textID = text->GetInstanceID();
    EXPECT_TRUE(DestroyObjectChecked(text));
    EXPECT_FALSE(Exists(textID));
    // Null counts as destroyed, so a caller gets true without a check of its own.
    EXPECT_TRUE(DestroyObjectChecked(nullptr));

    TestAssetBundle& bundle = MakeLoose<TestAssetBundle>();
    CapturedLog log;
    EXPECT_FALSE(DestroyObjectChecked(&bundle));
    EXPECT_EQ(log.CountContaining("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an AssetBundle."),
              1u);

    TextAsset& protectedNow = MakeLoose<TextAsset>();
    protectedNow.SetName("Busy");
    EXPECT_TRUE(CanDestroyObjectNow(&protectedNow));
    // With this flag value set, the question alone logs the refusal; no destruction is tried.
    protectedNow.SetHideFlags(64);
    EXPECT_FALSE(CanDestroyObjectNow(&protectedNow));
    EXPECT_EQ(log.CountContaining("Destroying object \"Busy\" is not allowed at this time."), 1u);
    // Cleared so that the flag does not stand in the way when the object is destroyed after the
    // test.
    protectedNow.SetHideFlags(0);
}

TEST_F(DestroyingObjects, AScriptInItsOwnDestructionIsNotDestroyedAgain)
{
    // The flag on the script is read through the fake services, so they must be installed before
    // the first destruction is tried.
    FakeScriptServicesScope services;
    GameObject& gameObject = MakeGameObject("G");
    TestScriptBehaviour& script = Add<TestScriptBehaviour>(gameObject);
    script.inOwnDestruction = true;
    CapturedLog log;
    EXPECT_FALSE(DestroyObjectChecked(&script));
    EXPECT_EQ(log.CountContaining("Destroying object multiple times."), 1u);
    script.inOwnDestruction = false;
    EXPECT_TRUE(DestroyObjectChecked(&script));
}

namespace
{
// The observer cannot capture, so its results are kept at file level, with a lock for appends made
// off the test's thread.
std::mutex s_MessagesMutex;
std::vector<std::pair<int32_t, int32_t>> s_Messages;
}

TEST_F(DestroyingObjects, ALargeHierarchyReachesTheDeletionThreadInBatches)
{
    s_Messages.clear();
    // Set before the thread starts and removed after it has stopped, so the observer is not
    // exchanged while the thread runs.
    SetBatchDeleteObserver([](int32_t count, int32_t deleted) {
        std::lock_guard<std::mutex> lock(s_MessagesMutex);
        s_Messages.emplace_back(count, deleted);
    });
    StartBatchDeleteThread();

    // 1 + 149 game objects with a transform each: 300 objects.
    GameObject& root = MakeGameObject("Root");
    std::vector<InstanceID> ids = {root.GetInstanceID()};
    for (int i = 0; i < 149; ++i)
        ids.push_back(MakeChild(root, "Child").GetInstanceID());
    DestroyGameObjectHierarchy(root);
    // The IDs must have stopped resolving when the call returns; there is no wait for the deletion
    // thread.
    for (InstanceID id : ids)
        ASSERT_FALSE(Exists(id));

    // Stopping comes before the messages are compared, so that the last, partly filled batch is
    // counted too.
    StopBatchDeleteThread();
    SetBatchDeleteObserver(nullptr);
    // The 300 objects make one full batch of 256 and one with the remaining 44; the first number
    // is 256 in both.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{256, 256}, {256, 44}};
    EXPECT_EQ(s_Messages, expected);
}
