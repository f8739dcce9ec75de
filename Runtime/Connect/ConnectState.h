#pragma once
#include <cstdint>

// The connect client's session states and which request each one takes.
namespace KestuEngine::Connect
{
enum ConnectState : int32_t
{
    kConnectUninitialized = 0,
    kConnectInitialized = 1,
    kConnectReady = 2,
    kConnectStarted = 3,
    kConnectPaused = 4,
    kConnectStopped = 5,
};

// What the table consults besides the two states.
struct ConnectTransitionFlags
{
    bool configEnabled = true;  // the configuration lets the client start
    bool configApplied = false; // a configuration read has been applied
    bool sessionChanged = false; // the last reported session was a new one
};

// The state a request enters from the current one, or -1 when it is
// refused. A stopped client only reinitialises; an initialised one asked
// to start first gets ready; a ready one starts only while the
// configuration allows it; a paused one resumes straight into Started only
// for the same session with a configuration applied.
int32_t NextConnectState(int32_t current, int32_t requested, const ConnectTransitionFlags& flags);
} // namespace KestuEngine::Connect
