#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"
#include "Runtime/Shaders/ShaderLimits.h"

// Tag keys and values of sub-shaders and passes ("LIGHTMODE", "FORWARDBASE",
// "QUEUE" ...) as int32 ids, matched without regard to ASCII case, so passes
// and render loops compare integers. Ids are handed out in registration order
// and never reused. Any thread between InitializeShaderTags and
// CleanupShaderTags.
namespace Plexform
{
// The light modes a pass can name, in table order.
enum LightModeIndex : int32_t
{
#define SHADER_LIGHT_MODE(enumerator, text) enumerator,
#include "Runtime/Shaders/ShaderTagNames.inc"
};

// The ids of the built-in names, set by InitializeShaderTags (0 before).
#define SHADER_TAG(variable, text) extern int32_t variable;
#include "Runtime/Shaders/ShaderTagNames.inc"
// The tag id of each light mode's name.
extern int32_t gLightModeTagIDs[kShaderLightModeCount];

// The id of the name, registering it when new; "" gives 0 without the lock.
int32_t GetShaderTagID(const char* name);
inline int32_t GetShaderTagID(const core::string& name) { return GetShaderTagID(name.c_str()); }
// The first-registered text of the id; 0 gives "", an id never handed out "<unknown tag>".
core::string GetShaderTagName(int32_t id);

// Creates the map and registers the built-in names; once, from the shader
// unit's runtime initialisation, after the keywords. Main thread.
void InitializeShaderTags();
// Frees the map; the constants keep their numbers. Main thread.
void CleanupShaderTags();
}
