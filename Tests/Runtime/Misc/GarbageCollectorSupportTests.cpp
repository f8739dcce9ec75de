#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelLimits.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Objects/EditorExtension.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Misc/GarbageCollectorIDTable.h"
#include "Runtime/Misc/GenericSlowGarbageCollector.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Tests/Runtime/Misc/CollectorTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
// An object with two references and a plain value.
class ReferencingObject : public EditorExtension
{
    KESTU_TEST_OBJECT_CLASS(ReferencingObject, EditorExtension)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ReferencingObject(MemoryLabel label) : EditorExtension(label) {}

    PPtr<Object> first;
    int32_t value = 0;
    dynamic_array<PPtr<Object>> more{kMemBaseObject};
};

template <class TransferFunction>
void ReferencingObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(first, "first");
    transfer.Transfer(value, "value");
    transfer.Transfer(more, "more");
}
KESTU_IMPLEMENT_TRANSFER(ReferencingObject)
KESTU_REGISTER_TEST_CLASS(ReferencingObject, kFirstTestClassID + 1501);

TEST(GarbageCollectorIDTableTests, SizesFollowTheHalfAndFifthRules)
{
    GarbageCollectorIDTable table;
    table.Clear();
    EXPECT_EQ(table.BucketCount(), 32u);
    // 64 buckets would let 40 entries pass the half.
    table.Reserve(40);
    EXPECT_EQ(table.BucketCount(), 128u);

    for (int32_t i = 0; i < 100; ++i)
        EXPECT_TRUE(table.Insert(2 * i + 2, i));
    EXPECT_EQ(table.BucketCount(), 256u);
    for (int32_t i = 3; i < 100; ++i)
        table.Erase(2 * i + 2);
    // Shrinking waits for the next insertion, then stops at 32.
    EXPECT_TRUE(table.Insert(1000, 7));
    EXPECT_EQ(table.BucketCount(), 32u);
    EXPECT_EQ(table.Find(4), 1);
    EXPECT_EQ(table.Find(1000), 7);
    EXPECT_EQ(table.Find(10), -1);
}

TEST(GarbageCollectorIDTableTests, FirstInsertionWinsAndReservedKeysAreAbsent)
{
    GarbageCollectorIDTable table;
    EXPECT_TRUE(table.Insert(-12, 3));
    EXPECT_FALSE(table.Insert(-12, 9));
    EXPECT_EQ(table.Find(-12), 3);
    EXPECT_EQ(table.Find(kGarbageCollectorEmptyKey), -1);
    EXPECT_EQ(table.Find(kGarbageCollectorDeletedKey), -1);

    // Every entry deleted: nothing is found.
    table.Erase(-12);
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(table.Find(-12), -1);
}

TEST(GenericSlowGarbageCollectorTests, MarkSetsTheBitOnceAndQueuesTraversableClasses)
{
    CollectorFixture collector({10, 12, 14});
    dynamic_bitset skip(kMemTempAlloc);
    skip.resize(8);
    skip.set(2, true); // the class of entry 2 is never traversed
    collector.state.skipTypes = &skip;

    EXPECT_EQ(GenericSlowGarbageCollector::MarkInstanceID(12, collector.walker), 1);
    EXPECT_EQ(GenericSlowGarbageCollector::MarkInstanceID(12, collector.walker), 1);
    EXPECT_EQ(GenericSlowGarbageCollector::MarkInstanceID(14, collector.walker), 2);
    EXPECT_EQ(GenericSlowGarbageCollector::MarkInstanceID(kInstanceIDNone, collector.walker), -1);
    EXPECT_EQ(GenericSlowGarbageCollector::MarkInstanceID(16, collector.walker), -1);
    EXPECT_EQ(collector.MarkedIDs(), (std::vector<InstanceID>{12, 14}));
    EXPECT_EQ(collector.QueuedIDs(), (std::vector<InstanceID>{12}));
    // The type index bits stay as they were.
    EXPECT_EQ(collector.state.objects[1].flags & kCollectorTypeIndexMask, 1u);
}

