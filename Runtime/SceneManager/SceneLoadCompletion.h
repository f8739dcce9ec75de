#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

// The two steps around activating a scene that replaces the loaded world.
// Main thread.

// Hide-flag bit that marks an object surviving a single-scene load (the
// don't-save flag); the loader sets it on what survives and clears it after.
constexpr int kSurviveSceneLoadHideFlag = 1 << 2;

// Appends the instance IDs of every game object that neither survives the
// load (kSurviveSceneLoadHideFlag) nor belongs to a loaded file.
void CollectSceneGameObjectIDs(dynamic_array<InstanceID>& ids);

// Destroys the game objects of the world being replaced, root objects first
// (children go with them), then whatever the collected IDs still name; lets
// the scene manager forget the unloaded scenes, tells the scene-unloaded
// listeners and prints "UnloadTime: %f ms\n".
void UnloadPreviousSceneObjects();

// Resets per-scene caches once the new scene is active: the scene-load
// clean-up listeners, the scripting heap, the physics manager's awakening,
// delayed calls of mode 16; then the current quality level is applied again.
void AfterSceneLoadCleanup();
