#pragma once
#include <string>

// The game's textures, made in code (deterministic), written through
// Texture2D's own transfer into the shared assets file, their pixels in the
// resource file beside it. Needs the object model started; main thread.

constexpr const char* kSharedAssetsFileName = "sharedassets0.assets";
constexpr const char* kSharedAssetsResourceName = "sharedassets0.assets.resS";

// Local identifiers of the textures in the shared assets file, in order.
constexpr long long kFirstGameTextureLocalIdentifier = 1;
constexpr int kGameTextureCount = 3;

// The textures under their names: "Checker" (streamed, 64 x 64 RGBA32 with
// mips), "Spark" (streamed, 32 x 32 Alpha8), "Gradient" (kept in the file
// and readable, 100 x 4 RGB24).
bool WriteSharedAssets(const std::string& path, std::string& error);
