#pragma once
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/EngineObject.h"

struct SoundPlayer_t;

// The menu scene: the intro, then the main menu with its panels, the sound
// switch and Play, which fades the menu music out and loads the game scene
// in the background. Main thread.
struct MenuController_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::Behaviour_t> menuBehaviour;  // enabled with the menu
    vurdel::Ref<KestuEngine::GameObject_t> menuRoot;
    vurdel::Ref<KestuEngine::Object_t> introObjectA;  // the three are destroyed when the menu shows
    vurdel::Ref<KestuEngine::Object_t> introObjectB;
    vurdel::Ref<KestuEngine::Object_t> introObjectC;
    vurdel::Ref<KestuEngine::GameObject_t> menuShownObject;
    vurdel::Ref<KestuEngine::GameObject_t> panelA;
    vurdel::Ref<KestuEngine::GameObject_t> panelB;
    vurdel::Ref<KestuEngine::GameObject_t> panelC;
    vurdel::Ref<KestuEngine::GameObject_t> panelD;
    vurdel::Ref<KestuEngine::Component_t> listenerHost;  // its listener switches the sound
    vurdel::Ref<KestuEngine::Behaviour_t> soundOnImageA;
    vurdel::Ref<KestuEngine::Behaviour_t> soundOnImageB;
    vurdel::Ref<KestuEngine::Behaviour_t> soundOffImageA;
    vurdel::Ref<KestuEngine::Behaviour_t> soundOffImageB;
    float fadeTime;
    bool starting;
    vurdel::Ref<VurdelString> gameScene;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<KestuEngine::AudioSource_t> menuMusic;
};

// Shown the first time by the intro's end, at once when the menu scene
// runs again.
struct MenuIntroEnd_t : KestuEngine::VurdelBehaviour_t
{
    struct Statics
    {
        bool introSeen;
    };
    vurdel::Ref<MenuController_t> menu;
};

struct CameraSetup_t : KestuEngine::VurdelBehaviour_t
{
};
struct FrameRateSetup_t : KestuEngine::VurdelBehaviour_t
{
};
struct SceneLoader_t : KestuEngine::VurdelBehaviour_t
{
};

void MenuController_Awake(MenuController_t* self);
void MenuController_Start(MenuController_t* self);
void MenuController_ShowMenu(MenuController_t* self);
void MenuController_ToggleSound(MenuController_t* self);
void MenuController_Play(MenuController_t* self);
void MenuController_Update(MenuController_t* self);
void MenuIntroEnd_Finish(MenuIntroEnd_t* self);
