/*
 * Handles pausing, the quit dialogue and the particle effects that stand still during a pause.
 * GameState.Paused is the shared state: TogglePause branches on it, Pause and Resume set it, and
 * PausableParticles_Update polls it each frame. Pause and Resume mirror each other over the
 * player, the music, the magnet and the panels, so a change to one usually needs its counterpart
 * in the other. The quit dialogue merely swaps what is visible, and the game stays paused until
 * Resume or Quit clears the flag.
 */
#include "Scripts/Game/Pause/PauseMenu.h"

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/GameLiterals.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GameState.h"
#include "Scripts/Game/GameService/GameServiceManager.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
void PlayClick(PauseMenu_t* self) { SoundPlayer_Play(Checked(self->soundPlayer), kSoundClick, 1.0f); }

// The panel is looked up anew on each call. Resume calls this after disabling the host behaviour,
// so the look-up must not depend on the host being enabled.
HudPanel_t* Panel(PauseMenu_t* self) { return Checked(Component_GetComponent_T<HudPanel_t>(Checked(self->hudPanelHost))); }

// The magnet's particles and its own sound follow the pause.
void SetSpecialRunning(Player_t* player, bool running)
{
    // While the magnet is not active, neither its particles nor its sound object are touched, so
    // those references are needed only while it is.
    if (!player->specialActive)
        return;
    if (running)
        ParticleSystem_Play(Checked(player->specialParticles));
    else
        ParticleSystem_Pause(Checked(player->specialParticles));
    // The sound is muted, not stopped, and comes back at full volume.
    AudioSource_set_volume(Checked(GameObject_GetComponent_T<AudioSource_t>(Checked(player->special))), running ? 1.0f : 0.0f);
}

void Resume(PauseMenu_t* self)
{
    StaticsOf<GameState_t>().Paused = false;
    Player_t* player = Checked(self->player);
    player->frozen = false;
    // The volume returns to a fixed 1.0; Pause does not store the earlier one.
    AudioSource_set_volume(Checked(Checked(self->soundPlayer)->musicSource), 1.0f);
    PlayClick(self);
    Behaviour_set_enabled(Checked(GameObject_GetComponent_T<Behaviour_t>(Checked(self->resumeControl))), true);
    Behaviour_set_enabled(Checked(self->hudPanelHost), false);
    SetSpecialRunning(player, true);
    SetShown(self->pauseOverlay, false);
    SetShown(Panel(self)->pausePanel, false);
}

void Pause(PauseMenu_t* self)
{
    StaticsOf<GameState_t>().Paused = true;
    Player_t* player = Checked(self->player);
    player->frozen = true;
    SoundPlayer_t* sounds = Checked(self->soundPlayer);
    // The effects are stopped for good, and Resume does not start them again. The click is played
    // after this, so the stop cannot cut it off.
    AudioSource_Stop(Checked(sounds->effectsSource));
    AudioSource_set_volume(Checked(sounds->musicSource), 0.0f);
    PlayClick(self);
    Behaviour_set_enabled(Checked(self->hudPanelHost), true);
    SetSpecialRunning(player, false);
    SetShown(self->pauseOverlay, true);
    SetShown(Panel(self)->pausePanel, true);
}

// The quit dialogue in place of the pause panel, or back.
void ShowQuitDialogue(PauseMenu_t* self, bool shown)
{
    // One flag drives two opposite groups. With true, the quit panel and prompt appear while the
    // pause panel, the resume control and both pause buttons go; false reverses all six. Paused is
    // not changed in either case.
    HudPanel_t* panel = Panel(self);
    SetShown(panel->quitPanel, shown);
    SetShown(panel->pausePanel, !shown);
    SetShown(self->resumeControl, !shown);
    SetShown(self->quitPrompt, shown);
    SetShown(self->pauseButtonA, !shown);
    SetShown(self->pauseButtonB, !shown);
    PlayClick(self);
}

void PauseMenu_ctor(PauseMenu_t* self) { VURDEL_METHOD_FRAME(PauseMenu_ctor); self->menuScene = Literal(GameLiteral::MenuSceneName); }
// The starting lifetime in seconds, which Update counts down.
void PausableParticles_ctor(PausableParticles_t* self) { VURDEL_METHOD_FRAME(PausableParticles_ctor); self->lifetime = 4.0f; }
}

void PauseMenu_TogglePause(PauseMenu_t* self)
{
    VURDEL_METHOD_FRAME(PauseMenu_TogglePause);
    if (StaticsOf<GameState_t>().Paused)
        Resume(self);
    else
        Pause(self);
}

