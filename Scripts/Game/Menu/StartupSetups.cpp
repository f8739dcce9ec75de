/*
 * Three components without state of their own: two act once in Start, and the third passes a scene
 * name on to a background load. CameraSetup_Start relies on the DeviceProfile statics, where
 * MenuController_Awake writes the model match and the menu's switch writes the sound setting.
 */
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/Menu/MenuController.h"

// The small set-ups of the scenes: the camera's field of view for the
// device and its listener for the sound switch, the frame rate, and a
// scene load a listener can call.
using namespace KestuEngine;

namespace
{
constexpr float kFieldOfView = 10.5f;
// The narrower angle magnifies the picture by about 3 % compared with 10.5.
constexpr float kSmallScreenFieldOfView = 10.2f;
constexpr int32_t kTargetFrameRate = 60;

void CameraSetup_Start(CameraSetup_t* self)
{
    VURDEL_METHOD_FRAME(CameraSetup_Start);
    const DeviceProfile_t::Statics& profile = StaticsOf<DeviceProfile_t>();
    Camera_set_fieldOfView(Checked(Component_GetComponent_T<Camera_t>(self)),
                           profile.modelMatch ? kSmallScreenFieldOfView : kFieldOfView);
    // The setting is read once, so a later change of soundOn does not reach this listener from
    // here.
    Behaviour_set_enabled(Checked(Component_GetComponent_T<AudioListener_t>(self)), profile.soundOn);
}

void FrameRateSetup_Start(FrameRateSetup_t*)
{
    VURDEL_METHOD_FRAME(FrameRateSetup_Start);
    // With a count of 0 the frame rate is not tied to the display's refresh, which leaves the
    // target below to govern it.
    QualitySettings_set_vSyncCount(0);
    Application_set_targetFrameRate(kTargetFrameRate);
}

void SceneLoader_Load(SceneLoader_t*, VurdelString* name) { VURDEL_METHOD_FRAME(SceneLoader_Load); SceneManager_LoadSceneAsync(name); }
}

VURDEL_CLASS(CameraSetup_t, "Assembly - Game.dll", "public class CameraSetup : VurdelBehaviour")
{
    VURDEL_METHOD("private void Start()", CameraSetup_Start);
}

VURDEL_CLASS(FrameRateSetup_t, "Assembly - Game.dll", "public class FrameRateSetup : VurdelBehaviour")
{
    VURDEL_METHOD("private void Start()", FrameRateSetup_Start);
}

VURDEL_CLASS(SceneLoader_t, "Assembly - Game.dll", "public class SceneLoader : VurdelBehaviour")
{
    VURDEL_METHOD("public void Load(string name)", SceneLoader_Load);
}
