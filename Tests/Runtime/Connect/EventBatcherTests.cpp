#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Connect/EventBatcher.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

// What the listener saw of each batch, read when the batcher reported it.
struct SeenBatch
{
    std::string folder;
    std::string groupKey;
    std::vector<std::string> events;
    bool operator==(const SeenBatch&) const = default;
};

class RecordingProducerListener : public IDataProducerListener
{
public:
    void OnBatchOpened(EventBatch* batch) override { opened.push_back(See(*batch)); }
    void OnBatchClosed(EventBatch* batch) override { closed.push_back(See(*batch)); }
    static SeenBatch See(const EventBatch& batch)
    {
        SeenBatch seen{Std(batch.folderName), Std(batch.groupKey), {}};
        for (const QueuedEvent* event : batch.events)
            seen.events.push_back(Std(event->text));
        return seen;
    }
    std::vector<SeenBatch> opened;
    std::vector<SeenBatch> closed;
};

class EventBatcherTest : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(batcher.Initialize(Archive(), &scheduler));
        batcher.SetListener(&listener);
    }
    void TearDown() override
    {
        DrainCloudJobs(scheduler);
        batcher.Shutdown();
        scheduler.Stop();
        ConnectFixture::TearDown();
    }
    void Queue(const char* text, uint32_t flags = 0, int32_t kind = 0, const char* target = "")
    {
        HeldEvent event(text, flags, kind, target);
        EXPECT_TRUE(batcher.Queue(event));
    }
    std::vector<std::vector<std::string>> ClosedEvents() const
    {
        std::vector<std::vector<std::string>> result;
        for (const SeenBatch& batch : listener.closed)
            result.push_back(batch.events);
        return result;
    }

    CloudJobScheduler scheduler;
    EventBatcher batcher;
    RecordingProducerListener listener;
};

using Batches = std::vector<std::vector<std::string>>;

TEST_F(EventBatcherTest, ZeroEventsPerBatchClosesEveryEventsBatch)
{
    ASSERT_TRUE(batcher.Start(core::string("{\"s\":1}"), 0, 0));
    Queue("{\"a\":1}");
    Queue("{\"b\":2}");
    DrainCloudJobs(scheduler);
    EXPECT_EQ(ClosedEvents(), (Batches{{"{\"a\":1}"}, {"{\"b\":2}"}}));
    // Each was saved before it was handed over, and its slot is free again.
    for (const SeenBatch& batch : listener.closed)
        EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(batch.folder, "s")), "{\"s\":1}");
    EXPECT_EQ(batcher.GetCurrentSlot(), EventBatcher::kNoSlot);
    EXPECT_FALSE(batcher.GetSlot(0).inUse);
    EXPECT_EQ(batcher.GetPendingJobCount(), 0);
}

TEST_F(EventBatcherTest, FullBatchesAndTheCloseFlagEndABatch)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 2, 0));
    Queue("{\"a\":1}");
    Queue("{\"b\":2}");
    Queue("{\"c\":3}", kEventCloseBatch);
    Queue("{\"d\":4}");
    DrainCloudJobs(scheduler);
    EXPECT_EQ(ClosedEvents(), (Batches{{"{\"a\":1}", "{\"b\":2}"}, {"{\"c\":3}"}}));
    EXPECT_NE(batcher.GetCurrentSlot(), EventBatcher::kNoSlot); // "d" still filling
    ASSERT_TRUE(batcher.ScheduleFlush());
    DrainCloudJobs(scheduler);
    EXPECT_EQ(ClosedEvents().back(), (std::vector<std::string>{"{\"d\":4}"}));
}

TEST_F(EventBatcherTest, SaveFlagAsFirstEventSavesAndReportsTheBatchOpened)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    Queue("{\"a\":1}", kEventSaveAtOnce);
    Queue("{\"b\":2}", kEventSaveAtOnce);
    DrainCloudJobs(scheduler);
    ASSERT_EQ(listener.opened.size(), 1u);
    const std::string folder = listener.opened[0].folder;
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(folder, "e")), "(2){\"a\":1}\n(2){\"b\":2}\n");
    EXPECT_TRUE(listener.closed.empty());
}

TEST_F(EventBatcherTest, BodyFormsSplitBatchesAndSingleEventsTravelAlone)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    Queue("{\"l1\":1}", 0, kEventBodyLines);
    Queue("{\"l2\":2}", 0, kEventBodyLines);
    Queue("{\"o\":3}");
    Queue("{\"s1\":4}", 0, kEventBodySingle, "http://127.0.0.1:1/t");
    Queue("{\"s2\":5}", 0, kEventBodySingle, "http://127.0.0.1:1/t");
    Queue("{\"o2\":6}");
    DrainCloudJobs(scheduler);
    ASSERT_EQ(listener.closed.size(), 4u);
    EXPECT_EQ(listener.closed[0].events, (std::vector<std::string>{"{\"l1\":1}", "{\"l2\":2}"}));
    EXPECT_EQ(listener.closed[0].groupKey, "2");
    EXPECT_EQ(listener.closed[1].events, (std::vector<std::string>{"{\"o\":3}"}));
    EXPECT_EQ(listener.closed[1].groupKey, "");
    EXPECT_EQ(listener.closed[2].events, (std::vector<std::string>{"{\"s1\":4}"}));
    EXPECT_EQ(listener.closed[2].groupKey, "3|http://127.0.0.1:1/t");
    EXPECT_EQ(listener.closed[3].events, (std::vector<std::string>{"{\"s2\":5}"}));
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(listener.closed[0].folder, "g")), "2");
    EXPECT_FALSE(FileExists((m_Archive + "/" + listener.closed[1].folder + "/g").c_str()));
}

