#pragma once
#include <cstdint>

// How a scene load treats the world already loaded.
enum LoadSceneMode : int32_t
{
    kLoadSceneSingle = 0,          // the new scene replaces the loaded world
    kLoadSceneAdditive = 1,        // the new scene joins it
    kLoadSceneFirst = 2,           // the player's first scene, at start-up
    kLoadSceneRunsInitializeOnLoad = 4 // no load of this player uses it; initialise-on-load methods run for it as for mode 2
};
