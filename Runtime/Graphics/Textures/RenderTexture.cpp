/*
 * Keeps the description of a texture that the device draws into and turns it into colour, depth
 * and sometimes resolved colour surfaces. Size, formats, mips and samples can be set while no
 * surfaces exist; CreateInternal then fits them to the device, makes the surfaces and registers
 * them. Release destroys the surfaces but keeps the description, so EnsureCreated can make them
 * again later. Loaded textures are checked in AwakeAfterLoad and join a global list, which
 * ReleaseAll walks when the device layer calls it through the services table.
 */
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/ImageOperations.h"
#include "Runtime/Graphics/Textures/RenderTextureInternal.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// Bytes per pixel of each render-texture format and of each depth format.
constexpr int32_t kColorBytesPerPixel[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4, 4, 4, 8, 2};
// Sized by the highest depth format plus one, so an index that passes GetRuntimeMemorySize's range
// check stays inside the table.
constexpr int32_t kDepthBytesPerPixel[kRenderTextureMaxDepthFormat + 1] = {0, 2, 4};

constexpr const char* kSizeTooLargeMessage = "RenderTexture.Create failed: requested size is too large.";


// Instances are aligned to 16 bytes wherever they are made.
Object* ProduceRenderTexture(MemoryLabel label, ObjectCreationMode)
{
    // Placement new builds the object in memory taken under the caller's label; plain new would
    // lose both the label and the requested alignment.
    return new (AllocateWithLabel(sizeof(RenderTexture), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) RenderTexture(label);
}

core::string UnsupportedDimensionMessage(int32_t dimension)
{
    return Format("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension);
}

// Gives SetActive a form without parameters, so that its address fits the services table. A null
// texture selects the back buffer.
void SetBackBufferActive() { RenderTexture::SetActive(nullptr, 0, -1, 0, 0); }
} // namespace

List<RenderTexture>& GetRenderTextureList()
{
    // Built on the first call, so it does not depend on the order in which static objects of
    // different source files are initialised.
    static List<RenderTexture> s_List;
    return s_List;
}

// The second texture ID is taken up front, though it is used just when the depth of a colour
// texture can be sampled. The list node is tied to this object here but joins the list in
// AwakeAfterLoad.
RenderTexture::RenderTexture(MemoryLabel label) : Texture(label), m_SecondaryTexID(TakeTextureID()), m_ListNode(this)
{
    m_TextureSettings.m_WrapU = kTexWrapClamp;
    m_TextureSettings.m_WrapV = kTexWrapClamp;
    m_TextureSettings.m_WrapW = kTexWrapClamp;
}

// Gives back the second ID and does nothing about surfaces, so MainThreadCleanup has to run first.
RenderTexture::~RenderTexture() { ReturnTextureID(m_SecondaryTexID); }

// The surfaces go first, then the cameras' references and the list entry, so ReleaseAll cannot
// meet a dying texture. The second ID leaves the map before the destructor returns it for reuse;
// otherwise its next holder could be looked up as this texture.
void RenderTexture::MainThreadCleanup()
{
    Release();
    CamerasDropTargetTexture(*this);
    m_ListNode.RemoveFromList();
    RemoveFromTextureIDMap(m_SecondaryTexID);
    Super::MainThreadCleanup();
}

void RenderTexture::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // Values read from data index tables and size surfaces: out-of-range ones
    // are reported and fall back to the defaults.
    if (m_ColorFormat < 0 || m_ColorFormat >= static_cast<int32_t>(kRenderTextureFormatCount))
    {
        ErrorString("Invalid RenderTextureFormat!");
        m_ColorFormat = 0;
    }
    if (m_DepthFormat < 0 || m_DepthFormat > kRenderTextureMaxDepthFormat)
    {
        ErrorString("Invalid DepthBufferFormat!");
        m_DepthFormat = kDepthFormat24;
    }
    if (m_Dimension < kRenderTextureDimensionMin || m_Dimension > kRenderTextureDimensionMax)
    {
        ErrorStringObject(UnsupportedDimensionMessage(m_Dimension), GetInstanceID());
        m_Dimension = kTexDim2D;
    }
    // Sizes below 1 are raised without a message, unlike the fields above.
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    // A stored 0 becomes 1, which means no multisampling.
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, kRenderTextureMaxAntiAliasing);
    if (IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)))
    {
        // Depth formats keep neither mipmaps nor wrapping, whatever the data asked for.
        m_Flags &= ~kRTFlagMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    }
    // Cube faces are square, and FitSize refuses unequal sides: a loaded 256 x 128 cube becomes
    // 256 x 256.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    GetRenderTextureList().push_front(m_ListNode);
    // Comes last because it derives its values from the corrected size, dimension and flags.
    UpdateTexelSizeAndMipCount();
}

