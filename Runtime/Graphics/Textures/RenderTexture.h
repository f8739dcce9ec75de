#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Graphics/Textures/RenderTextureDescriptor.h"
#include "Runtime/Graphics/Textures/Texture.h"

// A texture that can be rendered into: it owns up to three surfaces of the
// graphics device (colour, the resolved colour of an anti-aliased texture,
// depth), made on demand and destroyed by Release. While the surfaces exist
// the description cannot change. Every device call goes to the global
// device. Main thread only.
class RenderTexture : public Texture
{
    KESTU_DECLARE_NATIVE_CLASS(RenderTexture, Texture)
    KESTU_DECLARE_TRANSFER()

public:
    explicit RenderTexture(MemoryLabel label);
    ~RenderTexture() override;

    // ---- Object operations
    // Releases (with the active-texture check), lets cameras drop the texture,
    // leaves the global list and the identifier map.
    void MainThreadCleanup() override;
    // Repairs sizes and anti-aliasing, moves to the front of the global list.
    void AwakeAfterLoad(int mode) override;
    size_t GetDataMemorySize() const override { return static_cast<size_t>(GetRuntimeMemorySize()); }

    // ---- Texture operations
    void ApplySettings() override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetGPUWidth() const override { return m_Width; }
    int32_t GetGPUHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return m_Dimension; }
    // Volume and array textures count their slices, a cube its faces.
    int32_t GetImageCount() const override;
    int32_t GetShadowSamplingMode() const override { return m_ShadowSamplingMode; }
    bool IsDepthTexture() const override;
    // A colour buffer without memory cannot be sampled.
    bool IsUnusableInShaders() const override { return (m_MemorylessMode & kRTMemorylessColor) != 0; }
    // Shader properties record it beside the dimension.
    int32_t GetExtraPropertyValue() const override { return m_VRUsage; }
    bool CanUseNonPowerOfTwo() const override { return true; }
    bool IsReloadable() const override { return false; }
    bool IsReadable() const override { return false; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    bool ExtractImage(ImageReference&, BlitMode, bool, int32_t) const override { return false; }

    // ---- creation and release
    bool Create() { return CreateInternal(); }
    bool CreateInternal();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    // Null stays null; the texture when it has (or now gets) a surface.
    static RenderTexture* EnsureCreated(RenderTexture* texture);
    // Falls back to the back buffer first when the texture is active.
    void Release();
    // The back buffer, then every render texture of the global list.
    static void ReleaseAll();

    // ---- description
    void SetRenderTextureDesc(const RenderTextureDescriptor& desc);
    RenderTextureDescriptor GetRenderTextureDesc() const;
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    void SetColorFormat(int32_t format);
    void SetDepthFormat(int32_t format);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetAntiAliasing(int32_t samples);
    void SetDimension(int32_t dimension);
    void SetVolumeDepth(int32_t depth);
    void SetShadowSamplingMode(int32_t mode) { m_ShadowSamplingMode = mode; }
    // Bits outside the description (create lazily, flip) change at any time.
    void SetCreateLazily(bool lazily);
    void SetFlipWhenActive(bool flip);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetAntiAliasing() const { return m_AntiAliasing; }
    int32_t GetVolumeDepth() const { return m_VolumeDepth; }
    int32_t GetColorFormat() const { return m_ColorFormat; }
    int32_t GetDepthFormat() const { return m_DepthFormat; }
    uint32_t GetFlags() const { return m_Flags; }
    int32_t GetMemorylessMode() const { return m_MemorylessMode; }
    bool GetMipMap() const { return (m_Flags & kRTFlagMipMap) != 0; }
    bool GetSRGB() const { return (m_Flags & kRTFlagSRGB) != 0; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    bool IsDepthSampled() const { return m_DepthSampled; }

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // ---- use
    // Bytes of the surfaces: colour (times depth, slices or faces, plus a third
    // for mips) plus depth, all times the anti-aliasing.
    int64_t GetRuntimeMemorySize() const;
    // Makes the texture (created on demand) the single render target, or the
    // back buffer for null or a texture that cannot be created. True.
    static bool SetActive(RenderTexture* texture, int32_t mipLevel, int32_t face, int32_t depthSlice, uint32_t flags);
    // The general form: count colour surfaces (null: the back buffer's) and a
    // depth surface (null: the back buffer's).
    static void SetActiveSurfaces(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture,
                                  int32_t mipLevel, int32_t face, int32_t depthSlice, uint32_t flags);
    // The texture owning the active colour surface index (or, without one, the
    // active depth surface); null for the back buffer.
    static RenderTexture* GetActive(int32_t index);
    // The texture owning a surface, null for none.
    static RenderTexture* FindBySurface(RenderSurfaceBase* surface);
    // Null means the back buffer's surfaces.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContents(bool color, bool depth);
    void ResolveAntiAliasedSurface(RenderTexture& target);
    // Creates when needed and grabs the clamped rectangle of the screen.
    void GrabScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The surfaces and rectangle as given, no creation nor clamping.
    static void GrabScreenRect(RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height);
    // A negative x is added to the width and x becomes 0 (y likewise); then
    // the size is limited to the texture's.
    void ClampGrabRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    bool IsFlipped() const;

    // The surface map from surface to owner, made and freed with the device.
    static void CreateSurfaceMap();
    static void DestroySurfaceMap();

    // The start-up and clean-up of the class: the device services it fills.
    static void InitializeClass();
    static void CleanupClass();

private:
    // The steps of CreateInternal (RenderTexture.cpp).
    struct Creation;
    void DestroySurfaces();
    bool UsesMipMaps() const;
    void UpdateTexelSizeAndMipCount();
    int32_t ResolvedColorFormat() const;
    bool IsNativeDepthTexture() const;
    // The setters' checks and derived effects, without the created and
    // unchanged tests; SetRenderTextureDesc runs them over copied values.
    bool ApplyColorFormat(int32_t format);
    void ApplyMipMap(bool mipMap);
    void ApplySRGB(bool sRGB);
    bool ValidateDepthFormat(int32_t format) const;
    bool ValidateAntiAliasing(int32_t samples) const;
    bool ValidateDimension(int32_t dimension) const;
    // Refuses the change of a created texture with its message; true when refused.
    bool RefuseWhenCreated(const char* message) const;

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = 0;
    int32_t m_DepthFormat = kDepthFormat24;
    int32_t m_Dimension = kTexDim2D;
    int32_t m_ShadowSamplingMode = 2;
    int32_t m_VRUsage = 0;
    uint32_t m_Flags = kRTFlagGenerateMips | kRTFlagFlipWhenActive;
    int32_t m_MemorylessMode = 0;
    TextureID m_SecondaryTexID = 0;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    int64_t m_GPUMemorySize = 0;
    ListNode<RenderTexture> m_ListNode;
    bool m_DepthSampled = false;
    bool m_ExtraColorFlag = false;

    friend class RenderTexturePool;
};

#include "Runtime/Graphics/Textures/RenderTextureTransfer.h"
