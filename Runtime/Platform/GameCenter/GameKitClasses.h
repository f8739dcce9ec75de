#pragma once

struct GKClass;

// The game service's framework, loaded at run time on the first use of any
// class accessor: the bundle at its path is asked once, and a failed load is
// not tried again. Each accessor answers null while the framework or the
// class is missing; callers then do nothing. Main thread.
void LoadGameKit();
const GKClass* GetGameKitGameCenterViewControllerClass();
const GKClass* GetGameKitScoreClass();
const GKClass* GetGameKitAchievementClass();
const GKClass* GetGameKitAchievementDescriptionClass();
const GKClass* GetGameKitLeaderboardClass();
const GKClass* GetGameKitPlayerClass();
const GKClass* GetGameKitLocalPlayerClass();
