#pragma once
// Emission from a skinned mesh: the snapshot's influences checked against
// the held geometry and the snapshot's bones, and the corners of four samples
// deformed into the pose.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class SharedMeshData;
struct SkinJobRecord;

// Whether the snapshot can deform every vertex of the geometry: its
// influences are the geometry's own, one record per vertex, each bone index
// below the snapshot's bone count. True when the snapshot skins nothing.
// Main thread, before the update job.
bool MeshShapeSkinningFits(const SkinJobRecord& snapshot, const SharedMeshData& geometry);

// The snapshot's blend-shape weights widened to one per channel of its
// shapes (0 past its own), as the deformation reads them; empty without
// blend shapes to apply.
void GatherMeshShapeBlendWeights(const SkinJobRecord& snapshot, dynamic_array<float>& weights);

// Four corners (positions and normals as four x, four y, four z) of the
// given vertices: blend shapes at the gathered weights first, then the bone
// matrices. Normals are not renormalised. Update job.
void SkinMeshShapeCorners(const SkinJobRecord& snapshot, const dynamic_array<float>& blendWeights, const uint32_t vertices[4], float positions[12],
                          float normals[12]);
