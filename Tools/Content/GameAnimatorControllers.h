#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"

class MadeObjects;
class SerializedFileWriter;

// The game's animator controllers, compiled by the controller builder and
// written through the controller's own transfer into the shared assets file.
// Needs the object model started; main thread.

constexpr int64_t kFirstGameAnimatorControllerLocalIdentifier = 300;
constexpr const char* kSlowingControllerName = "Slowing";
constexpr const char* kSlowingStateName = "Slowing";
// How fast the slowing object's AnimatorSlowdown runs its animator's speed
// down, per second: from 0.1 to its floor of 0.002 in about ten seconds.
constexpr float kSlowingDecayRate = 0.01f;

// The menu intro's controller, at the next identifier.
constexpr const char* kMenuIntroControllerName = "MenuIntro";
constexpr const char* kMenuIntroStateName = "MenuIntro";

struct GameAnimationClips;

// Adds "Slowing", the controller of the game's slowing animator: one layer
// whose state machine has the one state "Slowing", playing the slowing clip
// (written to the same file) once, without looping; and "MenuIntro", its
// one state playing the intro clip once the same way.
void AddGameAnimatorControllers(SerializedFileWriter& writer, MadeObjects& made, const GameAnimationClips& clips);
