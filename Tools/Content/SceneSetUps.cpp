/*
 * Sets up the camera and the sound sources that the game's scenes have in common, and lists the
 * clip names for the sound player. The sources are built on inactive child objects, configured
 * there and returned as the wrappers that script fields take.
 */
#include "Tools/Content/SceneSetUps.h"

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraLimits.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"
#include "Scripts/Engine/Audio.h"
#include "Tools/Content/GameSounds.h"
#include "Tools/Content/MadeObjects.h"

namespace
{
AudioSource& AddSourceChild(GameObject& parent, const char* name, MadeObjects& made)
{
    GameObject* child = CreateGameObject(name, false, 0, {"Transform"});
    made.Keep(child);
    child->QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), kKeepLocal);
    return *static_cast<AudioSource*>(AddComponentByName(*child, "AudioSource", nullptr));
}
}

Camera& SetUpGameCamera(GameObject& cameraObject, float distance, float fieldOfView)
{
    cameraObject.SetTag(kMainCameraTag);
    // The components must be on the object before the query below, whose result is used without a
    // null check.
    AddComponentsByName(cameraObject, {"Camera", "AudioListener"});
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetFieldOfView(fieldOfView);
    camera.SetNear(1.0f);
    // At distance 10 the planes are 1 and 20, with the play plane at 10. The distance must be
    // above 0.5, or the far plane would not lie beyond the near one.
    camera.SetFar(distance * 2.0f);
    camera.SetClearFlags(kClearFlagSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.02f, 0.02f, 0.06f, 1.0f));
    return camera;
}

SoundPlayerSources AddSoundPlayerSources(GameObject& soundObject, MadeObjects& made, InstanceID musicOnAwake)
{
    AudioSource& effects = AddSourceChild(soundObject, "EffectsSource", made);
    effects.m_PlayOnAwake = false;
    AudioSource& music = AddSourceChild(soundObject, "MusicSource", made);
    music.m_Loop = true;
    // One ID decides both: with kInstanceIDNone the source has no clip and does not start by
    // itself.
    music.m_PlayOnAwake = musicOnAwake != kInstanceIDNone;
    music.m_audioClip.SetInstanceID(musicOnAwake);
    return {static_cast<KestuEngine::AudioSource_t*>(GetOrCreateScriptingWrapper(&effects)),
            static_cast<KestuEngine::AudioSource_t*>(GetOrCreateScriptingWrapper(&music))};
}

std::vector<std::string> GameClipNames()
{
    const std::vector<GameSound> sounds = MakeGameEffects();
    std::vector<std::string> names;
    // Each entry is an index into sounds and must be within its size; the names keep the order of
    // the entries.
    for (int effect : GameClipEffects())
        names.push_back(sounds[static_cast<size_t>(effect)].bank.name);
    return names;
}
