/*
 * Starts a shadow map header with empty cascades and a reference on its light, and destroys it
 * with its last reference.
 */
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"

#include <limits>

#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Core/Memory/Allocation.h"

ShadowMapJobHeader::ShadowMapJobHeader(MemoryLabel label, const CameraShadowCullInfo& info, SharedLightData& lightData, const MinMaxAABB* bounds)
    : memoryLabel(label), referenceCount(2), light(&lightData), casterBounds(bounds), cameraInfo(info), casters(kMemTempJobAlloc),
      casterDraws(kMemTempJobAlloc), renderNodes(kMemTempJobAlloc)
{
    light->Retain();
    if (bounds != nullptr)
        fitBounds = *bounds;
    const float negativeInfinity = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        worldToShadow[i].SetZero();
        // No squared distance is below minus infinity, so an unset sphere contains no point.
        splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, negativeInfinity);
    }
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    renderNodes.Cleanup();
    light->Release();
}

void ShadowMapJobHeader::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder;
    // acquire-release makes other threads' writes visible before the delete.
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        KESTU_DELETE(this, memoryLabel);
}
