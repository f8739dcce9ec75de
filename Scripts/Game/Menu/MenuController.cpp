/*
 * Runs the menu scene from its first frame to the request for the game scene. Start hides the menu
 * and brings it back at once if the intro was seen before; otherwise MenuIntroEnd_Finish reveals
 * it. The button methods play the click and then switch a panel, flip the sound or set the
 * starting flag, and Update turns that flag into a fade and a scene load. The sound setting, the
 * model match and introSeen are statics, so they belong to no single controller and outlast it.
 */
#include "Scripts/Game/Menu/MenuController.h"

#include <string_view>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// The view borrows the string's characters without copying them, so it must not be kept longer
// than the string. Null gives an empty view.
std::u16string_view TextView(const VurdelString* text)
{
    return text != nullptr ? std::u16string_view(text->chars, static_cast<size_t>(text->length)) : std::u16string_view();
}

void ClickOf(MenuController_t* self) { SoundPlayer_Play(Checked(self->soundPlayer), kSoundClick, 1.0f); }

void SetEnabled(Behaviour_t* behaviour, bool enabled) { Behaviour_set_enabled(Checked(behaviour), enabled); }

// The listener and the switch's images as the sound is now.
void ShowSoundState(MenuController_t* self)
{
    // The static flag is the one source for the listener and the four images, so whoever changes
    // it must call this afterwards to bring them into line.
    const bool on = StaticsOf<DeviceProfile_t>().soundOn;
    SetEnabled(Component_GetComponent_T<AudioListener_t>(Checked(self->listenerHost)), on);
    SetEnabled(self->soundOnImageA, on);
    SetEnabled(self->soundOnImageB, on);
    SetEnabled(self->soundOffImageA, !on);
    SetEnabled(self->soundOffImageB, !on);
}

// One panel shown, the other three hidden.
void ShowOnly(MenuController_t* self, GameObject_t* shown)
{
    ClickOf(self);
    // Panels are matched by pointer. Passing an object that is not one of the four would hide them
    // all.
    for (GameObject_t* panel : {self->panelA, self->panelB, self->panelC, self->panelD})
        SetShown(panel, panel == shown);
}

void MenuController_ctor(MenuController_t* self) { VURDEL_METHOD_FRAME(MenuController_ctor); self->gameScene = Literal(GameLiteral::GameSceneName); }
void MenuController_ShowPanelA(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_ShowPanelA);
    ShowOnly(self, self->panelA);
    // Panel A is the one that also brings up the menu, removing the intro objects on the way; the
    // other three leave the menu as it is.
    MenuController_ShowMenu(self);
}
void MenuController_ShowPanelB(MenuController_t* self) { VURDEL_METHOD_FRAME(MenuController_ShowPanelB); ShowOnly(self, self->panelB); }
void MenuController_ShowPanelC(MenuController_t* self) { VURDEL_METHOD_FRAME(MenuController_ShowPanelC); ShowOnly(self, self->panelC); }
void MenuController_ShowPanelD(MenuController_t* self) { VURDEL_METHOD_FRAME(MenuController_ShowPanelD); ShowOnly(self, self->panelD); }
void MenuController_ClickSound(MenuController_t* self) { VURDEL_METHOD_FRAME(MenuController_ClickSound); ClickOf(self); }
}

void MenuController_Awake(MenuController_t*)
{
    VURDEL_METHOD_FRAME(MenuController_Awake);
    DeviceProfile_t::Statics& profile = StaticsOf<DeviceProfile_t>();
    // The flag is static and may hold the result of an earlier run of the scene, so it is cleared
    // before the test.
    profile.modelMatch = false;
    // The literal may stand anywhere within the device model, and case matters. CameraSetup_Start
    // reads the result to choose its field of view.
    if (TextView(SystemInfo_get_deviceModel()).find(TextView(Literal(GameLiteral::SmallScreenModel))) != std::u16string_view::npos)
        profile.modelMatch = true;
}

void MenuController_Start(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_Start);
    self->fadeTime = 2.0f;
    // Hiding comes before the introSeen test because ShowMenu switches both of these on again. The
    // other way round, a returning player would be left without a menu.
    SetEnabled(self->menuBehaviour, false);
    SetShown(self->menuRoot, false);
    if (StaticsOf<MenuIntroEnd_t>().introSeen)
        MenuController_ShowMenu(self);
    ShowSoundState(self);
}

// Can run more than once in a scene: from Start when the intro was seen, and again from each
// ShowPanelA.
void MenuController_ShowMenu(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_ShowMenu);
    Object_Destroy1(self->introObjectA);
    SetShown(self->menuShownObject, true);
    Object_Destroy1(self->introObjectB);
    SetEnabled(self->menuBehaviour, true);
    Object_Destroy1(self->introObjectC);
    SetShown(self->menuRoot, true);
}

