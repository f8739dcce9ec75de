/*
 * Ties a native leaderboard record to a script object through the object's cached pointer. A load
 * request stores a fresh record there, the loading query reads it, and Dispose detaches and frees
 * it, so an object holds at most one record at a time.
 */
#include "Runtime/Platform/GameCenter/GameCenterScores.h"
#include "Runtime/Scripting/Bindings/GameCenter/GameCenterBindings.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
NativeLeaderboard* RecordOf(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<NativeLeaderboard*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
}
}

namespace GcLeaderboardBindings
{
void Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboardID, int32_t from, int32_t count, ScriptingArrayPtr userIDs,
                         int32_t playerScope, int32_t timeScope, ScriptingObjectPtr callback)
{
    if (self == nullptr)
        return;
    // A second request on one leaderboard would otherwise leak the first
    // record and its platform leaderboard.
    Dispose(self);
    NativeLeaderboard* record = NewNativeLeaderboard(self);
    // Attached before the request starts, so Loading and Dispose can already find the record while
    // the request runs.
    ScriptingObjectSetCachedPtr(self, record);
    GcLeaderboardLoadScores(record, userIDs, ScriptingStringToString(leaderboardID), from, count, playerScope, timeScope, callback);
}

bool Loading(ScriptingObjectPtr self)
{
    const NativeLeaderboard* record = RecordOf(self);
    return record != nullptr && record->IsLoading();
}

void Dispose(ScriptingObjectPtr self)
{
    NativeLeaderboard* record = RecordOf(self);
    if (record == nullptr)
        return;
    // Cleared before the record is freed, so a repeated Dispose finds none.
    ScriptingObjectSetCachedPtr(self, nullptr);
    record->Release();
    DeleteNativeLeaderboard(record);
}
}
