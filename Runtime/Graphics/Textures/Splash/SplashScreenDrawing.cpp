/*
 * Draws the splash and the development watermark as immediate-mode quads in pixel coordinates with
 * y up. DrawSplashAndWatermark is the frame's entry: the watermark goes first, then
 * DrawSplashScreen advances the splash clock, checks the device and saves its matrices around
 * DrawSplashFrame. That draws the background, then the logos while they are showing, with geometry
 * and opacity from the layout functions and everything else from the engine splash state, which is
 * only read here. The material and the watermark are kept between frames by instance ID and let go
 * by ReleaseSplashScreenDrawing.
 */
#include "Runtime/Graphics/Textures/Splash/SplashScreenDrawing.h"

#include <algorithm>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreen.h"
#include "Runtime/Graphics/Textures/Splash/SplashScreenLayout.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/Module/GUIClipMaterials.h"
#include "Runtime/IMGUI/Module/GUITexture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderPassContext.h"


namespace
{
constexpr const char* kSplashShaderName = "Hidden/Internal-GUITexture";
// The watermark's tint; the GUI texture shader doubles it back to the texture's own colours.
constexpr ColorRGBA32 kWatermarkColor(128, 128, 128, 128);

// Kept by ID: the engine's clean-up may destroy every object before ours.
InstanceID s_Material = kInstanceIDNone;
InstanceID s_Watermark = kInstanceIDNone;
// Set even when the lookup finds nothing, so a missing resource is looked up once rather than on
// every frame.
bool s_WatermarkFetched = false;

struct ScreenSize
{
    float width;
    float height;
};

// In pixels; zero by zero while there is no screen manager.
ScreenSize GetScreenSize()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return {0.0f, 0.0f};
    return {static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight())};
}

// One quad of the texture's rectangle over the pixel rectangle, in half the
// colour: the GUI texture shader doubles what it is given.
void DrawTexturedQuad(const Rectf& rect, Texture* texture, const Rectf& uvs, const ColorRGBAf& color)
{
    Material* material = KeptGUIMaterial(s_Material, kSplashShaderName);
    if (material == nullptr || texture == nullptr)
        return;
    static const FastPropertyName mainTex = FastPropertyName::FromName("_MainTex");
    // The texture goes into the material before SetPass, so that the pass is applied with this
    // quad's texture and not the one before it.
    material->SetTexture(mainTex, texture);
    const uint32_t channels = material->SetPass(0, GetGlobalPassContext(), 0);
    if (channels == kApplyPassNothingToDraw)
        return;
    GfxDevice& device = GetGfxDevice();
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a * 0.5f);
    // Each row is x, y, u, v. The order runs round the outline (bottom left, top left, top right,
    // bottom right), as a quad needs; swapping two rows would cross its sides.
    const float corners[4][4] = {{rect.x, rect.y, uvs.x, uvs.y},
                                 {rect.x, rect.y + rect.height, uvs.x, uvs.y + uvs.height},
                                 {rect.x + rect.width, rect.y + rect.height, uvs.x + uvs.width, uvs.y + uvs.height},
                                 {rect.x + rect.width, rect.y, uvs.x + uvs.width, uvs.y}};
    for (const float* corner : corners)
    {
        // The coordinate comes before its vertex, because in immediate mode a vertex takes the
        // attributes set last.
        device.ImmediateTexCoordAll(corner[2], corner[3], 0.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmediateEnd();
}

// Draws nothing when the logo's texture is none or destroyed, or outside start to end, where the
// placement's alpha is 0. The fade multiplies the logo's own alpha: 0.5 halfway through a fade on
// a logo of alpha 0.8 gives 0.4.
void DrawLogo(const Rectf& rect, const SplashLogo& logo, bool zoom, bool aligned, float scale, double start, double end, double now)
{
    Texture* texture = PPtr<Texture>(logo.texture).Get();
    if (texture == nullptr)
        return;
    const SplashLogoPlacement placement =
        PlaceSplashLogo(rect, zoom, aligned, logo.aspect, scale, GetEngineSplashState().logoZoom, start, end, now);
    if (placement.alpha <= 0.0f)
        return;
    DrawTexturedQuad(placement.box, texture, logo.textureRect, ColorRGBAf(logo.color.r, logo.color.g, logo.color.b, logo.color.a * placement.alpha));
}

// An image keeps its own colours under a white tint; without one the overlay-adjusted background
// colour fills the screen. While fading out, logoStart is the moment the fade began, and the
// fade's alpha replaces the colour's own. A paused fade is drawn with the unfaded alpha.
ColorRGBAf BackgroundColor(const SplashScreenSettings& settings, bool hasImage, double now)
{
    const EngineSplashState& state = GetEngineSplashState();
    ColorRGBAf color = hasImage ? ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)
                                : SplashOverlayColor(settings.m_SplashScreenBackgroundColor, settings.m_SplashScreenLogoStyle, settings.GetOverlayOpacity());
    if (state.phase == kSplashFadingOut && !state.paused)
        color.a = SplashFadeOutAlpha(now - state.logoStart);
    return color;
}

