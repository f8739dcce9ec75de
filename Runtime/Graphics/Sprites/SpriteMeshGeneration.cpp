/*
 * Builds the mesh of a sliced or tiled sprite, cutting its rectangle along the borders into at
 * most nine patches. GenerateNineSliceSpriteMesh gathers the sprite's values on the calling
 * thread, lays out the patches, counts their geometry and sizes the buffers; a job then writes the
 * vertices and indices. The layout, the count and the fill share TileCounts, and they must agree,
 * because the fill writes into buffers sized from the count. The fence guards the mesh data
 * between one fill and the next, and every path gives up the caller's reference to it once.
 * Geometry beyond the limits is replaced by a single quad.
 */
#include "Runtime/Graphics/Sprites/SpriteMeshGeneration.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/FiniteValues.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// The outer texture coordinates of the sprite: its lower-left and upper-right
// corners through the sprite's own UV mapping. A texture that does not
// resolve, or a rotation that maps nothing, leaves the whole texture.
Vector4f OuterTextureCoordinates(const Sprite& sprite, const Vector2f& rectSize)
{
    const SpriteRenderData& data = sprite.GetRenderData();
    float uvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const Texture2D* texture = data.texture.Get();
    if (texture == nullptr)
        return Vector4f(uvs[0], uvs[1], uvs[2], uvs[3]);
    const Vector2f& pivot = sprite.m_Pivot;
    // Two positions of three floats, relative to the pivot. A 2 by 1 sprite with its pivot at
    // (0.5, 0.5) gives (-1, -0.5) and (1, 0.5), and the call below turns them into two UV pairs.
    const float corners[6] = {-pivot.x * rectSize.x, -pivot.y * rectSize.y, 0.0f, (1.0f - pivot.x) * rectSize.x, (1.0f - pivot.y) * rectSize.y, 0.0f};
    const SpriteUVParams params{pivot, sprite.m_Rect, data.uvTransform, data.textureRect, data.textureRectOffset, data.downscaleMultiplier,
                                data.GetPackingRotation()};
    GenerateSpriteUVs(reinterpret_cast<const uint8_t*>(corners), 3 * sizeof(float), reinterpret_cast<uint8_t*>(uvs), 2 * sizeof(float), 2,
                      static_cast<float>(texture->GetGPUWidth()), static_cast<float>(texture->GetGPUHeight()), params);
    return Vector4f(uvs[0], uvs[1], uvs[2], uvs[3]);
}

// One column or row of the nine-slice grid: its width in the sprite and its width in the drawn
// result, both in world units.
struct Span
{
    float source;
    float destination;
};

// Walks three spans with running sums; a span with both widths above 0 is
// taken at the sums, every span then adds its widths (negatives as 0).
int32_t TakeSpans(const Span spans[3], int32_t taken[3], Vector2f positions[3])
{
    int32_t count = 0;
    float source = 0.0f, destination = 0.0f;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (spans[i].source > 0.0f && spans[i].destination > 0.0f)
        {
            taken[count] = i;
            positions[count++] = Vector2f(source, destination);
        }
        // A dropped span still moves the sums. For borders 1 and 3 on a sprite 6 wide drawn 2
        // wide, the spans are (1, 0.5), (2, -2) and (3, 1.5): the middle is dropped, and the last
        // starts at source 3 and destination 0.5.
        source += std::max(spans[i].source, 0.0f);
        destination += std::max(spans[i].destination, 0.0f);
    }
    return count;
}

// Tiles of a tiled patch per axis.
float AdaptiveTiles(float ratio, float sourceSize, float threshold)
{
    // The leftover fraction earns another tile only above sourceSize * threshold. With 0.5 and 0.5
    // the limit is 0.25, so a ratio of 2.3 gives 3 tiles and 2.2 gives 2. A ratio below 1 still
    // gives one tile.
    float tiles = std::floor(ratio);
    if (ratio - tiles > sourceSize * threshold)
        tiles += 1.0f;
    return std::max(1.0f, tiles);
}

