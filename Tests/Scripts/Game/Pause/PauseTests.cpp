/*
 * These tests cover pausing, resuming, quitting and the ageing of effects, all of which meet in
 * one static flag, GameState's Paused. MakePauseMenu wires the menu to a sound player, a player
 * and a heads-up panel, then runs a frame so that the scripts have started before a case calls the
 * menu's functions. The checks read engine state such as volumes, active flags and particle
 * playback. The effect case needs no menu: it sets the flag itself and lets time run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/Pause/PauseMenu.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"
#include "Tests/Scripts/Game/GameWorldTest.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"

using namespace KestuEngine;

namespace
{
// The game scene's pause parts: the menu with its overlay, buttons and
// heads-up panel, a player that is only data (its object never starts) with
// the magnet on, and the sound player; a scene manager that knows no scenes
// logs each load it is asked for by name.
class Pause : public GameWorldTest
{
protected:
    Pause()
    {
        EXPECT_NE(GetSceneManagerPtr(), nullptr) << "the engine's start made it";
        StaticsOf<GameState_t>().Paused = false;
    }
    // Some cases end while still paused, and the flag is static, so it is cleared on the way out
    // as well as on the way in. The destructor also runs when a failed ASSERT leaves a case early.
    ~Pause() override
    {
        StaticsOf<GameState_t>().Paused = false;
    }

    PauseMenu_t* MakePauseMenu()
    {
        auto* menu = Add<PauseMenu_t>(MakeAt("PauseMenu"), "PauseMenu");
        auto* sounds = Add<SoundPlayer_t>(MakeAt("SoundPlayer"), "SoundPlayer");
        sounds->effectsSource = AddEngine<AudioSource_t>(MakeAt("Effects"), "AudioSource");
        sounds->musicSource = AddEngine<AudioSource_t>(MakeAt("Music"), "AudioSource");
        sounds->clips = ArrayOf(vurdel::ClassOf<AudioClip_t>(), std::vector<VurdelObject*>(kSoundClipCount, MakeClip()));
        menu->soundPlayer = sounds;

        // Inactive, so none of its start or update code runs; the menu only reads and writes its
        // fields.
        auto* player = Add<Player_t>(MakeAt("Player", Vector3f(0, 0, 0), nullptr, false), "Player");
        GameObject& special = MakeAt("Magnet");
        // The source sits on the object that the player's special field names, so muting has to
        // reach it through that object.
        magnetSound = AddEngine<AudioSource_t>(special, "AudioSource");
        player->special = WrapAs<GameObject_t>(special);
        player->specialParticles = AddEngine<ParticleSystem_t>(MakeAt("MagnetParticles"), "ParticleSystem");
        player->specialActive = true;
        menu->player = player;

        for (auto* shown : {&menu->pauseOverlay, &menu->quitPrompt, &menu->pauseButtonA, &menu->pauseButtonB})
            *shown = WrapAs<GameObject_t>(MakeAt("PausePart"));
        GameObject& resume = MakeAt("Resume");
        // Kept by the fixture because the menu holds only the object, while the first case checks
        // this component's enabled flag.
        resumeBehaviour = AddEngine<Behaviour_t>(resume, "AudioSource");
        menu->resumeControl = WrapAs<GameObject_t>(resume);
        GameObject& hud = MakeAt("Hud");
        menu->hudPanelHost = AddEngine<Behaviour_t>(hud, "AudioSource");
        // HudPanel shares its object with the behaviour stored in hudPanelHost, so it can be
        // reached from that field. Its two panels start inactive, which makes their being shown
        // the menu's doing.
        panel = Add<HudPanel_t>(hud, "HudPanel");
        panel->pausePanel = WrapAs<GameObject_t>(MakeAt("PausePanel", Vector3f(0, 0, 0), nullptr, false));
        panel->quitPanel = WrapAs<GameObject_t>(MakeAt("QuitPanel", Vector3f(0, 0, 0), nullptr, false));
        Frames(1);
        return menu;
    }

    static bool Enabled(Behaviour_t* behaviour) { return Native<Behaviour>(behaviour).GetEnabled(); }
    static bool Shown(GameObject_t* gameObject) { return Native<GameObject>(gameObject).IsSelfActive(); }
    static float Volume(AudioSource_t* source) { return Native<AudioSource>(source).GetVolume(); }
    static bool Playing(ParticleSystem_t* particles) { return Native<ParticleSystem>(particles).IsPlaying(); }

    // These three are null until MakePauseMenu fills them in, so a case must call it before using
    // them.
    AudioSource_t* magnetSound = nullptr;
    Behaviour_t* resumeBehaviour = nullptr;
    HudPanel_t* panel = nullptr;
};

TEST_F(Pause, PausingWithTheMagnetOnPausesItsParticlesAndMutesItsSound)
{
    PauseMenu_t* menu = MakePauseMenu();
    // The particles must be playing first, or finding them stopped after the pause would prove
    // nothing.
    ParticleSystem_Play(menu->player->specialParticles);
    // Switched off by hand so that the later check can tell that resuming turned it back on.
    Native<Behaviour>(resumeBehaviour).SetEnabled(false);

    PauseMenu_TogglePause(menu);
    EXPECT_TRUE(StaticsOf<GameState_t>().Paused);
    EXPECT_TRUE(menu->player->frozen);
    EXPECT_EQ(Volume(menu->soundPlayer->musicSource), 0.0f);
    EXPECT_FALSE(Playing(menu->player->specialParticles));
    EXPECT_EQ(Volume(magnetSound), 0.0f);
    EXPECT_TRUE(Enabled(menu->hudPanelHost));
    EXPECT_TRUE(Shown(menu->pauseOverlay));
    EXPECT_TRUE(Shown(panel->pausePanel));

    // Resuming clears the freeze whatever set it.
    PauseMenu_TogglePause(menu);
    EXPECT_FALSE(StaticsOf<GameState_t>().Paused);
    EXPECT_FALSE(menu->player->frozen);
    EXPECT_EQ(Volume(menu->soundPlayer->musicSource), 1.0f);
    EXPECT_TRUE(Playing(menu->player->specialParticles));
    EXPECT_EQ(Volume(magnetSound), 1.0f);
    EXPECT_FALSE(Enabled(menu->hudPanelHost));
    EXPECT_TRUE(Enabled(resumeBehaviour));
    EXPECT_FALSE(Shown(menu->pauseOverlay));
    EXPECT_FALSE(Shown(panel->pausePanel));
}

TEST_F(Pause, WithoutTheMagnetItsParticlesAndSoundAreLeftAlone)
{
    PauseMenu_t* menu = MakePauseMenu();
    // MakePauseMenu leaves the magnet on, so it is turned off before the pause reads the flag.
    menu->player->specialActive = false;
    ParticleSystem_Play(menu->player->specialParticles);
    PauseMenu_TogglePause(menu);
    EXPECT_TRUE(Playing(menu->player->specialParticles));
    EXPECT_EQ(Volume(magnetSound), 1.0f);
}

TEST_F(Pause, TheQuitDialogueSwapsThePartsAndQuitClearsThePauseBeforeTheMenuLoads)
{
    PauseMenu_t* menu = MakePauseMenu();
    PauseMenu_TogglePause(menu);
    struct Step
    {
        void (*action)(PauseMenu_t*);
        bool dialogue;
    };
    // Asking a second time after cancelling shows that the dialogue can be reopened, and it leaves
    // the dialogue open for the quit that follows. The pause parts must be the exact opposite of
    // the dialogue parts at each step.
    for (const Step& step : {Step{&PauseMenu_AskQuit, true}, Step{&PauseMenu_CancelQuit, false}, Step{&PauseMenu_AskQuit, true}})
    {
        step.action(menu);
        EXPECT_EQ(Shown(panel->quitPanel), step.dialogue);
        EXPECT_EQ(Shown(menu->quitPrompt), step.dialogue);
        EXPECT_EQ(Shown(panel->pausePanel), !step.dialogue);
        EXPECT_EQ(Shown(menu->resumeControl), !step.dialogue);
        EXPECT_EQ(Shown(menu->pauseButtonA), !step.dialogue);
        EXPECT_EQ(Shown(menu->pauseButtonB), !step.dialogue);
    }
    // Emptied so that the counts below cover only what Quit logs.
    log.Clear();
    PauseMenu_Quit(menu);
    // The flag belongs to no scene, so if Quit left it set, it would still be set in the menu
    // scene.
    EXPECT_FALSE(StaticsOf<GameState_t>().Paused);
    EXPECT_EQ(log.CountContaining("Scene 'menu' couldn't be loaded"), 1u) << LogLines(log);
    EXPECT_EQ(log.CountContaining("The final score could not be reported."), 1u) << "reported before the sign-in: " << LogLines(log);
}

TEST_F(Pause, APausableEffectLivesFourSecondsOfUnpausedTimeAndFreezesWithTheGame)
{
    GameObject& effect = MakeAt("Effect");
    auto* particles = AddEngine<ParticleSystem_t>(effect, "ParticleSystem");
    auto* pausable = Add<PausableParticles_t>(effect, "PausableParticles");
    pausable->particles = particles;
    ParticleSystem_Play(particles);
    // The effect destroys itself, after which its pointer must not be used. Looking the id up
    // gives null instead once the object is gone.
    const InstanceID id = effect.GetInstanceID();

    RunFor(2.0);
    StaticsOf<GameState_t>().Paused = true;
    // Far longer than the four-second life: if paused time counted, the effect would be gone after
    // this.
    RunFor(10.0);
    EXPECT_NE(Object::IDToPointer(id), nullptr) << "a pause does not age it";
    EXPECT_FALSE(Playing(particles));
    EXPECT_TRUE(pausable->pausedState);
    StaticsOf<GameState_t>().Paused = false;
    // Unpaused time is now 2.0 + 1.9 = 3.9 seconds, just under the limit. The last 0.2 brings it
    // to 4.1, so a frame's rounding cannot change either result.
    RunFor(1.9);
    // An ASSERT, because the lines after it go through components of the effect, which would be
    // gone with it.
    ASSERT_NE(Object::IDToPointer(id), nullptr);
    EXPECT_TRUE(Playing(particles));
    EXPECT_FALSE(pausable->pausedState);
    RunFor(0.2);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}
}