void DrawBackground(const SplashScreenSettings& settings, ScreenSize screen, double now)
{
    const EngineSplashState& state = GetEngineSplashState();
    Texture2D* landscape = PPtr<Texture2D>(settings.GetBackgroundLandscape()).Get();
    Texture2D* portrait = PPtr<Texture2D>(settings.GetBackgroundPortrait()).Get();
    // Portrait needs both images and a screen taller than wide; a square screen takes the
    // landscape one. With no landscape image the plain colour is drawn, even if a portrait image
    // exists.
    const bool usePortrait = landscape != nullptr && portrait != nullptr && screen.width < screen.height;
    Texture2D* image = usePortrait ? portrait : landscape;
    const ColorRGBAf color = BackgroundColor(settings, image != nullptr, now);
    const Rectf whole(0.0f, 0.0f, screen.width, screen.height);
    if (image == nullptr)
    {
        DrawTexturedQuad(whole, GetWhiteTexture(), Rectf(0.0f, 0.0f, 1.0f, 1.0f), color);
        return;
    }
    const Rectf uvs = usePortrait ? settings.GetBackgroundPortraitUvs() : settings.GetBackgroundLandscapeUvs();
    const float aspect = usePortrait ? settings.GetBackgroundPortraitAspect() : settings.GetBackgroundLandscapeAspect();
    // The quad covers the whole screen; fitting and zooming happen in the texture rectangle alone,
    // which is measured from the splash's start and not from the current logo's.
    DrawTexturedQuad(whole, image,
                     SplashBackgroundRect(uvs, aspect, screen.width, screen.height, state.backgroundZoom, state.totalDuration, now - state.splashStart),
                     color);
}

void DrawLogos(ScreenSize screen, double now)
{
    const EngineSplashState& state = GetEngineSplashState();
    const float m = std::min(screen.width, screen.height);
    const Rectf area = SplashLogoArea(screen.width, screen.height);
    const SplashLogo& current = state.current;
    const double logoEnd = state.logoStart + static_cast<double>(current.duration);
    // With a separate engine logo two logos share the screen: the current one stands in the upper
    // half, aligned to begin at mid-screen, and the engine logo stays below it for the whole
    // splash, without zoom.
    if (state.separateEngineLogo)
    {
        DrawLogo(Rectf(area.x, screen.height * 0.5f, area.width, screen.height * 0.5f), current, true, true, 0.8f,
                 state.logoStart, logoEnd, now);
        // 0.105 is half of the band's 0.21, so the band is centred at 27.5% of the area's height.
        // On 1920x1080 the area is 1080 high from y 0, so the band is 226.8 high, centred at y
        // 297.
        const Rectf band(area.x, area.y + 0.275f * area.height - 0.105f * m, area.width, kSplashEngineLogoBand * m);
        DrawLogo(band, state.engine, false, false, 1.0f, state.splashStart,
                 state.splashStart + static_cast<double>(state.totalDuration), now);
        return;
    }
    if (current.isEngineLogo)
    {
        const float bandHeight = kSplashEngineLogoBand * m;
        // An engine logo taking its turn gets a band centred in the area and grows to the band's
        // full size, where other logos stop at 0.8 of the area.
        const Rectf band(area.x, area.y + (area.height - bandHeight) * 0.5f, area.width, bandHeight);
        DrawLogo(band, current, true, false, 1.0f, state.logoStart, logoEnd, now);
    }
    else
        DrawLogo(area, current, true, false, 0.8f, state.logoStart, logoEnd, now);
}

