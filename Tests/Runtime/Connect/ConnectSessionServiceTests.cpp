/*
 * Checks when a session is kept or renewed, how foreground time adds up, and which state changes
 * are reported. The fixture replaces the session clocks with two static numbers that the tests
 * move by hand, keeps the preferences in a temporary folder, and collects the reports of the
 * global callback. Clocks, preferences path and callback belong to the whole process, so the
 * destructor undoes all three. A stored session has to be written before the service is started.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/NSUserDefaults.h"
#include "Runtime/Connect/ConnectSessionService.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Platform/PlayerPreferences.h"
#include "Tests/Support/TemporaryFolder.h"

using namespace KestuEngine::Connect;

namespace
{
// One call of sessionStateChanged. Equality lets a test compare a whole run of reports, order
// included.
struct Report
{
    int32_t state;
    uint64_t sessionId;
    uint64_t elapsedMs;
    bool operator==(const Report& other) const
    {
        return state == other.state && sessionId == other.sessionId && elapsedMs == other.elapsedMs;
    }
};

// Fresh preferences, clocks the test sets, and the session-state reports.
class SessionServiceTest : public ::testing::Test
{
protected:
    // The clocks and the report callback are plain functions without an object, so their data is
    // static and the constructor sets it anew for each test.
    static inline uint64_t s_Now = 0;
    static inline uint64_t s_Ticks = 0;
    static inline std::vector<Report>* s_Reports = nullptr;
    static uint64_t Now() { return s_Now; }
    static uint64_t Ticks() { return s_Ticks; }
    static void Record(int32_t state, uint64_t sessionId, uint64_t elapsedMs) { s_Reports->push_back({state, sessionId, elapsedMs}); }

    SessionServiceTest()
    {
        // The path lies in this test's own folder, so a session stored by one test cannot reach
        // the next.
        NSUserDefaults::setStandardUserDefaultsPath(folder.Join("Preferences/player.plist"));
        s_Now = 1700000000000;
        s_Ticks = 1;
        // Set before Record is registered, because Record writes through this pointer without
        // checking it.
        s_Reports = &reports;
        SetSessionClocks({&Now, &Ticks});
        GlobalCallbacks::Get().sessionStateChanged.Register(&Record);
    }
    ~SessionServiceTest() override
    {
        // Has to happen before the reports member is destroyed, or a later state change would
        // write into a dead vector.
        GlobalCallbacks::Get().sessionStateChanged.Unregister(&Record);
        SetSessionClocks({nullptr, nullptr});
        NSUserDefaults::setStandardUserDefaultsPath("");
    }

    // The background value is the moment the session left the foreground, in milliseconds of the
    // Now clock, not a length of time.
    static void StoreSession(uint64_t id, uint64_t elapsed, uint64_t background)
    {
        WriteU64Pref(kSessionIdPref, id);
        WriteU64Pref(kSessionElapsedPref, elapsed);
        WriteU64Pref(kSessionBackgroundPref, background);
    }
    // A missing key reads as "none", which tells it apart from a stored 0.
    static std::string Pref(const char* key) { return UserDefaultsGetString(key, "none").c_str(); }

    TemporaryFolder folder;
    std::vector<Report> reports;
};

TEST_F(SessionServiceTest, IdentifiersMixTheLowWordOfTheTickCount)
{
    // Worked by hand from the mixing steps.
    EXPECT_EQ(SessionIdFromTickNanoseconds(1), 0x5BFFF5AADBFFF5AAull);
    EXPECT_EQ(SessionIdFromTickNanoseconds(0xDEADBEEF), 0x7A1E8DC5FA1E8DC5ull);
    // Both tick counts end in the low word 0xDEADBEEF and differ only above it, so they must give
    // the same identifier.
    EXPECT_EQ(SessionIdFromTickNanoseconds(0x12345678DEADBEEFull), SessionIdFromTickNanoseconds(0x9876DEADBEEFull));
    // The top bit stays clear, so an identifier also fits a signed 64-bit integer without turning
    // negative. Two of the inputs have the top bit of the low word set.
    for (uint64_t ticks : {0ull, 7ull, 0xFFFFFFFFull, 0x80000000ull})
        EXPECT_EQ(SessionIdFromTickNanoseconds(ticks) >> 63, 0u) << ticks;
}

TEST_F(SessionServiceTest, BackgroundOfThirtyMinutesKeepsTheSessionAndOneMoreMillisecondRenewsIt)
{
    struct Case
    {
        uint64_t backgroundMs;
        bool renewed;
    };
    // The limit of 1800000 milliseconds is itself still allowed. With 1800001 the stored moment is
    // 1699998199999, and the session 77 gives way to a new one.
    const Case cases[] = {{1800000, false}, {1800001, true}, {0, false}, {5, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.backgroundMs);
        StoreSession(77, 5000, s_Now - c.backgroundMs);
        KestuConnectService service;
        service.SetSessionState(kSessionStarted);
        const uint64_t id = c.renewed ? SessionIdFromTickNanoseconds(s_Ticks) : 77;
        // A kept session goes on from its stored 5000 milliseconds, a renewed one starts at 0.
        // Either way the preferences hold the result right after the start.
        const uint64_t elapsed = c.renewed ? 0 : 5000;
        EXPECT_EQ(service.GetSessionId(), id);
        EXPECT_EQ(service.GetElapsedMs(), elapsed);
        EXPECT_EQ(Pref(kSessionIdPref), std::to_string(id));
        EXPECT_EQ(Pref(kSessionElapsedPref), std::to_string(elapsed));
    }
}

TEST_F(SessionServiceTest, NoStoredElapsedTimeOrIdentifierAlwaysRenews)
{
    // The background time is zero milliseconds long, so it is the elapsed time of 0 that forces
    // the renewal.
    StoreSession(77, 0, s_Now);
    KestuConnectService service;
    service.SetSessionState(kSessionStarted);
    EXPECT_EQ(service.GetSessionId(), SessionIdFromTickNanoseconds(1));
    EXPECT_EQ(service.GetElapsedMs(), 0u);

    // A resume with nothing elapsed (paused at once) renews again.
    service.SetSessionState(kSessionPaused);
    // The Now clock stands still, so the elapsed time remains 0. Only the tick count moves, to
    // make the second identifier differ from the first.
    s_Ticks = 2;
    service.SetSessionState(kSessionResumed);
    EXPECT_EQ(service.GetSessionId(), SessionIdFromTickNanoseconds(2));

    // Missing and non-numeric preferences read as 0.
    UserDefaultsSetString(kSessionIdPref, "abc");
    // With a non-zero elapsed time stored, the unreadable identifier is what causes the renewal.
    UserDefaultsSetString(kSessionElapsedPref, "12");
    KestuConnectService other;
    s_Ticks = 3;
    other.SetSessionState(kSessionStarted);
    EXPECT_EQ(other.GetSessionId(), SessionIdFromTickNanoseconds(3));
}

TEST_F(SessionServiceTest, PauseAndResumeKeepTheSessionAndAddTheForegroundPeriods)
{
    KestuConnectService service;
    service.SetSessionState(kSessionStarted);
    const uint64_t id = SessionIdFromTickNanoseconds(1);
    const uint64_t start = s_Now;
    s_Now = start + 60000;
    service.SetSessionState(kSessionPaused);
    EXPECT_EQ(Pref(kSessionElapsedPref), "60000");
    EXPECT_EQ(Pref(kSessionBackgroundPref), std::to_string(start + 60000));
    // Exactly thirty minutes in the background, the longest stay that keeps the session.
    s_Now = start + 60000 + 1800000;
    // If the resume renewed the session, this tick count would show up as a different identifier
    // in the reports.
    s_Ticks = 99;
    service.SetSessionState(kSessionResumed);
    // Only foreground time counts: 60000 before the pause and 10000 after the resume give the
    // 70000 of the last report, without the 1800000 in between.
    s_Now += 10000;
    service.SetSessionState(kSessionStopped);

    const std::vector<Report> expected = {
        {kSessionStarted, id, 0}, {kSessionPaused, id, 60000}, {kSessionResumed, id, 60000}, {kSessionStopped, id, 70000}};
    EXPECT_EQ(reports, expected);
}

TEST_F(SessionServiceTest, RepeatedStatesAndAnythingButStartedWhileStoppedChangeNothing)
{
    KestuConnectService service;
    // The service begins as stopped, so the first of these repeats its state and the other two are
    // refused. None may report or write a preference.
    for (int32_t state : {kSessionStopped, kSessionPaused, kSessionResumed})
        service.SetSessionState(state);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Pref(kSessionIdPref), "none");

    service.SetSessionState(kSessionStarted);
    service.SetSessionState(kSessionPaused);
    const std::string elapsed = Pref(kSessionElapsedPref);
    // Moves the clock so that a second pause, if it were handled, could show in the stored elapsed
    // time.
    s_Now += 5000;
    service.SetSessionState(kSessionPaused);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(Pref(kSessionElapsedPref), elapsed);
    service.SetSessionState(kSessionStopped);
    service.SetSessionState(kSessionStopped);
    // Started, paused and stopped are reported once each; the repeated pause and stop add nothing.
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(SessionServiceTest, TheRuntimeServiceFollowsPauseQuitAndTheFirstSceneLoad)
{
    KestuConnectService* service = GetConnectSessionService();
    ASSERT_NE(service, nullptr);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    // The runtime service outlives a single test and may have been left running. This stops it,
    // and a report that causes is cleared on the next line.
    callbacks.beforePlayerCleanup.Invoke();
    reports.clear();

    // The service never looks at the loaded objects.
    alignas(16) static unsigned char storage[16];
    // The bytes hold no constructed queue. They only give the callbacks a reference to pass along,
    // so no handler reached by these steps may read it.
    AwakeAfterLoadQueue* noQueue = reinterpret_cast<AwakeAfterLoadQueue*>(storage);
    struct Step
    {
        const char* what;
        void (*run)(GlobalCallbacks&, AwakeAfterLoadQueue&);
        int32_t state;
    };
    // Each step starts from the state the one before it left, so the order matters: a pause needs
    // a started session, and leaving play mode stops it so that the load with mode 4 can start it
    // again. Modes 0 and 1 do not start a session.
    const Step steps[] = {
        {"script load", [](GlobalCallbacks& c, AwakeAfterLoadQueue& q) { c.sceneActivationLate.Invoke(nullptr, q, 0); }, kSessionStopped},
        {"additive load", [](GlobalCallbacks& c, AwakeAfterLoadQueue& q) { c.sceneActivationLate.Invoke(nullptr, q, 1); }, kSessionStopped},
        {"first scene", [](GlobalCallbacks& c, AwakeAfterLoadQueue& q) { c.sceneActivationLate.Invoke(nullptr, q, 2); }, kSessionStarted},
        {"pause", [](GlobalCallbacks& c, AwakeAfterLoadQueue&) { c.playerPauseChanged.Invoke(true); }, kSessionPaused},
        {"resume", [](GlobalCallbacks& c, AwakeAfterLoadQueue&) { c.playerPauseChanged.Invoke(false); }, kSessionResumed},
        {"exit play mode", [](GlobalCallbacks& c, AwakeAfterLoadQueue&) { c.exitPlayMode.Invoke(); }, kSessionStopped},
        {"after-load mode", [](GlobalCallbacks& c, AwakeAfterLoadQueue& q) { c.sceneActivationLate.Invoke(nullptr, q, 4); }, kSessionStarted},
        {"quit", [](GlobalCallbacks& c, AwakeAfterLoadQueue&) { c.beforePlayerCleanup.Invoke(); }, kSessionStopped},
    };
    for (const Step& step : steps)
    {
        step.run(callbacks, *noQueue);
        EXPECT_EQ(service->GetState(), step.state) << step.what;
    }
    // Eight steps, less the two loads that leave the service stopped.
    EXPECT_EQ(reports.size(), 6u);
}
} // namespace
