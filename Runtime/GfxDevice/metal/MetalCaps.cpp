/*
 * Turns the Metal device's answers into the capability record that InitMetalCaps fills in one
 * pass. Feature sets and the OS version are read into locals first, since several fields combine
 * them. Fixed values, the sample-count masks and the format tables follow, and the nested Metal
 * record is reset and filled last, taking one flag from the outer record. The format helper writes
 * just the ranges it lists, so other slots keep what the caller left there.
 */
#include "Runtime/GfxDevice/metal/MetalCaps.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Versions are compared as one integer, major * 10000 + minor * 100, so 8.1 is 80100 and 10.0 is
// 100000.
constexpr int32_t kOSVersion8_1 = 80100;
constexpr int32_t kOSVersion10 = 100000;

// Only the name is lowered, so the word must be passed in lower case. The lambda takes unsigned
// char because std::tolower is undefined for negative char values.
bool NameContains(const std::string& name, const char* word)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// Both ends are included and neither is checked against the array: {8, 8} sets one flag.
void SetRange(bool* flags, int first, int last, bool value)
{
    for (int i = first; i <= last; ++i)
        flags[i] = value;
}

// Bit n for every sample count n the device takes; a device that cannot be
// asked takes them all.
uint64_t SampleCountMask(const MTLDevice& device)
{
    const bool canAsk = device.respondsToSelector("supportsTextureSampleCount:");
    uint64_t mask = 0;
    // Bit 32 is reachable, hence the 64-bit mask and the 64-bit one being shifted. A device taking
    // 1, 2 and 4 samples gives 2 + 4 + 16 = 22; bit 0 is never set.
    for (uint32_t n = 1; n <= 32; ++n)
        if (!canAsk || device.supportsTextureSampleCount(n))
            mask |= uint64_t{1} << n;
    return mask;
}

void FillFormats(GraphicsCaps& caps, bool family2)
{
    bool* texture = caps.supportsTextureFormat;
    for (auto [first, last] : {std::pair{1, 8}, {13, 22}, {30, 33}, {41, 47}, {62, 63}})
        SetRange(texture, first, last, true);
    // The false ranges are written out so that a record filled before does not keep an old true.
    SetRange(texture, 9, 12, false);
    SetRange(texture, 24, 27, false);
    SetRange(texture, 48, 59, family2); // ASTC
    bool* render = caps.supportsRenderTextureFormat;
    for (auto [first, last] : {std::pair{0, 6}, {8, 8}, {10, 19}, {22, 25}})
        SetRange(render, first, last, true);
}

// Each vendor flag is an independent substring test, so a name that matches no word leaves all
// four false. The probes ask for a method or property by name instead of deducing it from the OS
// version.
void FillVendorAndProbes(GraphicsCapsMetal& metal, MTLDevice& device)
{
    metal.isAMD = NameContains(device.name(), "amd");
    metal.isApple = NameContains(device.name(), "apple");
    metal.isIntel = NameContains(device.name(), "intel");
    metal.isNVIDIA = NameContains(device.name(), "nvidia");
    metal.hasSetVertexBufferOffset = device.hasProtocolMethod("setVertexBufferOffset:atIndex:");
    metal.hasTextureViewsOfLevelAndSlice = device.hasProtocolMethod("newTextureViewWithPixelFormat:textureType:levels:slices:");
    metal.hasTextureUsage = device.hasProperty("usage");
}
} // namespace

void InitMetalCaps(GraphicsCaps& caps, MTLDevice& device)
{
    PrintConsoleMessage("Initializing Metal device caps: %s\n", device.name().c_str());
    const bool f2 = device.supportsFeatureSet(kMTLFeatureSetGPUFamily2v1);
    const bool f3 = device.supportsFeatureSet(kMTLFeatureSetGPUFamily3v1);
    const bool f3b = device.supportsFeatureSet(kMTLFeatureSetGPUFamily3v2);
    const int32_t os = device.osVersion();

    caps.rendererString = device.name().c_str();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverLibraryString = "Metal";
    caps.contextLevel = 0;
    caps.shaderCaps = 0xCFF7;
    caps.graphicsTierIndex = 1;
    caps.defaultStreamChannels = kDefaultVertexStreamChannels;
    const GfxDeviceServices& services = GetGfxDeviceServices();
    // The estimate is an optional service; without it videoMemoryMB keeps the value it came in
    // with.
    if (services.estimateGraphicsMemoryMB != nullptr)
        caps.videoMemoryMB = static_cast<float>(services.estimateGraphicsMemoryMB());
    caps.usesReverseZ = true;
    caps.hasRenderToTexture = true;

    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = 31;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = 4;
    caps.maxRandomWrites = 8;
    caps.hasRandomWrite = true;
    caps.hasAnisoFilter = true;
    caps.hasMipMaxLevel = true;
    caps.hasMultisampledRenderTextures = true;
    caps.hasMemorylessSurfaces = os >= kOSVersion10;
    // Needs both the OS and the feature set; the Metal record copies this result below, so it must
    // be set before that.
    caps.hasMultisampledTextureSampling = os >= kOSVersion10 && f3b;
    caps.hasSeparateMRTBlend = true;
    caps.hasTimerQuery = false;
    const uint64_t samples = SampleCountMask(device);
    std::fill(std::begin(caps.msaaSampleCountsLinear), std::end(caps.msaaSampleCountsLinear), samples);
    std::fill(std::begin(caps.msaaSampleCountsSRGB), std::end(caps.msaaSampleCountsSRGB), samples);
    std::fill(std::begin(caps.msaaSampleCountsDepth), std::end(caps.msaaSampleCountsDepth), samples);
    FillFormats(caps, f2);

    caps.hasMirrorOnce = false;
    caps.has3DTexture = true;
    caps.has2DArrayTexture = true;
    caps.hasCubemapArrayTexture = false;
    caps.npotTextures = 2;
    caps.npotRenderTextures = 2;
    caps.hasSRGBTextures = true;
    caps.hasSRGBFramebuffers = true;
    // Metal renders into sRGB targets, so the linear colour space is there.
    caps.hasLinearRendering = true;
    caps.hasNativeDepthTexture = true;
    caps.hasDepthStencilTexture = true;
    caps.hasRenderTo3D = true;
    caps.hasGPUSkinning = false;
    caps.vertexFormatDimensionMask[0] = 15;
    // Formats 1 to 10 lack bit 0 (14 is binary 1110), while 0, 11 and 12 have all four bits.
    for (int format = 1; format <= 10; ++format)
        caps.vertexFormatDimensionMask[format] = 14;
    caps.vertexFormatDimensionMask[11] = 15;
    caps.vertexFormatDimensionMask[12] = 15;
    caps.copyTextureSupport = 31;
    caps.usesOpenGLES20 = false;

    GraphicsCapsMetal& metal = caps.metal;
    // Resets the nested record to its defaults, so this must precede every write to it.
    metal = GraphicsCapsMetal();
    metal.hasStoreAndResolve = f3b;
    metal.hasDeferredStoreActions = false;
    metal.clearsResolveFlagsOnSwitch = !f3 && !f3b;
    metal.hasMultisampleDepthResolve = f3;
    metal.hasIndirectDraws = f3;
    // Strictly below 8.1: 80000 sets the flag, 80100 does not.
    metal.swapsStencilOnInvertedWinding = os < kOSVersion8_1;
    metal.isGPUFamily2 = f2;
    metal.hasMultisampledTextureBinding = caps.hasMultisampledTextureSampling;
    FillVendorAndProbes(metal, device);
}
