#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Connect/CloudJobScheduler.h"
#include "Runtime/Connect/DataDispatcher.h"
#include "Runtime/Connect/WebRequestRestClient.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
using namespace KestuEngine::CloudWebService;
using namespace std::chrono_literals;
using Request = LoopbackHttpServer::Request;

std::string HeaderOf(const Request& request, const char* name)
{
    const std::string* value = request.Header(name);
    return value != nullptr ? *value : std::string("<none>");
}

// The block id worked out here from the published hash of the body.
std::string ExpectedBlockId(const std::string& body)
{
    uint64_t h[2] = {0, 0};
    SpookyHash::Hash128(body.data(), body.size(), &h[0], &h[1]);
    std::string hex;
    char digits[3];
    for (uint64_t half : h)
    {
        for (int byte = 0; byte < 8; ++byte)
        {
            std::snprintf(digits, sizeof(digits), "%02x", static_cast<unsigned>((half >> (8 * byte)) & 0xFF));
            hex += digits;
        }
    }
    return hex;
}

// Sets or clears the immutable attribute: even the super-user cannot delete it then.
bool SetImmutable(const std::string& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

class DataDispatcherTest : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        GetKestuWebRequestManager()->Initialize();
        server.Route("/collect", [this](const Request&, LoopbackHttpServer::Connection& connection) {
            connection.Respond(status.load(), {}, "{}");
        });
        server.Route("/lines", [this](const Request&, LoopbackHttpServer::Connection& connection) {
            connection.Respond(status.load(), {}, "{}");
        });
        config.objectFormUrl = core::string(server.URL("/collect").c_str());
        config.lineFormUrl = core::string(server.URL("/lines").c_str());
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(dispatcher.Initialize(Archive(), buffer, sizeof(buffer), &scheduler));
    }
    void TearDown() override
    {
        dispatcher.Shutdown();
        scheduler.Stop();
        client.Abort();
        for (const std::string& path : immutable)
            SetImmutable(path, false);
        for (int i = 0; i < 500 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
            std::this_thread::sleep_for(1ms);
        ConnectFixture::TearDown();
    }

    // A batch folder laid out by hand.
    void Archived(const std::string& name, const std::string& events, const std::string& header = "{\"s\":1}",
                  const std::string& groupKey = "")
    {
        TemporaryFolder::MakeFolder(m_Archive + "/" + name);
        TemporaryFolder::WriteFile(InFolder(name, "e"), events);
        TemporaryFolder::WriteFile(InFolder(name, "s"), header);
        if (!groupKey.empty())
            TemporaryFolder::WriteFile(InFolder(name, "g"), groupKey);
    }
    std::string RecentName(uint64_t counter) const { return std::to_string(Now() * 100000 + counter) + ".00000000"; }
    bool Exists(const std::string& name) const { return PathExists((m_Archive + "/" + name).c_str()); }
    size_t ReceivedCount() const { return server.Received().size(); }
    bool WaitForRequests(size_t count)
    {
        return WaitUntil([&] { return ReceivedCount() >= count; });
    }
    // Idle with every job done and no request under way.
    bool Settle()
    {
        const bool idle = WaitUntil([&] {
            DrainCloudJobs(scheduler);
            return dispatcher.IsIdle() && (client.GetRequest() == nullptr || client.IsDone());
        });
        DrainCloudJobs(scheduler);
        return idle;
    }
    std::vector<std::string> ListedFolders()
    {
        dynamic_array<FileEntryInfo> folders(kMemTempAlloc);
        GetFileSystem().Enumerate(m_Archive.c_str(), folders, false, kSkipHiddenFiles | kSkipVisibleFiles);
        std::vector<std::string> names;
        for (const FileEntryInfo& folder : folders)
            names.push_back(std::strrchr(folder.path, '/') + 1);
        return names;
    }

    LoopbackHttpServer server;
    std::atomic<int> status{200};
    DispatchConfig config;
    CloudJobScheduler scheduler;
    WebRequestRestClient client;
    DataDispatcher dispatcher{&client};
    char buffer[2048];
    std::vector<std::string> immutable;
};