int32_t RenderTexture::GetImageCount() const
{
    // A cube array returns its volume depth as it stands, without a factor of six for the faces.
    if (m_Dimension == kTexDim3D || m_Dimension == kTexDim2DArray || m_Dimension == kTexDimCubeArray)
        return m_VolumeDepth;
    return m_Dimension == kTexDimCube ? 6 : 1;
}

bool RenderTexture::IsDepthTexture() const { return IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)); }

// Turns the two default placeholders into a real format by asking the device, or by fixed defaults
// when there is none. Other values pass through unchecked, so callers test the range before they
// index a table with the result.
int32_t RenderTexture::ResolvedColorFormat() const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (m_ColorFormat == static_cast<int32_t>(kRTFormatDefault))
        return device != nullptr ? static_cast<int32_t>(device->GetDefaultRenderTextureFormat()) : static_cast<int32_t>(kDefaultRenderTextureFormat);
    if (m_ColorFormat == static_cast<int32_t>(kRTFormatDefaultHDR))
        return device != nullptr ? static_cast<int32_t>(device->GetDefaultHDRRenderTextureFormat())
                                 : static_cast<int32_t>(kDefaultHDRRenderTextureFormat);
    return m_ColorFormat;
}

// Holds when the texture is the depth surface itself. A depth format without the matching
// capability gives false, and the texture is then handled like a colour one.
bool RenderTexture::IsNativeDepthTexture() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == static_cast<int32_t>(kRTFormatDepth) && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == static_cast<int32_t>(kRTFormatShadowMap) && caps.hasNativeShadowMap);
}

// The flag alone is not enough: the device must support mipmaps for the dimension, and the size
// must be a power of two or the device must take other sizes fully. So 512 x 256 qualifies on a
// device with the basic support, 500 x 256 only with kNPOTFull. CreateInternal also turns mips off
// for multisampled textures.
bool RenderTexture::UsesMipMaps() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((m_Flags & kRTFlagMipMap) == 0 || !caps.hasMipmappedRenderTextures)
        return false;
    if (m_Dimension == kTexDim3D && caps.lacksMipmapped3DRenderTextures)
        return false;
    return (IsPositivePowerOfTwo(m_Width) && IsPositivePowerOfTwo(m_Height)) || caps.npotRenderTextures == kNPOTFull;
}

void RenderTexture::UpdateTexelSizeAndMipCount()
{
    // The setters store sizes unchecked, so a width of 0 can arrive here; the lower bound of 1
    // prevents a division by zero.
    m_TexelSizeX = 1.0f / static_cast<float>(std::max(m_Width, 1));
    m_TexelSizeY = 1.0f / static_cast<float>(std::max(m_Height, 1));
    // The depth is passed as 1, so the slices of a volume do not influence the count.
    m_MipCount = UsesMipMaps() ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

// Estimates the bytes from the description, without asking the device. A 256 x 256 2D texture with
// a 4-byte colour format, depth format 1 and 4 samples gives (262144 + 131072) * 4 = 1572864.
int64_t RenderTexture::GetRuntimeMemorySize() const
{
    const int32_t format = ResolvedColorFormat();
    // Widened before the multiplication: 65536 x 65536 would overflow 32 bits.
    const int64_t pixels = static_cast<int64_t>(m_Width) * m_Height;
    int64_t color = 0;
    // A native depth texture has no colour storage, and an out-of-range format counts as zero
    // instead of reading past the table.
    if (!IsNativeDepthTexture() && format >= 0 && format < static_cast<int32_t>(kRenderTextureFormatCount))
        color = pixels * kColorBytesPerPixel[format];
    if (m_Dimension == kTexDim3D || m_Dimension == kTexDim2DArray || m_Dimension == kTexDimCubeArray)
        color *= m_VolumeDepth;
    else if (m_Dimension == kTexDimCube)
        color *= 6;
    // Each mip level has a quarter of the pixels of the one before, and 1/4 + 1/16 + ...
    // approaches 1/3: 262144 bytes grow by 87381.
    if (UsesMipMaps())
        color += color / 3;
    int64_t depth = 0;
    if (m_DepthFormat >= 0 && m_DepthFormat <= kRenderTextureMaxDepthFormat)
        depth = pixels * kDepthBytesPerPixel[m_DepthFormat];
    return (color + depth) * m_AntiAliasing;
}

void RenderTexture::ApplySettings()
{
    // Depth values are not filtered anisotropically, and this includes a colour texture whose
    // depth is sampled through the second ID.
    if (IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)) || m_DepthSampled || (m_Flags & kRTFlagNoAniso) != 0)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.FixFilterForRenderTextureFormat(m_ColorFormat);
    Super::ApplySettings();
    GfxDevice* device = GetGfxDevicePtr();
    // The second ID needs its own call, which also carries the shadow sampling mode.
    // m_DepthSampled is decided in AssignTextures, so during a creation this has to run after that
    // step.
    if (m_DepthSampled && device != nullptr)
    {
        const bool nonPowerOfTwo = !IsPositivePowerOfTwo(m_Width) || !IsPositivePowerOfTwo(m_Height);
        m_TextureSettings.Apply(*device, m_SecondaryTexID, m_Dimension, HasMipMap(), GetActiveTextureColorSpace(), m_ShadowSamplingMode, nonPowerOfTwo);
    }
}

