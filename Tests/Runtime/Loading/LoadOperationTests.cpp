#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Objects/AwakeAfterLoadQueue.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"
#include "Tests/Support/Loading/StoredTestClasses.h"

namespace
{
// What the repairs after the checks were given, and how many objects had
// awoken by then.
struct RepairCall
{
    std::vector<InstanceID> ids;
    size_t awokenBefore;
};
std::vector<RepairCall> s_RepairCalls;

void RecordRepairBeforeChecks(const AwakeAfterLoadQueue&) {}

void RecordRepairAfterChecks(const AwakeAfterLoadQueue& queue)
{
    RepairCall call{{}, AwakeLog().size()};
    for (int bucket = 0; bucket < kAwakeBucketCount; ++bucket)
    {
        for (const AwakeAfterLoadQueue::Item& item : queue.GetBucket(bucket))
            call.ids.push_back(item.instanceID);
    }
    s_RepairCalls.push_back(call);
}

const LoadedObjectsRepairs kRecordingRepairs = {&RecordRepairBeforeChecks, &RecordRepairAfterChecks};

// Hands an ID over a second time, as the loading thread may when an object
// arrives both while reading and among those awaiting integration.
class RequeuingLoadOperation : public LoadOperation
{
public:
    using LoadOperation::LoadOperation;
    void QueueAgain(InstanceID instanceID) { QueueObject(instanceID); }
};

class LoadOperationTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_Registered = GetLoadedObjectsRepairs();
        SetLoadedObjectsRepairs(&kRecordingRepairs);
        s_RepairCalls.clear();
    }
    void TearDown() override
    {
        SetLoadedObjectsRepairs(m_Registered);
        DataFolderTest::TearDown();
    }

    static InstanceID IDOf(const char* file, int64_t pathID) { return GetPersistentManager().GetInstanceIDForPath(file, pathID); }

    const LoadedObjectsRepairs* m_Registered = nullptr;
};

// Objects integrated one at a time are checked and awake alone; the repairs
// over a whole arrival (a transform no game object took) then run once,
// over all of them (each once), before the operation's objects are handed on.
TEST_F(LoadOperationTest, TheArrivalRepairsRunOnceOverEveryObjectIntegratedInSlices)
{
    constexpr int kCount = 5;
    SerializedFileWriter writer;
    for (int i = 0; i < kCount; ++i)
    {
        StoredAsset* asset = Make<StoredAsset>();
        asset->value = i;
        writer.AddObject(i + 1, *asset);
    }
    Write("arrival.assets", writer);
    std::vector<InstanceID> ids;
    RequeuingLoadOperation* operation = KESTU_NEW(RequeuingLoadOperation, kMemFile)(kMemFile);
    for (int i = 0; i < kCount; ++i)
    {
        ids.push_back(IDOf("arrival.assets", i + 1));
        operation->GetObjectsToLoad().push_back(ids.back());
    }
    AwakeLog().clear();
    operation->Perform();
    operation->QueueAgain(ids[2]);
    for (int slice = 0; slice < 1000 && !operation->IntegrateTimeSliced(1000); ++slice)
    {
    }
    EXPECT_EQ(AwakeLog().size(), size_t(kCount));
    EXPECT_TRUE(s_RepairCalls.empty()) << "repaired before the arrival was complete";

    operation->IntegrateMainThread();
    ASSERT_EQ(s_RepairCalls.size(), 1u);
    std::vector<InstanceID> repaired = s_RepairCalls[0].ids;
    std::sort(repaired.begin(), repaired.end());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(repaired, ids);
    EXPECT_EQ(s_RepairCalls[0].awokenBefore, size_t(kCount));
    operation->Release();
}
} // namespace
