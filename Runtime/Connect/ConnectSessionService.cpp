/*
 * Keeps the player's session by turning engine callbacks into state changes that meet in
 * SetSessionState. That method restores or renews the identifier and elapsed time, stores them as
 * preferences and then reports the change. One service object lives from runtime initialisation to
 * clean-up and is registered with the callbacks by its own address. Time and fresh identifiers
 * come through a replaceable pair of clocks, wall time for measuring and ticks for identifiers.
 */
#include "Runtime/Connect/ConnectSessionService.h"

#include <sys/time.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Platform/PlayerPreferences.h"

namespace KestuEngine::Connect
{
namespace
{
uint64_t SystemWallMilliseconds()
{
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u;
}

// Monotonic, so setting the system's time does not move it; it feeds identifiers and not the
// session's times.
uint64_t SystemTickNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

SessionClocks s_Clocks = {&SystemWallMilliseconds, &SystemTickNanoseconds};

KestuConnectService* s_Service = nullptr;

// The first scene at player start (2) and the mode the loader gives the
// scenes it activates after load (4) begin a session; script loads do not.
bool LoadModeStartsSession(int32_t loadMode) { return loadMode == 2 || loadMode == 4; }

const RegisterRuntimeInitializeAndCleanup s_ServiceLifetime(
    [](void*) {
        // A repeated initialisation keeps the existing service, which would otherwise be leaked
        // and stay registered.
        if (s_Service == nullptr)
            s_Service = new KestuConnectService();
    },
    [](void*) {
        delete s_Service;
        s_Service = nullptr;
    },
    0);
} // namespace

KestuConnectService::KestuConnectService()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPauseChanged.Register(&OnPlayerPause, this);
    callbacks.beforePlayerCleanup.Register(&OnStop, this);
    callbacks.exitPlayMode.Register(&OnStop, this);
    callbacks.sceneActivationLate.Register(&OnSceneLoaded, this);
    m_Registered = true;
}

KestuConnectService::~KestuConnectService()
{
    if (!m_Registered)
        return;
    // Mirrors the constructor pair by pair; a registration left behind would keep the address of a
    // destroyed object.
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.playerPauseChanged.Unregister(&OnPlayerPause, this);
    callbacks.beforePlayerCleanup.Unregister(&OnStop, this);
    callbacks.exitPlayMode.Unregister(&OnStop, this);
    callbacks.sceneActivationLate.Unregister(&OnSceneLoaded, this);
    m_Registered = false;
}

void KestuConnectService::OnPlayerPause(const void* self, bool paused)
{
    static_cast<KestuConnectService*>(const_cast<void*>(self))->SetSessionState(paused ? kSessionPaused : kSessionResumed);
}

void KestuConnectService::OnStop(const void* self)
{
    static_cast<KestuConnectService*>(const_cast<void*>(self))->SetSessionState(kSessionStopped);
}

void KestuConnectService::OnSceneLoaded(const void* self, RuntimeScene*, AwakeAfterLoadQueue&, int32_t loadMode)
{
    if (LoadModeStartsSession(loadMode))
        static_cast<KestuConnectService*>(const_cast<void*>(self))->SetSessionState(kSessionStarted);
}

void KestuConnectService::SetSessionState(int32_t newState)
{
    // Started is also taken from Paused and Resumed, while a pause or resume arriving after a stop
    // is dropped until the next start.
    if (newState == m_State || (newState != kSessionStarted && m_State == kSessionStopped))
        return;
    const uint64_t now = GetTimeMs();
    m_State = newState;
    if (newState == kSessionStarted || newState == kSessionResumed)
    {
        if (newState == kSessionStarted)
        {
            // Only a start reads the preferences, since they may come from an earlier process; a
            // resume goes on with the members in memory.
            m_SessionId = ReadU64Pref(kSessionIdPref, 0);
            m_ElapsedMs = ReadU64Pref(kSessionElapsedPref, 0);
            m_BackgroundSinceMs = ReadU64Pref(kSessionBackgroundPref, 0);
        }
        m_ForegroundSinceMs = now;
        // Signed, so a wall clock set back gives a negative period, which does not count as a
        // timeout.
        const int64_t background = static_cast<int64_t>(now - m_BackgroundSinceMs);
        // A pause at 1000000 and a resume at 2800000 make exactly 1800000 and keep the session;
        // one millisecond more starts a new one. Without stored values the identifier is 0, which
        // also starts one.
        if (m_SessionId == 0 || background > kSessionResumeTimeoutMs || m_ElapsedMs == 0)
        {
            m_ElapsedMs = 0;
            m_SessionId = NewSessionId();
            WriteU64Pref(kSessionIdPref, m_SessionId);
            WriteU64Pref(kSessionElapsedPref, m_ElapsedMs);
        }
    }
    else
    {
        m_ElapsedMs += now - m_ForegroundSinceMs;
        m_BackgroundSinceMs = now;
        // Stored at a pause as well as at a stop, so a later start can find the values even if the
        // process ends in the background.
        WriteU64Pref(kSessionElapsedPref, m_ElapsedMs);
        WriteU64Pref(kSessionBackgroundPref, m_BackgroundSinceMs);
    }
    // Comes last, so the callbacks receive the identifier and elapsed time already settled for the
    // new state.
    GlobalCallbacks::Get().sessionStateChanged.Invoke(m_State, m_SessionId, m_ElapsedMs);
}

KestuConnectService* GetConnectSessionService() { return s_Service; }

uint64_t GetTimeMs() { return s_Clocks.wallMilliseconds(); }

uint64_t ReadU64Pref(const char* key, uint64_t defaultValue)
{
    // The largest 64-bit value has 20 digits, so 24 characters hold it with its terminating null.
    char fallback[24];
    std::snprintf(fallback, sizeof(fallback), "%" PRIu64, defaultValue);
    const core::string text = UserDefaultsGetString(key, fallback);
    return std::strtoull(text.c_str(), nullptr, 10);
}

void WriteU64Pref(const char* key, uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, value);
    UserDefaultsSetString(key, text);
}

uint64_t NewSessionId() { return SessionIdFromTickNanoseconds(s_Clocks.tickNanoseconds()); }

// The unsigned arithmetic wraps modulo 2^32, which the mixing relies on. Tick 0 gives c =
// 1900727103, t = 0 and r = 1900725526, which then fills both halves.
uint64_t SessionIdFromTickNanoseconds(uint64_t tickNanoseconds)
{
    const uint32_t s = static_cast<uint32_t>(tickNanoseconds);
    const uint32_t c = s * 1790253981u + 1900727103u;
    const uint32_t t = s ^ (s << 11);
    const uint32_t r = c ^ t ^ (t >> 8) ^ (c >> 19);
    // The upper half is r without its top bit, so the identifier also fits a signed 64-bit
    // integer.
    return (static_cast<uint64_t>(r & 0x7FFFFFFFu) << 32) | r;
}

void SetSessionClocks(const SessionClocks& clocks)
{
    // Each clock falls back on its own, so one can be replaced while the other stays the system's.
    s_Clocks.wallMilliseconds = clocks.wallMilliseconds != nullptr ? clocks.wallMilliseconds : &SystemWallMilliseconds;
    s_Clocks.tickNanoseconds = clocks.tickNanoseconds != nullptr ? clocks.tickNanoseconds : &SystemTickNanoseconds;
}
} // namespace KestuEngine::Connect
