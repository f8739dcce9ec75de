/*
 * Runs a whole connect client against a loopback HTTP server, from the start of a session to the
 * uploaded events. The fixture points the settings at the server's two routes and puts them in the
 * manager slot; a test then creates a RecordingClient and reports session states to it. Work
 * passes between a cloud worker and the main thread, so tests pump main-thread callbacks to move
 * the client on, and several drain the cloud scheduler before they read stored values or let the
 * client go.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Connect/ConnectClient.h"
#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/Connect/ConnectSettings.h"
#include "Runtime/Connect/ConnectSessionService.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Settings/DevicePlatform.h"
#include "Runtime/Web/Requests/KestuWebRequestManager.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"
#include "Tests/Runtime/Connect/TestConnectSettings.h"
#include "Tests/Support/Web/LoopbackHttpServer.h"

using namespace KestuEngine::Connect;
using Request = LoopbackHttpServer::Request;

namespace
{
// Records the states the client enters, in order.
class RecordingClient : public KestuConnectClient
{
public:
    std::vector<int32_t> Entered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }

protected:
    // The overrides let the base handler finish before they record, so GetState is read after the
    // base has done its part. The expected list Initialized, Ready, Started holds only while no
    // base handler enters the next state before it returns; a nested step would be recorded first.
    void OnInitialized() override
    {
        KestuConnectClient::OnInitialized();
        Record();
    }
    void OnReady() override
    {
        BaseKestuConnectClient::OnReady();
        Record();
    }
    void OnStarted() override
    {
        BaseKestuConnectClient::OnStarted();
        Record();
    }

private:
    void Record()
    {
        std::lock_guard<std::mutex> lock(mutex);
        entered.push_back(GetState());
    }
    std::mutex mutex;
    std::vector<int32_t> entered;
};

class ConnectClients : public ConnectFixture
{
protected:
    void SetUp() override
    {
        ConnectFixture::SetUp();
        GetKestuWebRequestManager()->Initialize();
        server.Route("/events", [](const Request&, LoopbackHttpServer::Connection& connection) { connection.Respond(200, {}, "{}"); });
        server.Route("/config/localproject.json", [](const Request&, LoopbackHttpServer::Connection& connection) {
            // The repeated speed lets a test tell which one is kept: 3, the first. The inner
            // quotes belong to the ETag and come back in the stored value.
            connection.Respond(200, {{"ETag", "\"c1\""}}, "{\"connect\":{\"enabled\":true},\"prefs\":{\"speed\":3,\"speed\":4}}");
        });
        settings.record.testMode = true;
        settings.record.eventUrl = server.URL("/events").c_str();
        settings.record.configUrl = server.URL("/config").c_str();
        // The slot gets the address of the fixture's member, so a test can still change
        // settings.record before it creates its client.
        SetGameManager(kManagerSlotKestuConnectSettings, &settings);
    }
    void TearDown() override
    {
        SetGameManager(kManagerSlotKestuConnectSettings, nullptr);
        // Live requests get up to 500 waits of 1 ms to end while the server member still exists;
        // after that, teardown goes on regardless.
        for (int i = 0; i < 500 && GetKestuWebRequestManager()->GetLiveRequestCount() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ConnectFixture::TearDown();
    }
    // Runs the main-thread jobs until the condition holds.
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        // The callbacks run before each check, because work queued for the main thread would
        // otherwise not happen while the test body waits.
        return WaitUntil([&] {
            RunMainThreadCallbacks();
            return condition();
        });
    }
    std::vector<std::string> EventBodies() const
    {
        std::vector<std::string> bodies;
        for (const Request& request : server.Received())
            if (request.target == "/events")
                bodies.push_back(request.body);
        return bodies;
    }

    // m_Folder belongs to the base class and is built before this member, so the variable is set
    // before SetUp and before a client looks for its data folder.
    ScopedVariable dataHome{"XDG_DATA_HOME", m_Folder.Join("data").c_str()};
    LoopbackHttpServer server;
    TestConnectSettings settings;
};

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST_F(ConnectClients, AFirstSessionGetsReadyFetchesTheConfigurationAndStartsPostingTheLineForm)
{
    RecordingClient client;
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopConnectClientUpdate], &ConnectClientUpdate);
    client.OnSessionStateChanged(kSessionStarted, 42, 0);
    ASSERT_TRUE(PumpUntil([&] { return client.GetState() == kConnectStarted; })) << client.GetState();
    EXPECT_EQ(client.Entered(), (std::vector<int32_t>{kConnectInitialized, kConnectReady, kConnectStarted}));
    EXPECT_EQ(Std(client.GetStoredValues().values.configEtag), "\"c1\"");
    EXPECT_TRUE(client.GetStoredValues().values.appInstalled);
    EXPECT_EQ(client.GetCommon().sessionid, 42u);
    EXPECT_EQ(Std(client.GetCommon().appid), "local.00000000000000000000000000000000");

    // The configuration request carried the client's identity.
    std::vector<Request> received = server.Received();
    ASSERT_FALSE(received.empty());
    // Index 0 also checks the order: the configuration is asked for before any event is uploaded.
    EXPECT_EQ(received[0].target, "/config/localproject.json");
    ASSERT_NE(received[0].Header("appid"), nullptr);
    EXPECT_EQ(*received[0].Header("appid"), "local.00000000000000000000000000000000");

    // appStart, appInstall and deviceInfo close their batches and go out,
    // one upload after the other.
    ASSERT_TRUE(WaitUntil([&] {
        // Flush is repeated on each poll, since uploads follow one another and a single flush need
        // not send what is still queued. The bodies are joined because the events may be spread
        // over several uploads.
        client.GetHandler()->Flush();
        std::string all;
        for (const std::string& body : EventBodies())
            all += body;
        return Contains(all, "analytics.appStart.v1") && Contains(all, "analytics.appInstall.v1") && Contains(all, "analytics.deviceInfo.v1") &&
               Contains(all, "\"make\":\"iPhonePlayer\"");
    })) << [&] {
        // This lambda is called only when the assertion has failed, as gtest evaluates the
        // streamed message on the failure branch.
        std::string seen;
        for (const Request& request : server.Received())
            seen += request.method + " " + request.target + " " + request.body + "\n";
        return seen;
    }();

    // The "prefs" section kept the first of the repeated key.
    const auto prefs = client.GetRemotePrefs().GetValues();
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_EQ(prefs.at(core::string("speed")).integer, 3);
}

TEST_F(ConnectClients, WithoutAConfigurationServiceTheClientWaitsInReadyAndKeepsUnclosedEvents)
{
    settings.record.configUrl = "";
    {
        RecordingClient client;
        client.OnSessionStateChanged(kSessionStarted, 7, 0);
        ASSERT_EQ(client.GetState(), kConnectReady);
        // Emptying the worker and then the main-thread queue gives a fetch the chance to show
        // itself, so Ready is seen to be where the client rests and not a step on the way.
        DrainCloudJobs(client.GetHandler()->GetScheduler());
        RunMainThreadCallbacks();
        EXPECT_EQ(client.GetState(), kConnectReady) << "nothing to fetch, nothing applied";

        AppStopEvent closing;
        client.PostEvent(closing, 1); // the batcher takes events only once the session started
        EXPECT_EQ(client.GetPendingCount(), 0u) << "bit 0 goes to the handler at once";
        // Flags 0 leaves bit 0 clear, so this event stays with the client and the count goes from
        // 0 to 1.
        AppRunningEvent waiting(1, 0, 0, 0);
        EXPECT_TRUE(client.PostEvent(waiting, 0));
        EXPECT_EQ(client.GetPendingCount(), 1u);

        // A Resumed report of the same session asks only for Started, which a
        // ready client enters while the configuration lets it.
        client.OnSessionStateChanged(kSessionResumed, 7, 10);
        // No pumping comes before these checks: the change to Started and the handover of the
        // waiting event happen inside the call.
        EXPECT_EQ(client.GetState(), kConnectStarted);
        EXPECT_EQ(client.GetPendingCount(), 0u) << "handed on at the start";
        EXPECT_EQ(client.Entered(), (std::vector<int32_t>{kConnectInitialized, kConnectReady, kConnectStarted}));
    }
    // The inner scope has destroyed the client, which takes the update callback out of its slot.
    EXPECT_EQ(GetPlayerLoopCallbacks()[kPlayerLoopConnectClientUpdate], nullptr);
    // rfind with position 0 matches only at the start: /config/localproject.json gives 0, /events
    // gives npos.
    for (const Request& request : server.Received())
        EXPECT_NE(request.target.rfind("/config", 0), 0u) << "no configuration was asked for";
}

TEST_F(ConnectClients, APauseBeforeTheFirstLoadLeavesTheStoredValuesAsTheyWere)
{
    settings.record.configUrl = "";
    PersistentValues earlier;
    earlier.appInstalled = true;
    earlier.configEtag = "\"old\"";
    earlier.appVersion = "0.9";
    // The exact text is kept for comparison, so a rewrite that changed a single field would be
    // noticed.
    const std::string storedText = Std(ValuesToJson(earlier));
    const std::string folder = m_Folder.Join("data/kestu3d/Kestu/local.00000000000000000000000000000000/Analytics");
    for (const char* part : {"data", "data/kestu3d", "data/kestu3d/Kestu", "data/kestu3d/Kestu/local.00000000000000000000000000000000"})
        TemporaryFolder::MakeFolder(m_Folder.Join(part));
    TemporaryFolder::MakeFolder(folder);
    const std::string valuesFile = folder + "/values";
    TemporaryFolder::WriteFile(valuesFile, storedText);
    {
        RecordingClient client;
        client.OnSessionStateChanged(kSessionStarted, 9, 0);
        ASSERT_EQ(client.GetState(), kConnectReady);
        // Whether or not the worker has loaded the values yet, the pause
        // must not write construction defaults over them.
        client.OnSessionStateChanged(kSessionPaused, 9, 0);
        EXPECT_EQ(client.GetState(), kConnectPaused);
        EXPECT_EQ(TemporaryFolder::ReadFile(valuesFile), storedText);
        DrainCloudJobs(client.GetHandler()->GetScheduler());
        EXPECT_TRUE(client.GetStoredValues().values.appInstalled) << "loaded from the file";
    }
    // Read again after the client is destroyed, so a write during the drain or the destruction
    // would show as well.
    EXPECT_EQ(TemporaryFolder::ReadFile(valuesFile), storedText);
}

// The service answers that the stored configuration is still current: the
// client applies the stored one and starts, and the file keeps it.
TEST_F(ConnectClients, AnUnchangedConfigurationIsReadFromTheStoredCopyAndStartsTheSession)
{
    PersistentValues earlier;
    earlier.appInstalled = true;
    earlier.configEtag = "\"c1\"";
    const std::string folder = m_Folder.Join("data/kestu3d/Kestu/local.00000000000000000000000000000000/Analytics");
    for (const char* part : {"data", "data/kestu3d", "data/kestu3d/Kestu", "data/kestu3d/Kestu/local.00000000000000000000000000000000"})
        TemporaryFolder::MakeFolder(m_Folder.Join(part));
    TemporaryFolder::MakeFolder(folder);
    // The values file holds the tag and the config file the body that goes with it: the client
    // asks with the first and applies the second on a 304.
    TemporaryFolder::WriteFile(folder + "/values", Std(ValuesToJson(earlier)));
    const std::string stored = "{\"connect\":{\"enabled\":true},\"prefs\":{\"speed\":7}}";
    TemporaryFolder::WriteFile(folder + "/config", stored);
    server.Route("/config/localproject.json", [](const Request& request, LoopbackHttpServer::Connection& connection) {
        const std::string* tag = request.Header("If-None-Match");
        // Both answers are built to expose a mistake. The 304 carries a body that is no
        // configuration, so the client has to take the stored copy; a request without the stored
        // tag gets c2 and enabled false, which the checks below would catch.
        if (tag != nullptr && *tag == "\"c1\"")
            connection.Respond(304, {{"ETag", "\"c1\""}}, "not a configuration");
        else
            connection.Respond(200, {{"ETag", "\"c2\""}}, "{\"connect\":{\"enabled\":false}}");
    });
    {
        RecordingClient client;
        client.OnSessionStateChanged(kSessionStarted, 42, 0);
        ASSERT_TRUE(PumpUntil([&] { return client.GetState() == kConnectStarted; })) << client.GetState();
        EXPECT_TRUE(client.IsConfigEnabled());
        EXPECT_EQ(Std(client.GetStoredValues().values.configEtag), "\"c1\"");
        const auto prefs = client.GetRemotePrefs().GetValues();
        EXPECT_EQ(prefs.size(), 1u);
        // The size is tested once more because a failed EXPECT goes on and at() throws for a
        // missing key; an ASSERT would return and skip the drain below.
        if (prefs.size() == 1u)
            EXPECT_EQ(prefs.at(core::string("speed")).integer, 7);
        DrainCloudJobs(client.GetHandler()->GetScheduler());
    }
    EXPECT_EQ(TemporaryFolder::ReadFile(folder + "/config"), stored);
}

TEST_F(ConnectClients, TheAdvertisingIdentifierGoesOutOnlyWhenKnownAndWithoutAnError)
{
    settings.record.configUrl = "";
    RecordingClient client;
    client.OnSessionStateChanged(kSessionStarted, 7, 0);
    ASSERT_EQ(client.GetState(), kConnectReady);
    // Other events may already be waiting in Ready, so the checks compare with this count instead
    // of a fixed number.
    const size_t before = client.GetPendingCount();
    // The first call has no identifier, the second has one but also an error text; neither adds an
    // event.
    client.OnAdsIdReceived(core::string(), true, core::string());
    client.OnAdsIdReceived(core::string("11111111-2222-4333-8444-555555555555"), true, core::string("no kit"));
    EXPECT_EQ(client.GetPendingCount(), before);
    client.OnAdsIdReceived(core::string("11111111-2222-4333-8444-555555555555"), true, core::string());
    EXPECT_EQ(client.GetPendingCount(), before + 1) << "flags 0: it waits for the start";
    // The stored configuration's read is still on the cloud worker.
    DrainCloudJobs(client.GetHandler()->GetScheduler());
}

// A device whose advertising kit knows an identifier.
const DevicePlatform& AdvertisingDevice()
{
    // Built once on first use and kept until the program ends, so its address can be handed to
    // SetDevicePlatform. It copies the system platform and replaces three of its functions.
    static const DevicePlatform platform = [] {
        DevicePlatform made = GetSystemDevicePlatform();
        made.hasAdvertisingManager = [] { return true; };
        made.advertisingIdentifier = []() -> std::optional<std::string> { return std::string("11111111-2222-4333-8444-555555555555"); };
        made.isAdvertisingTrackingEnabled = [] { return true; };
        return made;
    }();
    return platform;
}

TEST_F(ConnectClients, SettingsThatAskForTheAdvertisingIdentifierSendItsFormOnceTheSessionStarts)
{
    // The platform is in place before the client exists and is cleared after the inner scope has
    // destroyed it.
    SetDevicePlatform(&AdvertisingDevice());
    settings.record.requestAdvertisingId = true;
    {
        RecordingClient client;
        client.OnSessionStateChanged(kSessionStarted, 42, 0);
        ASSERT_TRUE(PumpUntil([&] { return client.GetState() == kConnectStarted; })) << client.GetState();
        EXPECT_TRUE(WaitUntil([&] {
            client.GetHandler()->Flush();
            for (const std::string& body : EventBodies())
                if (Contains(body, "\"adsid\":\"11111111-2222-4333-8444-555555555555\",\"ads_tracking\":true"))
                    return true;
            return false;
        }));
        DrainCloudJobs(client.GetHandler()->GetScheduler());
    }
    SetDevicePlatform(nullptr);
}

TEST_F(ConnectClients, WithoutSettingsTheClientStaysUninitializedAndSendsNothing)
{
    // Takes back what SetUp put in the slot, so the client finds no settings when the session
    // starts.
    SetGameManager(kManagerSlotKestuConnectSettings, nullptr);
    RecordingClient client;
    client.OnSessionStateChanged(kSessionStarted, 5, 0);
    EXPECT_EQ(client.GetState(), kConnectUninitialized);
    EXPECT_EQ(client.GetHandler(), nullptr);
    AppStartEvent start;
    // With a handler, flags 1 would send the event straight on; here it is accepted and kept, so
    // the call returns true and the count is 1.
    EXPECT_TRUE(client.PostEvent(start, 1));
    EXPECT_EQ(client.GetPendingCount(), 1u) << "no handler: the event waits";
    client.OnSessionStateChanged(kSessionPaused, 5, 0);
    client.OnSessionStateChanged(kSessionStopped, 5, 0);
    EXPECT_EQ(client.GetState(), kConnectUninitialized);
    EXPECT_TRUE(server.Received().empty());
}
} // namespace
