/*
 * Turns a texture's update zones into the flat arrays its material reads and the batches that draw
 * them. BuildCustomRenderTextureZoneArrays empties the arrays, then appends each zone through
 * AddZone and, with wrapping, its moved copies through AddWrappedCopies. The three per-zone arrays
 * grow in step, so one index addresses the same entry in each. Batches cover those entries
 * consecutively, and their counts add up to the number of entries.
 */
#include "Runtime/Graphics/Textures/Custom/CustomRenderTextureZones.h"

#include <cmath>

namespace
{
bool IsDefaultPass(int32_t pass, int32_t defaultPass) { return pass == -1 || pass == defaultPass; }

// Pass -1 and the default's explicit index count as equal: with default 0, zones of pass -1 and 0
// share a batch.
bool PassesMatch(int32_t a, int32_t b, int32_t defaultPass) { return a == b || (IsDefaultPass(a, defaultPass) && IsDefaultPass(b, defaultPass)); }

void AddZone(CustomRenderTextureZoneArrays& arrays, const Vector3f& center, const CustomRenderTextureUpdateZone& zone, float primitiveID,
             int32_t defaultPass)
{
    arrays.centers.push_back(Vector4f(center.x, center.y, center.z, 0.0f));
    arrays.sizesAndRotations.push_back(Vector4f(zone.size.x, zone.size.y, zone.size.z, zone.rotation));
    arrays.primitiveIDs.push_back(primitiveID);
    if (!arrays.batches.empty())
    {
        CustomRenderTextureZoneBatch& last = arrays.batches.back();
        // A needSwap zone opens a new batch but later zones may join it, so only a batch's first
        // zone carries the flag. Twenty plain zones of one pass give batches of 16 and 4.
        if (last.count < kCustomRenderTextureZonesPerBatch && !zone.needSwap && PassesMatch(last.pass, zone.pass, defaultPass))
        {
            ++last.count;
            return;
        }
    }
    arrays.batches.push_back(CustomRenderTextureZoneBatch{zone.pass, 1, zone.needSwap});
}

// The zone again on each side it crosses, corners included, in a fixed order.
void AddWrappedCopies(CustomRenderTextureZoneArrays& arrays, const CustomRenderTextureUpdateZone& zone, const CustomRenderTextureZoneSpace& space,
                      float primitiveID)
{
    const float scaleX = space.pixelSpace ? 1.0f / static_cast<float>(space.width) : 1.0f;
    const float scaleY = space.pixelSpace ? 1.0f / static_cast<float>(space.height) : 1.0f;
    const float u = zone.center.x * scaleX;
    const float v = zone.center.y * scaleY;
    const float halfX = zone.size.x * scaleX * 0.5f;
    const float halfY = zone.size.y * scaleY * 0.5f;
    // Half the diagonal is tested whatever the rotation, so a zone may be copied without touching
    // an edge: centre 0.88 and size 0.2 x 0.2 reach 1.021, though the side ends at 0.98.
    const float radius = std::sqrt(halfX * halfX + halfY * halfY);
    // Copies move in the zone's own units: in a texture 100 pixels wide, x 95 repeats at -5.
    const float dx = space.pixelSpace ? static_cast<float>(space.width) : 1.0f;
    const float dy = space.pixelSpace ? static_cast<float>(space.height) : 1.0f;
    const bool right = u + radius > 1.0f;
    const bool left = u - radius < 0.0f;
    const bool top = v + radius > 1.0f;
    const bool bottom = v - radius < 0.0f;
    const struct
    {
        bool crosses;
        float x, y;
    } moves[] = {
        {right, -dx, 0.0f},        {left, dx, 0.0f},         {top, 0.0f, -dy},         {bottom, 0.0f, dy},
        {right && top, -dx, -dy},  {right && bottom, -dx, dy}, {left && top, dx, -dy}, {left && bottom, dx, dy},
    };
    for (const auto& move : moves)
    {
        if (move.crosses)
            AddZone(arrays, zone.center + Vector3f(move.x, move.y, 0.0f), zone, primitiveID, space.defaultPass);
    }
}
}  // namespace

void BuildCustomRenderTextureZoneArrays(const dynamic_array<CustomRenderTextureUpdateZone>& zones, const CustomRenderTextureZoneSpace& space,
                                        CustomRenderTextureZoneArrays& arrays)
{
    arrays.centers.clear();
    arrays.sizesAndRotations.clear();
    arrays.primitiveIDs.clear();
    arrays.batches.clear();
    // The implied zone returns before the wrapping step, so it gets no copies.
    if (zones.empty())
    {
        CustomRenderTextureUpdateZone whole;
        if (space.pixelSpace)
        {
            const Vector3f extent(static_cast<float>(space.width), static_cast<float>(space.height), static_cast<float>(space.depth));
            whole.center = extent * 0.5f;
            whole.size = extent;
        }
        AddZone(arrays, whole.center, whole, 0.0f, space.defaultPass);
        return;
    }
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const float primitiveID = static_cast<float>(i);
        AddZone(arrays, zones[i].center, zones[i], primitiveID, space.defaultPass);
        if (space.wrap)
            AddWrappedCopies(arrays, zones[i], space, primitiveID);
    }
}
