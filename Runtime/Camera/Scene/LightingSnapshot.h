#pragma once
#include <cstdint>

#include "Runtime/Core/Math/Vector3.h"

// The frame's lighting inputs of render-node filling and the render loops,
// copied once per fill or loop: ambient SH, the lightmaps mode and the
// scene's light-probe data. Without light probes (no probe data in the
// scene) the pointers are null and the flags 0.
struct LightingSnapshot
{
    float ambientSH[27] = {};
    int32_t lightmapsMode = 0;
    const void* lightProbeData[4] = {};
    int32_t tetrahedronCount = 0;
    uint8_t flags = 0;  // LightingSnapshotFlags
};

enum LightingSnapshotFlags : uint8_t
{
    kLightingSnapshotHasProbes = 1u << 0,
    kLightingSnapshotHasSecondProbeSet = 1u << 1,
};

// The scene's light probes around a position: walks from the hint (the
// renderer's last tetrahedron) and writes the tetrahedron reached back to
// it with the position's four weights. Registered by the light-probe unit;
// null while there is none. Any thread.
using LightProbeTetrahedronSearch = void (*)(const LightingSnapshot& lighting, const Vector3f& position, int32_t& hint, float weights[4]);
LightProbeTetrahedronSearch& GetLightProbeTetrahedronSearch();

// A renderer's probe anchor: the bounds its probes are chosen by, its anchor
// reflection probe's culling index and importance (-1 for none). Registered by
// the reflection-probe unit; null while there is none (the bounds centre on
// the anchor). Any thread, while the main thread changes no component.
struct AABB;
class Transform;
using ReflectionProbeAnchorResolver = void (*)(const Transform& anchor, const AABB& rendererBounds, AABB& outBounds, int32_t& outIndex,
                                               int32_t& outImportance);
ReflectionProbeAnchorResolver& GetReflectionProbeAnchorResolver();

// The index of the light-probe proxy volume a renderer asking for one is lit
// by, in the frame's volume list (-1 none: it takes blended probes instead).
// Registered by the proxy-volume unit; null while there is none. Any thread,
// while the main thread changes no component.
class BaseRenderer;
using ProbeVolumeIndexResolver = int32_t (*)(const BaseRenderer& renderer);
ProbeVolumeIndexResolver& GetProbeVolumeIndexResolver();

// Writes the scene's ambient probe in effect into a snapshot's ambientSH.
// Registered by the render settings, which live above this unit; null
// while there are none (the ambient stays zero). Main thread.
using LightingSnapshotAmbientSource = void (*)(float (&ambientSH)[27]);
LightingSnapshotAmbientSource& GetLightingSnapshotAmbientSource();

// Puts the scene's light-probe data in the snapshot's slot 0 with its flag.
// Registered by the light-probe unit; null while there is none. Main thread.
using LightingSnapshotProbeSource = void (*)(LightingSnapshot& lighting);
LightingSnapshotProbeSource& GetLightingSnapshotProbeSource();

// The frame's snapshot: the ambient from the render settings' source and
// the light probes from theirs; never lightmaps. Main thread.
void FillLightingSnapshot(LightingSnapshot& lighting);