TEST_F(EventBatcherTest, QueueIsRefusedBeforeStartAndAfterShutdownWithoutTakingTheEvent)
{
    HeldEvent event("{}");
    EXPECT_FALSE(batcher.Queue(event));
    EXPECT_EQ(event->refCount.load(), 1);
    EXPECT_EQ(event->batcher, nullptr);
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    EXPECT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    EXPECT_TRUE(batcher.Shutdown());
    EXPECT_FALSE(batcher.Queue(event));
    EXPECT_EQ(event->refCount.load(), 1);
    EXPECT_FALSE(batcher.Start(core::string("{}"), 10, 0));
    EXPECT_FALSE(batcher.ScheduleFlush());
    EXPECT_FALSE(batcher.Shutdown());
}

TEST_F(EventBatcherTest, StatesMoveOnlyAlongTheirEdges)
{
    EventBatcher fresh;
    EXPECT_FALSE(fresh.Start(core::string("{}"), 1, 0));
    EXPECT_FALSE(batcher.Initialize(Archive(), &scheduler));
    EXPECT_FALSE(batcher.Pause(false)); // stopped, not running
    EXPECT_FALSE(batcher.Stop());
    ASSERT_TRUE(batcher.Start(core::string("{}"), 1, 0));
    EXPECT_TRUE(batcher.Pause(false));
    EXPECT_EQ(batcher.GetState(), EventBatcher::kPaused);
    EXPECT_FALSE(batcher.Pause(false));
    EXPECT_TRUE(batcher.Start(core::string("{}"), 1, 0));
    EXPECT_EQ(batcher.GetState(), EventBatcher::kRunning);
    EXPECT_TRUE(batcher.Stop());
    EXPECT_EQ(batcher.GetState(), EventBatcher::kStopped);
}

TEST_F(EventBatcherTest, PauseWithFlushClosesTheCurrentBatch)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    Queue("{\"a\":1}");
    DrainCloudJobs(scheduler);
    EXPECT_TRUE(listener.closed.empty());
    ASSERT_TRUE(batcher.Pause(true));
    DrainCloudJobs(scheduler);
    EXPECT_EQ(ClosedEvents(), (Batches{{"{\"a\":1}"}}));
}

TEST_F(EventBatcherTest, StopClosesTheCurrentBatchOnTheCallerWithoutReportingIt)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    Queue("{\"a\":1}");
    DrainCloudJobs(scheduler);
    const int32_t slot = batcher.GetCurrentSlot();
    ASSERT_NE(slot, EventBatcher::kNoSlot);
    ASSERT_TRUE(batcher.Stop());
    EXPECT_EQ(batcher.GetCurrentSlot(), EventBatcher::kNoSlot);
    EXPECT_FALSE(batcher.GetSlot(slot).inUse);
    EXPECT_TRUE(listener.closed.empty()); // stopped: nobody is told
    // Its folder stays on disk for the archive scan.
    PathSet folders;
    ListFolder(m_Archive.c_str(), folders);
    EXPECT_EQ(folders.size(), 1u);
}

// Holds the worker until released, so events queue up behind it.
struct Gate
{
    std::promise<void> open;
    std::shared_future<void> opened{open.get_future().share()};
};

TEST_F(EventBatcherTest, AfterStopTheLastPendingEventClosesItsBatch)
{
    ASSERT_TRUE(batcher.Start(core::string("{}"), 10, 0));
    Gate gate;
    scheduler.Schedule([](void* userData) { static_cast<Gate*>(userData)->opened.wait(); }, &gate);
    Queue("{\"a\":1}");
    Queue("{\"b\":2}");
    ASSERT_TRUE(batcher.Stop()); // jobs pending: nothing closed here
    gate.open.set_value();
    DrainCloudJobs(scheduler);
    EXPECT_EQ(batcher.GetPendingJobCount(), 0);
    EXPECT_EQ(batcher.GetCurrentSlot(), EventBatcher::kNoSlot);
    PathSet folders;
    ListFolder(m_Archive.c_str(), folders, kListFullPaths);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(TemporaryFolder::ReadFile(Std(*folders.begin()) + "/e"), "{\"a\":1}\n{\"b\":2}\n");
}
} // namespace