TEST_F(DataDispatcherTest, ThreeEventsWithTheDefaultsBecomeThreeOneEventRequests)
{
    const std::string name = RecentName(1);
    Archived(name, "{\"a\":1}\n{\"b\":2}\n{\"a\":1}\n");
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(3));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 3u);
    const char* bodies[] = {"{\"header\":{\"s\":1},\"events\":[{\"a\":1}]}", "{\"header\":{\"s\":1},\"events\":[{\"b\":2}]}",
                            "{\"header\":{\"s\":1},\"events\":[{\"a\":1}]}"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(received[i].method, "POST");
        EXPECT_EQ(received[i].target, "/collect");
        EXPECT_EQ(received[i].body, bodies[i]);
        EXPECT_EQ(HeaderOf(received[i], "event_count"), "1");
        EXPECT_EQ(HeaderOf(received[i], "continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(HeaderOf(received[i], "data_retry_count"), "1");
        EXPECT_EQ(HeaderOf(received[i], "expired_session_dropped"), "0");
        EXPECT_EQ(HeaderOf(received[i], "Content-Type"), "application/json");
        EXPECT_EQ(HeaderOf(received[i], "Accept"), "*/*");
        EXPECT_EQ(HeaderOf(received[i], "data_block_id"), ExpectedBlockId(bodies[i]));
    }
    EXPECT_EQ(HeaderOf(received[0], "data_block_id"), HeaderOf(received[2], "data_block_id"));
    EXPECT_NE(HeaderOf(received[0], "data_block_id"), HeaderOf(received[1], "data_block_id"));
    EXPECT_FALSE(Exists(name)); // all sent: the folder is gone
}

TEST_F(DataDispatcherTest, LineFormAndSingleTargetsFollowTheGroupKey)
{
    Archived(RecentName(1), "{\"l\":1}\n{\"l\":2}\n", "{\"s\":2}", "2");
    config.maxEventsPerRequest = 0;
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(Settle());
    Archived(RecentName(2), "{\"one\":1}\n", "{\"s\":3}", "3|" + server.URL("/single"));
    server.Route("/single", [](const Request&, LoopbackHttpServer::Connection& connection) { connection.Respond(200, {}, ""); });
    ASSERT_TRUE(dispatcher.Kick());
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    EXPECT_EQ(received[0].target, "/lines");
    EXPECT_EQ(received[0].body, "{\"common\":{\"s\":2}}\n{\"l\":1}\n{\"l\":2}\n");
    EXPECT_EQ(HeaderOf(received[0], "event_count"), "2");
    EXPECT_EQ(received[1].target, "/single");
    EXPECT_EQ(received[1].body, "{\"one\":1}");
}

TEST_F(DataDispatcherTest, TwentyFiveEventsSendTwentyAndTheLimitsWaitThenResumes)
{
    std::string events;
    for (int i = 0; i < 25; ++i)
        events += "{\"n\":" + std::to_string(i) + "}\n";
    Archived(RecentName(1), events);
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(20));
    std::this_thread::sleep_for(200ms);
    DrainCloudJobs(scheduler);
    EXPECT_EQ(ReceivedCount(), 20u);
    EXPECT_FALSE(dispatcher.IsIdle());
    EXPECT_EQ(dispatcher.GetRecordedWait(), 60u);

    MoveStartup(59.0);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ReceivedCount(), 20u); // not yet
    MoveStartup(1.5);
    ASSERT_TRUE(WaitForRequests(25));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 25u);
    EXPECT_EQ(received[20].body, "{\"header\":{\"s\":1},\"events\":[{\"n\":20}]}");
    EXPECT_EQ(HeaderOf(received[20], "continuous_request"), "1");
    EXPECT_EQ(HeaderOf(received[20], "data_retry_count"), "1");
    EXPECT_EQ(HeaderOf(received[24], "continuous_request"), "5");
}

