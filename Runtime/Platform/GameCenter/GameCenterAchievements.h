#pragma once
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// Achievements: their descriptions and the local player's progress loaded
// into scripts, progress reported through a cache of the known
// achievements, resetting, the completion banner and the achievements view.
// Requests start on the main thread; results arrive on the service's
// thread. The cache is locked: requests and handlers share it.

// "ClearAchievementDescriptions"(n), "SetAchievementDescription" and
// "SetAchievementDescriptionImage" per description, then
// "TriggerAchievementDescriptionCallback"(callback) queued once every image
// came back. Batches may overlap: each keeps its own image count.
void GameCenterLoadAchievementDescriptions(ScriptingObjectPtr callback);
// "AchievementCallbackWrapper"(callback, achievements); a successful load
// starts the cache afresh.
void GameCenterLoadAchievements(ScriptingObjectPtr callback);
// Reported only when it improves on the cached progress (the first report
// loads the achievements to build the cache); "ProgressCallbackWrapper"
// (callback, 1 or 0) is queued.
void GameCenterReportProgress(const core::string& identifier, ScriptingObjectPtr callback, double percent);
// "TriggerResetAchievementCallback"(1 or 0) is queued; the cache stays.
void GameCenterResetAllAchievements();
// Whether reported achievements show the service's completion banner
// (off at start).
void GameCenterSetShowDefaultAchievementBanner(bool show);
void GameCenterShowAchievementsUI();
