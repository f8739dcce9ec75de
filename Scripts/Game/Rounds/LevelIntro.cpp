/*
 * Drives the screens between levels as a chain of phases, with flags in the round manager saying
 * which one runs. LevelIntro_StartLevel leads to IntroPhase, which begins play; after a level,
 * CompletePhase leads to AccuracyTally, then to PickupTally if there are pickups, and back to
 * LevelIntro_StartLevel. The phases share timer and tickTime, so the one that hands over must
 * leave both ready for the next. The tallies turn the accuracy and pickup statics into score. A
 * pause stops the whole chain, the music fade included.
 */
#include "Scripts/Game/Rounds/LevelIntro.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Audio.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/TextMesh.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/Game/Arena.h"
#include "Scripts/Game/CanvasCaption.h"
#include "Scripts/Game/GameLookups.h"
#include "Scripts/Game/GamePause.h"
#include "Scripts/Game/Player/Player.h"
#include "Scripts/Game/Rounds/RoundManager.h"
#include "Scripts/Game/Rounds/ScoreDisplay.h"
#include "Scripts/Game/Rounds/SpawnController.h"
#include "Scripts/Game/ScoreState.h"
#include "Scripts/Game/Sound/EffectSpawner.h"
#include "Scripts/Game/SoundClips.h"
#include "Scripts/Game/SoundPlayer.h"

using namespace KestuEngine;