// ---- creation

// The steps of a creation in order: the size the device takes, what it
// supports, the settings that cannot hold together, the sample count, then
// the surfaces and their flags.
struct RenderTexture::Creation
{
    // A size the device refuses is halved while both sides are powers of
    // two; the message of a refusal, or null.
    static const char* FitSize(RenderTexture& rt, GfxDevice& device, const GraphicsCaps& caps, core::string& message)
    {
        // The setters accept zero and negative sizes, so this is where they are turned down.
        if (rt.m_Width < 1 || rt.m_Height < 1)
            return "RenderTexture.Create failed: width & height must be larger than 0";
        const bool cube = rt.m_Dimension == kTexDimCube;
        if (cube && (!IsPositivePowerOfTwo(rt.m_Width) || !IsPositivePowerOfTwo(rt.m_Height) || rt.m_Width != rt.m_Height))
            return "RenderTexture.Create failed: cube maps must be power of two and width must match height";
        // The usual way out, with the size unchanged.
        if (device.IsRenderTargetSizeSupported(rt.m_Width, rt.m_Height))
            return nullptr;
        // Only power-of-two sizes are reduced; others are refused, as halving would not keep their
        // proportions exact.
        if (!IsPositivePowerOfTwo(rt.m_Width) || !IsPositivePowerOfTwo(rt.m_Height))
            return kSizeTooLargeMessage;
        if (caps.maxRenderTextureSize < kRenderTextureMinReducedSize)
        {
            // The text is built in the caller's string because the returned pointer refers to it;
            // a local string would be gone on return.
            message = Format("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", caps.maxRenderTextureSize);
            return message.c_str();
        }
        // Halving ends at 4 x 4: a device that refuses even that size gets
        // the size message instead of an endless loop.
        while (!device.IsRenderTargetSizeSupported(rt.m_Width, rt.m_Height))
        {
            if (rt.m_Width <= kRenderTextureMinReducedSize && rt.m_Height <= kRenderTextureMinReducedSize)
                return kSizeTooLargeMessage;
            // With a limit of 4096, 8192 x 2048 becomes 4096 x 1024. A side that has reached the
            // minimum stays there while the other shrinks, so 16 x 4 becomes 8 x 4. The new size
            // is written into the description and stays after a release.
            rt.m_Width = std::max(rt.m_Width / 2, kRenderTextureMinReducedSize);
            rt.m_Height = std::max(rt.m_Height / 2, kRenderTextureMinReducedSize);
        }
        return nullptr;
    }

