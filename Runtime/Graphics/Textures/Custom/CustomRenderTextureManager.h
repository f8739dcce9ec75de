#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class CustomRenderTexture;
class Material;
struct DeviceDepthState;

// The frame a manager's Update runs in and the time it advances.
struct CustomRenderTextureFrameTime
{
    int32_t frame;
    float deltaTime;
};
using CustomRenderTextureClock = CustomRenderTextureFrameTime (*)();

// Runs every custom render texture: the per-frame tick, the initialisations
// and the updates, each texture after the custom render textures it reads.
// Textures join when they awake (periodic ones also the per-frame update
// list) and leave when they go. Main thread.
class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();
    ~CustomRenderTextureManager();

    // Once per frame; force runs it again within the same frame.
    void Update(bool force);
    // The time manager's frame and delta time unless another clock is set
    // (null restores it).
    void SetClock(CustomRenderTextureClock clock);
    // Every texture is initialised, and those not updated periodically
    // updated, at the next Update.
    void OnGraphicsInitialized();

    void Add(CustomRenderTexture& texture);
    void Remove(CustomRenderTexture& texture);
    void QueueInitialize(CustomRenderTexture& texture);
    void QueueUpdate(CustomRenderTexture& texture);
    // Initialised or updated at every Update.
    void AddPerFrameInitialize(CustomRenderTexture& texture);
    void AddPerFrameUpdate(CustomRenderTexture& texture);
    void QueueDependencyRefresh(CustomRenderTexture& texture);

    // Textures ordered so that each comes after the custom render textures
    // it reads, directly or through others; those of a cycle by instance ID.
    static void SortByDependencies(dynamic_array<CustomRenderTexture*>& textures);

private:
    void CreateMaterials();
    void InitializeTextures(const dynamic_array<CustomRenderTexture*>& textures);
    void InitializeElement(CustomRenderTexture& texture, int32_t element);
    void UpdateTextures(dynamic_array<CustomRenderTexture*>& textures, bool sort);
    void UpdateElement(CustomRenderTexture& texture, int32_t element);
    void SetElementProperties(CustomRenderTexture& texture, Material& material, int32_t element);

    dynamic_array<CustomRenderTexture*> m_All{kMemTexture};
    dynamic_array<CustomRenderTexture*> m_InitializeNow{kMemTexture};
    dynamic_array<CustomRenderTexture*> m_InitializePerFrame{kMemTexture};
    dynamic_array<CustomRenderTexture*> m_UpdatePerFrame{kMemTexture};
    dynamic_array<CustomRenderTexture*> m_UpdateNow{kMemTexture};
    dynamic_array<CustomRenderTexture*> m_RefreshDependencies{kMemTexture};
    Material* m_CopyMaterial = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    uint32_t m_DepthStateDevice = 0;  // the serial of the device that made it
    bool m_MaterialsCreated = false;
    bool m_PerFrameSortNeeded = false;
    int32_t m_LastFrame = -1;
    CustomRenderTextureClock m_Clock = nullptr;

    FastPropertyName m_Centers;
    FastPropertyName m_SizesAndRotations;
    FastPropertyName m_PrimitiveIDs;
    FastPropertyName m_Parameters;
    FastPropertyName m_Info;
    FastPropertyName m_Self2D;
    FastPropertyName m_Self3D;
    FastPropertyName m_SelfCube;
    FastPropertyName m_Color;
    FastPropertyName m_MainTex;
};

// The one manager, made and destroyed with the custom render texture class.
void InitializeCustomRenderTextureManager();
void CleanupCustomRenderTextureManager();
CustomRenderTextureManager* GetCustomRenderTextureManagerPtr();
CustomRenderTextureManager& GetCustomRenderTextureManager();
// The frame's step: the manager's Update when it exists.
void UpdateCustomRenderTextures();
