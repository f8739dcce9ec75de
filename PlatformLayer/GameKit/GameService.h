#pragma once
#include <functional>
#include <string>

// The local game service behind the framework's classes: its document (the
// local player, friends and known players, leaderboards, achievements and
// their descriptions; GameServiceStore.h), written after every change, and
// the thread "GameService" on which completion handlers run.

struct GameServiceOptions
{
    // The document; empty: kept in memory only. Photos and images are PNG
    // files in its folder.
    std::string storePath;
    // No service at all: the framework's bundle cannot be found.
    bool missing = false;
    // The service offers only the older generation of its calls.
    bool olderGenerationOnly = false;
    // Authentication first shows a sign-in view; the player is signed in
    // once the headless user finishes with it.
    bool signInNeeded = false;
    // Test mode: completion handlers wait until DrainGameServiceCompletions.
    bool holdCompletions = false;
    // Seconds since 1970; the system clock when empty.
    std::function<double()> clock;
};

// Waits for the completions running now, drops the held ones, signs the
// player out and reads the document (one that cannot be read is reported
// once on the platform log and the service starts empty; the first change
// then writes a new document, after the unreadable one was moved aside to
// "<file>.unreadable"). Main thread.
void ConfigureGameService(const GameServiceOptions& options);
const GameServiceOptions& GetGameServiceOptions();
// The switches alone, keeping the document and the sign-in.
void SetGameServiceOlderGenerationOnly(bool olderOnly);
void SetGameServiceSignInNeeded(bool needed);

// Test mode: hands the held completions to the service's thread, and those
// they post, until none is left; returns how many ran. Main thread.
int DrainGameServiceCompletions();
// Returns once every completion posted so far (and those they post) has run.
void WaitForGameServiceCompletions();
// Holds completions until DrainGameServiceCompletions, as the test mode
// does, keeping the document and the sign-in; turned off, the held ones go
// to the service's thread. Main thread.
void SetGameServiceHoldsCompletions(bool hold);
// Signs the local player out, as after a new start of the device.
void SignOutGameServicePlayer();
// At the engine's shut-down: runs every completion posted so far (and those
// they post), drops the held ones and ends the service's thread. A later
// configure or request starts it again. Main thread.
void ShutdownGameService();