    // The format and dimension the device must support; the message of a
    // refusal, or null.
    static const char* Unsupported(const RenderTexture& rt, int32_t format, const GraphicsCaps& caps, core::string& message)
    {
        // The range test has to come first: the format indexes the capability tables here and
        // later in SampleCount, which does not test it again.
        if (format < 0 || format >= static_cast<int32_t>(kRenderTextureFormatCount) || !caps.supportsRenderTextureFormat[format])
        {
            message = Format("RenderTexture.Create failed: format unsupported - %d.", format);
            return message.c_str();
        }
        const bool randomWrite = (rt.m_Flags & kRTFlagRandomWrite) != 0;
        // Refuses a format just where the device has random writes at all; without that capability
        // the flag does not lead to a refusal here.
        if (caps.hasRandomWrite && randomWrite && !caps.supportsRandomWriteFormat[format])
        {
            message = Format("RenderTexture.Create failed: format unsupported for random writes - %d.", format);
            return message.c_str();
        }
        const bool powerOfTwo = IsPositivePowerOfTwo(rt.m_Width) && IsPositivePowerOfTwo(rt.m_Height);
        if (!powerOfTwo && caps.npotRenderTextures == 0)
            return "RenderTexture.Create failed: non-power-of-two sizes not supported.";
        // Cube maps with a depth format are refused even on devices that can render to cube maps.
        if (rt.m_Dimension == kTexDimCube && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(rt.m_ColorFormat))))
            return "RenderTexture.Create failed: cubemap not supported.";
        if (rt.m_Dimension == kTexDimCubeArray && !caps.hasCubemapArrayTexture)
            return "RenderTexture.Create failed: CubeArray textures are not supported.";
        if (rt.m_Dimension == kTexDim2DArray && !caps.has2DArrayTexture)
            return "RenderTexture.Create failed: 2DArray textures are not supported.";
        // A volume is accepted without render-to-3D support when it allows random writes, since
        // shaders can then fill it without binding it as a target.
        if (rt.m_Dimension == kTexDim3D && !(caps.has3DTexture && (caps.hasRenderTo3D || randomWrite)))
            return "RenderTexture.Create failed: volume texture not supported.";
        return nullptr;
    }

    // Settings that cannot hold together give way, with a warning where
    // the caller asked for them outright.
    static void ReconcileSettings(RenderTexture& rt, const GraphicsCaps& caps)
    {
        const InstanceID id = rt.GetInstanceID();
        // Random writes win over memoryless colour.
        if ((rt.m_Flags & kRTFlagRandomWrite) != 0 && (rt.m_MemorylessMode & kRTMemorylessColor) != 0)
        {
            WarningStringObject("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding "
                                "RenderTextureMemoryles.Color.",
                                id);
            rt.m_MemorylessMode &= ~kRTMemorylessColor;
        }
        // Given up without a warning, as is the MSAA mode below when there are fewer than two
        // samples or no device support.
        if (rt.m_AntiAliasing > 1)
            rt.m_MemorylessMode &= ~kRTMemorylessColor;
        if ((rt.m_MemorylessMode & kRTMemorylessMSAA) != 0 && (rt.m_AntiAliasing < 2 || !caps.hasMemorylessSurfaces))
            rt.m_MemorylessMode &= ~kRTMemorylessMSAA;
        // A native depth texture is its depth surface, so without a depth format there would be
        // nothing to sample. The changed format stays in the description.
        if (rt.IsNativeDepthTexture() && rt.m_DepthFormat == kDepthFormatNone)
        {
            WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth "
                                "buffer.",
                                id);
            rt.m_DepthFormat = kDepthFormat16;
        }
        // Shadow maps are sampled by comparison, whatever mode was set before.
        if (rt.m_ColorFormat == static_cast<int32_t>(kRTFormatShadowMap))
            rt.m_ShadowSamplingMode = kShadowSamplingCompare;
    }

    // The most samples up to the asked count that both the colour format
    // and the depth format take; 1 where the dimension has no multisampling.
    static int32_t SampleCount(const RenderTexture& rt, int32_t format, bool sRGB, const GraphicsCaps& caps)
    {
        // Only 2D textures, and 2D arrays where the device allows it, can be multisampled.
        const bool msaaDimension = rt.m_Dimension == kTexDim2D || (rt.m_Dimension == kTexDim2DArray && caps.hasMultisampled2DArrayTextures);
        if (!caps.hasMultisampledRenderTextures || !msaaDimension || rt.m_AntiAliasing <= 1)
            return 1;
        // Bit n of a mask says that n samples are supported; sRGB surfaces have a table of their
        // own.
        const uint64_t colorMask = sRGB ? caps.msaaSampleCountsSRGB[format] : caps.msaaSampleCountsLinear[format];
        // An unknown depth format gives an empty mask, so the search below ends at one sample.
        const uint64_t depthMask = rt.m_DepthFormat >= 0 && rt.m_DepthFormat < kDepthFormatCount ? caps.msaaSampleCountsDepth[rt.m_DepthFormat] : 0;
        // Asked for 8 with colour mask 0x16 (1, 2, 4) and depth mask 0x114 (2, 4, 8), the loop
        // passes over 8 to 5 and returns 4. The upper bound also keeps the shift count within the
        // supported range.
        for (int32_t count = std::min(rt.m_AntiAliasing, kRenderTextureMaxAntiAliasing); count > 1; --count)
        {
            if (((colorMask >> count) & 1u) != 0 && ((depthMask >> count) & 1u) != 0)
                return count;
        }
        return 1;
    }

    static uint32_t ColorFlags(const RenderTexture& rt, bool useMips, bool sRGB, bool textureless)
    {
        uint32_t flags = 0;
        // Follows the caller's decision and not the texture's flag, because multisampling turns
        // mips off.
        if (useMips)
            flags |= kSurfaceCreateMipmap;
        if (sRGB)
            flags |= kSurfaceCreateSRGB;
        if ((rt.m_Flags & kRTFlagRandomWrite) != 0)
            flags |= kSurfaceCreateRandomWrite;
        if ((rt.m_Flags & kRTFlagGenerateMips) != 0)
            flags |= kSurfaceCreateAutoGenMips;
        // Either mode marks the surface memoryless; CreateInternal takes the flag off again for
        // the resolved copy.
        if ((rt.m_MemorylessMode & (kRTMemorylessColor | kRTMemorylessMSAA)) != 0)
            flags |= kSurfaceCreateMemoryless;
        if (textureless)
            flags |= kSurfaceCreateNoTexture;
        if (rt.m_ExtraColorFlag)
            flags |= kSurfaceCreateExtraColor;
        return flags;
    }

    static uint32_t DepthFlags(const RenderTexture& rt, TextureID depthTexture)
    {
        uint32_t flags = 0;
        if (rt.m_ColorFormat == static_cast<int32_t>(kRTFormatShadowMap))
            flags |= kSurfaceCreateShadowMap;
        if ((rt.m_Flags & kRTFlagDepthSurfaceFlag) != 0)
            flags |= kSurfaceCreateDepthExtra;
        if ((rt.m_MemorylessMode & kRTMemorylessDepth) != 0)
            flags |= kSurfaceCreateMemoryless;
        // A depth surface is requested even without a depth format, marked as having no depth,
        // because CreateInternal treats a missing depth handle as a failure.
        if (rt.m_DepthFormat == kDepthFormatNone)
        {
            flags |= kSurfaceCreateNoDepth;
            if (depthTexture == 0)
                flags |= kSurfaceCreateNoTexture;
        }
        return flags;
    }

    // Which surface each of the texture's identifiers names: a depth
    // texture samples its depth; a colour one its colour, or its resolved
    // colour where the device cannot sample multisampled textures, and its
    // depth where the device can sample that of a colour target.
    struct Textures
    {
        // Zero in any of these means that the surface gets no texture ID.
        TextureID color = 0;
        TextureID resolve = 0;
        TextureID depth = 0;
    };
    static Textures AssignTextures(RenderTexture& rt, bool multisampled, bool needsResolve, const GraphicsCaps& caps)
    {
        Textures textures;
        // Cleared first, since the texture may have sampled its depth in an earlier creation with
        // other settings.
        rt.m_DepthSampled = false;
        if (rt.IsNativeDepthTexture())
        {
            // A multisampled native depth surface gets no ID and so cannot be sampled through this
            // texture.
            textures.depth = multisampled ? 0 : rt.m_TexID;
            return textures;
        }
        (needsResolve ? textures.resolve : textures.color) = rt.m_TexID;
        // A 2D texture exposes its depth when it is not multisampled. An array must be in VR use,
        // and may be multisampled if the device can sample such arrays.
        const bool sampled2D = rt.m_Dimension == kTexDim2D && !multisampled;
        const bool sampledArray = rt.m_Dimension == kTexDim2DArray && (!multisampled || caps.hasMultisampled2DArrayTextureSampling) && rt.m_VRUsage != 0;
        if (rt.m_DepthFormat != kDepthFormatNone && caps.hasDepthOfColorRenderTextureSampling && (sampled2D || sampledArray))
        {
            textures.depth = rt.m_SecondaryTexID;
            rt.m_DepthSampled = true;
        }
        return textures;
    }

    // A made texture enters the maps and takes its sizes and settings.
    static void Register(RenderTexture& rt, GfxDevice& device, bool sRGB, bool useMips)
    {
        // Stored, so that DestroySurfaces subtracts exactly what was added here even if the
        // estimate would differ by then.
        rt.m_GPUMemorySize = rt.GetRuntimeMemorySize();
        device.GetFrameStats().ChangeRenderTextureBytes(rt.m_GPUMemorySize);
        InsertIntoTextureIDMap(rt.m_TexID, &rt);
        // Without sampled depth the second ID names no surface and stays out of the map.
        if (rt.m_DepthSampled)
            InsertIntoTextureIDMap(rt.m_SecondaryTexID, &rt);
        device.SetRenderSurfaceName(rt.m_ColorHandle.object, rt.GetName());
        device.SetRenderSurfaceName(rt.m_DepthHandle.object, rt.GetName());
        // The colour and depth surfaces are entered and the resolved copy is not; DestroySurfaces
        // removes the same two.
        AddToSurfaceMap(rt.m_ColorHandle.object, &rt);
        AddToSurfaceMap(rt.m_DepthHandle.object, &rt);
        rt.m_ColorSpace = sRGB ? 1 : 0;
        // Computed again because FitSize may have reduced the size. It has also refused sizes
        // below 1, so there is no division by zero.
        rt.m_TexelSizeX = 1.0f / static_cast<float>(rt.m_Width);
        rt.m_TexelSizeY = 1.0f / static_cast<float>(rt.m_Height);
        // Uses the decision made for the surfaces: a multisampled texture counts one level even
        // when its mipmap flag is set.
        rt.m_MipCount = useMips ? CalculateMipMapCount3D(rt.m_Width, rt.m_Height, 1) : 1;
        // Comes after the colour space, mip count and depth sampling are settled, because the
        // settings depend on them.
        rt.ApplySettings();
    }
};