TEST_F(DataDispatcherTest, ExpiredFoldersAreDroppedUnsentAndCountedOnceInTheNextRequest)
{
    const uint64_t monthAgo = Now() - 31ull * 24 * 3600;
    const std::string expired = std::to_string(monthAgo * 100000 + 7) + ".00000000";
    Archived(expired, "{\"old\":1}\n");
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Exists(expired));
    EXPECT_EQ(ReceivedCount(), 0u);

    Archived(RecentName(1), "{\"a\":1}\n{\"b\":2}\n");
    ASSERT_TRUE(dispatcher.Kick());
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    EXPECT_EQ(HeaderOf(received[0], "expired_session_dropped"), "1");
    EXPECT_EQ(HeaderOf(received[1], "expired_session_dropped"), "0");
}

TEST_F(DataDispatcherTest, MarkedFoldersAreDeletedUnreadAndNamesWithoutDigitsNeverExpire)
{
    Archived(RecentName(1), "{\"marked\":1}\n");
    TemporaryFolder::WriteFile(InFolder(RecentName(1), "d"), "");
    Archived("legacy-folder", "{\"legacy\":1}\n");
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "{\"header\":{\"s\":1},\"events\":[{\"legacy\":1}]}");
    EXPECT_FALSE(Exists(RecentName(1)));
    EXPECT_FALSE(Exists("legacy-folder"));
}

TEST_F(DataDispatcherTest, TheFolderBeingWrittenEndsTheScan)
{
    Archived(RecentName(1), "{\"a\":1}\n");
    Archived(RecentName(2), "{\"b\":2}\n");
    const std::vector<std::string> listed = ListedFolders();
    ASSERT_EQ(listed.size(), 2u);
    EventBatch writing;
    writing.folderName = core::string(listed[0].c_str());
    dispatcher.OnBatchOpened(&writing);
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(Settle());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ReceivedCount(), 0u);
    EXPECT_TRUE(Exists(listed[0]));
    EXPECT_TRUE(Exists(listed[1]));
}

TEST_F(DataDispatcherTest, ARefusalRemovesTheSentEventsAndAServerErrorKeepsThemUntilTheRetry)
{
    const std::string refused = RecentName(1);
    Archived(refused, "{\"a\":1}\n{\"b\":2}\n");
    status = 404;
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Exists(refused));

    const std::string kept = RecentName(2);
    Archived(kept, "{\"c\":3}\n{\"d\":4}\n");
    status = 500;
    ASSERT_TRUE(dispatcher.Kick());
    ASSERT_TRUE(WaitForRequests(3));
    ASSERT_TRUE(WaitUntil([&] { return dispatcher.GetRecordedWait() == 60u; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ReceivedCount(), 3u);
    EXPECT_FALSE(dispatcher.IsIdle());
    EXPECT_EQ(TemporaryFolder::ReadFile(InFolder(kept, "e")), "{\"c\":3}\n{\"d\":4}\n");

    // Once the recorded wait has passed the same body goes again, counted as a retry.
    status = 200;
    MoveStartup(61.0);
    ASSERT_TRUE(WaitForRequests(5));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[3].body, received[2].body);
    EXPECT_EQ(HeaderOf(received[2], "data_retry_count"), "1");
    EXPECT_EQ(HeaderOf(received[3], "data_retry_count"), "2");
    EXPECT_EQ(received[4].body, "{\"header\":{\"s\":1},\"events\":[{\"d\":4}]}");
    EXPECT_EQ(HeaderOf(received[4], "data_retry_count"), "1");
    EXPECT_FALSE(Exists(kept));
}

TEST_F(DataDispatcherTest, AnUndeletableFolderIsMarkedAndReportedOnceThenOnlyDeleted)
{
    const std::string name = RecentName(1);
    Archived(name, "{\"a\":1}\n");
    if (!SetImmutable(InFolder(name, "s"), true))
        GTEST_SKIP() << "the file system keeps no immutable flag";
    immutable.push_back(InFolder(name, "s"));
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(2));
    ASSERT_TRUE(Settle());
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].body, "{\"header\":{\"s\":1},\"events\":[{\"type\":\"error\",\"ts\":0,\"name\":\"delete_failed\","
                                "\"custom_params\":{\"path\":\"" +
                                    m_Archive + "\",\"folder\":\"" + name +
                                    "\",\"files\":[{\"name\":\"e\",\"result\":1,\"locked\":0},"
                                    "{\"name\":\"s\",\"result\":0,\"locked\":0}]}}]}");
    // The scan after the report only tried to delete it again: what could go went, with the marker.
    EXPECT_TRUE(Exists(name));
    EXPECT_FALSE(FileExists(InFolder(name, "e").c_str()));
    EXPECT_FALSE(FileExists(InFolder(name, "d").c_str()));
    ASSERT_TRUE(dispatcher.Kick());
    ASSERT_TRUE(Settle());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(ReceivedCount(), 2u);
}

