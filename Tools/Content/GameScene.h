#pragma once
#include <functional>
#include <string>
#include <vector>

class GameObject;

// The game's play scene: the round manager, the arena and the spawn
// controller first (their starts come first), the sound player with its 26
// clips and a music loop per level, the level effects, the player (its
// parent turned a quarter about x, so the ship's nose and its heading
// agree) with its gun and power-up display, the heads-up canvas with the
// score display, the pause menu, the completion panel and the input rig
// (GameSceneHud.h), the enemy marker, the level intro, the field populator
// and the star field, and the camera at field of view 10.5 about 250 units
// out with its bloom and listener, and a light. Its prefabs (pieces in three
// sizes and each level's template, bullets, power-ups, pickups, the enemy,
// effects and popups) go into prefabsPath. The scene's behaviours pass the
// builder's checks (GameSceneChecks.h), and every serialized listener of
// the scene and its prefabs names a method reflection finds
// (CheckListenerMethods), before anything is written. Needs
// the scripting runtime with its field transfers prepared; main thread.
// False with the reason in error.
constexpr const char* kGamePrefabsFileName = "sharedassets1.assets";
bool WriteGameScene(const std::string& levelPath, const std::string& prefabsPath, std::string& error);
// The scene's objects made, checked and woken as WriteGameScene makes them,
// its roots handed to inspect before the objects are destroyed (for tests).
bool InspectGameScene(const std::function<void(const std::vector<GameObject*>& sceneRoots)>& inspect, std::string& error);
