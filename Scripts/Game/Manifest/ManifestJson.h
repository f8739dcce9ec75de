#pragma once
#include <cstdint>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"

// The build manifest's small JSON reader and writer. Values are managed
// objects: null, boxed Boolean, Int64 (numbers without a full stop) and
// Double, strings, List<object> and Dictionary<string, object>.
struct ManifestJson_t : VurdelObject
{
};

// Containers nested deeper than this make the whole text unreadable: the
// reader recurses once per level.
constexpr int32_t kManifestJsonMaxDepth = 64;

// The value of the text, or null for null or malformed text.
VurdelObject* ManifestJson_Parse(VurdelString* text);
// The text of a value; lists and arrays as arrays, dictionaries as objects.
VurdelString* ManifestJson_Serialize(VurdelObject* value);
