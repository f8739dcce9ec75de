/*
 * Runs the splash screen as a state machine over one shared state: not started, showing logos,
 * fading out, finished. BeginSplashScreen fills the state from the player settings, and
 * UpdateSplashScreen moves it on by at most one step per call once the current duration has
 * passed, with SelectLogo loading each listed logo. IsSplashScreenFinished runs the update itself,
 * so polling it also advances a splash that has begun. Pausing stops these steps and shifts the
 * logo's start time on resume.
 */
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"

#include <algorithm>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreenDrawing.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreenLayout.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Time/StartupClock.h"


namespace
{
EngineSplashState s_State;
SplashScreenClock s_Clock = nullptr;

const SplashScreenSettings* Settings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? &settings->splashScreenSettings : nullptr;
}

// A rectangle without height counts as square, which avoids dividing by zero.
float AspectOf(const Rectf& rect) { return rect.height != 0.0f ? rect.width / rect.height : 1.0f; }

// The sprite's rectangle of its texture in 0..1 coordinates; the whole
// texture without one.
void TakeSpriteTexture(const Sprite& sprite, SplashLogo& logo)
{
    const SpriteRenderData& data = sprite.GetRenderData();
    const Texture2D* texture = data.texture.Get();
    logo.texture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    logo.textureRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
        return;
    const float width = static_cast<float>(texture->GetDataWidth());
    const float height = static_cast<float>(texture->GetDataHeight());
    // Pixels become fractions of the texture: a 64 by 32 sprite at (128, 0) in a 256 by 256
    // texture gives (0.5, 0, 0.25, 0.125).
    logo.textureRect = Rectf(data.textureRect.x / width, data.textureRect.y / height, data.textureRect.width / width, data.textureRect.height / height);
}

// False means the index lies past the list, which is how UpdateSplashScreen learns that the logos
// are over. The index and the current logo are overwritten even then, so a caller that gets false
// must fill in what it needs.
bool SelectLogo(int32_t index)
{
    s_State.logoIndex = index;
    s_State.current = SplashLogo();
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr || index < 0 || static_cast<size_t>(index) >= settings->m_SplashScreenLogos.size())
        return false;
    const SplashScreenLogo& entry = settings->m_SplashScreenLogos[static_cast<size_t>(index)];
    SplashLogo& logo = s_State.current;
    logo.duration = std::max(entry.duration, kSplashMinimumLogoSeconds);
    if (const Sprite* sprite = entry.logo.Get())
    {
        TakeSpriteTexture(*sprite, logo);
        logo.aspect = AspectOf(sprite->m_Rect);
    }
    // An entry showing the engine's logo takes the prepared copy, with its colour and mark, and
    // then needs its own duration put back. The test against the none ID keeps an entry without a
    // sprite from matching when no engine logo was found.
    if (entry.logo.GetInstanceID() == s_State.engineLogo && s_State.engineLogo != kInstanceIDNone)
    {
        logo = s_State.engine;
        logo.duration = std::max(entry.duration, kSplashMinimumLogoSeconds);
    }
    return true;
}

// Black logo on a light background (style 0), else white on a dark one.
ColorRGBAf EngineLogoColor(int32_t logoStyle)
{
    return logoStyle != 0 ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
}

void ZoomsFromAnimation(const SplashScreenSettings& settings)
{
    // The zooms in the settings count only for modes other than 0 and 1, which have fixed values.
    switch (settings.m_SplashScreenAnimation)
    {
        case 0: s_State.backgroundZoom = 0.0f, s_State.logoZoom = 0.0f; break;
        case 1: s_State.backgroundZoom = 0.2f, s_State.logoZoom = 0.6f; break;
        default:
            s_State.backgroundZoom = settings.m_SplashScreenBackgroundAnimationZoom;
            s_State.logoZoom = settings.m_SplashScreenLogoAnimationZoom;
            break;
    }
}

const RegisterRuntimeInitializeAndCleanup s_SplashCleanup(nullptr, [](void*) { ResetSplashScreen(); });
} // namespace

double SplashScreenNow() { return s_Clock != nullptr ? s_Clock() : GetTimeSinceStartup(); }

// Start and pause times are kept as readings of this clock and compared with later ones, so
// changing it during a splash mixes two time bases.
void SetSplashScreenClock(SplashScreenClock clock) { s_Clock = clock; }

const EngineSplashState& GetEngineSplashState() { return s_State; }

void ResetSplashScreen()
{
    s_State = EngineSplashState();
    ReleaseSplashScreenDrawing();
}

