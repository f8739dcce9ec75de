#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Players for scripts: the local player's friends and players by
// identifier, each handed over with a placeholder image and then its photo.
// Requests start on the main thread; results arrive on the service's
// thread. Batches may overlap: each keeps its own photo count and completes
// once.

// "TriggerUsersCallbackWrapper"(callback) is queued once the players and
// their photos were handed over (at once for an empty or failed fetch).
void GameCenterLoadUsers(ScriptingArrayPtr userIDs, ScriptingObjectPtr callback);

// The strings of a managed string array, in order, as platform strings
// (null elements give empty ones).
std::vector<std::string> NSArrayFromScriptingStrings(ScriptingArrayPtr strings);
