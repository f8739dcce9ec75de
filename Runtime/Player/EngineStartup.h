#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class AsyncOperation;

// Engine start-up and shut-down, in the order the shell calls them. Every
// operation here runs on the main thread.
//
//   RuntimeInitialize            once, at process entry
//   PlayerInitEngineNoGraphics   at launch: global managers, first data files
//   PlayerInitEngineGraphics     at the first activation, after the device
//   PlayerLoadFirstScene         then the first scene
//   PlayerCleanup                at a quit: everything the engine made
//   RuntimeCleanup               last

void RuntimeInitialize();
void RuntimeCleanup();
bool IsRuntimeInitialized();

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder);
// The registries, the message table, the manager classes and the managers
// that do not need data. Always true.
bool InitializeEngine();
// Registers the built-in resource remaps of the application folder.
void RegisterBuiltinResourceFiles(const char* applicationFolder);

bool PlayerInitEngineGraphics();
// Once; later calls answer true at once.
bool InitializeEngineGraphics();
bool ReleaseEngineGraphics();
bool IsEngineGraphicsInitialized();

// Slots 0, 1, 10, 6, 11 and 18 of the file; an empty text on success, else
// what went wrong.
core::string LoadGlobalManagersForStartup(const char* path);
// The manager slots whose bit is set in the mask, then the preload data of
// the assets file and the whole assets file.
core::string LoadGlobalManagersAndPreloadData(const char* path, const char* assetsPath, uint32_t slotMask);
constexpr uint32_t kAllGlobalManagerSlots = 0xFFFFFFu;

// Asynchronously: the load operation (one reference for the caller);
// synchronously: null once the scene is loaded.
AsyncOperation* PlayerLoadFirstScene(bool async);

// False when scripts cancelled the quit (the pause state is back to what it
// was); true when the engine is cleaned up.
bool PlayerCleanup(bool forceQuit);
bool NotifyPlayerQuit(bool forceQuit);
void CleanupEngine();
void DestroyAllObjects();