// Returns true at once when the surfaces exist. A refusal or a failed surface is reported against
// this object and leaves no surfaces behind; a missing device returns false without a message.
bool RenderTexture::CreateInternal()
{
    if (IsCreated())
        return true;
    DestroySurfaces();
    GfxDevice* devicePtr = GetGfxDevicePtr();
    if (devicePtr == nullptr)
        return false;
    GfxDevice& device = *devicePtr;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const InstanceID id = GetInstanceID();
    // Declared here because refusal may point into it until the error is reported.
    core::string message;
    const char* refusal = Creation::FitSize(*this, device, caps, message);
    const int32_t format = ResolvedColorFormat();
    if (refusal == nullptr)
        refusal = Creation::Unsupported(*this, format, caps, message);
    if (refusal != nullptr)
    {
        ErrorStringObject(refusal, id);
        return false;
    }
    // Runs before SampleCount, which looks up the depth format that this step may change from none
    // to 16 bit.
    Creation::ReconcileSettings(*this, caps);

    const bool sRGB = GetSRGB();
    const int32_t samples = Creation::SampleCount(*this, format, sRGB, caps);
    const bool multisampled = samples > 1;
    // A surface has either several samples or mip levels, not both.
    const bool useMips = UsesMipMaps() && !multisampled;
    // Multisampling is limited to 2D and 2D arrays, so for multisampled textures the second branch
    // stands for arrays.
    const bool samplesDirectly = m_Dimension == kTexDim2D ? caps.hasMultisampledTextureSampling : caps.hasMultisampled2DArrayTextureSampling;
    const bool needsResolve = multisampled && !samplesDirectly;
    const Creation::Textures textures = Creation::AssignTextures(*this, multisampled, needsResolve, caps);

    // A multisampled surface whose ID went to the resolved copy is not marked here; a native depth
    // texture is, because its ID names the depth surface.
    const bool textureless = (textures.color == 0 && !multisampled) || IsNativeDepthTexture();
    const uint32_t colorFlags = Creation::ColorFlags(*this, useMips, sRGB, textureless);
    const TextureDimension dimension = static_cast<TextureDimension>(m_Dimension);
    m_ColorHandle = device.CreateRenderColorSurface(textures.color, m_Width, m_Height, samples, m_VolumeDepth, dimension, format, colorFlags);
    // The copy has one sample and is not memoryless: it is what shaders read, so its contents must
    // outlast the pass that resolves into it.
    if (needsResolve && (m_Flags & kRTFlagNoResolve) == 0)
        m_ResolvedColorHandle =
            device.CreateRenderColorSurface(textures.resolve, m_Width, m_Height, 1, m_VolumeDepth, dimension, format, colorFlags & ~kSurfaceCreateMemoryless);
    // Takes the same sample count as the colour surface, which SampleCount chose so that both
    // formats support it.
    m_DepthHandle = device.CreateRenderDepthSurface(textures.depth, m_Width, m_Height, samples, m_VolumeDepth, dimension,
                                                    static_cast<uint32_t>(m_DepthFormat), Creation::DepthFlags(*this, textures.depth));

    // The device may return a valid handle whose object is marked as failed. The validity test
    // comes first because the object is read through the handle.
    auto made = [](const RenderSurfaceHandle& handle) { return handle.IsValid() && (handle.object->flags & kSurfaceCreateFailed) == 0; };
    // The resolved copy is optional, so a missing handle passes.
    const bool resolveMade = !m_ResolvedColorHandle.IsValid() || made(m_ResolvedColorHandle);
    if (!made(m_ColorHandle) || !made(m_DepthHandle) || !resolveMade)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        // Frees whichever surfaces did get made, so a failure leaves no half-made texture.
        DestroySurfaces();
        return false;
    }
    Creation::Register(*this, device, sRGB, useMips);
    return true;
}

