#pragma once
#include <cstdint>

#include "Runtime/Core/Strings/String.h"

class BaseRenderer;
class LightFalloffTable;
class RuntimeScene;

// The GI module's interface (GetIEnlighten; null when the module is absent).
// Main thread.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
    // The renderer's emission colour changed (RGBA); false when it is not mapped.
    virtual bool SetRendererEmission(BaseRenderer* renderer, const float (&colour)[4]) = 0;
    // Queues the albedo of the renderer's system; false when it is not mapped.
    virtual bool RequestRendererAlbedoUpdate(int32_t rendererInstanceID) = 0;
    // Loads the GI data of the scene from its GI folder.
    virtual void LoadSceneGIData(RuntimeScene* scene) = 0;
    // Brings the kit in line with the scene mapping, loading what is
    // missing from the folder (an empty folder loads nothing).
    virtual void LoadGIData(const core::string& folder) = 0;
    virtual void RequestAllAlbedoUpdates() = 0;
    // The runtime's default light falloff table, made on the first request
    // (not counted for the caller).
    virtual LightFalloffTable* GetLightFalloffTable() = 0;
};
