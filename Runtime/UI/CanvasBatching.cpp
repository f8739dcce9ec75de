/*
 * Turns render instructions into elements and a sorted run of elements into material batches, draw
 * calls and one geometry record per element. BuildCanvasElement filters out what cannot be drawn
 * and takes a mesh reference for what can. The elements are sorted between the two steps, outside
 * this code, with bucket sizes available from the two size functions. BuildCanvasBatches then
 * walks them in order and only ever joins neighbours, so the sorting decides how few draw calls
 * result. GetBreakReason tells separately why two elements do not combine.
 */
#include "Runtime/UI/CanvasBatching.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasPropertyNames.h"

namespace UI
{
namespace
{
bool ClipRectsDiffer(const Vector4f& a, const Vector4f& b)
{
    // Only a difference above the tolerance counts, so tiny rounding errors in a rectangle do not
    // split a draw call.
    return std::fabs(a.x - b.x) > kCanvasClipRectTolerance || std::fabs(a.y - b.y) > kCanvasClipRectTolerance ||
           std::fabs(a.z - b.z) > kCanvasClipRectTolerance || std::fabs(a.w - b.w) > kCanvasClipRectTolerance;
}

// The draw-call test: what the first element of a draw call fixes.
bool JoinsDrawCall(const CanvasElement& first, const CanvasElement& next)
{
    // Always compared with the first element of the call, not the previous one, so small clip
    // differences cannot add up. With tolerance t and left edges at 0, 0.8t and 1.6t, the third
    // element starts a new call although it is close to the second.
    if (next.nestedCanvas != first.nestedCanvas || next.material != first.material || next.rectClipping != first.rectClipping ||
        next.mainTexture != first.mainTexture || next.alphaSample != first.alphaSample)
        return false;
    // Without clipping the rectangles are not used, so they may differ freely.
    return first.rectClipping == 0 || !ClipRectsDiffer(first.clipRect, next.clipRect);
}

// Converts a gamma value to linear when the flag is set and otherwise returns it unchanged.
float ToGammaIfLinear(float value, bool linear) { return linear ? GammaToLinearSpace(value) : value; }

int32_t TruncateBucket(float size)
{
    // Written as a negated test so that NaN also gives 0. Together with the cap below, it keeps
    // the conversion to int within range; 7.9 becomes 7 when the cap is higher.
    if (!(size > 0.0f))
        return 0;
    return static_cast<int32_t>(std::min(size, kCanvasMaxBucketSize));
}

void SetDrawCallProperties(ShaderPropertySheet& sheet, const CanvasElement& element)
{
    const CanvasPropertyNames& names = GetCanvasPropertyNames();
    // Sheets are reused from earlier builds, so old values are dropped before the new ones are
    // set.
    sheet.Clear(true);
    sheet.ReserveProperties(kCanvasDrawCallProperties);
    sheet.SetTextureFromID(names.mainTex, static_cast<TextureID>(element.mainTexture), kTexDim2D, 0);
    sheet.SetVector(names.mainTexTexelSize, element.textureInfo, 0);
    sheet.SetTextureFromID(names.alphaTex, static_cast<TextureID>(element.alphaTexture), kTexDim2D, 0);
    // For alpha-sampled textures this adds 1 to red, green and blue and 0 to alpha, so the colour
    // comes out white and the texture supplies only the alpha.
    const float add = element.alphaSample != 0 ? 1.0f : 0.0f;
    sheet.SetVector(names.textureSampleAdd, Vector4f(add, add, add, 0.0f), 0);
    sheet.SetFloat(names.useClipRect, 0, element.rectClipping != 0 ? 1.0f : 0.0f);
    const Vector4f& c = element.clipRect;
    // The element holds position and size, while the sheet gets two corners: (10, 20, 100, 50)
    // becomes (10, 20, 110, 70). Without clipping, infinite corners contain every point.
    sheet.SetVector(names.clipRect,
                    element.rectClipping != 0 ? Vector4f(c.x, c.y, c.x + c.z, c.y + c.w)
                                              : Vector4f(-kFloatInfinity, -kFloatInfinity, kFloatInfinity, kFloatInfinity),
                    0);
}

// The next slot of the draw-call list with a sheet only the canvas holds.
CanvasDrawCall& TakeDrawCall(CanvasBatchData& data)
{
    // The list grows only when all earlier slots are in use. Growing may move the entries, so the
    // returned reference is good only until the next call.
    if (static_cast<size_t>(data.drawCallCount) >= data.drawCalls.size())
        data.drawCalls.push_back(CanvasDrawCall{nullptr, DrawBuffersRange{}});
    CanvasDrawCall& call = data.drawCalls[data.drawCallCount++];
    // A sheet that someone else still holds must not change under them, so the canvas gives up its
    // reference and takes a new sheet. Only a sheet held by nobody else is rewritten.
    if (call.properties != nullptr && !call.properties->IsSoleReference())
    {
        call.properties->Release();
        call.properties = nullptr;
    }
    if (call.properties == nullptr)
        call.properties = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    return call;
}
} // namespace

uint32_t GetBreakReason(const CanvasElement& earlier, const CanvasElement& next)
{
    // An element does not break from itself, even when it is not flat or marks a nested canvas.
    if (&earlier == &next)
        return kBreakNone;
    // Reasons add up as bits: a different material and a different main texture set both flags.
    // Flatness and the nested mark are tested on the later element only.
    uint32_t reason = kBreakNone;
    if (next.flat == 0)
        reason |= kBreakNotFlat;
    if (next.nestedCanvas != 0)
        reason |= kBreakNestedCanvas;
    if (earlier.material != next.material)
        reason |= kBreakMaterial;
    if (earlier.rectClipping != next.rectClipping)
        reason |= kBreakRectClipping;
    if (earlier.mainTexture != next.mainTexture)
        reason |= kBreakMainTexture;
    if (earlier.alphaSample != next.alphaSample)
        reason |= kBreakAlphaSample;
    // Compared only when both clip. If just one does, the clipping flag has already reported the
    // difference.
    if (earlier.rectClipping != 0 && next.rectClipping != 0 && ClipRectsDiffer(earlier.clipRect, next.clipRect))
        reason |= kBreakClipRect;
    return reason;
}

bool BuildCanvasElement(const RenderInstruction& instruction, int32_t subMesh, bool screenSpace, CanvasElement& out)
{
    // Clears the valid flag and the mesh pointer, so an early return of false leaves an element
    // that is not valid and holds no reference.
    std::memset(static_cast<void*>(&out), 0, sizeof(out));
    out.matrix = instruction.matrix;
    out.canvasAABB = instruction.canvasAABB;
    out.overlap = instruction.overlap;
    out.color = instruction.color;
    out.groupAlpha = instruction.groupAlpha;
    out.flat = instruction.flat;
    // A nested canvas is a marker without geometry. It returns before the cull, alpha and mesh
    // tests, so it keeps its place in the order, and it takes no mesh reference.
    if (instruction.nestedCanvas != 0)
    {
        out.nestedCanvas = 1;
        out.subMesh.localAABB = AABB(MinMaxAABB());
        out.valid = 1;
        return true;
    }
    if (instruction.cull != 0 || instruction.meshData == nullptr || subMesh < 0 || subMesh >= instruction.subMeshCount)
        return false;
    const OverlapRects& r = instruction.overlap;
    // In screen space, a rectangle that is empty in any of the four component pairs drops the
    // element.
    if (screenSpace && (r.first.x >= r.second.x || r.first.y >= r.second.y || r.first.z >= r.second.z || r.first.w >= r.second.w))
        return false;
    // The negated tests reject NaN as well as zero and negative alpha.
    if (!(instruction.color.a > 0.0f) || !(instruction.groupAlpha > 0.0f))
        return false;
    const CanvasSubMesh& source = instruction.subMeshes[subMesh];
    // An element of 65536 vertices or more fits no 16-bit draw; its renderer warned.
    if (source.vertexCount == 0 || source.indexCount == 0 || source.vertexCount >= kCanvasMaxDrawCallVertices)
        return false;
    // One bit per submesh: with a mask of 5, submeshes 0 and 2 pass and submesh 1 is dropped.
    if (((instruction.liveMaterials >> subMesh) & 1u) == 0)
        return false;
    // Ranges outside the mesh's data (corrupt meshes) are never read.
    const SharedMeshData& mesh = *instruction.meshData;
    // Each index takes 2 bytes, so 6 indices from byte 12 need a buffer of at least 24 bytes. The
    // sums are made in 64 bits because a 32-bit sum could wrap around and pass the test.
    if (static_cast<uint64_t>(source.firstByte) + 2ull * source.indexCount > mesh.m_IndexBuffer.size() ||
        static_cast<uint64_t>(source.firstVertex) + source.vertexCount > mesh.GetVertexCount())
        return false;
    out.material = instruction.materials[subMesh];
    out.mainTexture = instruction.mainTexture;
    out.alphaTexture = instruction.alphaTexture;
    out.textureInfo = instruction.textureInfo;
    out.meshData = instruction.meshData;
    // The element holds its own reference, so the mesh data stays alive even if the instruction
    // lets go of it.
    out.meshData->AddRef();
    out.subMesh = source;
    out.clipRect = instruction.clipRect;
    out.alphaSample = instruction.alphaSample;
    out.rectClipping = instruction.rectClipping;
    out.valid = 1;
    return true;
}

int32_t ComputeMinimumBucketSize(float rectWidth, float rectHeight, float normalizedSize, bool hasRect)
{
    if (!hasRect)
        return kCanvasDefaultBucketSize;
    // The longer side times the normalized size, but at least 1. A 1920 by 1080 rectangle at 0.125
    // gives 240 when the cap allows it.
    return std::max(TruncateBucket(std::max(rectWidth, rectHeight) * normalizedSize), 1);
}

int32_t ComputeCanvasBucketSize(const MinMaxAABB& elementBounds, int32_t elementCount, float normalizedSize, int32_t minimumBucket)
{
    int32_t bucket = kCanvasDefaultBucketSize;
    // Without elements or valid bounds the default is used, still raised to the minimum. Bounds of
    // 200 by 50 at 0.25 give 50, and a minimum of 240 lifts that to 240.
    if (elementCount > 0 && elementBounds.IsValid())
    {
        const Vector3f size = elementBounds.m_Max - elementBounds.m_Min;
        bucket = TruncateBucket(std::max(size.x, size.y) * normalizedSize);
    }
    return std::max(bucket, minimumBucket);
}

void BuildCanvasBatches(CanvasBatchData& data, const CanvasElement* sorted, CanvasDrawRecord* records, int32_t count, float r, float g, float b,
                        float a, bool linearColorSpace)
{
    // Only the counts are reset; the lists keep their entries, so memory and property sheets are
    // used again. ownBounds is not reset here, only widened.
    data.batchCount = 0;
    data.drawCallCount = 0;
    // The canvas colour goes through 8 bits, as the vertex colours do.
    const ColorRGBAf canvas = ColorRGBA32::FromColorRGBAf(ColorRGBAf(r, g, b, a)).ToColorRGBAf();
    const float canvasR = ToGammaIfLinear(canvas.r, linearColorSpace);
    const float canvasG = ToGammaIfLinear(canvas.g, linearColorSpace);
    const float canvasB = ToGammaIfLinear(canvas.b, linearColorSpace);

    // Returns an index rather than a reference, because a later push_back may move the batches.
    // The current draw-call count becomes the batch's first draw call.
    auto addBatch = [&data](int32_t nested, int32_t material) -> int32_t {
        if (static_cast<size_t>(data.batchCount) >= data.batches.size())
            data.batches.push_back(CanvasMaterialBatch{});
        data.batches[data.batchCount] = {nested, material, data.drawCallCount, 0};
        return data.batchCount++;
    };

    int32_t vertexTotal = 0;
    int32_t indexTotal = 0;
    int32_t i = 0;
    // Material A with texture 1, A with texture 1, A with texture 2, a nested canvas, then A with
    // texture 2 gives three batches. The first has draw calls 0 and 1, the second is the marker
    // with none, and the third has draw call 2. The marker splits the run although the material
    // stays the same.
    while (i < count)
    {
        if (sorted[i].nestedCanvas != 0)
        {
            addBatch(1, 0);
            records[i] = CanvasDrawRecord{};
            ++i;
            continue;
        }
        const int32_t batch = addBatch(0, sorted[i].material);
        const int32_t material = sorted[i].material;
        while (i < count && sorted[i].material == material && sorted[i].nestedCanvas == 0)
        {
            const CanvasElement& first = sorted[i];
            const int32_t firstVertex = vertexTotal;
            const int32_t firstIndex = indexTotal;
            int32_t j = i;
            // The first element always joins itself and is either skipped or accepted, so j moves
            // on by at least one and the outer loops end.
            while (j < count && JoinsDrawCall(first, sorted[j]))
            {
                const CanvasElement& element = sorted[j];
                CanvasDrawRecord& record = records[j];
                record = CanvasDrawRecord{};
                const int32_t vertices = static_cast<int32_t>(element.subMesh.vertexCount);
                // A skipped element keeps its cleared record, so records stay lined up with the
                // sorted elements.
                if (element.valid == 0 || static_cast<uint32_t>(vertices) >= kCanvasMaxDrawCallVertices)
                {
                    ++j;
                    continue;
                }
                // Counts the vertices of this draw call, not of the whole canvas, because 16-bit
                // indices reach only so far. With 40000 and then 30000 vertices the sum of 70000
                // is too large, so the second element opens a new draw call at vertex 40000.
                if (static_cast<uint32_t>(vertexTotal - firstVertex + vertices) >= kCanvasMaxDrawCallVertices)
                    break;
                record.meshData = element.meshData;
                record.firstVertex = static_cast<int32_t>(element.subMesh.firstVertex);
                record.vertexCount = vertices;
                record.firstByte = static_cast<int32_t>(element.subMesh.firstByte);
                record.indexCount = static_cast<int32_t>(element.subMesh.indexCount);
                record.matrix = element.matrix;
                // Only red, green and blue are converted; alpha is multiplied as it is. Canvas
                // alpha 1, element alpha 0.5 and group alpha 0.5 give 0.25.
                record.finalColor = ColorRGBAf(canvasR * ToGammaIfLinear(element.color.r, linearColorSpace),
                                               canvasG * ToGammaIfLinear(element.color.g, linearColorSpace),
                                               canvasB * ToGammaIfLinear(element.color.b, linearColorSpace),
                                               canvas.a * element.color.a * element.groupAlpha);
                record.drawCallFirstVertex = firstVertex;
                record.valid = 1;
                vertexTotal += vertices;
                indexTotal += record.indexCount;
                data.ownBounds.Encapsulate(element.canvasAABB.m_Min);
                data.ownBounds.Encapsulate(element.canvasAABB.m_Max);
                ++j;
            }
            // If every element of the run was skipped there is nothing to draw, and no sheet is
            // taken.
            if (vertexTotal > firstVertex)
            {
                CanvasDrawCall& call = TakeDrawCall(data);
                SetDrawCallProperties(*call.properties, first);
                // The index start is given in bytes, so first index 6 becomes byte 12, while the
                // counts stay in indices and vertices.
                call.range = DrawBuffersRange{kPrimitiveTriangles,
                                              static_cast<uint32_t>(firstIndex) * 2u,
                                              static_cast<uint32_t>(indexTotal - firstIndex),
                                              firstVertex,
                                              0,
                                              static_cast<uint32_t>(vertexTotal - firstVertex),
                                              0,
                                              0};
                ++data.batches[batch].drawCallCount;
            }
            i = j;
        }
    }
}
} // namespace UI