void MenuController_ToggleSound(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_ToggleSound);
    ClickOf(self);
    // A reference, so the flip lands in the shared static. It must happen before ShowSoundState,
    // which reads the flag anew.
    bool& on = StaticsOf<DeviceProfile_t>().soundOn;
    on = !on;
    ShowSoundState(self);
}

void MenuController_Play(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_Play);
    ClickOf(self);
    // Only the flag is set; Update does the work over the next frames. Another press during the
    // fade adds a click but does not restart the fade.
    self->starting = true;
}

// The music falls by one volume unit a second while the fade runs; the
// load starts once, when it has run out.
void MenuController_Update(MenuController_t* self)
{
    VURDEL_METHOD_FRAME(MenuController_Update);
    if (!self->starting)
        return;
    const float step = Time_get_deltaTime();
    // The same step comes off the timer and the volume. With frames of 0.02 s the 2.0 s fade takes
    // about 100 of them, while music that began at 1.0 gets down to zero after about 50, halfway
    // through.
    self->fadeTime -= step;
    AudioSource_t* music = Checked(self->menuMusic);
    AudioSource_set_volume(music, AudioSource_get_volume(music) - step);
    if (self->fadeTime > 0.0f)
        return;
    // Cleared before the load is requested: the load runs in the background, so Update may be
    // called again meanwhile and must then return early instead of asking for the scene twice.
    self->starting = false;
    SceneManager_LoadSceneAsync(self->gameScene);
}

// Shows the menu without going through ShowMenu, so the intro objects are not destroyed here and
// menuShownObject is not touched. Setting introSeen makes the next Start skip the wait for this
// call.
void MenuIntroEnd_Finish(MenuIntroEnd_t* self)
{
    VURDEL_METHOD_FRAME(MenuIntroEnd_Finish);
    MenuController_t* menu = Checked(self->menu);
    SetEnabled(menu->menuBehaviour, true);
    SetShown(menu->menuRoot, true);
    StaticsOf<MenuIntroEnd_t>().introSeen = true;
}

VURDEL_CLASS(MenuController_t, "Assembly - Game.dll", "public class MenuController : VurdelBehaviour")
{
    VURDEL_FIELD("public Behaviour menuBehaviour", menuBehaviour);
    VURDEL_FIELD("public GameObject menuRoot", menuRoot);
    VURDEL_FIELD("public KestuEngine.Object introObjectA", introObjectA);
    VURDEL_FIELD("public KestuEngine.Object introObjectB", introObjectB);
    VURDEL_FIELD("public KestuEngine.Object introObjectC", introObjectC);
    VURDEL_FIELD("public GameObject menuShownObject", menuShownObject);
    VURDEL_FIELD("public GameObject panelA", panelA);
    VURDEL_FIELD("public GameObject panelB", panelB);
    VURDEL_FIELD("public GameObject panelC", panelC);
    VURDEL_FIELD("public GameObject panelD", panelD);
    VURDEL_FIELD("public Component listenerHost", listenerHost);
    VURDEL_FIELD("public Behaviour soundOnImageA", soundOnImageA);
    VURDEL_FIELD("public Behaviour soundOnImageB", soundOnImageB);
    VURDEL_FIELD("public Behaviour soundOffImageA", soundOffImageA);
    VURDEL_FIELD("public Behaviour soundOffImageB", soundOffImageB);
    VURDEL_FIELD("private float fadeTime", fadeTime);
    VURDEL_FIELD("private bool starting", starting);
    VURDEL_FIELD("public string gameScene", gameScene);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public AudioSource menuMusic", menuMusic);
    VURDEL_METHOD("public .ctor()", MenuController_ctor);
    VURDEL_METHOD("private void Awake()", MenuController_Awake);
    VURDEL_METHOD("private void Start()", MenuController_Start);
    VURDEL_METHOD("public void ShowMenu()", MenuController_ShowMenu);
    VURDEL_METHOD("public void ShowPanelA()", MenuController_ShowPanelA);
    VURDEL_METHOD("public void ShowPanelB()", MenuController_ShowPanelB);
    VURDEL_METHOD("public void ShowPanelC()", MenuController_ShowPanelC);
    VURDEL_METHOD("public void ShowPanelD()", MenuController_ShowPanelD);
    VURDEL_METHOD("public void ToggleSound()", MenuController_ToggleSound);
    VURDEL_METHOD("public void ClickSound()", MenuController_ClickSound);
    VURDEL_METHOD("public void Play()", MenuController_Play);
    VURDEL_METHOD("private void Update()", MenuController_Update);
}

VURDEL_CLASS(MenuIntroEnd_t, "Assembly - Game.dll", "public class MenuIntroEnd : VurdelBehaviour")
{
    // Static, so a new instance in a reloaded scene still sees that the intro has finished.
    VURDEL_STATIC_FIELD("public static bool introSeen", introSeen);
    VURDEL_FIELD("public MenuController menu", menu);
    VURDEL_METHOD("public void Finish()", MenuIntroEnd_Finish);
}
