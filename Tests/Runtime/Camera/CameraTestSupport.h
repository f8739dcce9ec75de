/*
 * Builds a small rendering world for camera tests and takes it down again. The constructor saves
 * the graphics capabilities, replaces them with generous ones, and installs a recording device,
 * the surface map, a texture pool and the camera functions. Tests then make cameras, textures and
 * settings through helpers that note each object or manager slot for cleanup. The destructor
 * removes these while the device and the pool are still in place, and only then undoes the rest.
 */
#pragma once
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistryFunctions.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

// Cameras on game objects over the recording device, with the camera's own
// registry functions installed, the temporary pool, graphics settings and
// quality settings of the test's choosing. Every render texture format is
// rendered, sample counts 1, 2, 4 and 8 are supported and both deferred
// paths are available. Everything is put back afterwards.
class CameraTest : public ::testing::Test
{
protected:
    // The copy is taken in the initialiser list, before the body overwrites the global
    // capabilities.
    CameraTest() : m_SavedCaps(GetGraphicsCaps())
    {
        // The preset goes first so that the values set after it win.
        ApplyGraphicsCapsPreset(GraphicsCapsPreset::GLES);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.npotRenderTextures = 2;
        caps.hasMultisampledRenderTextures = true;
        for (uint64_t* masks : {caps.msaaSampleCountsLinear, caps.msaaSampleCountsSRGB})
        {
            for (size_t i = 0; i < kRenderTextureFormatCount; ++i)
                masks[i] = kSamplesUpTo8;
        }
        for (uint64_t& mask : caps.msaaSampleCountsDepth)
            mask = kSamplesUpTo8;
        caps.hasDeferredLighting = caps.hasDeferredShading = true;
        caps.activeTier = kGraphicsTier1;
        SetGfxDevice(&device);
        RenderTexture::CreateSurfaceMap();
        // A pool may exist already. Only one made here is destroyed at the end, which the flag
        // remembers.
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_MadePool = true;
        }
        InstallCameraFunctions();
        log.SetSuppressConsole(true);
    }
    ~CameraTest() override
    {
        // Newest objects go first. They are looked up by ID, so an object that has died in the
        // meantime is skipped and not destroyed twice.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* object = Object::IDToPointer(*it))
                DestroyObjectChecked(object);
        }
        // The global may still point to a state that lived on a test's stack.
        SetCurrentCameraRenderingState(nullptr);
        for (int slot : {static_cast<int>(kManagerSlotGraphicsSettings), static_cast<int>(kManagerSlotQualitySettings)})
        {
            // Only managers this fixture installed are touched. The slot is emptied before the
            // manager dies, so that no lookup finds a dead one.
            if (GameManager* manager = GetGameManager(slot); manager != nullptr && m_Managers.contains(slot))
            {
                SetGameManager(slot, nullptr);
                Object::DestroyObjectImmediately(manager);
            }
        }
        if (m_MadePool)
            DestroyRenderTexturePool();
        RenderTexture::DestroySurfaceMap();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Bit n stands for n samples, so the mask is 2 + 4 + 16 + 256 = 278.
    static constexpr uint64_t kSamplesUpTo8 = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 8);

    // A reset, awake camera on an active game object of its own, added to the registry.
    Camera& MakeCamera(const char* name = "Camera")
    {
        GameObject* gameObject = CreateGameObject(name, true, 0, {"Transform", "Camera"});
        // The game object is noted, not the camera, because destroying it takes its components
        // along.
        m_Objects.push_back(gameObject->GetInstanceID());
        return *gameObject->QueryComponent<Camera>();
    }
    Transform& TransformOf(Camera& camera) { return *camera.GetGameObject().QueryComponent<Transform>(); }

    RenderTexture& MakeTexture(int32_t width, int32_t height, int32_t antiAliasing = 1, int32_t colorFormat = 0)
    {
        RenderTexture* texture = NewTestObject<RenderTexture>();
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = height;
        desc.antiAliasing = antiAliasing;
        desc.colorFormat = colorFormat;
        // The descriptor goes in after Reset, which would put the defaults back, and before the
        // texture awakes, so that it wakes with its final size and samples.
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
        m_Objects.push_back(texture->GetInstanceID());
        return *texture;
    }
    void DestroyNow(Object& object)
    {
        // The ID has to be read and dropped from the list while the object is still alive.
        std::erase(m_Objects, object.GetInstanceID());
        DestroyObjectChecked(&object);
    }

    // The slot holds one manager, so call this once in a test, and before the settings are needed.
    GraphicsSettings& MakeGraphicsSettings()
    {
        auto* settings = NewTestObject<GraphicsSettings>();
        settings->Reset();
        SetGameManager(kManagerSlotGraphicsSettings, settings);
        m_Managers.insert(kManagerSlotGraphicsSettings);
        return *settings;
    }
    // Quality settings whose only level has the anti-aliasing.
    void SetQualityAntiAliasing(int32_t samples)
    {
        // An existing manager is reused, so a test can change the sample count several times. The
        // level is set to index 0 each time because that is the entry written below.
        auto* quality = static_cast<QualitySettings*>(GetGameManager(kManagerSlotQualitySettings));
        if (quality == nullptr)
        {
            quality = NewTestObject<QualitySettings>();
            quality->Reset();
            SetGameManager(kManagerSlotQualitySettings, quality);
            m_Managers.insert(kManagerSlotQualitySettings);
        }
        quality->m_CurrentQuality = 0;
        quality->m_QualitySettings[0].antiAliasing = samples;
    }

    // Members outlive the destructor's body, so the device is still there while the body destroys
    // objects that use it.
    RecordingGfxDevice device;
    CapturedLog log;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<InstanceID> m_Objects;
    std::set<int> m_Managers;
    bool m_MadePool = false;
};