namespace
{
// Stored in tickTime to mark a finished tally. A running tick clock counts up from 0, so the two
// cannot be confused and an exact comparison works.
constexpr float kTallyTickDone = -1.0f;
constexpr float kAccuracyTickTime = 0.04f;
constexpr float kPickupTickTime = 0.07f;
constexpr float kTallyStartsBelow = 1.7f;  // timer value from which a tally ticks

GameState_t::Statics& Game() { return StaticsOf<GameState_t>(); }
ScoreState_t::Statics& Score() { return StaticsOf<ScoreState_t>(); }
void Tick(LevelIntro_t* self) { SoundPlayer_Play(self->soundPlayer, kSoundTallyTick, 1.0f); }

void ShowText(TextMesh_t* text, bool shown) { SetShown(GameObjectOf(text), shown); }

// The colour's alpha set and written to the text.
void SetAlpha(TextMesh_t* text, Color_t& color, float alpha)
{
    color.a = alpha;
    TextMesh_set_color(Checked(text), color);
}
// Takes 1.5 seconds from alpha 1 to 0, and goes on below 0 if it is still called.
void Fade(TextMesh_t* text, Color_t& color) { SetAlpha(text, color, color.a - Time_get_deltaTime() / 1.5f); }

void Grow(TextMesh_t* text, float perAxis)
{
    Transform_t* transform = TransformOf(text);
    Transform_set_localScale(transform, Vector3_op_Addition(Transform_get_localScale(transform), Vector3_t{perAxis, perAxis, perAxis}));
}

VurdelString* AccuracyLine(float accuracy)
{
    return vurdel::ConcatStrings(Caption(GameLiteral::AccuracyCaption, accuracy), Literal(GameLiteral::AccuracySuffix));
}

void ShowTally(LevelIntro_t* self)
{
    TextMesh_set_text(Checked(self->accuracyText), AccuracyLine(Game().Accuracy));
    TextMesh_set_text(Checked(self->multiplierText), Caption(GameLiteral::TallyMultiplierCaption, Score().Multiplier));
    TextMesh_set_text(Checked(self->scoreText), IntText(Score().Score));
}

// Fades the music once musicFadePending is set. From a fadeDelay of 7 the volume starts to fall
// after 6 seconds, at 0.5 a second, so full volume takes 2 more. The source is then stopped, and
// volume and delay are put back for the next fade.
void MusicFadeOut(LevelIntro_t* self)
{
    SoundPlayer_t* sound = Checked(self->soundPlayer);
    if (!sound->musicFadePending)
        return;
    sound->fadeDelay -= Time_get_deltaTime();
    if (sound->fadeDelay >= 1.0f)
        return;
    AudioSource_t* music = Checked(sound->musicSource);
    AudioSource_set_volume(music, AudioSource_get_volume(music) - 0.5f * Time_get_deltaTime());
    if (AudioSource_get_volume(music) <= 0.0f)
    {
        AudioSource_Stop(music);
        AudioSource_set_volume(music, 1.0f);
        sound->musicFadePending = false;
        sound->fadeDelay = 7.0f;
    }
}

// The timer runs from 2.5 to -1.5, 4 seconds in all. The title fades from 1.0 and the name from 0;
// since a fade takes 1.5 seconds, the name has just vanished when play begins.
void IntroPhase(LevelIntro_t* self, RoundManager_t* rounds)
{
    Grow(self->levelName, 0.0001f);
    self->timer -= Time_get_deltaTime();
    if (self->timer <= 1.0f)
        Fade(self->levelTitle, self->titleColor);
    if (self->timer <= 0.0f)
        Fade(self->levelName, self->nameColor);
    if (self->timer <= -1.5f)
    {
        rounds->introPlaying = false;
        RoundManager_BeginPlay(rounds);
    }
}

// Ends on the title's alpha, not on the timer, so LevelIntro_StartLevel must put completeColor
// back to alpha 1 for each level; otherwise a later title would be over at once.
void CompletePhase(LevelIntro_t* self, RoundManager_t* rounds)
{
    Grow(self->completeTitle, 0.0005f);
    self->timer -= Time_get_deltaTime();
    if (self->timer <= 0.0f)
        Fade(self->completeTitle, self->completeColor);
    if (self->completeColor.a > 0.0f)
        return;
    rounds->levelCompleteTitle = false;
    ShowText(self->completeTitle, false);
    rounds->accuracyTally = true;
    ShowText(self->scoreText, true);
    ShowText(self->accuracyText, true);
    if (Score().Multiplier >= 2)
    {
        ShowText(self->multiplierText, true);
        TextMesh_set_text(Checked(self->multiplierText), Caption(GameLiteral::TallyMultiplierCaption, Score().Multiplier));
    }
    TextMesh_set_text(Checked(self->scoreText), IntText(Score().Score));
    TextMesh_set_text(Checked(self->accuracyText), AccuracyLine(Game().Accuracy));
    // Holds the tally still for 0.8 seconds, since TickDue waits for the timer to fall below 1.7.
    self->timer = 2.5f;
    Tick(self);
    // Without pickups no second tally follows, so a pending music fade is brought forward to begin
    // about 1 second from now.
    if (Game().PickupCount == 0)
        Checked(self->soundPlayer)->fadeDelay = 2.0f;
}

// Whether the tally's tick is due this frame (its clock runs from 1.7 s
// before the end of its timer until it is done).
bool TickDue(LevelIntro_t* self, float interval)
{
    if (!(self->timer < kTallyStartsBelow && self->tickTime != kTallyTickDone))
        return false;
    // At 60 frames a second, an interval of 0.04 is passed on the third frame (0.05) and 0.07 on
    // the fifth (0.083). At most one tick comes per frame and the excess is dropped, so low frame
    // rates stretch a tally.
    self->tickTime += Time_get_deltaTime();
    if (!(self->tickTime > interval))
        return false;
    self->tickTime = 0.0f;
    return true;
}

VurdelString* PickupLine() { return Caption(GameLiteral::PickupTallyCaption, Game().PickupCount); }

// Each tick trades 2 points of accuracy for 25 times the multiplier. An accuracy of 80 takes 40
// ticks and pays 1000 at multiplier 1; 81 takes 40 as well, because the tally stops at 1 or less.
void AccuracyTally(LevelIntro_t* self, RoundManager_t* rounds)
{
    self->timer -= Time_get_deltaTime();
    if (TickDue(self, kAccuracyTickTime))
    {
        // The texts show the values from before this tick, which is why the closing 0 is written
        // separately below.
        ShowTally(self);
        Game().Accuracy -= 2.0f;
        Score().Score += Score().Multiplier * 25;
        Tick(self);
        if (Game().Accuracy <= 1.0f)
        {
            Game().Accuracy = 0.0f;
            self->timer = 3.0f;
            self->tickTime = kTallyTickDone;
            TextMesh_set_text(Checked(self->accuracyText), AccuracyLine(0.0f));
        }
    }
    if (self->tickTime != kTallyTickDone)
        return;
    // After the last tick the timer is reduced twice per frame, so going from 3.0 to -2.0 takes
    // about 2.5 seconds.
    self->timer -= Time_get_deltaTime();
    if (self->timer > -2.0f)
        return;
    rounds->accuracyTally = false;
    if (Game().PickupCount >= 1)
    {
        rounds->bonusTally = true;
        self->timer = 2.5f;
        Tick(self);
        TextMesh_set_text(Checked(self->accuracyText), PickupLine());
        TextMesh_set_text(Checked(self->multiplierText), Caption(GameLiteral::TallyMultiplierCaption, Score().Multiplier));
        TextMesh_set_text(Checked(self->scoreText), IntText(Score().Score));
        // Clears the done mark; with it still set, the pickup tally would run out without a tick.
        self->tickTime = 0.0f;
    }
    else
        LevelIntro_StartLevel(self);
}

// Pays 100 times the multiplier per pickup, so 3 pickups at multiplier 2 give 600, and counts the
// HUD's number down along with its own line. AccuracyTally starts it only with at least one
// pickup.
void PickupTally(LevelIntro_t* self, RoundManager_t* rounds)
{
    self->timer -= Time_get_deltaTime();
    if (TickDue(self, kPickupTickTime))
    {
        Game().PickupCount -= 1;
        TextMesh_set_text(Checked(self->accuracyText), PickupLine());
        TextMesh_set_text(Checked(self->scoreText), IntText(Score().Score));
        SetCanvasText(Checked(Checked(rounds->player)->hud)->pickupText, IntText(Game().PickupCount));
        Score().Score += Score().Multiplier * 100;
        Tick(self);
        if (Game().PickupCount <= 0)
        {
            Game().PickupCount = 0;
            self->timer = 3.0f;
            self->tickTime = kTallyTickDone;
        }
    }
    if (self->tickTime != kTallyTickDone)
        return;
    // Again the second reduction in the frame: 3.0 to 0 takes about 1.5 seconds.
    self->timer -= Time_get_deltaTime();
    if (self->timer <= 0.0f)
    {
        rounds->bonusTally = false;
        LevelIntro_StartLevel(self);
    }
}
}