// Returns early when no handle is valid, so repeated calls do not subtract the byte count twice.
void RenderTexture::DestroySurfaces()
{
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid() && !m_ResolvedColorHandle.IsValid())
        return;
    // The map entries are looked up by surface object, so they go before the handles are reset.
    RemoveFromSurfaceMap(m_ColorHandle.object);
    RemoveFromSurfaceMap(m_DepthHandle.object);
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
        device->GetFrameStats().ChangeRenderTextureBytes(-m_GPUMemorySize);
    m_GPUMemorySize = 0;
    for (RenderSurfaceHandle* handle : {&m_ColorHandle, &m_ResolvedColorHandle, &m_DepthHandle})
    {
        if (!handle->IsValid())
            continue;
        // Cameras drop their pointers before the object is destroyed, or they would keep referring
        // to a dead surface.
        CamerasForgetRenderSurface(handle->object);
        if (device != nullptr)
            device->DestroyRenderSurface(*handle);
        // Done even without a device, so the texture no longer counts as holding surfaces.
        handle->Reset();
    }
}

// Accepts null and returns null for it, and also when creation fails, so callers have one result
// to test. A failed creation is tried again on the next call.
RenderTexture* RenderTexture::EnsureCreated(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    if (!texture->IsCreated())
        texture->CreateInternal();
    return texture->IsCreated() ? texture : nullptr;
}

