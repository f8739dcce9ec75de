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
constexpr int32_t kDepthBytesPerPixel[kRenderTextureMaxDepthFormat + 1] = {0, 2, 4};

constexpr const char* kSizeTooLargeMessage = "RenderTexture.Create failed: requested size is too large.";


// Instances are aligned to 16 bytes wherever they are made.
Object* ProduceRenderTexture(MemoryLabel label, ObjectCreationMode)
{
    return new (AllocateWithLabel(sizeof(RenderTexture), 16, label, kAllocateOptionNone, __FILE__, __LINE__)) RenderTexture(label);
}

core::string UnsupportedDimensionMessage(int32_t dimension)
{
    return Format("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, CubeArray are supported)", dimension);
}

void SetBackBufferActive() { RenderTexture::SetActive(nullptr, 0, -1, 0, 0); }
} // namespace

List<RenderTexture>& GetRenderTextureList()
{
    static List<RenderTexture> s_List;
    return s_List;
}

RenderTexture::RenderTexture(MemoryLabel label) : Texture(label), m_SecondaryTexID(TakeTextureID()), m_ListNode(this)
{
    m_TextureSettings.m_WrapU = kTexWrapClamp;
    m_TextureSettings.m_WrapV = kTexWrapClamp;
    m_TextureSettings.m_WrapW = kTexWrapClamp;
}

RenderTexture::~RenderTexture() { ReturnTextureID(m_SecondaryTexID); }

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
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, kRenderTextureMaxAntiAliasing);
    if (IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)))
    {
        m_Flags &= ~kRTFlagMipMap;
        m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = kTexWrapClamp;
    }
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    GetRenderTextureList().push_front(m_ListNode);
    UpdateTexelSizeAndMipCount();
}

int32_t RenderTexture::GetImageCount() const
{
    if (m_Dimension == kTexDim3D || m_Dimension == kTexDim2DArray || m_Dimension == kTexDimCubeArray)
        return m_VolumeDepth;
    return m_Dimension == kTexDimCube ? 6 : 1;
}

bool RenderTexture::IsDepthTexture() const { return IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)); }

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

bool RenderTexture::IsNativeDepthTexture() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == static_cast<int32_t>(kRTFormatDepth) && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == static_cast<int32_t>(kRTFormatShadowMap) && caps.hasNativeShadowMap);
}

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
    m_TexelSizeX = 1.0f / static_cast<float>(std::max(m_Width, 1));
    m_TexelSizeY = 1.0f / static_cast<float>(std::max(m_Height, 1));
    m_MipCount = UsesMipMaps() ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

int64_t RenderTexture::GetRuntimeMemorySize() const
{
    const int32_t format = ResolvedColorFormat();
    const int64_t pixels = static_cast<int64_t>(m_Width) * m_Height;
    int64_t color = 0;
    if (!IsNativeDepthTexture() && format >= 0 && format < static_cast<int32_t>(kRenderTextureFormatCount))
        color = pixels * kColorBytesPerPixel[format];
    if (m_Dimension == kTexDim3D || m_Dimension == kTexDim2DArray || m_Dimension == kTexDimCubeArray)
        color *= m_VolumeDepth;
    else if (m_Dimension == kTexDimCube)
        color *= 6;
    if (UsesMipMaps())
        color += color / 3;
    int64_t depth = 0;
    if (m_DepthFormat >= 0 && m_DepthFormat <= kRenderTextureMaxDepthFormat)
        depth = pixels * kDepthBytesPerPixel[m_DepthFormat];
    return (color + depth) * m_AntiAliasing;
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat)) || m_DepthSampled || (m_Flags & kRTFlagNoAniso) != 0)
        m_TextureSettings.m_Aniso = 0;
    m_TextureSettings.FixFilterForRenderTextureFormat(m_ColorFormat);
    Super::ApplySettings();
    GfxDevice* device = GetGfxDevicePtr();
    if (m_DepthSampled && device != nullptr)
    {
        const bool nonPowerOfTwo = !IsPositivePowerOfTwo(m_Width) || !IsPositivePowerOfTwo(m_Height);
        m_TextureSettings.Apply(*device, m_SecondaryTexID, m_Dimension, HasMipMap(), GetActiveTextureColorSpace(), m_ShadowSamplingMode, nonPowerOfTwo);
    }
}

