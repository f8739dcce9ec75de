#pragma once
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTextureCameraHooks.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// A recording device that accepts render targets up to a size of its own
// (0 refuses every size), below the capabilities' largest.
class SizeLimitedGfxDevice : public RecordingGfxDevice
{
public:
    bool IsRenderTargetSizeSupported(int32_t width, int32_t height) const override
    {
        return RecordingGfxDevice::IsRenderTargetSizeSupported(width, height) && width <= largestAccepted && height <= largestAccepted;
    }
    int32_t largestAccepted = INT_MAX;
};

// Render textures on the recording device with the capabilities of a small
// device: largest render texture 1024, every format rendered, full
// non-power-of-two support, mipmapped targets, sample counts 1, 2 and 4, no
// cube maps, native depth textures. A current camera is installed through
// the camera hooks when a test sets one. Everything is put back afterwards.
class RenderTextureTest : public ::testing::Test
{
protected:
    RenderTextureTest() : m_SavedCaps(GetGraphicsCaps())
    {
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 1024;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.npotRenderTextures = kNPOTFull;
        caps.hasMipmappedRenderTextures = true;
        caps.hasRenderToCubemap = false;
        caps.has3DTexture = caps.hasRenderTo3D = caps.has2DArrayTexture = caps.hasCubemapArrayTexture = true;
        caps.hasNativeDepthTexture = true;
        caps.hasMultisampledRenderTextures = true;
        for (uint64_t& mask : caps.msaaSampleCountsLinear)
            mask = kSamplesUpTo4;
        for (uint64_t& mask : caps.msaaSampleCountsSRGB)
            mask = kSamplesUpTo4;
        for (uint64_t& mask : caps.msaaSampleCountsDepth)
            mask = kSamplesUpTo4;
        SetGfxDevice(&device);
        RenderTexture::CreateSurfaceMap();
        s_CameraRect = RectInt{0, 0, 0, 0};
        s_HasCamera = false;
        GetRenderTextureCameraHooks().getCurrentCamera = &CurrentCamera;
        GetRenderTextureCameraHooks().getCurrentCameraPixelRect = &CurrentCameraPixelRect;
        log.SetSuppressConsole(true);
    }
    ~RenderTextureTest() override
    {
        for (Object* object : m_Objects)
            Object::DestroyObjectImmediately(object);
        GetRenderTextureCameraHooks().getCurrentCamera = nullptr;
        GetRenderTextureCameraHooks().getCurrentCameraPixelRect = nullptr;
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        if (m_Settings != nullptr)
            Object::DestroyObjectImmediately(m_Settings);
        RenderTexture::DestroySurfaceMap();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    static constexpr uint64_t kSamplesUpTo4 = (1u << 1) | (1u << 2) | (1u << 4);

    // A texture of the description, awake as code makes one, destroyed after the test.
    RenderTexture* Make(const RenderTextureDescriptor& desc = {})
    {
        RenderTexture* texture = NewTestObject<RenderTexture>();
        texture->Reset();
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
        m_Objects.push_back(texture);
        return texture;
    }
    void Forget(Object* object) { std::erase(m_Objects, object); }

    static RenderTextureDescriptor Desc(int32_t width, int32_t height, int32_t dimension = 2)
    {
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        desc.dimension = dimension;
        return desc;
    }

    // Puts a camera of that pixel rectangle in the middle of rendering.
    void SetCurrentCamera(RectInt rect)
    {
        s_CameraRect = rect;
        s_HasCamera = true;
    }
    // Player settings in the colour space (1 linear, 0 gamma).
    void SetColorSpace(int32_t colorSpace)
    {
        if (m_Settings == nullptr)
        {
            m_Settings = NewTestObject<PlayerSettings>();
            SetGameManager(kManagerSlotPlayerSettings, m_Settings);
        }
        m_Settings->m_ActiveColorSpace = colorSpace;
    }

    size_t Logged(const std::string& text) const { return log.CountContaining(text); }
    // The recorded calls of the operation, with "name(" and ")" cut off.
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : device.LogOf({name}))
            calls.push_back(line.substr(std::strlen(name) + 1, line.size() - std::strlen(name) - 2));
        return calls;
    }

    SizeLimitedGfxDevice device;
    CapturedLog log;

private:
    static bool CurrentCamera(RectInt& pixelRect, float viewportRect[4])
    {
        if (!s_HasCamera)
            return false;
        pixelRect = s_CameraRect;
        viewportRect[0] = viewportRect[1] = 0.0f;
        viewportRect[2] = viewportRect[3] = 1.0f;
        return true;
    }

    static bool CurrentCameraPixelRect(RectInt& pixelRect)
    {
        float viewportRect[4];
        return CurrentCamera(pixelRect, viewportRect);
    }

    static inline RectInt s_CameraRect = {0, 0, 0, 0};
    static inline bool s_HasCamera = false;
    GraphicsCaps m_SavedCaps;
    std::vector<Object*> m_Objects;
    PlayerSettings* m_Settings = nullptr;
};
