#pragma once
#include <cstdint>
#include <vector>

class SerializedFileWriter;
class Texture2D;

// Textures made in code (deterministic) and written through Texture2D's own
// transfer into an assets file, the streamed ones keeping their pixels in
// the writer's resource file: what the serialized-file writer's streaming
// is tested on. Needs the object model started; main thread.

// Local identifiers of the textures in the file, in order.
constexpr int64_t kFirstFixtureTextureLocalIdentifier = 100;
constexpr int kFixtureTextureCount = 3;

// Adds "Checker" (streamed, 64 x 64 RGBA32 with mips), "Spark" (streamed,
// 32 x 32 Alpha8) and "Gradient" (kept in the file and readable, 100 x 4
// RGB24) to the writer, whose settings name the resource file. The textures
// are the caller's to destroy once the file is written.
std::vector<Texture2D*> AddStreamedTextureFixtures(SerializedFileWriter& writer);