Vector2f TileCounts(const SpriteMeshLayoutInput& input, const SpriteMeshPatch& patch, bool forFill)
{
    if (input.drawMode != kSpriteDrawModeTiled)
        return Vector2f(1.0f, 1.0f);
    // Neither divisor can be zero, because TakeSpans passes on only spans with both widths above
    // 0.
    const Vector2f ratio(patch.destinationSize.x / patch.sourceSize.x, patch.destinationSize.y / patch.sourceSize.y);
    if (input.adaptive)
        return Vector2f(AdaptiveTiles(ratio.x, patch.sourceSize.x, input.threshold), AdaptiveTiles(ratio.y, patch.sourceSize.y, input.threshold));
    // The fill walks the fractional ratio; the count rounds it up.
    return forFill ? ratio : Vector2f(std::ceil(ratio.x), std::ceil(ratio.y));
}

// Float totals past any limit stay past it as integers.
uint32_t ToCount(float total) { return total < 4.0e9f ? static_cast<uint32_t>(total) : 0xFFFFFFFFu; }

// The job's record: everything the fill reads, in job memory.
struct TiledMeshJob
{
    Vector4f outerUV;
    float threshold;
    Vector2f rectSize;
    // Held by reference until the job is done; TiledMeshJobFunction releases it.
    SharedMeshData* meshData;
    int32_t drawMode;
    int32_t patchCount;
    bool adaptive;
    // Copied by value, since the caller's array lives on its stack and may be gone when the job
    // runs. Only the first patchCount elements are set.
    SpriteMeshPatch patches[9];
};

void SetSingleSubMesh(SharedMeshData& mesh, uint32_t indexCount, uint32_t vertexCount)
{
    // Fields not named below stay zero, and clearing the list first drops whatever an earlier fill
    // of the same mesh left there.
    SubMesh subMesh = {};
    subMesh.indexCount = indexCount;
    subMesh.topology = kPrimitiveTriangles;
    subMesh.vertexCount = vertexCount;
    mesh.m_SubMeshes.clear();
    mesh.m_SubMeshes.push_back(subMesh);
}

