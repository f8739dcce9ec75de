#pragma once
#include <cstdint>

#include "Runtime/Camera/Scene/SceneLimits.h"
#include "Runtime/Core/Math/Geometry/AABB.h"

class BaseRenderer;

// A renderer's slot in the renderer scene; -1 = not in the scene.
using SceneHandle = int32_t;
constexpr SceneHandle kInvalidSceneHandle = -1;

// The culling record of one renderer slot. Culling reads it on worker
// threads while the scene is locked; only the main thread writes it.
struct SceneNode
{
    BaseRenderer* renderer = nullptr;  // null: an empty slot
    uint32_t layer = 0;                // 0-31
    uint32_t unused0 = 0;
    uint64_t sceneMask = kDefaultSceneCullingMask;
    int32_t staticIndex = -1;          // index in the occlusion data's static objects, -1 none
    uint8_t lodMask = 0;               // the levels of its LOD group it belongs to
    uint8_t lodDataIndex = 0;          // the LOD data set its group index refers to
    uint32_t cullingFlags = 0;         // SceneLimits.h: LOD group, flags, shadow mode

    uint32_t GetLODGroup() const { return cullingFlags & kSceneNodeLODGroupMask; }
    ShadowCastingMode GetShadowCastingMode() const { return static_cast<ShadowCastingMode>(cullingFlags >> kSceneNodeShadowModeShift); }
    bool IsExcluded() const { return (cullingFlags & kSceneNodeExcludedBit) != 0; }
    void SetShadowCastingMode(ShadowCastingMode mode)
    {
        cullingFlags = (cullingFlags & ~kSceneNodeShadowModeMask) | (static_cast<uint32_t>(mode) << kSceneNodeShadowModeShift);
    }
    void SetLODGroup(uint32_t group) { cullingFlags = (cullingFlags & ~kSceneNodeLODGroupMask) | (group & kSceneNodeLODGroupMask); }
};
