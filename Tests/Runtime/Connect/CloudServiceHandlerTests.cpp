/*
 * Runs a CloudServiceHandler from end to end against a temporary data folder and a loopback HTTP
 * server. A handler is created through a manager, initialized with a project identifier, and then
 * writes files, queues events, dispatches batches and downloads a configuration. Work is done on
 * the handler's scheduler and by web requests, so the tests drain the cloud jobs or poll with
 * WaitUntil before they check a result. Each handler is reference counted, and its last release
 * shuts it down and takes it out of the manager.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Connect/CloudFiles.h"
#include "Runtime/Connect/CloudServiceHandler.h"
#include "Runtime/Connect/CloudWebServicesManager.h"
#include "Runtime/Connect/QueuedEvent.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Web/HeaderHelper.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

namespace
{
using namespace KestuEngine::CloudWebService;
using namespace std::chrono_literals;
using Request = LoopbackHttpServer::Request;

// Records what the handler reports. The callbacks arrive on the cloud worker, so both they and the
// test take the mutex before touching the vectors.
class RecordingHandlerListener : public ICloudServiceHandlerListener
{
public:
    void OnConfigFileSaved(const core::string& tag) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        saved.push_back(Std(tag));
    }
    void OnFileRead(const core::string& name, const core::string& text, bool ok) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        reads.push_back({Std(name), Std(text), ok});
    }
    struct Read
    {
        std::string name;
        std::string text;
        bool ok;
        // Lets a test compare the whole vector of reads at once, order included.
        bool operator==(const Read&) const = default;
    };
    std::mutex mutex;
    std::vector<Read> reads;
    std::vector<std::string> saved;
};

// Gives each test its own data folder, server and manager. The handler is a raw pointer whose
// reference is given back in TearDown, while the manager and server still exist.
class CloudServiceHandlers : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        GetKestuWebRequestManager()->Initialize();
        server.Route("/collect", [](const Request&, LoopbackHttpServer::Connection& connection) { connection.Respond(200, {}, "{}"); });
        server.Route("/config", [](const Request&, LoopbackHttpServer::Connection& connection) {
            connection.Respond(200, {}, "{\"remote\":1}");
        });
        // Points the dispatcher at the collecting route. Nothing is sent until a test passes this
        // configuration to ConfigureDispatcher.
        config.objectFormUrl = core::string(server.URL("/collect").c_str());
    }
    void TearDown() override
    {
        // Null when a test made no handler through Make or has given up the last reference itself.
        if (handler != nullptr)
            handler->Release();
        // Requests may outlive the handler for a moment. The loop gives them at least 500 rounds
        // of 1 ms to finish before the fixture and its server go away.
        for (int i = 0; i < 500 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
            std::this_thread::sleep_for(1ms);
        ConnectFixture::TearDown();
    }
    // The path is the data home, two fixed folders, the identifier given to Initialize and the
    // handler's type name, so it fits tests that use "project-1".
    std::string ServiceFolder() const { return m_Folder.Join("data/kestu3d/Kestu/project-1/Analytics"); }
    CloudServiceHandler& Make()
    {
        handler = CreateCloudServiceHandler(&manager, kCloudServiceAnalytics);
        return *handler;
    }

    // m_Folder belongs to the base class and so exists before this member. The variable is set
    // before any handler looks up its path.
    ScopedVariable dataHome{"XDG_DATA_HOME", m_Folder.Join("data").c_str()};
    LoopbackHttpServer server;
    DispatchConfig config;
    CloudWebServicesManager manager;
    CloudServiceHandler* handler = nullptr;
};

TEST_F(CloudServiceHandlers, OneHandlerPerTypeAndNoneWithoutAManagerOrForOtherTypes)
{
    CloudServiceHandler& first = Make();
    EXPECT_EQ(CreateCloudServiceHandler(&manager, kCloudServiceAnalytics), &first);
    EXPECT_EQ(Std(first.GetTypeName()), "Analytics");
    // Types 0 and 3 are refused here, and Find on type 0 gives null as well.
    EXPECT_EQ(CreateCloudServiceHandler(&manager, 0), nullptr);
    EXPECT_EQ(CreateCloudServiceHandler(&manager, 3), nullptr);
    EXPECT_EQ(manager.Find(0), nullptr);
    EXPECT_EQ(CreateCloudServiceHandler(nullptr, kCloudServiceAnalytics), nullptr);
    CloudServiceHandler* editor = CreateCloudServiceHandler(&manager, kCloudServiceEditor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Std(editor->GetTypeName()), "Editor");
    // This was the editor handler's last reference, so the manager no longer finds it.
    editor->Release();
    EXPECT_EQ(manager.Find(kCloudServiceEditor), nullptr);
}

TEST_F(CloudServiceHandlers, InitializeLaysOutTheFoldersOnceAndEveryOperationNeedsIt)
{
    CloudServiceHandler& service = Make();
    core::string text;
    // Before Initialize each of these calls must fail without touching the disk or the network,
    // because there is no root folder and no running scheduler yet. Shutdown also reports false,
    // as there is nothing to shut down.
    EXPECT_FALSE(service.ReadFile(core::string("values"), text));
    EXPECT_FALSE(service.WriteFile(core::string("values"), core::string("x")));
    EXPECT_FALSE(service.Flush());
    EXPECT_FALSE(service.ReadFileAsync(core::string("values")));
    EXPECT_FALSE(service.DownloadFile(core::string("config"), core::string(server.URL("/config").c_str()), HeaderHelper()));
    EXPECT_FALSE(service.Shutdown());

    // The identifier names one folder that a recursive delete may follow.
    for (const char* bad : {"", "..", ".", "../up", "a/b", "a\\b"})
        EXPECT_FALSE(service.Initialize(core::string(bad), 3)) << bad;
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    EXPECT_EQ(Std(service.GetRootFolder()), ServiceFolder());
    EXPECT_EQ(Std(service.GetArchivedEventsFolder()), ServiceFolder() + "/ArchivedEvents");
    // File names must stay below the service folder. "a/../../b" starts inside but climbs one
    // level more than it went down, and the empty name would mean the folder itself.
    for (const char* bad : {"../escape", "/abs", "a/../../b", ""})
    {
        EXPECT_FALSE(service.WriteFile(core::string(bad), core::string("x"))) << bad;
        EXPECT_FALSE(service.ReadFile(core::string(bad), text)) << bad;
    }
    // From the Analytics folder, "../escape" would have landed in project-1, so that is where the
    // check looks.
    EXPECT_FALSE(PathExists(m_Folder.Join("data/kestu3d/Kestu/project-1/escape").c_str()));
    EXPECT_TRUE(DirectoryExists(service.GetArchivedEventsFolder().c_str()));
    EXPECT_TRUE(service.GetScheduler().IsStarted());
    EXPECT_EQ(manager.GetInitializedCount(), 1u);
    // A second call is refused before it has any effect: the root stays with project-1, and the
    // manager's count is not raised, as the single Shutdown below brings it to 0.
    EXPECT_FALSE(service.Initialize(core::string("other"), 3));
    EXPECT_EQ(Std(service.GetRootFolder()), ServiceFolder());
    EXPECT_TRUE(service.Shutdown());
    EXPECT_EQ(manager.GetInitializedCount(), 0u);
    EXPECT_FALSE(service.GetScheduler().IsStarted());
}

TEST_F(CloudServiceHandlers, WithoutAPersistentPathTheFolderLiesUnderTheCaches)
{
    // Both variables are removed because the data path falls back on HOME when XDG_DATA_HOME is
    // absent.
    ScopedVariable noData("XDG_DATA_HOME", nullptr);
    ScopedVariable noHome("HOME", nullptr);
    CloudServiceHandler& service = Make();
    {
        // Hidden for this block only; the variable is put back at its end, before the caches
        // folder is set below. The failed call leaves the handler uninitialized, so the same
        // handler can be initialized afterwards.
        ScopedVariable noCaches("XDG_CACHE_HOME", nullptr);
        EXPECT_FALSE(service.Initialize(core::string("project-1"), 3)); // no folder at all: nothing below "/"
    }
    ScopedVariable caches("XDG_CACHE_HOME", m_Folder.Join("caches").c_str());
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    EXPECT_EQ(Std(service.GetRootFolder()), m_Folder.Join("caches/kestu3d/Kestu/project-1/Analytics"));
    EXPECT_TRUE(DirectoryExists(service.GetArchivedEventsFolder().c_str()));
}

TEST_F(CloudServiceHandlers, FlagsThreeClearTheFoldersAndFlagsZeroKeepEarlierBatchesWhichAreSent)
{
    const std::string archive = ServiceFolder() + "/ArchivedEvents";
    // The batch folder is named by the current time times 100000 plus 3, then a dot and eight
    // digits. With Now() at 1700000000 that is 170000000000003.00000000.
    const std::string name = std::to_string(Now() * 100000 + 3) + ".00000000";
    // Lays out a batch as an earlier run would have left it, each parent folder before its child.
    // It is called twice, and the second time some of the folders already exist. The file e holds
    // one event per line, and s holds the session header.
    auto layOut = [&] {
        TemporaryFolder::MakeFolder(m_Folder.Join("data"));
        TemporaryFolder::MakeFolder(m_Folder.Join("data/kestu3d"));
        for (const char* part : {"/Kestu", "/Kestu/project-1", "/Kestu/project-1/Analytics", "/Kestu/project-1/Analytics/ArchivedEvents"})
            TemporaryFolder::MakeFolder(m_Folder.Join("data/kestu3d") + part);
        TemporaryFolder::MakeFolder(archive + "/" + name);
        TemporaryFolder::WriteFile(archive + "/" + name + "/e", "{\"earlier\":1}\n");
        TemporaryFolder::WriteFile(archive + "/" + name + "/s", "{\"s\":0}");
        TemporaryFolder::WriteFile(ServiceFolder() + "/values", "kept?");
    };
    layOut();
    CloudServiceHandler& service = Make();
    // Flags 3 remove both the batches and the loose files, but the archive folder itself must be
    // there afterwards for new batches.
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 3));
    EXPECT_FALSE(PathExists((archive + "/" + name).c_str()));
    EXPECT_FALSE(PathExists((ServiceFolder() + "/values").c_str()));
    EXPECT_TRUE(DirectoryExists(archive.c_str()));
    ASSERT_TRUE(service.Shutdown());

    // The first part deleted the batch and the values file, so they are laid out again before the
    // run that should keep them.
    layOut();
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    EXPECT_TRUE(PathExists((ServiceFolder() + "/values").c_str()));
    // The old batch is sent without any event being queued: setting up the dispatcher is enough to
    // pick up what is in the archive.
    ASSERT_TRUE(service.ConfigureDispatcher(config, HeaderHelper()));
    // Waits for both the request and the deletion, because the batch folder is removed only after
    // the server has had the request.
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 1 && !PathExists((archive + "/" + name).c_str()); }));
    // The body joins the two files: the text of s becomes the header and the line of e becomes the
    // single entry of events.
    EXPECT_EQ(server.Received()[0].body, "{\"header\":{\"s\":0},\"events\":[{\"earlier\":1}]}");
}

TEST_F(CloudServiceHandlers, QueuedEventsTravelThroughTheBatcherAndDispatcherToTheServer)
{
    CloudServiceHandler& service = Make();
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    HeaderHelper headers;
    // A header given at configuration time must appear on the requests, which is checked on the
    // first one received below.
    headers.Add(core::string("X-Project"), core::string("project-1"), true);
    ASSERT_TRUE(service.ConfigureDispatcher(config, headers));
    ASSERT_TRUE(service.StartSession(core::string("{\"session\":9}"), 10, 0));
    for (const char* text : {"{\"e\":1}", "{\"e\":2}"})
    {
        HeldEvent event(text);
        EXPECT_TRUE(service.QueueEvent(event));
    }
    // Two requests are expected from the two events, each with one event and the same session
    // header, in the order they were queued.
    ASSERT_TRUE(service.Flush());
    ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == 2; }));
    // Kept in a local because Header returns a pointer into the request, which has to stay alive
    // while it is read.
    const auto received = server.Received();
    EXPECT_EQ(received[0].body, "{\"header\":{\"session\":9},\"events\":[{\"e\":1}]}");
    EXPECT_EQ(received[1].body, "{\"header\":{\"session\":9},\"events\":[{\"e\":2}]}");
    ASSERT_NE(received[0].Header("X-Project"), nullptr);
    EXPECT_EQ(*received[0].Header("X-Project"), "project-1");
    // A batch's folder is deleted after its delivery, so the archive empties a little later than
    // the server receives the last request.
    EXPECT_TRUE(WaitUntil([&] {
        PathSet left;
        ListFolder(service.GetArchivedEventsFolder().c_str(), left);
        return left.empty();
    }));
}

TEST_F(CloudServiceHandlers, FilesWrittenReadBackAndEmptyOrMissingOnesReadFalse)
{
    CloudServiceHandler& service = Make();
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    RecordingHandlerListener listener;
    service.SetListener(&listener);
    // The counter covers the whole process, so the difference is checked and not the value: one
    // write makes one mark.
    const uint64_t marks = GetBackupExclusionMarkCount();
    ASSERT_TRUE(service.WriteFile(core::string("values"), core::string("{\"userid\":\"u-1\"}")));
    EXPECT_EQ(GetBackupExclusionMarkCount() - marks, 1u);
    core::string text;
    ASSERT_TRUE(service.ReadFile(core::string("values"), text));
    EXPECT_EQ(Std(text), "{\"userid\":\"u-1\"}");
    // Writing empty text succeeds, yet reading it back gives false, so a caller cannot tell an
    // empty file from a missing one.
    ASSERT_TRUE(service.WriteFile(core::string("values"), core::string()));
    EXPECT_FALSE(service.ReadFile(core::string("values"), text));

    ASSERT_TRUE(service.WriteFile(core::string("config"), core::string("cfg")));
    ASSERT_TRUE(service.ReadFileAsync(core::string("config")));
    // Scheduling succeeds for a missing file too. The failure shows up later, in the listener's ok
    // flag with an empty text.
    ASSERT_TRUE(service.ReadFileAsync(core::string("missing")));
    DrainCloudJobs(service.GetScheduler());
    std::lock_guard<std::mutex> lock(listener.mutex);
    // A single worker runs the reads in the order they were asked for, so the sequence can be
    // compared as well as the contents.
    EXPECT_EQ(listener.reads, (std::vector<RecordingHandlerListener::Read>{{"config", "cfg", true}, {"missing", "", false}}));
}

TEST_F(CloudServiceHandlers, ASuccessfulConfigurationDownloadReportsItsEntityTag)
{
    server.Route("/tagged", [](const Request&, LoopbackHttpServer::Connection& connection) {
        connection.Respond(200, {{"ETag", "\"v7\""}}, "{\"prefs\":{}}");
    });
    server.Route("/missing", [](const Request&, LoopbackHttpServer::Connection& connection) { connection.Respond(404, {}, "no"); });
    // saved lists the tags the listener should get: one entry for a reported configuration, an
    // empty string when the server sent no tag, and no entry when nothing should be reported.
    struct Case
    {
        const char* file;
        const char* path;
        std::vector<std::string> saved;
    };
    const Case cases[] = {
        {"config", "/tagged", {"\"v7\""}},
        {"config", "/config", {""}},   // no tag sent
        {"config", "/missing", {}},    // an error page is no configuration
        {"other", "/tagged", {}},      // only the configuration is reported
    };
    for (const Case& c : cases)
    {
        // A manager of its own gives each row a fresh handler, so the row's download is at index 0
        // and no earlier report is counted.
        CloudWebServicesManager own;
        RecordingHandlerListener listener;
        CloudServiceHandler* service = CreateCloudServiceHandler(&own, kCloudServiceAnalytics);
        ASSERT_TRUE(service->Initialize(core::string("project-1"), 0));
        service->SetListener(&listener);
        // The server keeps counting across rows, so the wait below looks for one more request than
        // before.
        const size_t before = server.Received().size();
        ASSERT_TRUE(service->DownloadFile(core::string(c.file), core::string(server.URL(c.path).c_str()), HeaderHelper()));
        ASSERT_TRUE(WaitUntil([&] { return server.Received().size() == before + 1 && service->GetDownloads()[0]->IsDone(); })) << c.path;
        DrainCloudJobs(service->GetScheduler());
        // The report is queued for the cloud worker once the download ends,
        // which may be after the drain above on a busy machine.
        if (!c.saved.empty())
            WaitUntil([&] {
                std::lock_guard<std::mutex> lock(listener.mutex);
                return listener.saved.size() >= c.saved.size();
            });
        // Rows that expect no report do not wait above, so this drain gives a wrong one the chance
        // to arrive before the check.
        DrainCloudJobs(service->GetScheduler());
        {
            // The lock ends with this block, before Release joins the worker. A callback waiting
            // for the mutex would otherwise keep that join from finishing.
            std::lock_guard<std::mutex> lock(listener.mutex);
            EXPECT_EQ(listener.saved, c.saved) << c.file << " from " << c.path;
        }
        service->Release();
    }
}

TEST_F(CloudServiceHandlers, OnlyTheFirstDownloadStartsAndTheLastReleaseShutsEverythingDown)
{
    CloudServiceHandler& service = Make();
    ASSERT_TRUE(service.Initialize(core::string("project-1"), 0));
    ASSERT_TRUE(service.DownloadFile(core::string("config"), core::string(server.URL("/config").c_str()), HeaderHelper()));
    ASSERT_TRUE(service.DownloadFile(core::string("other"), core::string(server.URL("/config").c_str()), HeaderHelper()));
    ASSERT_EQ(service.GetDownloads().size(), 2u);
    // Both downloads are accepted and listed, but only the first has a request. The second stays
    // without one, so the server sees a single request and the file "other" remains empty.
    EXPECT_NE(service.GetDownloads()[0]->client.GetRequest(), nullptr);
    EXPECT_EQ(service.GetDownloads()[1]->client.GetRequest(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return TemporaryFolder::ReadFile(ServiceFolder() + "/config") == "{\"remote\":1}"; }));
    EXPECT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(TemporaryFolder::ReadFile(ServiceFolder() + "/other"), "");
    // A plain file now stands where the next download needs a folder, so "blocker/inside" cannot
    // be created and the call fails.
    TemporaryFolder::WriteFile(m_Folder.Join("data/kestu3d/Kestu/project-1/Analytics/blocker"), "file");
    EXPECT_FALSE(service.DownloadFile(core::string("blocker/inside"), core::string(server.URL("/config").c_str()), HeaderHelper()));

    // The extra reference is taken and given back, which shows that a release other than the last
    // leaves the handler initialized.
    service.AddRef();
    service.Release();
    EXPECT_TRUE(service.IsInitialized());
    // Cleared first so that TearDown does not release the handler again. After the last release
    // service must not be used, so the checks below ask the manager.
    handler = nullptr;
    service.Release(); // the last one
    EXPECT_EQ(manager.Find(kCloudServiceAnalytics), nullptr);
    EXPECT_EQ(manager.GetInitializedCount(), 0u);
}
} // namespace
