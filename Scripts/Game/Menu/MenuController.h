#pragma once
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/EngineObject.h"

struct SoundPlayer_t;

// The menu scene: the intro, then the main menu with its panels, the sound
// switch and Play, which fades the menu music out and loads the game scene
// in the background. Main thread.
struct MenuController_t : KestuEngine::VurdelBehaviour_t
{
    KestuEngine::Behaviour_t* menuBehaviour;  // enabled with the menu
    KestuEngine::GameObject_t* menuRoot;
    KestuEngine::Object_t* introObjectA;  // the three are destroyed when the menu shows
    KestuEngine::Object_t* introObjectB;
    KestuEngine::Object_t* introObjectC;
    KestuEngine::GameObject_t* menuShownObject;
    KestuEngine::GameObject_t* panelA;
    KestuEngine::GameObject_t* panelB;
    KestuEngine::GameObject_t* panelC;
    KestuEngine::GameObject_t* panelD;
    KestuEngine::Component_t* listenerHost;  // its listener switches the sound
    KestuEngine::Behaviour_t* soundOnImageA;
    KestuEngine::Behaviour_t* soundOnImageB;
    KestuEngine::Behaviour_t* soundOffImageA;
    KestuEngine::Behaviour_t* soundOffImageB;
    float fadeTime;
    bool starting;
    VurdelString* gameScene;
    SoundPlayer_t* soundPlayer;
    KestuEngine::AudioSource_t* menuMusic;
};

// Shown the first time by the intro's end, at once when the menu scene
// runs again.
struct MenuIntroEnd_t : KestuEngine::VurdelBehaviour_t
{
    struct Statics
    {
        bool introSeen;
    };
    MenuController_t* menu;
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