// ---- creation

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
    auto fail = [id](const char* message) {
        ErrorStringObject(message, id);
        return false;
    };

    if (m_Width < 1 || m_Height < 1)
        return fail("RenderTexture.Create failed: width & height must be larger than 0");
    const bool cube = m_Dimension == kTexDimCube;
    if (cube && (!IsPositivePowerOfTwo(m_Width) || !IsPositivePowerOfTwo(m_Height) || m_Width != m_Height))
        return fail("RenderTexture.Create failed: cube maps must be power of two and width must match height");
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsPositivePowerOfTwo(m_Width) || !IsPositivePowerOfTwo(m_Height))
            return fail(kSizeTooLargeMessage);
        if (caps.maxRenderTextureSize < kRenderTextureMinReducedSize)
            return fail(Format("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small", caps.maxRenderTextureSize).c_str());
        // Halving ends at 4 x 4: a device that refuses even that size gets
        // the size message instead of an endless loop.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
        {
            if (m_Width <= kRenderTextureMinReducedSize && m_Height <= kRenderTextureMinReducedSize)
                return fail(kSizeTooLargeMessage);
            m_Width = std::max(m_Width / 2, kRenderTextureMinReducedSize);
            m_Height = std::max(m_Height / 2, kRenderTextureMinReducedSize);
        }
    }
    const int32_t format = ResolvedColorFormat();
    if (format < 0 || format >= static_cast<int32_t>(kRenderTextureFormatCount) || !caps.supportsRenderTextureFormat[format])
        return fail(Format("RenderTexture.Create failed: format unsupported - %d.", format).c_str());
    const bool randomWrite = (m_Flags & kRTFlagRandomWrite) != 0;
    if (caps.hasRandomWrite && randomWrite && !caps.supportsRandomWriteFormat[format])
        return fail(Format("RenderTexture.Create failed: format unsupported for random writes - %d.", format).c_str());
    const bool powerOfTwo = IsPositivePowerOfTwo(m_Width) && IsPositivePowerOfTwo(m_Height);
    if (!powerOfTwo && caps.npotRenderTextures == 0)
        return fail("RenderTexture.Create failed: non-power-of-two sizes not supported.");
    if (cube && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(static_cast<RenderTextureFormat>(m_ColorFormat))))
        return fail("RenderTexture.Create failed: cubemap not supported.");
    if (m_Dimension == kTexDimCubeArray && !caps.hasCubemapArrayTexture)
        return fail("RenderTexture.Create failed: CubeArray textures are not supported.");
    if (m_Dimension == kTexDim2DArray && !caps.has2DArrayTexture)
        return fail("RenderTexture.Create failed: 2DArray textures are not supported.");
    if (m_Dimension == kTexDim3D && !(caps.has3DTexture && (caps.hasRenderTo3D || randomWrite)))
        return fail("RenderTexture.Create failed: volume texture not supported.");

    if (randomWrite && (m_MemorylessMode & kRTMemorylessColor) != 0)
    {
        WarningStringObject("RenderTexture.Create: enableRandomWrite and RenderTextureMemoryless.Color are not compatible, excluding "
                            "RenderTextureMemoryles.Color.",
                            id);
        m_MemorylessMode &= ~kRTMemorylessColor;
    }
    if (m_AntiAliasing > 1)
        m_MemorylessMode &= ~kRTMemorylessColor;
    if ((m_MemorylessMode & kRTMemorylessMSAA) != 0 && (m_AntiAliasing < 2 || !caps.hasMemorylessSurfaces))
        m_MemorylessMode &= ~kRTMemorylessMSAA;

    const bool nativeDepth = IsNativeDepthTexture();
    if (nativeDepth && m_DepthFormat == kDepthFormatNone)
    {
        WarningStringObject("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth "
                            "buffer.",
                            id);
        m_DepthFormat = kDepthFormat16;
    }
    const bool shadowMap = m_ColorFormat == static_cast<int32_t>(kRTFormatShadowMap);
    if (shadowMap)
        m_ShadowSamplingMode = kShadowSamplingCompare;
    bool useMips = UsesMipMaps();

    int32_t samples = 1;
    const bool sRGB = GetSRGB();
    const bool msaaDimension = m_Dimension == kTexDim2D || (m_Dimension == kTexDim2DArray && caps.hasMultisampled2DArrayTextures);
    if (caps.hasMultisampledRenderTextures && msaaDimension && m_AntiAliasing > 1)
    {
        const uint64_t colorMask = sRGB ? caps.msaaSampleCountsSRGB[format] : caps.msaaSampleCountsLinear[format];
        const uint64_t depthMask = m_DepthFormat >= 0 && m_DepthFormat < kDepthFormatCount ? caps.msaaSampleCountsDepth[m_DepthFormat] : 0;
        for (int32_t count = std::min(m_AntiAliasing, kRenderTextureMaxAntiAliasing); count > 1; --count)
        {
            if (((colorMask >> count) & 1u) != 0 && ((depthMask >> count) & 1u) != 0)
            {
                samples = count;
                break;
            }
        }
    }
    const bool multisampled = samples > 1;
    if (multisampled)
        useMips = false;
    const bool samplesDirectly = m_Dimension == kTexDim2D ? caps.hasMultisampledTextureSampling : caps.hasMultisampled2DArrayTextureSampling;
    const bool needsResolve = multisampled && !samplesDirectly;

    TextureID colorTexture = 0, resolveTexture = 0, depthTexture = 0;
    m_DepthSampled = false;
    if (nativeDepth)
    {
        depthTexture = multisampled ? 0 : m_TexID;
    }
    else
    {
        (needsResolve ? resolveTexture : colorTexture) = m_TexID;
        const bool sampled2D = m_Dimension == kTexDim2D && !multisampled;
        const bool sampledArray = m_Dimension == kTexDim2DArray && (!multisampled || caps.hasMultisampled2DArrayTextureSampling) && m_VRUsage != 0;
        if (m_DepthFormat != kDepthFormatNone && caps.hasDepthOfColorRenderTextureSampling && (sampled2D || sampledArray))
        {
            depthTexture = m_SecondaryTexID;
            m_DepthSampled = true;
        }
    }

    uint32_t colorFlags = 0;
    if (useMips)
        colorFlags |= kSurfaceCreateMipmap;
    if (sRGB)
        colorFlags |= kSurfaceCreateSRGB;
    if (randomWrite)
        colorFlags |= kSurfaceCreateRandomWrite;
    if ((m_Flags & kRTFlagGenerateMips) != 0)
        colorFlags |= kSurfaceCreateAutoGenMips;
    if ((m_MemorylessMode & (kRTMemorylessColor | kRTMemorylessMSAA)) != 0)
        colorFlags |= kSurfaceCreateMemoryless;
    if ((colorTexture == 0 && !multisampled) || nativeDepth)
        colorFlags |= kSurfaceCreateNoTexture;
    if (m_ExtraColorFlag)
        colorFlags |= kSurfaceCreateExtraColor;
    const TextureDimension dimension = static_cast<TextureDimension>(m_Dimension);
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples, m_VolumeDepth, dimension, format, colorFlags);
    if (needsResolve && (m_Flags & kRTFlagNoResolve) == 0)
        m_ResolvedColorHandle =
            device.CreateRenderColorSurface(resolveTexture, m_Width, m_Height, 1, m_VolumeDepth, dimension, format, colorFlags & ~kSurfaceCreateMemoryless);

    uint32_t depthFlags = 0;
    if (shadowMap)
        depthFlags |= kSurfaceCreateShadowMap;
    if ((m_Flags & kRTFlagDepthSurfaceFlag) != 0)
        depthFlags |= kSurfaceCreateDepthExtra;
    if ((m_MemorylessMode & kRTMemorylessDepth) != 0)
        depthFlags |= kSurfaceCreateMemoryless;
    if (m_DepthFormat == kDepthFormatNone)
    {
        depthFlags |= kSurfaceCreateNoDepth;
        if (depthTexture == 0)
            depthFlags |= kSurfaceCreateNoTexture;
    }
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture, m_Width, m_Height, samples, m_VolumeDepth, dimension,
                                                    static_cast<uint32_t>(m_DepthFormat), depthFlags);

    auto made = [](const RenderSurfaceHandle& handle) { return handle.IsValid() && (handle.object->flags & kSurfaceCreateFailed) == 0; };
    const bool resolveMade = !m_ResolvedColorHandle.IsValid() || made(m_ResolvedColorHandle);
    if (!made(m_ColorHandle) || !made(m_DepthHandle) || !resolveMade)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }

    m_GPUMemorySize = GetRuntimeMemorySize();
    device.GetFrameStats().ChangeRenderTextureBytes(m_GPUMemorySize);
    InsertIntoTextureIDMap(m_TexID, this);
    if (m_DepthSampled)
        InsertIntoTextureIDMap(m_SecondaryTexID, this);
    device.SetRenderSurfaceName(m_ColorHandle.object, GetName());
    device.SetRenderSurfaceName(m_DepthHandle.object, GetName());
    AddToSurfaceMap(m_ColorHandle.object, this);
    AddToSurfaceMap(m_DepthHandle.object, this);
    m_ColorSpace = sRGB ? 1 : 0;
    m_TexelSizeX = 1.0f / static_cast<float>(m_Width);
    m_TexelSizeY = 1.0f / static_cast<float>(m_Height);
    m_MipCount = useMips ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid() && !m_ResolvedColorHandle.IsValid())
        return;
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
        CamerasForgetRenderSurface(handle->object);
        if (device != nullptr)
            device->DestroyRenderSurface(*handle);
        handle->Reset();
    }
}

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
        SetActive(nullptr, 0, -1, 0, 0);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, 0, -1, 0, 0);
    List<RenderTexture>& list = GetRenderTextureList();
    for (ListNode<RenderTexture>* node = list.front(); node != nullptr && node != list.head(); node = node->m_Next)
        node->GetData()->Release();
}