TEST(GenericSlowGarbageCollectorTests, TheWalkMarksEveryReferenceAndWritesNothingBack)
{
    ReferencingObject* object = NewTestObject<ReferencingObject>();
    object->first = PPtr<Object>(30);
    object->more.push_back(PPtr<Object>(32));
    object->more.push_back(PPtr<Object>(kInstanceIDNone));
    object->more.push_back(PPtr<Object>(77));
    CollectorFixture collector({30, 31, 32});

    EXPECT_EQ(collector.walker.transfer.GetFlags(), 0x2002000);
    object->VirtualTransfer(collector.walker.transfer);
    EXPECT_EQ(collector.MarkedIDs(), (std::vector<InstanceID>{30, 32}));
    EXPECT_EQ(collector.QueuedIDs(), (std::vector<InstanceID>{30, 32}));
    EXPECT_EQ(object->first.GetInstanceID(), 30);
    EXPECT_EQ(object->more[2].GetInstanceID(), 77);

    // A walker filled again starts with an empty queue.
    InitGarbageCollectorWalker(collector.walker, collector.state);
    EXPECT_TRUE(collector.walker.queue.empty());
    Object::DestroyObjectImmediately(object);
}

TEST(GenericSlowGarbageCollectorTests, ScriptReportsMarkTheirEngineObjects)
{
    CollectorFixture collector({40, 42});
    ReferencingObject* native = NewTestObject<ReferencingObject>();
    collector.state.objects.push_back({native, 3});
    collector.state.indexMap.Insert(native->GetInstanceID(), 2);
    collector.ids.push_back(native->GetInstanceID());

    // Script objects as the runtime lays them out: a header, then the native pointer.
    alignas(16) unsigned char bound[kVurdelObjectHeaderSize + sizeof(void*)] = {};
    alignas(16) unsigned char unbound[kVurdelObjectHeaderSize + sizeof(void*)] = {};
    ScriptingObjectPtr objects[] = {reinterpret_cast<ScriptingObjectPtr>(unbound), reinterpret_cast<ScriptingObjectPtr>(bound)};
    ScriptingObjectSetCachedPtr(objects[1], native);

    MarkReportedScriptObjects(objects, 0, &collector.walker);
    EXPECT_TRUE(collector.MarkedIDs().empty());
    BeforeScriptReachabilityWalk();
    MarkReportedScriptObjects(objects, 2, &collector.walker);
    AfterScriptReachabilityWalk();
    EXPECT_EQ(collector.MarkedIDs(), (std::vector<InstanceID>{native->GetInstanceID()}));
    Object::DestroyObjectImmediately(native);
}

TEST(GenericSlowGarbageCollectorTests, MeshRendererShortcutMarksMaterialsThenAnchorThenStreams)
{
    CollectorFixture collector({50, 52, 54, 56, 58});
    const InstanceID materials[] = {54, 50, kInstanceIDNone};
    MarkMeshRendererReferences(materials, 3, 58, 52, collector.walker);
    EXPECT_EQ(collector.QueuedIDs(), (std::vector<InstanceID>{54, 50, 58, 52}));
}

struct InvocationRecord
{
    int calls = 0;
    GarbageCollectorWalker* walker = nullptr;
};

void RecordInvocation(const void* userData, GarbageCollectorWalker& walker)
{
    InvocationRecord& record = *static_cast<InvocationRecord*>(const_cast<void*>(userData));
    ++record.calls;
    record.walker = &walker;
    GenericSlowGarbageCollector::MarkInstanceID(62, walker);
}

TEST(GenericSlowGarbageCollectorTests, ExtraRootCallbacksReceiveTheWalkerAndTheirUserData)
{
    CollectorFixture collector({60, 62});
    InvocationRecord record;
    GlobalCallbacks::Get().extraUnloadRoots.Register(&RecordInvocation, &record);
    InvokeCollectorCallbacks(collector.walker);
    GlobalCallbacks::Get().extraUnloadRoots.Unregister(&RecordInvocation, &record);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.walker, &collector.walker);
    EXPECT_EQ(collector.MarkedIDs(), (std::vector<InstanceID>{62}));
}
} // namespace