void ResizeMesh(SharedMeshData& mesh, uint32_t vertexCount, uint32_t indexCount)
{
    ResizeSpriteMeshVertices(mesh, vertexCount, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    // The buffer is sized in bytes, two for each 16-bit index.
    mesh.m_IndexBuffer.resize_initialized(static_cast<size_t>(indexCount) * 2, 0);
    SetSingleSubMesh(mesh, indexCount, vertexCount);
}

void WriteVertex(const VertexChannelData& positions, const VertexChannelData& uvs, uint32_t vertex, float x, float y, float u, float v)
{
    const float position[3] = {x, y, 0.0f};
    const float uv[2] = {u, v};
    // Each channel has its own start and stride, so the copy works whether or not the two are
    // interleaved. There is no bounds check: the vertex must lie within the size given to
    // ResizeMesh.
    std::memcpy(positions.pointer + static_cast<size_t>(vertex) * positions.stride, position, sizeof(position));
    std::memcpy(uvs.pointer + static_cast<size_t>(vertex) * uvs.stride, uv, sizeof(uv));
}

// A row or column fraction: whole tiles, and the last one cut short unless
// adaptive tiling stretched every tile.
float TileFraction(float remaining, bool adaptive) { return remaining > 1.0f || adaptive ? 1.0f : remaining; }

void GenerateTiledSpriteMesh(const TiledMeshJob& job)
{
    SharedMeshData& mesh = *job.meshData;
    const VertexChannelData positions = mesh.m_VertexData.GetChannelData(kShaderChannelVertex);
    const VertexChannelData uvs = mesh.m_VertexData.GetChannelData(kShaderChannelTexCoord0);
    if (positions.pointer == nullptr || uvs.pointer == nullptr)
        return;
    const uint32_t vertexCapacity = mesh.GetVertexCount();
    const uint32_t indexCapacity = mesh.GetIndexCount();
    uint16_t* indices = mesh.GetIndices();
    const float u0 = job.outerUV.x, v0 = job.outerUV.y;
    const float du = job.outerUV.z - u0, dv = job.outerUV.w - v0;
    // TileCounts reads only the draw mode, the adaptive flag and the threshold, so borders, pivot
    // and size can stay empty.
    const SpriteMeshLayoutInput layout{job.rectSize, Vector4f(), Vector2f(), Vector2f(), job.drawMode, job.adaptive, job.threshold};
    uint32_t written = 0, writtenIndices = 0;
    for (int32_t p = 0; p < job.patchCount; ++p)
    {
        const SpriteMeshPatch& patch = job.patches[p];
        const Vector2f counts = TileCounts(layout, patch, true);
        // A plain tile keeps its source size and the last one is cut. Adaptive tiles share the
        // patch evenly, so a destination of 2.5 with 2 tiles makes each 1.25 wide. Outside tiled
        // mode one quad is stretched over the whole patch.
        Vector2f tile = patch.sourceSize;
        if (job.drawMode != kSpriteDrawModeTiled)
            tile = patch.destinationSize;
        else if (job.adaptive)
            tile = Vector2f(patch.destinationSize.x / counts.x, patch.destinationSize.y / counts.y);
        const float quads = counts.x * counts.y;
        if (static_cast<float>(written) + 4.0f * quads > static_cast<float>(vertexCapacity) ||
            static_cast<float>(writtenIndices) + 6.0f * quads > static_cast<float>(indexCapacity))
        {
            ErrorString(FormatString("Only allocated %d,%d but needs %d, %d for Sprite tiling generation", static_cast<int>(vertexCapacity),
                                     static_cast<int>(indexCapacity), static_cast<int>(written + 4.0f * quads),
                                     static_cast<int>(writtenIndices + 6.0f * quads)));
            return;
        }
        const Vector2f& sp = patch.sourcePosition;
        const Vector2f& ss = patch.sourceSize;
        // The patch's place in the sprite is carried over linearly to the outer UVs. With u from
        // 0.25 to 0.75 and a sprite 2 wide, a patch from 0.5 to 1.5 gets u from 0.375 to 0.625.
        const float pu0 = u0 + du * sp.x / job.rectSize.x, pv0 = v0 + dv * sp.y / job.rectSize.y;
        const float pu1 = u0 + du * (sp.x + ss.x) / job.rectSize.x, pv1 = v0 + dv * (sp.y + ss.y) / job.rectSize.y;
        const Vector2f& d = patch.destinationPosition;
        // A count of 2.5 runs for n = 0, 1 and 2 with 2.5, 1.5 and 0.5 remaining, so the last row
        // has a fraction of 0.5. It ends at 2.5 tiles, exactly on the patch's edge, and shows only
        // the lower half of the tile's texture instead of squeezing it.
        for (float n = 0.0f; n < counts.y; n += 1.0f)
        {
            const float fy = TileFraction(counts.y - n, job.adaptive);
            const float vTop = pv1 * fy + pv0 * (1.0f - fy);
            const float e = n + fy;
            for (float k = 0.0f; k < counts.x; k += 1.0f)
            {
                const float fx = TileFraction(counts.x - k, job.adaptive);
                const float uRight = pu1 * fx + pu0 * (1.0f - fx);
                const float c = k + fx;
                // The four corners run counter-clockwise from the lower left. Every tile has its
                // own four, since neighbours restart the texture and cannot share UVs.
                const uint32_t b = written;
                WriteVertex(positions, uvs, b, d.x + k * tile.x, d.y + n * tile.y, pu0, pv0);
                WriteVertex(positions, uvs, b + 1, d.x + c * tile.x, d.y + n * tile.y, uRight, pv0);
                WriteVertex(positions, uvs, b + 2, d.x + c * tile.x, d.y + e * tile.y, uRight, vTop);
                WriteVertex(positions, uvs, b + 3, d.x + k * tile.x, d.y + e * tile.y, pu0, vTop);
                // Both triangles wind clockwise, the same as in WriteFallbackQuad for a positive
                // size. The indices are 16 bits wide, so a vertex number above 65535 could not be
                // represented.
                const uint16_t quad[6] = {static_cast<uint16_t>(b), static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                                          static_cast<uint16_t>(b), static_cast<uint16_t>(b + 3), static_cast<uint16_t>(b + 2)};
                std::memcpy(indices + writtenIndices, quad, sizeof(quad));
                written += 4;
                writtenIndices += 6;
            }
        }
    }
}

void TiledMeshJobFunction(void* userData)
{
    TiledMeshJob* job = static_cast<TiledMeshJob*>(userData);
    // The fill's early returns also come back here, so the mesh reference and the record are given
    // up on every path.
    GenerateTiledSpriteMesh(*job);
    job->meshData->Release();
    KESTU_FREE(kMemTempJobAlloc, job);
}

void WriteFallbackQuad(SharedMeshData& mesh, const Vector2f& origin, const Vector2f& size, const Vector4f& uv)
{
    ResizeMesh(mesh, 4, 6);
    const VertexChannelData positions = mesh.m_VertexData.GetChannelData(kShaderChannelVertex);
    const VertexChannelData uvs = mesh.m_VertexData.GetChannelData(kShaderChannelTexCoord0);
    if (positions.pointer == nullptr || uvs.pointer == nullptr)
        return;
    // The corners run clockwise from the lower left, unlike in the tiled fill, so the index order
    // below differs too.
    WriteVertex(positions, uvs, 0, origin.x, origin.y, uv.x, uv.y);
    WriteVertex(positions, uvs, 1, origin.x, origin.y + size.y, uv.x, uv.w);
    WriteVertex(positions, uvs, 2, origin.x + size.x, origin.y + size.y, uv.z, uv.w);
    WriteVertex(positions, uvs, 3, origin.x + size.x, origin.y, uv.z, uv.y);
    const uint16_t quad[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(mesh.GetIndices(), quad, sizeof(quad));
}
} // namespace

int32_t LayOutSpriteMeshPatches(const SpriteMeshLayoutInput& input, SpriteMeshPatch patches[9])
{
    const Vector2f& s = input.size;
    const Vector2f extent(std::fabs(s.x), std::fabs(s.y));
    const float bx = input.borders.x + input.borders.z;
    const float by = input.borders.y + input.borders.w;
    // Borders wider than the drawn size shrink in proportion: 1 and 3 drawn 2 wide are scaled by 2
    // / 4 to 0.5 and 1.5. The division happens only when bx exceeds a width that is at least 0, so
    // bx is not zero there.
    const float kx = bx > extent.x ? extent.x / bx : 1.0f;
    const float ky = by > extent.y ? extent.y / by : 1.0f;
    // Only the borders' destinations are scaled. The middle takes what the unscaled borders leave,
    // which is negative when they do not fit, and TakeSpans then drops it.
    const Span columns[3] = {{input.borders.x, kx * input.borders.x}, {input.rectSize.x - bx, extent.x - bx}, {input.borders.z, kx * input.borders.z}};
    const Span rows[3] = {{input.borders.y, ky * input.borders.y}, {input.rectSize.y - by, extent.y - by}, {input.borders.w, ky * input.borders.w}};
    int32_t takenColumns[3], takenRows[3];
    Vector2f columnSums[3], rowSums[3];
    const int32_t columnCount = TakeSpans(columns, takenColumns, columnSums);
    const int32_t rowCount = TakeSpans(rows, takenRows, rowSums);
    // The origin at the pivot; a negative size lays the patches out over |s|
    // and shifts them so that they span [o + s, o].
    const Vector2f origin(-input.pivot.x * s.x + (s.x < 0.0f ? s.x : 0.0f), -input.pivot.y * s.y + (s.y < 0.0f ? s.y : 0.0f));
    int32_t count = 0;
    for (int32_t r = 0; r < rowCount; ++r)
    {
        const Span& row = rows[takenRows[r]];
        for (int32_t c = 0; c < columnCount; ++c)
        {
            const Span& column = columns[takenColumns[c]];
            SpriteMeshPatch& patch = patches[count++];
            // The place in the full grid of three by three, counted from the lower left, so the
            // centre is 4 even when dropped spans leave fewer patches.
            patch.index = takenRows[r] * 3 + takenColumns[c];
            patch.sourcePosition = Vector2f(columnSums[c].x, rowSums[r].x);
            patch.sourceSize = Vector2f(column.source, row.source);
            patch.destinationPosition = Vector2f(origin.x + columnSums[c].y, origin.y + rowSums[r].y);
            patch.destinationSize = Vector2f(column.destination, row.destination);
        }
    }
    return count;
}

void CountSpriteMeshGeometry(const SpriteMeshLayoutInput& input, const SpriteMeshPatch* patches, int32_t patchCount, uint32_t& vertices,
                             uint32_t& indices)
{
    vertices = 0;
    indices = 0;
    for (int32_t p = 0; p < patchCount; ++p)
    {
        // A patch with ratios 2.5 and 1.2 counts as 3 by 2 tiles, giving 24 vertices and 36
        // indices; the cut tiles at the edges need full quads too.
        const Vector2f tiles = TileCounts(input, patches[p], false);
        const float quads = tiles.x * tiles.y;
        // Summed as floats, so that a huge tile count saturates in ToCount instead of wrapping
        // round to a small number that would pass the limits.
        vertices = ToCount(static_cast<float>(vertices) + 4.0f * quads);
        indices = ToCount(static_cast<float>(indices) + 6.0f * quads);
    }
}

// Returns true when the tiled fill was scheduled or run, and false when the fallback quad was
// written instead. The caller hands over one reference to meshData, released here on failure and
// by the job otherwise, and must sync the fence before reading the mesh.
bool GenerateNineSliceSpriteMesh(JobFence& fence, SharedMeshData* meshData, const Vector2f& requestedSize, int32_t drawMode, bool adaptive,
                                 const Sprite& sprite, float threshold)
{
    // A size from a file or a script may be NaN or infinite; such a side
    // collapses to 0 rather than give the quad non-finite corners.
    const Vector2f size(FiniteOr(requestedSize.x, 0.0f), FiniteOr(requestedSize.y, 0.0f));
    // Pixel sizes become world units here; the requested size is already in them and is not
    // divided.
    const float ppu = sprite.m_PixelsToUnits;
    SpriteMeshLayoutInput input;
    input.rectSize = Vector2f(sprite.m_Rect.width / ppu, sprite.m_Rect.height / ppu);
    input.borders = Vector4f(sprite.m_Border.x / ppu, sprite.m_Border.y / ppu, sprite.m_Border.z / ppu, sprite.m_Border.w / ppu);
    input.pivot = sprite.m_Pivot;
    input.size = size;
    input.drawMode = drawMode;
    input.adaptive = adaptive;
    input.threshold = threshold;
    // Evaluated before scheduling, so the job works from plain values and touches neither the
    // sprite nor its texture.
    const Vector4f outerUV = OuterTextureCoordinates(sprite, input.rectSize);

    SpriteMeshPatch patches[9];
    const int32_t patchCount = LayOutSpriteMeshPatches(input, patches);
    uint32_t vertices = 0, indices = 0;
    CountSpriteMeshGeometry(input, patches, patchCount, vertices, indices);
    if (!SpriteMeshFitsLimits(vertices, indices))
    {
        // An empty layout is not reported as an error. The counts are capped for printing because
        // a saturated 0xFFFFFFFF would appear as -1 under %d.
        if (vertices != 0 && indices != 0)
            ErrorString(FormatString("Cannot generate 9 slice most likely because the size is too big. Requires %d vertices and %d indices",
                                     static_cast<int>(std::min<uint32_t>(vertices, 0x7FFFFFFF)), static_cast<int>(std::min<uint32_t>(indices, 0x7FFFFFFF))));
        // The quad is written on this thread, so an earlier job on the same mesh has to finish
        // before the buffers are resized.
        SyncFence(fence);
        WriteFallbackQuad(*meshData, Vector2f(-sprite.m_Pivot.x * size.x, -sprite.m_Pivot.y * size.y), size, outerUV);
        meshData->Release();
        return false;
    }

    // The block may still be written by the previous job of this fence.
    SyncFence(fence);
    // Raw memory without a constructor call, so each field the fill reads must be assigned below.
    // TiledMeshJobFunction frees it under the same memory label.
    TiledMeshJob* job = static_cast<TiledMeshJob*>(KESTU_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(TiledMeshJob), 16));
    job->outerUV = outerUV;
    job->threshold = threshold;
    job->rectSize = input.rectSize;
    job->meshData = meshData;
    job->drawMode = drawMode;
    job->patchCount = patchCount;
    job->adaptive = adaptive;
    std::copy(patches, patches + patchCount, job->patches);
    // Sized before scheduling, because the fill takes its channel pointers and capacities from the
    // mesh, and after the sync above, since resizing could pull the buffers from under a running
    // job.
    ResizeMesh(*meshData, vertices, indices);
    // Before graphics start-up there are no workers: the fill runs here.
    if (GetJobQueue() == nullptr)
        TiledMeshJobFunction(job);
    else
        ScheduleJob(fence, &TiledMeshJobFunction, job);
    return true;
}