void PauseMenu_AskQuit(PauseMenu_t* self)
{
    VURDEL_METHOD_FRAME(PauseMenu_AskQuit);
    ShowQuitDialogue(self, true);
}

void PauseMenu_CancelQuit(PauseMenu_t* self)
{
    VURDEL_METHOD_FRAME(PauseMenu_CancelQuit);
    ShowQuitDialogue(self, false);
}

// The pause is cleared before the menu loads, so the menu's scripts run.
void PauseMenu_Quit(PauseMenu_t* self)
{
    VURDEL_METHOD_FRAME(PauseMenu_Quit);
    PlayClick(self);
    StaticsOf<GameState_t>().Paused = false;
    // This call only requests the load, and the method carries on with the score report and the
    // unloading of unused assets. The player's frozen flag and the muted music are left as Pause
    // set them.
    SceneManager_LoadSceneAsync(self->menuScene);
    GameServiceManager_ReportFinalScore();
    Resources_UnloadUnusedAssets();
}

// Lifetime counts unpaused frames only; the particles pause and play again
// with the game.
void PausableParticles_Update(PausableParticles_t* self)
{
    VURDEL_METHOD_FRAME(PausableParticles_Update);
    const bool paused = StaticsOf<GameState_t>().Paused;
    if (!paused)
    {
        // With frames of 0.02 s, a lifetime of 4.0 lasts about 200 unpaused frames, however long
        // the pauses between them are.
        self->lifetime -= Time_get_deltaTime();
        // There is no return after the destroy call, so the pause test below still runs in this
        // frame.
        if (self->lifetime <= 0.0f)
            Object_Destroy1(Component_get_gameObject(self));
    }
    // pausedState remembers what the particles were last told, so Pause and Play are called once
    // per change and not on every frame. A pause of 50 frames makes one Pause call on its first
    // frame and one Play call on the first frame after it.
    if (paused && !self->pausedState)
    {
        self->pausedState = true;
        ParticleSystem_Pause(Checked(self->particles));
    }
    else if (!paused && self->pausedState)
    {
        self->pausedState = false;
        ParticleSystem_Play(Checked(self->particles));
    }
}

VURDEL_CLASS(PauseMenu_t, "Assembly - Game.dll", "public class PauseMenu : VurdelBehaviour")
{
    VURDEL_FIELD("public Player player", player);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_FIELD("public GameObject pauseOverlay", pauseOverlay);
    VURDEL_FIELD("public GameObject quitPrompt", quitPrompt);
    VURDEL_FIELD("public GameObject pauseButtonA", pauseButtonA);
    VURDEL_FIELD("public GameObject pauseButtonB", pauseButtonB);
    VURDEL_FIELD("public Behaviour hudPanelHost", hudPanelHost);
    VURDEL_FIELD("public string menuScene", menuScene);
    VURDEL_FIELD("public GameObject resumeControl", resumeControl);
    VURDEL_METHOD("public .ctor()", PauseMenu_ctor);
    VURDEL_METHOD("public void TogglePause()", PauseMenu_TogglePause);
    VURDEL_METHOD("public void AskQuit()", PauseMenu_AskQuit);
    VURDEL_METHOD("public void CancelQuit()", PauseMenu_CancelQuit);
    VURDEL_METHOD("public void Quit()", PauseMenu_Quit);
}

VURDEL_CLASS(HudPanel_t, "Assembly - Game.dll", "public class HudPanel : VurdelBehaviour")
{
    VURDEL_FIELD("public Behaviour pauseButtonBehaviour", pauseButtonBehaviour);
    VURDEL_FIELD("public GameObject pauseButtonObject", pauseButtonObject);
    VURDEL_FIELD("public GameObject pausePanel", pausePanel);
    VURDEL_FIELD("public GameObject quitPanel", quitPanel);
}

VURDEL_CLASS(PausableParticles_t, "Assembly - Game.dll", "public class PausableParticles : VurdelBehaviour")
{
    VURDEL_FIELD("public ParticleSystem particles", particles);
    VURDEL_FIELD("private bool pausedState", pausedState);
    // Public, so an effect can be given a lifetime other than the constructor's 4 seconds.
    VURDEL_FIELD("public float lifetime", lifetime);
    VURDEL_METHOD("public .ctor()", PausableParticles_ctor);
    VURDEL_METHOD("private void Update()", PausableParticles_Update);
}
