/*
 * Gathers what the engine knows about the build, device, screen, application and graphics into one
 * device information event. The helpers pack yes-or-no facts into bit masks, and FillDeviceDetails
 * copies the plain values and calls them. The position of each bit is part of the reported data,
 * so entries may be added at the end but not reordered. Build flags are assigned first and
 * extended once the graphics capabilities are read, so that order has to stay.
 */
#include "Runtime/Connect/DeviceDetails.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Connect/ApplicationInfo.h"
#include "Runtime/Connect/ConnectEvents.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/InputPlatformFacts.h"
#include "Runtime/Input/Sensors/LocationService.h"
#include "Runtime/Input/Sensors/MotionSensors.h"
#include "Runtime/Input/Touch/TouchInput.h"
#include "Runtime/Platform/ShellGlue/ShellInformationGlue.h"
#include "Runtime/PlayerLoop/SystemInformation.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/DeviceInformation.h"
#include "Runtime/Settings/ScreenManager.h"
#include "Runtime/Settings/SystemLanguage.h"

namespace KestuEngine::Connect
{
namespace
{
// The edition every player of this engine is built with.
constexpr const char* kLicenseType = "community";
// Bits of "flags" that are always set.
constexpr uint32_t kFixedBuildFlags = 0x840u | 0xC0000000u;
// Bits 0 to 3 of "flags": the build kind (the one edition adds nothing).
constexpr uint32_t kBuildFlagDevelopment = 1u << 0;
// The texture formats "gfx_tex" reports from bit 1 on.
constexpr int kReportedTextureFormats[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
// Bit 14, directly above the fourteen bits GraphicsFlags computes.
constexpr uint32_t kGraphicsFlagAlwaysSet = 1u << 14;

// The bit number must lie between 0 and 31; a larger shift is undefined.
uint32_t Bit(bool on, int bit) { return on ? 1u << bit : 0u; }

// "iPad6," followed by 3, 4, 7 or 8: models with a stylus.
bool IsStylusModel(const char* model)
{
    // The six characters matched here guarantee that model[6] is readable, if only as the
    // terminator.
    if (model == nullptr || std::strncmp(model, "iPad6,", 6) != 0)
        return false;
    const char digit = model[6];
    // The terminator check rejects longer numbers: "iPad6,3" matches, "iPad6,11" and "iPad6,32" do
    // not. It is reached only when the digit matched, so it never reads past the end.
    return (digit == '3' || digit == '4' || digit == '7' || digit == '8') && model[7] == '\0';
}

// Bit 0 is always set and the nine formats follow in table order, so support for formats 12 and 34
// alone gives 1 + 2 + 8 = 11, and support for all gives 0x3FF.
uint32_t TextureMask(const GraphicsCaps& caps)
{
    uint32_t mask = 1u;
    int bit = 1;
    for (const int format : kReportedTextureFormats)
        mask |= Bit(caps.supportsTextureFormat[format], bit++);
    return mask;
}

uint32_t RenderTargetMask(const GraphicsCaps& caps)
{
    // The order of this list fixes bits 1 to 8; with all of them on, the mask is 0x1FF.
    const bool switches[] = {caps.hasRenderToTexture,  caps.hasRenderToCubemap,          caps.hasNativeDepthTexture, caps.hasNativeShadowMap,
                             caps.hasRandomWrite,      caps.hasMultisampledRenderTextures, caps.hasRenderTo3D,       caps.hasMipmappedRenderTextures};
    uint32_t mask = 1u;
    int bit = 1;
    for (const bool on : switches)
        mask |= Bit(on, bit++);
    return mask;
}

// Device features, whether the device runs behind a client, and the
// lighting paths it affords.
uint32_t GraphicsFlags(const GraphicsCaps& caps, const GfxDevice* device)
{
    return kGraphicsFlagAlwaysSet | Bit(caps.hasShadows, 0) | Bit((caps.shaderCaps & kShaderCapsInstancing) != 0, 1) |
           Bit((caps.shaderCaps & kShaderCapsCompute) != 0, 2) | Bit(caps.hasSRGBTextures, 3) | Bit(caps.hasSRGBFramebuffers, 4) |
           Bit(caps.hasAnisoFilter, 5) | Bit(caps.hasGPUSkinning, 6) | Bit(caps.usesReverseZ, 7) | Bit(caps.hasTimerQuery, 8) |
           Bit(device != nullptr && device != GetRealGfxDevicePtr(), 9) | Bit(caps.hasDeferredShading, 10) | Bit(caps.hasDeferredLighting, 11) |
           Bit(caps.hasRGBMLightmaps, 12) | Bit(caps.hasLinearRendering, 13);
}
} // namespace

// Bits 1, 2 and 7 are set whatever the device reports. An iPhone with gyroscope, heading and
// multiple touch but no touch pressure gives 1 + 6 + 8 + 16 + 32 + 128 = 0xBF.
uint32_t SensorMask(const SensorFacts& facts)
{
    // The model may be null, which strncmp must not be given.
    const char* model = OrEmpty(facts.hardwareModel);
    return Bit(facts.gyroscope, 0) | 0x6u | Bit(facts.heading, 3) | Bit(facts.multipleTouch, 4) | Bit(std::strncmp(model, "iPhone", 6) == 0, 5) |
           Bit(facts.touchPressure, 6) | 0x80u;
}

void FillDeviceDetails(DeviceInfoEvent& event)
{
    // Without build settings the devices, tags and version keep what the event already held, and
    // only the fixed flags are set.
    if (const BuildSettings* settings = GetBuildSettingsPtr())
    {
        event.vr_devices = settings->enabledVRDevices;
        event.build_tags = settings->buildTags;
        event.app_build_ver = settings->m_Version;
        // A development build gives 0xC0000841, any other 0xC0000840.
        event.buildFlags = kFixedBuildFlags | (settings->isDebugBuild ? kBuildFlagDevelopment : 0u);
    }
    else
        event.buildFlags = kFixedBuildFlags;

    const char* model = GetHardwareModelAlias();
    event.make = "iPhonePlayer";
    event.model = OrEmpty(model);
    event.device_name = OrEmpty(GetDeviceNameAlias());
    event.cpu = GetProcessorTypeName();
    event.cpu_count = static_cast<uint32_t>(GetProcessorCountAlias());
    event.cpu_freq = 0;
    event.ram = static_cast<uint32_t>(GetPhysicalMemoryMB());

    // Without a screen manager the size and DPI stay as they were in the event.
    if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        char size[64];
        // Width comes first, as in "1170 x 2532"; two 32-bit numbers and the separator fit well
        // within 64 characters.
        std::snprintf(size, sizeof(size), "%u x %u", static_cast<unsigned>(screen->GetWidth()), static_cast<unsigned>(screen->GetHeight()));
        event.screen = size;
        event.dpi = static_cast<uint32_t>(screen->GetDPI());
    }
    event.lang = GetSystemLanguageName(GetSystemLanguage());

