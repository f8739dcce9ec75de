#pragma once
#include <cstdint>

class SerializedFileWriter;
class Object;

// Adds to a level the lightmap settings it carries: no lightmaps and no GI
// data. Answers the object, which the caller keeps alive until the file is
// written and then destroys.
Object& AddLevelLightmapSettings(SerializedFileWriter& writer, int64_t pathID);
