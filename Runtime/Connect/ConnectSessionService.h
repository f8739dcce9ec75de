#pragma once
#include <cstdint>

class RuntimeScene;
class AwakeAfterLoadQueue;

// The player's session as the connect code sees it: engine notifications
// (pause, resume, quit, the first scene load) become four session states;
// the identifier and the elapsed time live in the player preferences, so a
// session survives a short trip to the background or a restart of the
// process. Every change is reported to the session-state callbacks. Main
// thread only.
namespace KestuEngine::Connect
{
enum SessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

// The preferences of the session, decimal text.
inline constexpr const char* kSessionIdPref = "kestu.player_sessionid";
inline constexpr const char* kSessionElapsedPref = "kestu.player_session_elapsed_time";
inline constexpr const char* kSessionBackgroundPref = "kestu.player_session_background_time";

// A background period longer than this starts a new session.
inline constexpr int64_t kSessionResumeTimeoutMs = 1800000;

class KestuConnectService
{
public:
    // Registers the engine notifications; the destructor removes them.
    KestuConnectService();
    ~KestuConnectService();
    KestuConnectService(const KestuConnectService&) = delete;
    KestuConnectService& operator=(const KestuConnectService&) = delete;

    // The only way the session changes. From Stopped only Started is taken;
    // a state equal to the current one changes nothing.
    void SetSessionState(int32_t newState);

    int32_t GetState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }
    uint64_t GetElapsedMs() const { return m_ElapsedMs; }

private:
    static void OnPlayerPause(const void* self, bool paused);
    static void OnStop(const void* self);
    static void OnSceneLoaded(const void* self, RuntimeScene*, AwakeAfterLoadQueue&, int32_t loadMode);

    bool m_Registered = false;
    int32_t m_State = kSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_ElapsedMs = 0;
    uint64_t m_ForegroundSinceMs = 0;
    uint64_t m_BackgroundSinceMs = 0;
};

// The service the runtime initialisation made; null before it and after
// the clean-up.
KestuConnectService* GetConnectSessionService();

// Milliseconds since 1970 from the wall clock; 0 when the clock fails.
uint64_t GetTimeMs();
// A preference's decimal text; a missing or non-numeric entry reads as 0
// when the default is 0.
uint64_t ReadU64Pref(const char* key, uint64_t defaultValue);
// Stores the value as decimal text, without asking for a write to disk.
void WriteU64Pref(const char* key, uint64_t value);

// A fresh identifier from the tick counter in nanoseconds.
uint64_t NewSessionId();
// The identifier mixed from the low 32 bits of a tick count in nanoseconds;
// bit 63 is always clear.
uint64_t SessionIdFromTickNanoseconds(uint64_t tickNanoseconds);

// Tests replace the two clocks; null restores the system's.
struct SessionClocks
{
    uint64_t (*wallMilliseconds)();
    uint64_t (*tickNanoseconds)();
};
void SetSessionClocks(const SessionClocks& clocks);
} // namespace KestuEngine::Connect
