/*
 * Keeps one device and its culling query as a pair of globals: registering replaces the pair, a
 * null query clears it only for the device that holds it, and lookups for other devices answer
 * false.
 */
#include "Runtime/GfxDevice/WorldTriangleCulling.h"

namespace
{
const GfxDevice* gCullingDevice = nullptr;
WorldTriangleCullingQuery gCullingQuery = nullptr;
} // namespace

void SetWorldTriangleCullingQuery(const GfxDevice* device, WorldTriangleCullingQuery query)
{
    if (query == nullptr)
    {
        if (device == gCullingDevice)
        {
            gCullingDevice = nullptr;
            gCullingQuery = nullptr;
        }
        return;
    }
    gCullingDevice = device;
    gCullingQuery = device != nullptr ? query : nullptr;
}

bool GetWorldTriangleCulling(const GfxDevice& device, WorldTriangleCulling& out)
{
    return gCullingQuery != nullptr && &device == gCullingDevice && gCullingQuery(device, out);
}
