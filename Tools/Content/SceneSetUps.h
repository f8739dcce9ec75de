#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Objects/InstanceID.h"

class Camera;
class GameObject;
class MadeObjects;
namespace KestuEngine
{
struct AudioSource_t;
}

// What the game's two scenes set up alike. Main thread, scripting runtime on.

// The camera object's camera and listener: tagged as the main camera, at
// that field of view, its far plane twice the distance it stands from the
// play plane, clearing to the game's night blue.
Camera& SetUpGameCamera(GameObject& cameraObject, float distance, float fieldOfView);

// The sound player's sources on two new children of its object, made
// inactive (the scene activates them) and kept by made: "EffectsSource",
// silent until played, and "MusicSource", looping, which plays the clip
// given (an instance ID the caller maps) from the start.
struct SoundPlayerSources
{
    KestuEngine::AudioSource_t* effects = nullptr;
    KestuEngine::AudioSource_t* music = nullptr;
};
SoundPlayerSources AddSoundPlayerSources(GameObject& soundObject, MadeObjects& made, InstanceID musicOnAwake = kInstanceIDNone);

// The shared effect clips the sound player's 26 slots play, in slot order.
std::vector<std::string> GameClipNames();