void LevelIntro_ctor(LevelIntro_t* self)
{
    VURDEL_METHOD_FRAME(LevelIntro_ctor);
    self->timer = 2.5f;
    VurdelBehaviour_ctor(self);
}

void LevelIntro_Start(LevelIntro_t* self)
{
    VURDEL_METHOD_FRAME(LevelIntro_Start);
    SoundPlayer_Play(self->soundPlayer, kSoundLevelIntro, 1.0f);
    // The colours must be read before LevelIntro_StartLevel, which writes them back with alpha 1.
    self->nameColor = TextMesh_get_color(Checked(self->levelName));
    self->titleColor = TextMesh_get_color(Checked(self->levelTitle));
    self->completeColor = TextMesh_get_color(Checked(self->completeTitle));
    // Level 1 starts here: the round manager, the arena and the spawn
    // controller come first in the scene, so the level is set and the
    // controller has its arena.
    LevelIntro_StartLevel(self);
}

// The order of the tests lets a phase hand over within one frame: a flag set by CompletePhase or
// AccuracyTally is seen by the test that follows. An introPlaying set at the end of a tally waits
// for the next frame.
void LevelIntro_Update(LevelIntro_t* self)
{
    VURDEL_METHOD_FRAME(LevelIntro_Update);
    if (GamePaused())
        return;
    RoundManager_t* rounds = Checked(self->roundManager);
    MusicFadeOut(self);
    if (rounds->introPlaying)
        IntroPhase(self, rounds);
    if (rounds->levelCompleteTitle)
        CompletePhase(self, rounds);
    if (rounds->accuracyTally)
        AccuracyTally(self, rounds);
    if (rounds->bonusTally)
        PickupTally(self, rounds);
}

