#pragma once
#include <cstdint>

#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Math/Vector3.h"

class BaseRenderer;
struct LightingSnapshot;
struct LightProbeData;
struct LightProbeProxyVolumeData;
struct ProbeVolumeList;
struct RenderNodeProbeCell;

// The look-ups render-node preparation uses to attach probe data to a node,
// and what the light loops ask of a node's probes. Any thread; the probe data
// and the volume list are read-only while jobs run.

// The probe cell around the position, searched from the hint (written back);
// index -1 without probe data.
void FindProbeTetrahedron(const LightingSnapshot& probes, const Vector3f& position, int32_t& hint, RenderNodeProbeCell& out);
// A renderer's own probe: the index, weights 0.
void SetCustomProbeIndex(int32_t index, RenderNodeProbeCell& out);

// The proxy volume a component or game object carries, as its index in the
// frame's list (-1 none). Registered by the proxy-volume unit; null while it
// does not exist, which leaves every renderer without a volume. Main thread.
using ProbeVolumeIndexLookup = int32_t (*)(const ProbeVolumeList& volumes, InstanceID object);
ProbeVolumeIndexLookup& GetProbeVolumeIndexLookup();
// The renderer's volume index: -1 unless volumes are in use and it asks for
// one; its own game object's volume (component renderers only), else that
// of its probe anchor.
int32_t FindRendererProbeVolume(const ProbeVolumeList& volumes, const BaseRenderer& renderer);

// How much of the light reaches the cell (1 without occlusion data or for an
// invalid cell; a probe without an entry for the light counts 1).
float GetProbeOcclusionForLight(const LightProbeData* probes, const RenderNodeProbeCell& cell, InstanceID lightID);
// The same for one probe, unweighted.
float GetSingleProbeOcclusionForLight(const LightProbeData* probes, int32_t probeIndex, InstanceID lightID);

// The frame's copy of the global volume list (room for 100 entries kept when it grows).
void CopyProbeVolumeList(const LightProbeProxyVolumeData* volumes, int32_t count, ProbeVolumeList& out);
// The proxy volumes' per-frame update before culling, the look-ups node
// preparation finds a renderer's volume by, and the frame's list; the
// runtime's start-up installs them, tests call these themselves.
void InstallProbeVolumeUpdate();
void RemoveProbeVolumeUpdate();
// The frame's volume list as the proxy-volume update left it (empty and not
// in use before). Main thread.
void CopyFrameProbeVolumes(ProbeVolumeList& out);
// Volumes are in use when the scene has light probes, the device qualifies
// and the current tier enables them.
void UpdateProbeVolumeEnabled(ProbeVolumeList& list, bool sceneHasLightProbes);
// Whether the device can draw proxy volumes (3D textures); the proxy-volume
// unit may narrow it.
bool LightProbeProxyVolumesSupported();

// Motion vectors can be drawn: the motion-vector built-in shader is on,
// exists and is supported, and the device renders format 13.
bool MotionVectorsSupported();
