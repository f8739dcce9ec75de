#pragma once
#include <string>
#include <vector>

#include "Tools/Content/BuiltinShadersWriter.h"

// The extra built-in resource file ("Resources/kestu_builtin_extra" in the
// data folder): shaders the engine finds by name rather than by row, the
// blit copies and the canvas's default shaders. Each source's local file ID
// is fixed here; the script mapper names them (PlayerDataWriter.h).
std::vector<BuiltinShaderSource> BuiltinExtraShaderSources(const std::string& folder = ContentShaderFolder());

// Writes the file at path with each of those shaders. False with the reason in error.
bool WriteBuiltinExtraResources(const std::string& path, std::string& error, const std::string& folder = ContentShaderFolder());