void RenderTexture::Release()
{
    if (IsCreated() && GetActive(0) == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        // The back buffer takes over before the surfaces go, so the device is not left drawing
        // into destroyed ones.
        SetActive(nullptr, 0, -1, 0, 0);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Deactivates first, so that Release finds no active texture to report.
    SetActive(nullptr, 0, -1, 0, 0);
    List<RenderTexture>& list = GetRenderTextureList();
    // Release leaves the node in the list, so reading m_Next afterwards is valid. The walk ends at
    // the head node. The textures themselves stay alive and can be created again.
    for (ListNode<RenderTexture>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        node->GetData()->Release();
}

// ---- description

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Surfaces are made from the description, so a change while they exist would make the two
    // disagree. True tells the setter to stop.
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDescriptor& desc)
{
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    m_Width = desc.width;
    m_Height = desc.height;
    m_AntiAliasing = desc.antiAliasing;
    m_VolumeDepth = desc.volumeDepth;
    m_ColorFormat = desc.colorFormat;
    m_DepthFormat = desc.depthFormat;
    m_Dimension = desc.dimension;
    m_ShadowSamplingMode = desc.shadowSamplingMode;
    m_VRUsage = desc.vrUsage;
    m_Flags = desc.flags;
    m_MemorylessMode = desc.memorylessMode;
    // The values are in place: what follows only validates (a refused value
    // stays as copied) and applies the derived effects.
    ApplyColorFormat(desc.colorFormat);
    // Reports a bad value without changing it, since the copy above has already stored it.
    ValidateDepthFormat(desc.depthFormat);
    // Decided again from the descriptor, because the flags copied above may ask for mips that the
    // device or the new dimension does not support.
    ApplyMipMap((desc.flags & kRTFlagMipMap) != 0);
    // Needs the new colour format in place, since it compares the resolved format with the HDR
    // default.
    ApplySRGB((desc.flags & kRTFlagSRGB) != 0);
    ValidateAntiAliasing(desc.antiAliasing);
    ValidateDimension(desc.dimension);
    UpdateTexelSizeAndMipCount();
}

RenderTextureDescriptor RenderTexture::GetRenderTextureDesc() const
{
    // The values are matched by position, so their order must follow the descriptor's members;
    // swapping two integers would still compile.
    return RenderTextureDescriptor{m_Width,      m_Height,      m_AntiAliasing, m_VolumeDepth, m_ColorFormat,   m_DepthFormat,
                                   m_Dimension, m_ShadowSamplingMode, m_VRUsage, m_Flags,      m_MemorylessMode};
}

// Stores the value unchecked and leaves a refusal to FitSize. There is no test for an equal value,
// so setting the same width on a created texture is reported too.
void RenderTexture::SetWidth(int32_t width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    m_Width = width;
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::SetHeight(int32_t height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    UpdateTexelSizeAndMipCount();
}

// Replaces the default placeholder with the device's current format, so the stored value stays
// fixed from here on; the HDR placeholder is left to ResolvedColorFormat. A value out of range is
// reported and the stored format is kept.
bool RenderTexture::ApplyColorFormat(int32_t format)
{
    if (format == static_cast<int32_t>(kRTFormatDefault))
    {
        GfxDevice* device = GetGfxDevicePtr();
        format = static_cast<int32_t>(device != nullptr ? device->GetDefaultRenderTextureFormat() : kDefaultRenderTextureFormat);
    }
    if (format < 0 || format >= static_cast<int32_t>(kRenderTextureFormatCount))
    {
        ErrorString("Invalid RenderTextureFormat!");
        return false;
    }
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(format)) || (m_Flags & kRTFlagNoAniso) != 0)
        m_TextureSettings.m_Aniso = 0;
    return true;
}

void RenderTexture::SetColorFormat(int32_t format)
{
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    ApplyColorFormat(format);
}

bool RenderTexture::ValidateDepthFormat(int32_t format) const
{
    if (format >= 0 && format <= kRenderTextureMaxDepthFormat)
        return true;
    ErrorString("Invalid DepthBufferFormat!");
    return false;
}

