#pragma once
#include <cstdint>
#include <string>

class MadeObjects;
class ResourceManager;
class SerializedFileWriter;

// The game's Resources/: what scripts load by name. Needs the object model
// started; main thread.

// The assets file that holds them, in the data folder.
constexpr const char* kGameResourcesFileName = "resources.assets";
// Each prefab of the file owns a block of identifiers this large, the
// first one its root's.
constexpr int64_t kResourcePrefabBlock = 100;

// The resource name of a level's effect prefab (level 1 to kGameLevelCount),
// loaded by the effect spawner: "effects/level<level>".
std::string LevelEffectResourceName(int level);
// Where that prefab's root is in the resources file.
int64_t LevelEffectLocalIdentifier(int level);

// The build manifest's resource name (the scripts' literal) and place: a
// scriptable object whose JSON names the game, its version and its levels.
std::string BuildManifestResourceName();
constexpr int64_t kBuildManifestLocalIdentifier = 1;
std::string BuildManifestJson();

// The container: every resource name to its object in the resources file
// (stand-ins the writer maps there, kept in made).
void AddGameResourceEntries(ResourceManager& resources, SerializedFileWriter& writer, MadeObjects& made);
// The resources file: each level's effect, its dust drifting far behind
// the play plane, and the build manifest when the game's scripts are
// linked (the scripting runtime started, its field transfers prepared).
// False with the reason in error.
bool WriteGameResources(const std::string& path, std::string& error);
