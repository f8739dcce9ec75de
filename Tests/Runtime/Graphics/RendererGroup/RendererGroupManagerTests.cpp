/*
 * Checks how renderers find their group, how queued groups are refreshed and what the manager's
 * records hold after an update. The fixture builds small hierarchies, registers groups with the
 * global manager by hand and takes them out again in TearDown. A TestRenderer exposes the group
 * index stored for its nodes, while a TestRendererGroup appends its name to the shared Refreshes
 * list, so the tests can read off both who was touched and in what order. The last test covers the
 * sort key alone and needs no objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Graphics/RendererGroup/RendererGroupManager.h"
#include "Runtime/Graphics/Renderers/Renderer.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// Shared by all test groups and kept for the whole run, so the fixture's TearDown has to clear it
// or names would leak into the next test.
std::vector<std::string>& Refreshes()
{
    static std::vector<std::string> refreshes;
    return refreshes;
}

// A renderer with a settable number of render nodes.
class TestRenderer : public Renderer
{
    KESTU_TEST_OBJECT_CLASS(TestRenderer, Renderer)

public:
    explicit TestRenderer(MemoryLabel label) : Renderer(label) {}
    int32_t GetRenderGroupEntryCount() const override { return static_cast<int32_t>(nodeGroups.size()); }
    // Has no range check of its own: entry must be below GetRenderGroupEntryCount, which is the
    // size of the same vector.
    void SetRenderGroupIndex(int32_t entry, uint32_t groupIndex) override { nodeGroups[static_cast<size_t>(entry)] = groupIndex; }

    std::vector<uint32_t> nodeGroups;
};

// A group whose refresh is recorded and may queue itself again.
class TestRendererGroup : public RendererGroup
{
    KESTU_TEST_OBJECT_CLASS(TestRendererGroup, RendererGroup)

public:
    explicit TestRendererGroup(MemoryLabel label) : RendererGroup(label) {}
    void Refresh() override
    {
        Refreshes().push_back(GetName());
        // Cleared before queueing again, so that the clear cannot undo the pending state of the
        // new request.
        SetRefreshPending(false);
        if (requeue)
            GetRendererGroupManager()->QueueGroup(*this);
    }
    // Left empty together with RemoveFromManager, since the fixture decides which groups are
    // registered. That is what lets a test have a live group the manager does not know.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Stays set after a refresh, so the group queues itself again on each refresh until the test
    // resets it.
    bool requeue = false;
};

// The group type stays unregistered in the player; tests register it to find groups at all.
const TestClassRegistrar s_GroupTypeRegistrar(&RendererGroup::s_TypeRecord, kFirstTestClassID + 1601, "RendererGroup", &NativeType::Behaviour,
                                              nullptr, sizeof(RendererGroup), true);
KESTU_REGISTER_TEST_CLASS(TestRenderer, kFirstTestClassID + 1602);
KESTU_REGISTER_TEST_CLASS(TestRendererGroup, kFirstTestClassID + 1603);

class RendererGroupTests : public ::testing::Test
{
protected:
    // Groups leave the manager first, while their pointers are still valid; destroying the roots
    // also ends the components on them. Roots go in reverse order of creation.
    void TearDown() override
    {
        RendererGroupManager& manager = *GetRendererGroupManager();
        for (TestRendererGroup* group : registered)
            manager.RemoveGroup(*group);
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            DestroyObjectChecked(Object::IDToPointer(*it));
        Refreshes().clear();
    }

    GameObject& Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent), kKeepLocal);
        else
            roots.push_back(gameObject->GetInstanceID());
        return *gameObject;
    }
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransformComponent()); }
    TestRenderer& AddRenderer(GameObject& gameObject, int nodes)
    {
        auto& renderer = *static_cast<TestRenderer*>(AddComponentUnchecked(gameObject, TestRenderer::GetTypeRecordStatic()));
        // 7 is a marker that shows whether a node was written: it has to give way to
        // kRendererGroupNone when there is no group, and to stay when a group is merely queued.
        renderer.nodeGroups.assign(nodes, 7);
        return renderer;
    }
    // The parameter hides the member of the same name, hence the this-> below. Without
    // registration the component exists but is absent from both the manager and the cleanup list.
    TestRendererGroup& AddGroup(GameObject& gameObject, bool registered = true)
    {
        auto& group = *static_cast<TestRendererGroup*>(AddComponentUnchecked(gameObject, TestRendererGroup::GetTypeRecordStatic()));
        if (registered)
        {
            GetRendererGroupManager()->AddGroup(group);
            this->registered.push_back(&group);
        }
        return group;
    }

    std::vector<InstanceID> roots;
    std::vector<TestRendererGroup*> registered;
};

TEST_F(RendererGroupTests, CreationFillsTheFrameSlotAndDestructionClearsIt)
{
    ASSERT_NE(GetRendererGroupManager(), nullptr);
    ASSERT_NE(GetPlayerLoopCallbacks()[kPlayerLoopRendererGroupUpdate], nullptr);
    DestroyRendererGroupManager();
    EXPECT_EQ(GetRendererGroupManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopRendererGroupUpdate], nullptr);
    // Creates the manager anew, as TearDown and the tests that follow dereference the global one.
    CreateRendererGroupManager();
    EXPECT_NE(GetRendererGroupManager(), nullptr);
    EXPECT_EQ(GetRendererGroupManager()->GetGroupCount(), 0u);
}

TEST_F(RendererGroupTests, WithoutGroupsRecordsStayEmptyAndCopiesAreEmptied)
{
    // Goes through the player loop slot instead of calling Update directly, so the registered
    // callback is run as well.
    GetPlayerLoopCallbacks()[kPlayerLoopRendererGroupUpdate]();
    EXPECT_TRUE(GetRendererGroupManager()->GetRecords().empty());
    dynamic_array<RendererGroupRecord> culled(kMemTempAlloc);
    // Three entries to begin with, so that an empty result proves the copy replaces old contents
    // and does not just add nothing.
    culled.resize_initialized(3, RendererGroupRecord{});
    GetRendererGroupManager()->CopyRecords(culled);
    EXPECT_TRUE(culled.empty());
}

TEST_F(RendererGroupTests, RendererWithoutGroupAboveGetsNoneOnEveryNode)
{
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    TestRenderer& renderer = AddRenderer(child, 5);
    EXPECT_EQ(FindRendererGroup(renderer), nullptr);
    UpdateRendererGroupMembership(renderer, renderer);
    EXPECT_EQ(renderer.nodeGroups, std::vector<uint32_t>(5, kRendererGroupNone));

    // A renderer without a game object has no hierarchy to search. It also hangs under no root, so
    // the test has to destroy it itself.
    TestRenderer& loose = *NewTestObject<TestRenderer>();
    loose.nodeGroups.assign(2, 3);
    UpdateRendererGroupMembership(loose, loose);
    EXPECT_EQ(loose.nodeGroups, std::vector<uint32_t>(2, kRendererGroupNone));
    Object::DestroyObjectImmediately(&loose);
}

TEST_F(RendererGroupTests, SearchSkipsGroupsThatAreOffOrUnregistered)
{
    GameObject& top = Make("Top");
    GameObject& middle = Make("Middle", &top);
    GameObject& bottom = Make("Bottom", &middle);
    TestRenderer& renderer = AddRenderer(bottom, 1);
    TestRendererGroup& topGroup = AddGroup(top);
    // The nearest group to the renderer, on the same game object. The search has to pass it by and
    // go on upwards to Middle and Top.
    TestRendererGroup& unregistered = AddGroup(bottom, false);
    TestRendererGroup& disabled = AddGroup(middle);
    disabled.SetEnabled(false);
    (void)unregistered;

    EXPECT_EQ(FindRendererGroup(renderer), &topGroup);
    disabled.SetEnabled(true);
    EXPECT_EQ(FindRendererGroup(renderer), &disabled);
    // A group on an inactive game object is not added.
    middle.SetActive(false);
    EXPECT_EQ(FindRendererGroup(renderer), &topGroup);
    middle.SetActive(true);

    // With a group found, the call marks that group for refresh and leaves the node's index alone,
    // which is why the 7 from AddRenderer survives.
    UpdateRendererGroupMembership(renderer, renderer);
    EXPECT_TRUE(disabled.IsRefreshPending());
    EXPECT_EQ(renderer.nodeGroups, std::vector<uint32_t>(1, 7));
}

TEST_F(RendererGroupTests, UpdateRefreshesInQueueOrderAndRecordsTopLevelGroups)
{
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& nested = Make("Nested", &b);
    TransformOf(a).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(b).SetLocalPosition(Vector3f(-4, 0, 8));
    TestRendererGroup& groupA = AddGroup(a);
    TestRendererGroup& groupB = AddGroup(b);
    TestRendererGroup& groupNested = AddGroup(nested);
    // Ties the nested group to B through B's index, so B's group has to be registered beforehand.
    groupNested.SetNestedInIndex(groupB.GetGroupIndex());
    groupA.SetPackedSortingValue(0xFFFF0000u); // high -1, low 0
    groupB.SetPackedSortingValue(0x0000FFFFu); // high 0, low -1

    RendererGroupManager& manager = *GetRendererGroupManager();
    manager.QueueGroup(groupB);
    manager.QueueGroup(groupA);
    manager.QueueGroup(groupB); // already listed: moves to the end
    // A queues itself while Update is running. The request must wait for the next Update,
    // otherwise the first call would list A twice or not end.
    groupA.requeue = true;
    manager.Update();
    EXPECT_EQ(Refreshes(), (std::vector<std::string>{"A", "B"}));
    manager.Update();
    EXPECT_EQ(Refreshes(), (std::vector<std::string>{"A", "B", "A"}));

    const dynamic_array<RendererGroupRecord>& records = manager.GetRecords();
    // Indices follow registration: A is 0, B is 1 and the nested group is 2. The nested group
    // keeps its slot even though it is not filled in.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].position[0], 1.0f);
    EXPECT_EQ(records[0].position[2], 3.0f);
    EXPECT_EQ(records[1].position[0], -4.0f);
    EXPECT_EQ(records[0].one[0], 1.0f);
    EXPECT_EQ(records[0].one[2], 1.0f);
    EXPECT_EQ(records[0].sortKey, 0x80007FFFu);
    EXPECT_EQ(records[1].sortKey, 0x7FFF8000u);
    // The nested group's record is not written.
    EXPECT_EQ(records[2].sortKey, 0u);

    dynamic_array<RendererGroupRecord> culled(kMemTempAlloc);
    manager.CopyRecords(culled);
    ASSERT_EQ(culled.size(), 3u);
    EXPECT_EQ(culled[1].sortKey, 0x7FFF8000u);
}

// The key is the low half on top and the high half below, each with its sign bit flipped so that
// an unsigned comparison orders signed values. For high 5 and low -2, 0xFFFE becomes 0x7FFE and
// 0x0005 becomes 0x8005, together 0x7FFE8005.
TEST(RendererGroupSortKeyTests, KeysOrderByLowHalfThenHighHalfAsSigned)
{
    struct Case
    {
        int16_t high, low;
        uint32_t key;
    };
    const Case cases[] = {
        {-1, 0, 0x80007FFFu},
        {0, -1, 0x7FFF8000u},
        {0, 0, 0x80008000u},
        {-32768, -32768, 0x00000000u},
        {32767, 32767, 0xFFFFFFFFu},
        {5, -2, 0x7FFE8005u},
    };
    for (const Case& c : cases)
    {
        // Both halves pass through uint16_t first. A low of -1 widened directly would be
        // 0xFFFFFFFF and overwrite the high half.
        const uint32_t packed = static_cast<uint32_t>(static_cast<uint16_t>(c.high)) << 16 | static_cast<uint16_t>(c.low);
        EXPECT_EQ(RendererGroupSortKey(packed), c.key) << c.high << " " << c.low;
    }
    // Ordered by low first: any low of -1 sorts before any low of 0.
    EXPECT_LT(RendererGroupSortKey(0x7FFFFFFFu), RendererGroupSortKey(0x80000000u));
}
} // namespace
