#pragma once
#include <cstdint>
#include <memory>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

class GKLeaderboard;
struct NativeLeaderboardSlot;

// Scores and leaderboards: reporting a score, loading scores into scripts
// (the top score of a board, or the request of a script's GcLeaderboard)
// and showing the leaderboard view. Requests start on the main thread;
// results arrive on the service's thread.

// The native half of a script GcLeaderboard, kept in its native-pointer
// field from its first score request until Dispose.
struct NativeLeaderboard
{
    ScriptingObjectPtr owner = nullptr;  // the managed GcLeaderboard
    // The GKLeaderboard, null until made. A request's handlers hold the slot,
    // not the record: the record may be disposed while they run.
    std::shared_ptr<NativeLeaderboardSlot> slot;

    std::shared_ptr<GKLeaderboard> GetLeaderboard() const;
    bool IsLoading() const;
    void Release();
};
NativeLeaderboard* NewNativeLeaderboard(ScriptingObjectPtr owner);
void DeleteNativeLeaderboard(NativeLeaderboard* record);

// "ScoreCallbackWrapper"(callback, 1 or 0) is queued once the report is
// done.
void GameCenterReportScore(int64_t value, const core::string& leaderboardID, ScriptingObjectPtr callback);
// The single top score of all time, to "ScoreLoaderCallbackWrapper".
void GameCenterLoadScores(const core::string& leaderboardID, ScriptingObjectPtr callback);
// The scripts' leaderboard request: its range (from, count), scopes and,
// with a user array (even an empty one), only those players. The scores go
// to the GcLeaderboard ("SetScores", "SetLocalScore", "SetMaxRange",
// "SetTitle"), then "LeaderboardCallbackWrapper"(callback, 1 or 0) is
// queued.
void GcLeaderboardLoadScores(NativeLeaderboard* record, ScriptingArrayPtr userIDs, const core::string& leaderboardID, int32_t from, int32_t count,
                             int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback);

// The leaderboard view over the game (the view's own board and time scope,
// or the given ones); the game loses focus until the view is finished.
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const core::string& leaderboardID, int32_t timeScope);
