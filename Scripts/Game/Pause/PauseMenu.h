#pragma once
#include "Scripts/Engine/EngineObject.h"

struct Player_t;
struct RoundManager_t;
struct SoundPlayer_t;
namespace KestuEngine
{
struct ParticleSystem_t;
}

// The pause button's menu: pausing stops the game through GameState.Paused
// (every per-frame game script tests it), and the quit dialogue returns to
// the menu after reporting the score. Main thread.
struct PauseMenu_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<Player_t> player;
    vurdel::Ref<SoundPlayer_t> soundPlayer;
    vurdel::Ref<RoundManager_t> roundManager;
    vurdel::Ref<KestuEngine::GameObject_t> pauseOverlay;
    vurdel::Ref<KestuEngine::GameObject_t> quitPrompt;
    vurdel::Ref<KestuEngine::GameObject_t> pauseButtonA;
    vurdel::Ref<KestuEngine::GameObject_t> pauseButtonB;
    // On the heads-up display's object, beside its HudPanel; on while paused.
    vurdel::Ref<KestuEngine::Behaviour_t> hudPanelHost;
    vurdel::Ref<VurdelString> menuScene;
    vurdel::Ref<KestuEngine::GameObject_t> resumeControl;  // its behaviour is enabled again on resume
};

// The heads-up display's pause parts.
struct HudPanel_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::Behaviour_t> pauseButtonBehaviour;
    vurdel::Ref<KestuEngine::GameObject_t> pauseButtonObject;
    vurdel::Ref<KestuEngine::GameObject_t> pausePanel;
    vurdel::Ref<KestuEngine::GameObject_t> quitPanel;
};

// An effect that freezes with the game and lives for unpaused time only.
struct PausableParticles_t : KestuEngine::VurdelBehaviour_t
{
    vurdel::Ref<KestuEngine::ParticleSystem_t> particles;
    bool pausedState;
    float lifetime;
};

void PauseMenu_TogglePause(PauseMenu_t* self);
void PauseMenu_AskQuit(PauseMenu_t* self);
void PauseMenu_CancelQuit(PauseMenu_t* self);
void PauseMenu_Quit(PauseMenu_t* self);
void PausableParticles_Update(PausableParticles_t* self);
