/*
 * Checks the order in which an AwakeAfterLoadQueue awakens its objects. Tests add stored test
 * objects, then sort, register or awaken them, and compare the buckets or the IDs in AwakeLog with
 * what they expect. AwakeAll goes bucket by bucket, by ascending instance ID inside a bucket,
 * while AwakeInOrder keeps the queue's order for assets and ranks scripts by execution order.
 * Objects made later get lower IDs, and several expected lists rest on that. The order table, the
 * script services and the log outlive a queue, so they need resetting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "Runtime/Core/Objects/ExecutionRestrictions.h"
#include "Runtime/Core/Objects/ScriptBehaviourServices.h"
#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// Keyed by script instance ID. It sits at namespace scope because the lambda below captures
// nothing and still has to read it.
std::map<InstanceID, int32_t> s_ExecutionOrders;

// A script without an entry gets order 0, since operator[] inserts a zero for an unknown ID. Only
// a script that should differ from 0 needs to be put in the map.
const ScriptBehaviourServices kOrderedScripts = {
    nullptr, nullptr, nullptr, [](const Object& behaviour) { return s_ExecutionOrders[behaviour.GetInstanceID()]; }, nullptr,
};

class AwakeQueue : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        CreateScriptExecutionOrderTable();
    }
    void TearDown() override
    {
        // The installed services read s_ExecutionOrders, so they are taken away before the map is
        // cleared.
        SetScriptBehaviourServices(nullptr);
        DestroyScriptExecutionOrderTable();
        s_ExecutionOrders.clear();
        DataFolderTest::TearDown();
    }

    // Returns every awakening logged since the last clear, oldest first. A test that awakens a
    // second queue therefore clears AwakeLog in between, or the first queue's IDs would still lead
    // the list.
    static std::vector<InstanceID> AwakenedIDs()
    {
        std::vector<InstanceID> ids;
        for (const AwakeRecord& record : AwakeLog())
            ids.push_back(record.instanceID);
        return ids;
    }
};

TEST_F(AwakeQueue, SortingPutsEveryBucketInInstanceIDOrder)
{
    std::vector<Object*> objects;
    for (int i = 0; i < 6; ++i)
    {
        objects.push_back(Make<StoredAsset>());
        objects.push_back(Make<RowTransform>());
    }
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        queue.Add(**it);
    queue.SortByInstanceID();
    EXPECT_EQ(queue.GetItemCount(), objects.size());
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        const dynamic_array<AwakeAfterLoadQueue::Item>& items = queue.GetBucket(bucket);
        // Strictly less, because each object was added once and no two may share an ID. A bucket
        // with no item or a single one passes without a comparison.
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_LT(items[i - 1].instanceID, items[i].instanceID) << "bucket " << bucket;
    }
}

TEST_F(AwakeQueue, SortingOrdersIDsWhateverTheirSpacing)
{
    // Add with a known ID and class touches no object, so one object stands
    // for every ID. Each case's order is compared with a plain sort's.
    StoredAsset* asset = Make<StoredAsset>();
    const int bucket = AwakeBucketOfClass(StoredAsset::GetTypeRecordStatic());
    std::vector<InstanceID> scrambledRuns;
    for (int run = 0; run < 40; ++run)
    {
        // 17 and 40 share no factor, so the 40 runs take each of the slots 0 to 39 once, in
        // jumbled order. Run 0 covers IDs 1000 to 1060 in steps of 4, run 1 starts at 2088, run 2
        // at 3176, and run 3 falls back to 1704. Slots are 64 IDs apart, so runs never overlap.
        const int start = (run * 17) % 40 * 32;
        for (int i = 0; i < 16; ++i)
            scrambledRuns.push_back(1000 + 2 * (start + 2 * i));
    }
    struct Case
    {
        const char* name;
        std::vector<InstanceID> ids;
    };
    const Case cases[] = {
        {"in order already", {2, 4, 6, 10}},
        {"close, backwards", {20, 18, 16, 14, 12, 10}},
        {"close, in runs handed out in hash order", scrambledRuns},
        {"negative and positive", {6, -12, 2, -14, 4}},
        {"odd beside even", {7, 6, 2, 4}},
        {"far apart", {2000000, 2, 1000, 40}},
        {"one object queued twice", {8, 4, 8, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        for (InstanceID id : c.ids)
            queue.Add(*asset, id, StoredAsset::GetTypeRecordStatic());
        queue.SortByInstanceID();
        std::vector<InstanceID> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        std::vector<InstanceID> sorted;
        for (const AwakeAfterLoadQueue::Item& item : queue.GetBucket(bucket))
        {
            EXPECT_EQ(item.object, asset);
            EXPECT_EQ(item.type, StoredAsset::GetTypeRecordStatic());
            sorted.push_back(item.instanceID);
        }
        // Duplicates must survive: 8, 4, 8, 6 has to come out as 4, 6, 8, 8, with an item count of
        // 4. The negative case gives -14, -12, 2, 4, 6, so the sign has to count in the
        // comparison.
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(queue.GetItemCount(), c.ids.size());
    }
}

TEST_F(AwakeQueue, ClassesAwakeInTheirBucketOrder)
{
    RowMaterial* material = Make<RowMaterial>();
    RowTexture2D* texture = Make<RowTexture2D>();
    RowShader* shader = Make<RowShader>();
    RowGameObject* gameObject = Make<RowGameObject>();
    RowTransform* transform = Make<RowTransform>();
    RowScriptBehaviour* script = Make<RowScriptBehaviour>();
    StoredManager* manager = Make<StoredManager>();
    StoredAsset* asset = Make<StoredAsset>();

    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(8);
    // Added in neither bucket nor ID order. The asset was made last and has the lowest ID, yet it
    // is expected seventh, which shows that the bucket outranks the ID.
    for (Object* object : std::initializer_list<Object*>{material, texture, shader, gameObject, transform, script, asset, manager})
        queue.Add(*object);
    EXPECT_EQ(queue.GetItemCount(), 8u);
    EXPECT_EQ(queue.GetBucket(1).size(), 1u);
    queue.AwakeAll(kAwakeAfterLoadFromFile);
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{manager->GetInstanceID(), gameObject->GetInstanceID(), transform->GetInstanceID(),
                                                      texture->GetInstanceID(), shader->GetInstanceID(), material->GetInstanceID(),
                                                      asset->GetInstanceID(), script->GetInstanceID()}));
    // Game objects awake while messages may not be sent; the restriction ends with them.
    EXPECT_EQ(AwakeLog()[1].restrictions, kRestrictSendMessage);
    // Record 2 is the transform, the first object to awake after the only game object.
    EXPECT_EQ(AwakeLog()[2].restrictions, 0);
    EXPECT_EQ(GetExecutionRestrictions(), 0);
    queue.Clear();
    EXPECT_EQ(queue.GetItemCount(), 0u);
}

TEST_F(AwakeQueue, BucketsOfTheRulesThatNameClasses)
{
    struct Case
    {
        const TypeRecord* type;
        int bucket;
    };
    const Case cases[] = {
        {&NativeType::RectTransform, 2}, {&NativeType::Animator, 13},   {&NativeType::Rigidbody, 9},   {&NativeType::Canvas, 8},
        {&NativeType::Camera, 12},       {&NativeType::TimeManager, 0}, {&NativeType::Cubemap, 3},     {&NativeType::TextAsset, 7},
        {&NativeType::VurdelScript, 7},  {&NativeType::Material, 5},    {&NativeType::GameObject, 1},  {&NativeType::Transform, 2},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(AwakeBucketOfClass(entry.type), entry.bucket) << entry.type->className;
    // The execution-order table's load bucket comes first.
    GetScriptExecutionOrderTable()->Set(NativeType::Material.runtimeTypeIndex, 0, 0);
    // Material answered 5 in the loop above, before it had an entry in the table.
    EXPECT_EQ(AwakeBucketOfClass(&NativeType::Material), 0);
}

TEST_F(AwakeQueue, AClassTheOrderTablePutsWithTheManagersAwakesWithThem)
{
    RowMaterial* material = Make<RowMaterial>();
    StoredManager* manager = Make<StoredManager>();
    // The entry is set before the material is added, since the queue must already show it in
    // bucket 0 before anything awakes.
    GetScriptExecutionOrderTable()->Set(NativeType::Material.runtimeTypeIndex, 0, 0);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*manager);
    queue.Add(*material);
    ASSERT_EQ(queue.GetBucket(0).size(), 2u);
    queue.AwakeAll();
    // Sorted by instance ID: the material was made first, so its ID is higher.
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{manager->GetInstanceID(), material->GetInstanceID()}));
}

TEST_F(AwakeQueue, ScriptsOfEqualOrderAwakeByInstanceIDInOppositeDirections)
{
    SetScriptBehaviourServices(&kOrderedScripts);
    RowScriptBehaviour* early = Make<RowScriptBehaviour>();
    RowScriptBehaviour* first = Make<RowScriptBehaviour>();
    RowScriptBehaviour* second = Make<RowScriptBehaviour>();
    s_ExecutionOrders[early->GetInstanceID()] = -100;
    // Taking the lower and higher ID from the objects keeps both expectations independent of how
    // Make numbers them.
    const InstanceID lower = std::min(first->GetInstanceID(), second->GetInstanceID());
    const InstanceID higher = std::max(first->GetInstanceID(), second->GetInstanceID());

    AwakeAfterLoadQueue ordered(kMemTempAlloc);
    ordered.Add(*first);
    ordered.Add(*second);
    ordered.Add(*early);
    // The script of order -100 leads although it was added last. The other two tie at order 0, and
    // here the higher ID goes first.
    ordered.AwakeInOrder(8);
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{early->GetInstanceID(), higher, lower}));
    EXPECT_EQ(AwakeLog()[0].mode, 8);

    AwakeLog().clear();
    AwakeAfterLoadQueue loaded(kMemTempAlloc);
    loaded.Add(*first);
    loaded.Add(*second);
    // The same two scripts awake again from a new queue, this time with the lower ID first.
    loaded.AwakeBucket(15, 3);
    EXPECT_EQ(AwakenedIDs(), (std::vector<InstanceID>{lower, higher}));
}

TEST_F(AwakeQueue, AnObjectDestroyedByAnEarlierAwakeningIsSkipped)
{
    static InstanceID s_Victim;
    // Loading order sorts by ascending ID: the killer, made later, comes first.
    StoredAsset* victim = Make<StoredAsset>();
    StoredAsset* killer = Make<StoredAsset>();
    // The lambda looks the victim up only when it runs, so s_Victim can be set afterwards, and
    // changing it later points the same killer at another object.
    killer->onAwake = [](StoredAsset&) { Object::DestroyObjectImmediately(Object::IDToPointer(s_Victim)); };
    s_Victim = victim->GetInstanceID();
    AwakeAfterLoadQueue loading(kMemTempAlloc);
    // The victim is queued first on purpose: sorting moves the killer ahead of it, and by the
    // victim's turn its object is gone.
    loading.Add(*victim);
    loading.Add(*killer);
    loading.AwakeAll();
    EXPECT_EQ(AwakenedIDs(), std::vector<InstanceID>{killer->GetInstanceID()});

    // The object model's order keeps the queue's.
    AwakeLog().clear();
    // This victim is made last and so has the lowest ID. If AwakeInOrder sorted by ID, it would
    // awake before the killer and appear in the log.
    s_Victim = Make<StoredAsset>()->GetInstanceID();
    AwakeAfterLoadQueue ordered(kMemTempAlloc);
    ordered.Add(*killer);
    ordered.Add(*static_cast<StoredAsset*>(Object::IDToPointer(s_Victim)));
    ordered.AwakeInOrder(4);
    EXPECT_EQ(AwakenedIDs(), std::vector<InstanceID>{killer->GetInstanceID()});
}

TEST_F(AwakeQueue, RegisteringEntersUnregisteredObjectsInTheMap)
{
    Object* produced = Object::CreateFromType(StoredAsset::GetTypeRecordStatic(), 424242, kMemBaseObject, kCreateObjectDeferred);
    EXPECT_EQ(Object::IDToPointer(424242), nullptr);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*produced);
    // Works on what Add has queued, so it has to follow Add. It makes the very object that was
    // queued findable under its ID, not a copy.
    queue.RegisterObjects();
    EXPECT_EQ(Object::IDToPointer(424242), produced);
    queue.AwakeAll();
    EXPECT_EQ(AwakenedIDs(), std::vector<InstanceID>{424242});
}
}