bool IsSplashScreenEnabled()
{
    const SplashScreenSettings* settings = Settings();
    return settings != nullptr && settings->m_ShowKestuSplashScreen;
}

void BeginSplashScreen()
{
    const double now = SplashScreenNow();
    s_State = EngineSplashState();
    // Set before the early returns, so a splash begun without settings or an engine logo still
    // passes through the fade to its end.
    s_State.phase = kSplashShowingLogos;
    s_State.splashStart = s_State.logoStart = now;
    const SplashScreenSettings* settings = Settings();
    if (settings == nullptr)
        return;
    ZoomsFromAnimation(*settings);
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    Sprite* engineLogo = resources != nullptr ? resources->GetResource<Sprite>(kSplashEngineLogoName) : nullptr;
    if (engineLogo == nullptr)
        return;
    // SelectLogo compares entries with this ID and copies the engine logo, so both must be ready
    // before it is called below.
    s_State.engineLogo = engineLogo->GetInstanceID();
    SplashLogo& engine = s_State.engine;
    TakeSpriteTexture(*engineLogo, engine);
    engine.aspect = AspectOf(engineLogo->m_Rect);
    engine.color = EngineLogoColor(settings->m_SplashScreenLogoStyle);
    engine.duration = kSplashMinimumLogoSeconds;
    engine.isEngineLogo = true;

    bool listsEngineLogo = false;
    float total = 0.0f;
    for (const SplashScreenLogo& entry : settings->m_SplashScreenLogos)
    {
        // Uses the same minimum as SelectLogo, so the total agrees with the time the logos are
        // given.
        total += std::max(entry.duration, kSplashMinimumLogoSeconds);
        listsEngineLogo = listsEngineLogo || entry.logo.GetInstanceID() == s_State.engineLogo;
    }
    // An empty list sums to 0, and the minimum then stands for the engine logo shown alone.
    s_State.totalDuration = std::max(total, kSplashMinimumLogoSeconds);
    s_State.separateEngineLogo = !listsEngineLogo && settings->m_ShowKestuSplashLogo;
    // Without logos of its own the engine logo is the only one.
    if (!SelectLogo(0) && settings->m_ShowKestuSplashLogo)
    {
        s_State.current = engine;
        s_State.separateEngineLogo = false;
    }
}

void BeginSplashScreenFade()
{
    s_State.phase = kSplashFadingOut;
    // The fade's length goes into the current logo's duration, so the one elapsed-time test in
    // UpdateSplashScreen times logos and fade alike.
    s_State.current.duration = kSplashFadeOutSeconds;
    s_State.logoStart = SplashScreenNow();
}

// Compares by order, so the phase values must keep theirs; a finished splash is meant to count
// too.
bool IsSplashScreenFading() { return s_State.phase >= kSplashFadingOut; }

void SetSplashScreenPaused(bool paused)
{
    const double now = SplashScreenNow();
    if (paused && !s_State.paused)
    {
        s_State.pauseTime = now;
        s_State.paused = true;
    }
    else if (!paused && s_State.paused)
    {
        // Moves the start by the length of the pause: a logo begun at 10, paused at 11 and resumed
        // at 15 now starts at 14 and has still been shown for one second.
        s_State.logoStart += now - s_State.pauseTime;
        s_State.paused = false;
    }
}

bool IsSplashScreenFinished()
{
    // A disabled splash that never began counts as finished. An enabled one does not, and asking
    // does not begin it.
    if (s_State.phase == kSplashNotStarted)
        return !IsSplashScreenEnabled();
    UpdateSplashScreen();
    return s_State.phase == kSplashFinished;
}

void UpdateSplashScreen()
{
    if (s_State.paused)
        return;
    if (s_State.phase == kSplashNotStarted)
    {
        BeginSplashScreen();
        return;
    }
    if (s_State.phase == kSplashFinished)
        return;
    const double now = SplashScreenNow();
    if (now - s_State.logoStart < static_cast<double>(s_State.current.duration))
        return;
    if (s_State.phase == kSplashShowingLogos)
    {
        if (!SelectLogo(s_State.logoIndex + 1))
        {
            s_State.phase = kSplashFadingOut;
            s_State.current.duration = kSplashFadeOutSeconds;
        }
    }
    else
        s_State.phase = kSplashFinished;
    // The next step is timed from now, not from when the last one was due, so a late update
    // shortens no logo and skips none.
    s_State.logoStart = now;
}
