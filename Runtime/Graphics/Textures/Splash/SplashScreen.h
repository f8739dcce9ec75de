#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/InstanceID.h"

// The engine's own splash screen: after the graphics start, the logos of the
// player settings' splash block are drawn one after another over a
// background (colour or image), then the whole splash fades out. The shell
// starts it, fades it and holds its clock while the first scene loads; the
// frame draws it (and the development-build watermark) after its rendering.
// Main thread.

// The built-in resources it shows.
constexpr const char* kSplashEngineLogoName = "KestuSplash-cube.png";
constexpr const char* kDevelopmentWatermarkName = "KestuWaterMark-dev.png";

enum SplashScreenPhase : int32_t
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashFinished = 3,
};

// The logo on show.
struct SplashLogo
{
    InstanceID texture = kInstanceIDNone;  // none draws nothing
    Rectf textureRect{0.0f, 0.0f, 1.0f, 1.0f};  // in 0..1 texture coordinates
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float aspect = 1.0f;  // width over height
    float duration = 0.0f;  // seconds; 0 with no logo
    bool isEngineLogo = false;
};

// The splash's one global state; times are seconds on the splash clock.
struct EngineSplashState
{
    int32_t phase = kSplashNotStarted;
    double splashStart = 0.0;
    double logoStart = 0.0;
    double pauseTime = 0.0;
    bool paused = false;
    float backgroundZoom = 0.0f;
    float logoZoom = 0.0f;
    InstanceID engineLogo = kInstanceIDNone;  // the built-in sprite
    SplashLogo engine;  // its texture, aspect and colour by logo style
    float totalDuration = 0.0f;
    bool separateEngineLogo = false;
    int32_t logoIndex = -1;
    SplashLogo current;
};

bool IsSplashScreenEnabled();
void BeginSplashScreen();
void BeginSplashScreenFade();
bool IsSplashScreenFading();
// Pausing holds the logo timer; resuming moves the logo's start later by
// the time spent paused.
void SetSplashScreenPaused(bool paused);
// Advances a started splash first; one not started is finished only when
// the splash is disabled.
bool IsSplashScreenFinished();
void UpdateSplashScreen();
void DrawSplashScreen(bool clear);
// The end-of-frame step: the watermark of a development build, then the
// splash until it has finished. The caller has switched sRGB writes off.
void DrawSplashAndWatermark();

const EngineSplashState& GetEngineSplashState();
// Back to not started, the kept watermark and material forgotten (engine
// clean-up and tests).
void ResetSplashScreen();

// The splash clock: seconds since start-up unless a test puts in its own
// (null restores it).
using SplashScreenClock = double (*)();
void SetSplashScreenClock(SplashScreenClock clock);
double SplashScreenNow();