    const bool forceTouch = GetInputPlatformFacts().forceTouchCapable;
    // The facts are given in the order SensorFacts declares them. Touch pressure counts as present
    // with force touch, or on a stylus model while the stylus feature is enabled.
    event.sensors = SensorMask({IsGyroAvailable(), IsHeadingAvailable(), IsMultipleTouchEnabled(),
                                forceTouch || (IsStylusFeatureEnabled() && IsStylusModel(model)), model});

    ApplicationInfo& application = GetApplicationInfo();
    event.app_name = application.GetBundleIdentifier();
    event.app_install_mode = InstallModeName(application.GetInstallMode());
    event.app_install_store = application.GetStoreName();
    event.license_type = kLicenseType;

    const GraphicsCaps& caps = GetGraphicsCaps();
    // May be null when no device exists. The capabilities are still read then, while the renderer
    // is reported as 0 and bit 9 of the graphics flags stays clear.
    const GfxDevice* device = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    // Added to the flags set at the top, so this must not become a plain assignment.
    event.buildFlags |= Bit(caps.hasStereoRendering, 24) | Bit(caps.usesTopUVOrigin, 25);
    event.vram = static_cast<uint32_t>(caps.videoMemoryMB);
    // The OpenGL ES device names no PCI identifiers.
    event.gfx_device_id = 0;
    event.gfx_device_vendor_id = 0;
    event.gfx_name = caps.rendererString;
    event.gfx_vendor = caps.vendorString;
    event.gfx_ver = GraphicsVersionWithoutDriver(caps.fixedVersionString, caps.driverVersionString);
    event.gfx_driver = caps.driverVersionString;
    event.gfx_shader = static_cast<uint32_t>(caps.GetShaderLevel());
    event.gfx_api = device != nullptr ? static_cast<uint32_t>(device->GetRenderer()) : 0u;
    event.gfx_tex = TextureMask(caps);
    event.gfx_rt = RenderTargetMask(caps);
    event.gfx_flags = GraphicsFlags(caps, device);
    event.max_texture_size = caps.maxTextureSize;
    event.copy_texture_support = caps.copyTextureSupport;
    event.max_cubemap_size = caps.maxCubeMapSize;
    event.render_target_count = caps.maxMRTs;
}
} // namespace KestuEngine::Connect
