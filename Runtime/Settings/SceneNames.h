#pragma once
#include "Runtime/Core/Strings/String.h"

// How a scene name given by a script is matched against the project paths of
// the build's scene list ("Assets/Levels/Main.kestu"). Comparisons of letters
// are ASCII case-insensitive.

// True when the path begins with the prefix and the match ends at a path
// boundary: the prefix is the whole path, the path continues with "/", or the
// prefix itself ends with "/". An empty prefix matches every path.
bool StartsWithPath(const char* path, const char* prefix);

// "Assets/Levels/Main.kestu" gives "Levels/Main"; a path outside "Assets/"
// only loses its extension.
core::string StripAssetsFolderAndExtension(const char* path);

// "Levels/Main" gives "Assets/Levels/Main.kestu"; a name that already has the
// folder or the extension keeps it.
core::string MakeProjectScenePath(const char* name);

// The part after the last "/", cut at its last ".".
core::string GetSceneFileNameWithoutExtension(const char* path);