// ---- description

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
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
    ValidateDepthFormat(desc.depthFormat);
    ApplyMipMap((desc.flags & kRTFlagMipMap) != 0);
    ApplySRGB((desc.flags & kRTFlagSRGB) != 0);
    ValidateAntiAliasing(desc.antiAliasing);
    ValidateDimension(desc.dimension);
    UpdateTexelSizeAndMipCount();
}

RenderTextureDescriptor RenderTexture::GetRenderTextureDesc() const
{
    return RenderTextureDescriptor{m_Width,      m_Height,      m_AntiAliasing, m_VolumeDepth, m_ColorFormat,   m_DepthFormat,
                                   m_Dimension, m_ShadowSamplingMode, m_VRUsage, m_Flags,      m_MemorylessMode};
}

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
    if (format == m_DepthFormat || RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    if (ValidateDepthFormat(format))
        m_DepthFormat = format;
}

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

void RenderTexture::SetCreateLazily(bool lazily) { m_Flags = lazily ? (m_Flags | kRTFlagCreateLazily) : (m_Flags & ~kRTFlagCreateLazily); }
void RenderTexture::SetFlipWhenActive(bool flip) { m_Flags = flip ? (m_Flags | kRTFlagFlipWhenActive) : (m_Flags & ~kRTFlagFlipWhenActive); }

// ---- class start-up

void RenderTexture::InitializeClass()
{
    GfxDeviceServices& services = GetGfxDeviceServices();
    services.createRenderTextureIdMap = &CreateSurfaceMap;
    services.destroyRenderTextureIdMap = &DestroySurfaceMap;
    services.setBackBufferActive = &SetBackBufferActive;
    services.recreateRenderTextures = &ReleaseAll;
}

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