void RenderTexture::SetDepthFormat(int32_t format)
{
    // The equality test comes first, so setting the current value on a created texture is not
    // reported.
    if (format == m_DepthFormat || RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    if (ValidateDepthFormat(format))
        m_DepthFormat = format;
}

// Drops the request silently where the device or the dimension rules mipmaps out. The size is not
// tested here but in UsesMipMaps, so the flag survives a change to a size that cannot have them.
void RenderTexture::ApplyMipMap(bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool supported = caps.hasMipmappedRenderTextures && (m_Dimension != kTexDim3D || !caps.lacksMipmapped3DRenderTextures);
    m_Flags = (mipMap && supported) ? (m_Flags | kRTFlagMipMap) : (m_Flags & ~kRTFlagMipMap);
    UpdateTexelSizeAndMipCount();
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    ApplyMipMap(mipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == ((m_Flags & kRTFlagGenerateMips) != 0) ||
        RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    m_Flags = generate ? (m_Flags | kRTFlagGenerateMips) : (m_Flags & ~kRTFlagGenerateMips);
}

// The flag is kept only in active colour space 1 and for a format other than the HDR default, so
// SetSRGB(true) can leave it clear. The resolved format is compared, which covers the placeholders
// as well.
void RenderTexture::ApplySRGB(bool sRGB)
{
    GfxDevice* device = GetGfxDevicePtr();
    const int32_t hdr = static_cast<int32_t>(device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kDefaultHDRRenderTextureFormat);
    const bool stored = sRGB && GetActiveColorSpace() == 1 && ResolvedColorFormat() != hdr;
    m_Flags = stored ? (m_Flags | kRTFlagSRGB) : (m_Flags & ~kRTFlagSRGB);
}

void RenderTexture::SetSRGB(bool sRGB)
{
    if (sRGB == GetSRGB() || RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    ApplySRGB(sRGB);
}

// Checks the lower bound alone; SampleCount deals with the upper one and with unsupported counts.
// A value of 3 is accepted and becomes 2 samples at creation if the formats support 2 but not 3.
bool RenderTexture::ValidateAntiAliasing(int32_t samples) const
{
    if (samples >= 1)
        return true;
    ErrorStringObject("Invalid antiAliasing value (must be at least 1)", GetInstanceID());
    return false;
}

void RenderTexture::SetAntiAliasing(int32_t samples)
{
    if (samples == m_AntiAliasing || RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    if (ValidateAntiAliasing(samples))
        m_AntiAliasing = samples;
}

bool RenderTexture::ValidateDimension(int32_t dimension) const
{
    // The same bounds as in AwakeAfterLoad, but here a refused value is not replaced by 2D.
    if (dimension >= kRenderTextureDimensionMin && dimension <= kRenderTextureDimensionMax)
        return true;
    ErrorStringObject(UnsupportedDimensionMessage(dimension), GetInstanceID());
    return false;
}

void RenderTexture::SetDimension(int32_t dimension)
{
    if (dimension == m_Dimension || RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    if (ValidateDimension(dimension))
        m_Dimension = dimension;
}

void RenderTexture::SetVolumeDepth(int32_t depth)
{
    if (depth == m_VolumeDepth || RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

// Neither this flag nor the one below is read while surfaces are made, so both may change on a
// created texture.
void RenderTexture::SetCreateLazily(bool lazily) { m_Flags = lazily ? (m_Flags | kRTFlagCreateLazily) : (m_Flags & ~kRTFlagCreateLazily); }
void RenderTexture::SetFlipWhenActive(bool flip) { m_Flags = flip ? (m_Flags | kRTFlagFlipWhenActive) : (m_Flags & ~kRTFlagFlipWhenActive); }

// ---- class start-up

void RenderTexture::InitializeClass()
{
    // The device layer reaches render textures through these pointers, without calling this class
    // directly.
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.createRenderTextureIdMap = &CreateSurfaceMap;
    services.destroyRenderTextureIdMap = &DestroySurfaceMap;
    services.setBackBufferActive = &SetBackBufferActive;
    // Just releases the surfaces; they come back when EnsureCreated is next called for a texture.
    services.recreateRenderTextures = &ReleaseAll;
}

// Clears the pointers before the surface map is destroyed, so the device layer cannot call into a
// class that is shutting down.
void RenderTexture::CleanupClass()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.createRenderTextureIdMap = nullptr;
    services.destroyRenderTextureIdMap = nullptr;
    services.setBackBufferActive = nullptr;
    services.recreateRenderTextures = nullptr;
    DestroySurfaceMap();
}

KESTU_IMPLEMENT_TRANSFER(RenderTexture)
KESTU_REGISTER_NATIVE_CLASS(RenderTexture, {.factory = &ProduceRenderTexture,
                                            .initCallback = &RenderTexture::InitializeClass,
                                            .cleanupCallback = &RenderTexture::CleanupClass});
