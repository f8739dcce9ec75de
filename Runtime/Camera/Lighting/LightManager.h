#pragma once
#include <cstdint>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/Containers/IntrusiveList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeDispatch.h"

class Light;

// Every light that should shine, in the order the lights joined, and the
// light system's handle in the transform-change dispatch (interest in
// position, rotation and scale). Lights link themselves in while enabled on
// an active game object. Main thread.
class LightManager
{
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    void AddLight(Light& light);
    void RemoveLight(Light& light);
    List<Light>& GetLights() { return m_Lights; }
    const List<Light>& GetLights() const { return m_Lights; }
    bool HasLights() const { return !m_Lights.empty(); }
    int32_t GetLightCount() const { return m_LightCount; }
    TransformChangeSystemHandle GetTransformSystem() const { return m_TransformSystem; }

private:
    List<Light> m_Lights;
    int32_t m_LightCount = 0;
    // References the GI side parks here; released when the manager goes.
    dynamic_array<LightFalloffTable*> m_FalloffReferences;  // one reference each
    TransformChangeSystemHandle m_TransformSystem = kNoTransformChangeSystem;
};

// The one manager, made by the runtime initialisation; null before and after.
LightManager* GetLightManagerPtr();
void CreateLightManager();
void DestroyLightManager();
// The light system's handle in the transform-change dispatch; -1 while no
// manager exists.
TransformChangeSystemHandle GetLightTransformSystem();

// Fetches every transform changed for the light system since the last
// fetch (clearing them) and recomputes each one's light. Before culling,
// once per frame, and whenever a light found itself stale.
void UpdateChangedLights();
// Precalc on every live light: the graphics settings' light flags changed.
void RefreshAllLights();
// kind 0: halos and flares of every managed light; 1 halos; 2 flares.
void RefreshHalosAndFlares(int32_t kind);
// The brightest directional light (x 16 with shadows), render mode 2 never;
// with requireActive only lights active for all layers. Null when none.
Light* FindBrightestDirectionalLight(bool requireActive);