TEST_F(DataDispatcherTest, AnUndeletableSingleEventFolderSendsNoReport)
{
    const std::string name = RecentName(1);
    server.Route("/single", [](const Request&, LoopbackHttpServer::Connection& connection) { connection.Respond(200, {}, ""); });
    Archived(name, "{\"one\":1}\n", "{\"s\":1}", "3|" + server.URL("/single"));
    if (!SetImmutable(InFolder(name, "s"), true))
        GTEST_SKIP() << "the file system keeps no immutable flag";
    immutable.push_back(InFolder(name, "s"));
    ASSERT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(WaitForRequests(1));
    ASSERT_TRUE(Settle());
    std::this_thread::sleep_for(50ms);
    const auto received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].target, "/single");
    EXPECT_TRUE(Exists(name));
    EXPECT_TRUE(dispatcher.IsIdle());
}

TEST_F(DataDispatcherTest, StatesAndAMissingArchiveLeaveItIdle)
{
    DataDispatcher fresh(&client);
    EXPECT_FALSE(fresh.Start(&config));
    EXPECT_FALSE(fresh.Kick());
    EXPECT_FALSE(dispatcher.Initialize(Archive(), buffer, sizeof(buffer), &scheduler));
    EXPECT_FALSE(dispatcher.Stop());
    TemporaryFolder::WriteFile(m_Archive + "/stray-file", "x"); // files are not batches
    ASSERT_TRUE(dispatcher.Start(&config));
    EXPECT_TRUE(dispatcher.Start(&config));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ReceivedCount(), 0u);
    EXPECT_TRUE(dispatcher.Stop());
    DeletePath(m_Archive.c_str());
    ASSERT_TRUE(dispatcher.Start(&config)); // no archive folder at all
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ReceivedCount(), 0u);
    EXPECT_TRUE(dispatcher.Shutdown());
    EXPECT_FALSE(dispatcher.Shutdown());
    EXPECT_FALSE(dispatcher.Kick());
}
} // namespace

namespace
{
// Polls for the condition for up to two minutes: long enough for a loaded
// machine, and a passing run never waits that long.
bool WaitLong(const std::function<bool()>& condition)
{
    for (int i = 0; i < 120000 && !condition(); ++i)
        std::this_thread::sleep_for(1ms);
    return condition();
}
} // namespace

