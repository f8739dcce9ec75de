#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"

class MadeObjects;
class SerializedFileWriter;

// The game's animation clips, made in code and written through the clip's
// own transfer into the shared assets file. Needs the object model started;
// main thread.

// Local identifier of the first clip in the shared assets file.
constexpr int64_t kFirstGameAnimationClipLocalIdentifier = 200;
constexpr int kGameAnimationClipCount = 1;
constexpr const char* kSlowingClipName = "Slowing";
constexpr float kSlowingClipLength = 1.5f;

// Adds "Slowing", the clip the game's slowing animator plays: the root glides
// forward and eases to a stop over kSlowingClipLength seconds while it
// settles from a slight lean back to upright. It has no muscle clip: the
// writer stores a default one of size 0. Answers the slowing clip.
InstanceID AddGameAnimationClips(SerializedFileWriter& writer, MadeObjects& made);
