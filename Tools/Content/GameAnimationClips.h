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
constexpr int kGameAnimationClipCount = 2;
constexpr const char* kSlowingClipName = "Slowing";
constexpr float kSlowingClipLength = 1.5f;
// The menu's intro, at the next identifier: the child kMenuIntroTitlePath
// drops in from above and grows to full size, and at the end one event calls
// kMenuIntroEndFunction on the animated object's behaviours (the menu's
// intro end, which shows the menu).
constexpr const char* kMenuIntroClipName = "MenuIntro";
constexpr float kMenuIntroClipLength = 3.0f;
constexpr const char* kMenuIntroTitlePath = "Title";
constexpr const char* kMenuIntroEndFunction = "Finish";

struct GameAnimationClips
{
    InstanceID slowing;
    InstanceID menuIntro;
};

// Adds "Slowing", the clip the game's slowing animator plays: the root glides
// forward and eases to a stop over kSlowingClipLength seconds while it
// settles from a slight lean back to upright; then "MenuIntro". Each keeps
// its curves sampled into a dense muscle clip, which the player plays.
GameAnimationClips AddGameAnimationClips(SerializedFileWriter& writer, MadeObjects& made);
