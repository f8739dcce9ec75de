/*
 * Measures the per-frame cost of global illumination updates when nothing in the scene has
 * changed. A scene object sets up ambient settings and 100 point lights, then pushes one complete
 * update and waits for it, so the timed loop starts from a settled state. One benchmark repeats
 * the normal update, and the other clears the light set first so that the lights are submitted
 * again.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
// 100 realtime-GI point lights, a flat ambient and a kit on its own thread.
class GIFrameScene
{
public:
    GIFrameScene()
    {
        StartBenchObjectModel();
        m_Settings = static_cast<RenderSettings*>(Object::CreateFromType(RenderSettings::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_Settings->m_AmbientMode = kAmbientModeFlat;
        m_Settings->m_AmbientSkyColor = ColorRGBAf(0.3f, 0.4f, 0.5f, 1.0f);
        // The settings are filled in and installed before the first UpdateEnvironment below.
        SetGameManager(kManagerSlotRenderSettings, m_Settings);
        for (int i = 0; i < 100; ++i)
        {
            GameObject* object = CreateGameObject("Light", true, 0, {"Transform", "Light"});
            // Lays the lights out as a 10 by 10 grid at height 2; light 37 lands at (7, 2, 3).
            object->QueryComponent<Transform>()->SetPosition(Vector3f(static_cast<float>(i % 10), 2.0f, static_cast<float>(i / 10)));
            Light& light = *object->QueryComponent<Light>();
            light.SetType(kLightPoint);
            light.SetLightmappingFlags(0);
            m_Objects.push_back(object);
        }
        // Comes after position, type and flags are set, and before the runtime's first
        // UpdateLights.
        UpdateChangedLights();
        GIRuntimeSettings settings;
        settings.enableRealtimeLightmaps = true;
        runtime.SetSettings(settings);
        runtime.LoadGIData("", EnlightenSceneMapping());
        runtime.UpdateEnvironment();
        runtime.UpdateLights();
        // Waits for the initial submission; otherwise its remaining work would spill into the
        // first timed iteration.
        runtime.GetUpdateManager()->FlushAndWait();
    }
    ~GIFrameScene()
    {
        for (GameObject* object : m_Objects)
            DestroyObjectChecked(object);
        UpdateChangedLights();
        // The slot is cleared before the settings are destroyed, so it never refers to a dead
        // object.
        SetGameManager(kManagerSlotRenderSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
    }

    // As a member it is constructed before the constructor's body and destroyed after the
    // destructor's body, so it is still alive while the lights and settings are removed.
    EnlightenRuntimeManager runtime{4};

private:
    RenderSettings* m_Settings = nullptr;
    std::vector<GameObject*> m_Objects;
};

// Ours: the environment and the light set hashed, nothing sent.
void BM_GIFrameUnchangedSignatures(benchmark::State& state)
{
    GIFrameScene scene;
    for (auto _ : state)
    {
        scene.runtime.UpdateEnvironment();
        scene.runtime.UpdateLights();
        // The wait is part of the timed frame in both benchmarks, so work done on the other thread
        // counts too.
        scene.runtime.GetUpdateManager()->FlushAndWait();
    }
    // The 100 matches the number of lights the scene creates, and the two must change together.
    state.SetItemsProcessed(state.iterations() * 100);
}

// The peer: every light sent to the kit again each frame.
void BM_GIFrameUnchangedResendAll(benchmark::State& state)
{
    GIFrameScene scene;
    for (auto _ : state)
    {
        scene.runtime.UpdateEnvironment();
        // Has to precede UpdateLights: with the set emptied, the lights no longer match an earlier
        // state and go out again.
        scene.runtime.LightSet().Clear();
        scene.runtime.UpdateLights();
        scene.runtime.GetUpdateManager()->FlushAndWait();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
} // namespace

BENCHMARK(BM_GIFrameUnchangedSignatures)->Name("GI/FrameUnchanged/Signatures");
BENCHMARK(BM_GIFrameUnchangedResendAll)->Name("GI/FrameUnchanged/ResendAll");