// Prepares the level already stored in Level and does not advance it. Level counts from 1, while
// names, font sizes, music and effects are indexed with Level - 1, so each array needs an entry
// for every level.
void LevelIntro_StartLevel(LevelIntro_t* self)
{
    VURDEL_METHOD_FRAME(LevelIntro_StartLevel);
    GameState_t::Statics& game = Game();
    self->tickTime = 0.0f;
    game.ShotsFired = 0.0f;
    game.TargetCount = 0.0f;
    game.Accuracy = 0.0f;
    ShowText(self->accuracyText, false);
    ShowText(self->scoreText, false);
    ShowText(self->multiplierText, false);
    ShowText(self->levelTitle, true);
    SetAlpha(self->levelTitle, self->titleColor, 1.0f);
    TextMesh_set_text(self->levelTitle, Caption(GameLiteral::LevelTitleCaption, game.Level));
    ShowText(self->levelName, true);
    SetAlpha(self->levelName, self->nameColor, 1.0f);
    TextMesh_set_text(self->levelName, vurdel::ArrayAt<VurdelString*>(self->levelNames, game.Level - 1));
    TextMesh_set_fontSize(self->levelName, vurdel::ArrayAt<int32_t>(self->levelFontSizes, game.Level - 1));
    SetAlpha(self->completeTitle, self->completeColor, 1.0f);
    Transform_set_localScale(TransformOf(self->completeTitle), Vector3_t{0.5f, 0.5f, 1.0f});
    Transform_set_localScale(TransformOf(self->levelName), Vector3_t{0.5f, 0.5f, 1.0f});
    self->timer = 2.5f;
    RoundManager_t* rounds = Checked(self->roundManager);
    rounds->introPlaying = true;
    Checked(Checked(rounds->player)->arena)->velocity = Vector3_t{0.0f, 0.0f, 0.0f};
    SoundPlayer_t* sound = Checked(self->soundPlayer);
    SoundPlayer_StartFadeIns(sound);
    SoundPlayer_Play(sound, kSoundLevelIntro, 1.0f);
    AudioSource_set_clip(Checked(sound->musicSource), vurdel::ArrayAt<AudioClip_t*>(sound->musicClips, game.Level - 1));
    AudioSource_Play0(sound->musicSource);
    EffectSpawner_Spawn(Checked(rounds->effectSpawner), game.Level - 1);
    SpawnController_ApplyLevelSize(Checked(rounds->spawnController));
    SpawnController_StartRound(rounds->spawnController);
}

// Pairs each C# declaration with its field or function; the phase helpers have no entry because
// they are plain C++ called from LevelIntro_Update.
VURDEL_CLASS(LevelIntro_t, "Assembly - Game.dll", "public class LevelIntro : VurdelBehaviour")
{
    VURDEL_FIELD("public RoundManager roundManager", roundManager);
    VURDEL_FIELD("public SoundPlayer soundPlayer", soundPlayer);
    VURDEL_FIELD("public TextMesh levelTitle", levelTitle);
    VURDEL_FIELD("public TextMesh levelName", levelName);
    VURDEL_FIELD("public TextMesh completeTitle", completeTitle);
    VURDEL_FIELD("public TextMesh scoreText", scoreText);
    VURDEL_FIELD("public TextMesh accuracyText", accuracyText);
    VURDEL_FIELD("public TextMesh multiplierText", multiplierText);
    VURDEL_FIELD("public Color nameColor", nameColor);
    VURDEL_FIELD("public Color titleColor", titleColor);
    VURDEL_FIELD("public Color completeColor", completeColor);
    VURDEL_FIELD("public string[] levelNames", levelNames);
    VURDEL_FIELD("public int[] levelFontSizes", levelFontSizes);
    VURDEL_FIELD("public float timer", timer);
    VURDEL_FIELD("public float tickTime", tickTime);
    VURDEL_METHOD("public .ctor()", LevelIntro_ctor);
    VURDEL_METHOD("private void Start()", LevelIntro_Start);
    VURDEL_METHOD("private void Update()", LevelIntro_Update);
    VURDEL_METHOD("public void StartLevel()", LevelIntro_StartLevel);
}