// A server that only ever fails: the resends wait on a timer that sleeps
// between them, and each failure past the retry intervals doubles the wait
// to a ceiling of half an hour. The start-up clock moves a step at a time;
// each resend must arrive exactly when its wait has passed, and the
// dispatcher wakes once per resend and never in between.
TEST_F(DataDispatcherTest, ResendsToAFailingServerBackOffOnATimer)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> intervals;
        double step;
        int steps;
        std::vector<double> resends; // start-up seconds; the first send is at 100
    };
    const Case cases[] = {
        {"default wait, four hours", {}, 60.0, 240, {160, 280, 520, 1000, 1960, 3760, 5560, 7360, 9160, 10960, 12760}},
        {"the intervals first, then doubling", {5, 10}, 5.0, 60, {110, 130, 170, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::mutex lock;
        std::vector<double> arrivals;
        server.Route("/collect", [&](const Request&, LoopbackHttpServer::Connection& connection) {
            {
                std::lock_guard<std::mutex> guard(lock);
                arrivals.push_back(Startup());
            }
            connection.Respond(503, {}, "{}");
        });
        auto arrived = [&] {
            std::lock_guard<std::mutex> guard(lock);
            return arrivals.size();
        };
        dispatcher.Shutdown();
        s_Startup = 100.0;
        config.retryIntervals.clear();
        for (uint32_t seconds : c.intervals)
            config.retryIntervals.push_back(seconds);
        ASSERT_TRUE(dispatcher.Initialize(Archive(), buffer, sizeof(buffer), &scheduler));
        const uint64_t wakesBefore = dispatcher.GetRetryWakeCount();
        Archived(RecentName(arrivals.size() + 1), "{\"a\":1}\n");
        ASSERT_TRUE(dispatcher.Start(&config));

        // After each send, its failure is recorded before the clock moves on.
        size_t expected = 1;
        ASSERT_TRUE(WaitLong([&] { return arrived() == expected && dispatcher.GetRecordedWait() != 0; }));
        for (int step = 1; step <= c.steps; ++step)
        {
            MoveStartup(c.step);
            if (expected - 1 < c.resends.size() && Startup() >= c.resends[expected - 1])
            {
                ++expected;
                ASSERT_TRUE(WaitLong([&] { return arrived() == expected && dispatcher.GetRecordedWait() != 0; })) << Startup();
            }
        }
        DrainCloudJobs(scheduler);
        std::vector<double> resends;
        {
            std::lock_guard<std::mutex> guard(lock);
            ASSERT_EQ(arrivals.front(), 100.0);
            resends.assign(arrivals.begin() + 1, arrivals.end());
        }
        EXPECT_EQ(resends, c.resends);
        EXPECT_EQ(dispatcher.GetRetryWakeCount() - wakesBefore, c.resends.size());
        const auto received = server.Received();
        ASSERT_GE(received.size(), c.resends.size() + 1);
        EXPECT_EQ(HeaderOf(received.back(), "data_retry_count"), std::to_string(c.resends.size() + 1));
        EXPECT_FALSE(dispatcher.IsIdle());
    }
}

// A batch folder damaged on disk is told of once, with its name and what is
// wrong, and deleted unsent: its header is never posted as it is. The good
// batch beside it goes as usual.
TEST_F(DataDispatcherTest, ADamagedBatchIsLoggedOnceAndNeverPosted)
{
    struct Case
    {
        const char* name;
        const char* events; // null: no "e"
        const char* header; // null: no "s"
        const char* damage;
    };
    const Case cases[] = {
        {"garbage header", "{\"a\":1}\n", "\x01\xfe garbage, not an object", "its header (\"s\") is not a JSON object"},
        {"header cut short", "{\"a\":1}\n", "{\"s\":1", "its header (\"s\") is not a JSON object"},
        {"empty events, no header", "", nullptr, "neither its events (\"e\") nor its header (\"s\") could be read"},
        {"nothing at all", nullptr, nullptr, "neither its events (\"e\") nor its header (\"s\") could be read"},
        {"no complete line", "{\"a\":1}", "{\"s\":1}", "its events (\"e\") are missing or hold no complete line"},
    };
    uint64_t counter = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = ReceivedCount();
        const std::string damaged = RecentName(counter++);
        const std::string good = RecentName(counter++);
        TemporaryFolder::MakeFolder(m_Archive + "/" + damaged);
        if (c.events != nullptr)
            TemporaryFolder::WriteFile(InFolder(damaged, "e"), c.events);
        if (c.header != nullptr)
            TemporaryFolder::WriteFile(InFolder(damaged, "s"), c.header);
        Archived(good, "{\"good\":1}\n");
        CapturedLog log;
        if (dispatcher.GetState() == DataDispatcher::kRunning)
            ASSERT_TRUE(dispatcher.Kick());
        else
            ASSERT_TRUE(dispatcher.Start(&config));
        ASSERT_TRUE(WaitForRequests(before + 1));
        ASSERT_TRUE(Settle());
        EXPECT_FALSE(Exists(damaged));
        EXPECT_FALSE(Exists(good));
        const auto received = server.Received();
        ASSERT_EQ(received.size(), before + 1);
        EXPECT_EQ(received.back().body, "{\"header\":{\"s\":1},\"events\":[{\"good\":1}]}");
        EXPECT_EQ(log.CountContaining("Analytics batch"), 1u);
        EXPECT_EQ(log.CountContaining(Archive().c_str() + std::string("/") + damaged + " is damaged and was deleted unsent: " + c.damage), 1u)
            << log.Console();
    }
}
