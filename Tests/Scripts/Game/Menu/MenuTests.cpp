/*
 * These tests build a menu scene by hand, drive the menu's scripts through direct calls or by
 * method name, and read the result from the engine side of each object. The fixture clears the
 * static state the scripts share, and MakeMenu wires up a controller whose start code runs with
 * the next frame. Most cases therefore run one frame before they act. Scene loads are observed as
 * log lines, and time passes only through Frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/DeviceProfile.h"
#include "Scripts/Game/Menu/MenuController.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tests/Scripts/Game/GameWorldTest.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

using namespace KestuEngine;

namespace
{
// The menu scene built as its data holds it: the controller with its
// panels, intro objects, sound switch and music, over a scene manager that
// knows no scenes (a load it is asked for is logged by name).
class Menu : public GameWorldTest
{
protected:
    Menu()
    {
        EXPECT_NE(GetSceneManagerPtr(), nullptr) << "the engine's start made it";
        // Script statics outlive a single case, so both sets are put back to their defaults here.
        // A leftover introSeen, for example, would make the next case's menu skip its intro.
        StaticStorageOf<DeviceProfile_t>() = DeviceProfile_t::Statics{};
        StaticStorageOf<MenuIntroEnd_t>() = MenuIntroEnd_t::Statics{};
    }

    SoundPlayer_t* MakeSoundPlayer()
    {
        auto* player = Add<SoundPlayer_t>(MakeAt("SoundPlayer"), "SoundPlayer");
        player->effectsSource = AddEngine<AudioSource_t>(MakeAt("Effects"), "AudioSource");
        player->musicSource = AddEngine<AudioSource_t>(MakeAt("Music"), "AudioSource");
        // The vector's fill constructor repeats one clip in every slot, so each index below
        // kSoundClipCount yields a usable clip.
        player->clips = ArrayOf(vurdel::ClassOf<AudioClip_t>(), std::vector<VurdelObject*>(kSoundClipCount, MakeClip()));
        return player;
    }

    // The controller on an object that starts once the case's frame runs.
    MenuController_t* MakeMenu()
    {
        GameObject& holder = MakeAt("Menu");
        auto* menu = Add<MenuController_t>(holder, "MenuController");
        menu->soundPlayer = MakeSoundPlayer();
        // An AudioSource stands in wherever the script holds a plain Behaviour, since only the
        // enabled flag is looked at.
        menu->menuBehaviour = AddEngine<Behaviour_t>(MakeAt("MenuBehaviour"), "AudioSource");
        menu->menuRoot = WrapAs<GameObject_t>(MakeAt("MenuRoot"));
        // Created inactive, so finding it active later proves that the menu turned it on.
        menu->menuShownObject = WrapAs<GameObject_t>(MakeAt("Shown", Vector3f(0, 0, 0), nullptr, false));
        for (auto* intro : {&menu->introObjectA, &menu->introObjectB, &menu->introObjectC})
            *intro = WrapAs<Object_t>(MakeAt("Intro"));
        for (auto* panel : {&menu->panelA, &menu->panelB, &menu->panelC, &menu->panelD})
            *panel = WrapAs<GameObject_t>(MakeAt("Panel"));
        GameObject& listener = MakeAt("Listener");
        AddEngine<AudioListener_t>(listener, "AudioListener");
        // The field is given the listener object's transform, not the listener itself; the
        // listener has to be looked up from it with a component query.
        menu->listenerHost = WrapAs<Component_t>(*listener.GetTransformComponent());
        for (auto* image : {&menu->soundOnImageA, &menu->soundOnImageB, &menu->soundOffImageA, &menu->soundOffImageB})
            *image = AddEngine<Behaviour_t>(MakeAt("Image"), "AudioSource");
        menu->menuMusic = AddEngine<AudioSource_t>(MakeAt("MenuMusic"), "AudioSource");
        return menu;
    }

    static bool Enabled(Behaviour_t* behaviour) { return Native<Behaviour>(behaviour).GetEnabled(); }
    static bool Shown(GameObject_t* gameObject) { return Native<GameObject>(gameObject).IsSelfActive(); }
    // A destroyed object keeps its script side and loses only its engine pointer, so this can
    // still be asked after the destruction. The script reference itself must not be null.
    static bool Alive(Object_t* object) { return object->m_NativePtr != nullptr; }
    // The quotes around the name keep a longer scene name that contains this one from being
    // counted.
    size_t LoadsOf(const char* scene) const { return log.CountContaining(std::string("Scene '") + scene + "' couldn't be loaded"); }

};

TEST_F(Menu, PlayFadesTheMusicForTwoSecondsAndThenLoadsTheGameOnce)
{
    MenuController_t* menu = MakeMenu();
    Frames(1);
    MenuController_Play(menu);
    AudioSource& music = Native<AudioSource>(menu->menuMusic);
    // A frame lasts 0.02 seconds here: 25 frames make 0.5 seconds, which takes the volume from 1
    // to 0.5.
    Frames(25);
    EXPECT_NEAR(music.GetVolume(), 0.5f, 1e-4f) << "one volume unit a second";
    MenuController_Play(menu);  // again while fading: nothing changes
    // This brings the total to 99 frames, or 1.98 seconds. The volume reached zero after the first
    // second and has to stay there rather than go negative.
    Frames(74);
    EXPECT_EQ(LoadsOf("game"), 0u) << "not before two seconds";
    EXPECT_EQ(music.GetVolume(), 0.0f);
    // The frame times add up to two seconds within a float's rounding.
    Frames(2);
    EXPECT_EQ(LoadsOf("game"), 1u) << LogLines(log);
    Frames(50);
    EXPECT_EQ(LoadsOf("game"), 1u) << "loaded once";
}

TEST_F(Menu, TheSoundStartsOffAndTheSwitchFlipsTheListenerAndItsImages)
{
    MenuController_t* menu = MakeMenu();
    Frames(1);
    Behaviour_t* listener = Component_GetComponent_T<AudioListener_t>(menu->listenerHost);
    struct Expected
    {
        bool listener, on, off;
    };
    // The first row is the state at start, and each later row is the state after one more toggle.
    // The loop checks before it toggles, so the third row shows that two toggles lead back to the
    // start.
    const Expected states[] = {{false, false, true}, {true, true, false}, {false, false, true}};
    for (const Expected& expected : states)
    {
        EXPECT_EQ(Enabled(listener), expected.listener);
        EXPECT_EQ(Enabled(menu->soundOnImageA), expected.on);
        EXPECT_EQ(Enabled(menu->soundOnImageB), expected.on);
        EXPECT_EQ(Enabled(menu->soundOffImageA), expected.off);
        EXPECT_EQ(Enabled(menu->soundOffImageB), expected.off);
        MenuController_ToggleSound(menu);
    }
}

TEST_F(Menu, TheIntroPlaysOnceAndASecondMenuShowsAtOnce)
{
    MenuController_t* first = MakeMenu();
    Frames(1);
    EXPECT_FALSE(Enabled(first->menuBehaviour));
    EXPECT_FALSE(Shown(first->menuRoot));
    EXPECT_TRUE(Alive(first->introObjectA)) << "the intro plays";
    auto* intro = Add<MenuIntroEnd_t>(MakeAt("IntroEnd"), "MenuIntroEnd");
    intro->menu = first;
    // Finish both reveals the menu it refers to and records in a static that the intro was seen.
    // The second menu below depends on that record.
    CallByName(intro, "Finish");
    EXPECT_TRUE(Enabled(first->menuBehaviour));
    EXPECT_TRUE(Shown(first->menuRoot));
    EXPECT_TRUE(StaticsOf<MenuIntroEnd_t>().introSeen);

    // Built in the same case so that introSeen is still set; its start then shows the menu and
    // removes the intro objects without any Finish call.
    MenuController_t* again = MakeMenu();
    Frames(1);
    EXPECT_TRUE(Enabled(again->menuBehaviour));
    EXPECT_TRUE(Shown(again->menuRoot));
    EXPECT_TRUE(Shown(again->menuShownObject));
    for (Object_t* introObject : {again->introObjectA, again->introObjectB, again->introObjectC})
        EXPECT_FALSE(Alive(introObject));
}

TEST_F(Menu, EachPanelButtonShowsItsPanelAloneWithAClick)
{
    MenuController_t* menu = MakeMenu();
    Frames(1);
    struct Case
    {
        const char* method;
        int shown;
    };
    // Panel A comes last on purpose: the menu root is hidden until the intro ends, and the check
    // after the loop expects this last call to have shown it.
    for (const Case& c : {Case{"ShowPanelC", 2}, Case{"ShowPanelB", 1}, Case{"ShowPanelD", 3}, Case{"ShowPanelA", 0}})
    {
        SCOPED_TRACE(c.method);
        CallByName(menu, c.method);
        const GameObject_t* panels[] = {menu->panelA, menu->panelB, menu->panelC, menu->panelD};
        // All four panels are checked each time, since they start out active. For ShowPanelC,
        // index 2 must be active and 0, 1 and 3 inactive.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Shown(const_cast<GameObject_t*>(panels[i])), i == c.shown) << "panel " << i;
    }
    EXPECT_TRUE(Shown(menu->menuRoot)) << "the first panel also shows the menu";
    Frames(1);
    EXPECT_FALSE(Alive(menu->introObjectB));
}

TEST_F(Menu, TheCameraTakesTheDevicesFieldOfViewAndTheSoundSwitch)
{
    struct Case
    {
        bool modelMatch;
        bool soundOn;
        float fieldOfView;
    };
    for (const Case& c : {Case{false, false, 10.5f}, Case{true, true, 10.2f}})
    {
        SCOPED_TRACE(c.modelMatch);
        // The profile must be set before the frame runs, because CameraSetup applies it when it
        // starts. Each pass uses a new camera object, so the earlier pass's settings cannot
        // satisfy the checks.
        StaticsOf<DeviceProfile_t>() = DeviceProfile_t::Statics{c.modelMatch, c.soundOn};
        GameObject& holder = MakeAt("Main Camera");
        AddEngine<KestuEngine::Camera_t>(holder, "Camera");
        auto* listener = AddEngine<AudioListener_t>(holder, "AudioListener");
        Add<CameraSetup_t>(holder, "CameraSetup");
        Frames(1);
        EXPECT_EQ(holder.QueryComponent<Camera>()->GetFieldOfView(), c.fieldOfView);
        EXPECT_EQ(Enabled(listener), c.soundOn);
    }
}
}
