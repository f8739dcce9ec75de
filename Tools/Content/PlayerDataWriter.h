#pragma once
#include <string>
#include <vector>

// Writes the player's data folder: globalgamemanagers with the global
// managers start-up loads, globalgamemanagers.assets with its preload data,
// level0 with a few game objects, and Managed/global-metadata.dat for the
// declarations linked into this program (the player must link the same).
// Needs the object model started; main thread. Each answers false with the
// reason in error.

// The manager slots written by default: each one whose class this build can make.
std::vector<int> DefaultGlobalManagerSlots();

// Each manager at local identifier slot + 1; the build settings list level0.
bool WriteGlobalManagers(const std::string& path, const std::vector<int>& slots, std::string& error);
bool WriteGlobalManagerAssets(const std::string& path, std::string& error);
bool WriteFirstScene(const std::string& path, std::string& error);
bool WriteScriptingMetadata(const std::string& managedFolder, std::string& error);

// All of the above under dataFolder (made when missing).
bool WritePlayerData(const std::string& dataFolder, std::string& error);