// The frame's part after the device is ready and the matrices are kept.
void DrawSplashFrame(bool clear)
{
    const PlayerSettings* player = GetPlayerSettingsPtr();
    if (player == nullptr)
        return;
    const SplashScreenSettings& settings = player->splashScreenSettings;
    // The clear uses the background colour as set, before any overlay adjustment, and comes before
    // the finished check, so a caller asking for it gets a cleared screen even after the splash
    // has ended.
    if (clear)
        GraphicsHelper::Clear(kGfxClearAll, settings.m_SplashScreenBackgroundColor, 1.0f, 0, GetGlobalPassContext());
    SetupPixelOrthoForDisplay(0);
    if (GetEngineSplashState().phase == kSplashFinished)
        return;
    const double now = SplashScreenNow();
    const ScreenSize screen = GetScreenSize();
    DrawBackground(settings, screen, now);
    // During the fade-out only the background is drawn; the logos have gone by then.
    if (GetEngineSplashState().phase == kSplashShowingLogos)
        DrawLogos(screen, now);
}

Texture2D* Watermark()
{
    if (!s_WatermarkFetched)
    {
        s_WatermarkFetched = true;
        BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
        Texture2D* texture = resources != nullptr ? resources->GetResource<Texture2D>(kDevelopmentWatermarkName) : nullptr;
        s_Watermark = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    }
    // Looked up by ID on each call, so a watermark destroyed in the meantime gives null instead of
    // a dangling pointer.
    return PPtr<Texture2D>(s_Watermark).Get();
}

void DrawWatermark()
{
    Texture2D* watermark = Watermark();
    if (watermark == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The pixel projection set below replaces the device's matrices, so they are captured first
    // and restored at the end for whatever draws next.
    GfxMatrixSnapshot matrices;
    GfxMatrixSnapshot::Capture(matrices, device);
    SetupPixelOrthoForDisplay(0);
    const ScreenSize screen = GetScreenSize();
    const float width = static_cast<float>(watermark->GetDataWidth());
    const float height = static_cast<float>(watermark->GetDataHeight());
    // A negative height flips it: upright on the y-up pixel projection.
    DrawGUITexture(Rectf(screen.width - width - 1.0f, 3.0f + height, width, -height), watermark, kWatermarkColor, nullptr);
    GfxMatrixSnapshot::Restore(matrices);
}
} // namespace

// Only the material is destroyed, and only if it still exists. The watermark is a built-in
// resource, so just its ID is forgotten, and clearing the flag lets it be looked up again.
void ReleaseSplashScreenDrawing()
{
    if (Object* material = Object::IDToPointer(s_Material))
        Object::DestroyObjectImmediately(material);
    s_Material = kInstanceIDNone;
    s_Watermark = kInstanceIDNone;
    s_WatermarkFetched = false;
}

void DrawSplashScreen(bool clear)
{
    // No VR module is built into this player, so none asks to end the splash.
    UpdateSplashScreen();
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    // A device in an invalid state gets its chance to recover and this frame's splash is skipped.
    // The splash clock has already been advanced, so its timing goes on.
    if (!device.IsValidState())
    {
        device.HandleInvalidState();
        return;
    }
    // The splash may be drawn inside a frame already open or on its own. Only a frame begun here
    // is ended here; ending the caller's would cut its rendering short.
    const bool openedFrame = !device.IsInsideFrame();
    if (openedFrame)
        device.BeginFrame();
    GfxMatrixSnapshot matrices;
    GfxMatrixSnapshot::Capture(matrices, device);
    DrawSplashFrame(clear);
    GfxMatrixSnapshot::Restore(matrices);
    if (openedFrame)
        device.EndFrame();
}

void DrawSplashAndWatermark()
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && build->isDebugBuild)
        DrawWatermark();
    // IsSplashScreenFinished advances a started splash, so the phase read for the clear is up to
    // date. The clear stops once the fade begins: the background then blends over what the frame
    // has already rendered and lets it show through.
    if (!IsSplashScreenFinished())
        DrawSplashScreen(GetEngineSplashState().phase < kSplashFadingOut);
}
