/*
 * Moves four mesh vertices by the active blend shape channels, adding to positions and normals the
 * caller has already filled. A channel's weight picks one frame or the two frames around it, and a
 * binary search finds each vertex in a frame's index-sorted list. Both arrays hold four x, then
 * four y, then four z.
 */
#include "Runtime/Graphics/Geometry/Mesh.h"

namespace
{
// Weights at or below this do nothing.
constexpr float kBlendShapeEpsilon = 0.0001f;

void ApplyFrame(const BlendShapeData& data, uint32_t frame, float weight, const uint32_t vertices[4], float positions[12], float* normals)
{
    if (weight <= kBlendShapeEpsilon || frame >= data.shapes.size())
        return;
    if (weight > 1.0f)
        weight = 1.0f;
    const MeshBlendShape& shape = data.shapes[frame];
    // Comparing against the remainder, instead of adding firstVertex and vertexCount, keeps a huge
    // pair from wrapping round and passing.
    if (shape.firstVertex > data.vertices.size() || shape.vertexCount > data.vertices.size() - shape.firstVertex)
        return;
    const BlendShapeVertex* first = data.vertices.data() + shape.firstVertex;
    for (int k = 0; k < 4; ++k)
    {
        // Halving search over the frame's vertices, ordered by index.
        uint32_t low = 0, high = shape.vertexCount;
        while (low < high)
        {
            const uint32_t middle = (low + high) / 2;
            if (first[middle].index < vertices[k])
                low = middle + 1;
            else
                high = middle;
        }
        // A vertex absent from the frame's list is not moved by it.
        if (low >= shape.vertexCount || first[low].index != vertices[k])
            continue;
        const BlendShapeVertex& moved = first[low];
        positions[k] += moved.vertex.x * weight;
        positions[4 + k] += moved.vertex.y * weight;
        positions[8 + k] += moved.vertex.z * weight;
        if (normals != nullptr && shape.hasNormals)
        {
            normals[k] += moved.normal.x * weight;
            normals[4 + k] += moved.normal.y * weight;
            normals[8 + k] += moved.normal.z * weight;
        }
    }
}
} // namespace

void ApplyBlendShapesToVertices(const float* weights, const BlendShapeData& shapes, const uint32_t vertices[4], float positions[12], float* normals)
{
    for (size_t c = 0; c < shapes.channels.size(); ++c)
    {
        // weights needs one entry per channel, in channel order and on the scale of fullWeights.
        const float weight = weights[c];
        if (weight <= kBlendShapeEpsilon)
            continue;
        const MeshBlendShapeChannel& channel = shapes.channels[c];
        if (channel.frameCount <= 0 || channel.frameIndex < 0 || static_cast<size_t>(channel.frameIndex) + channel.frameCount > shapes.fullWeights.size())
            continue;
        const uint32_t base = static_cast<uint32_t>(channel.frameIndex);
        const int32_t n = channel.frameCount;
        const float* full = shapes.fullWeights.data() + base;
        // Below the first full weight the frame fades in from nothing: weight 30 against 100
        // applies 0.3. A lone frame comes here at any weight, and ApplyFrame caps 150 / 100 at 1.
        if (n == 1 || weight < full[0])
        {
            ApplyFrame(shapes, base, full[0] != 0.0f ? weight / full[0] : 1.0f, vertices, positions, normals);
            continue;
        }
        int32_t j = 0;
        while (j < n - 1 && full[j + 1] < weight)
            ++j;
        // Past the last frame's full weight the last frame applies fully.
        if (j == n - 1)
        {
            ApplyFrame(shapes, base + static_cast<uint32_t>(j), 1.0f, vertices, positions, normals);
            continue;
        }
        // Between frames at 50 and 100, weight 80 gives t = 30 / 50 = 0.6: the lower frame applies
        // at 0.4, the upper at 0.6.
        const float t = (weight - full[j]) / (full[j + 1] - full[j]);
        ApplyFrame(shapes, base + static_cast<uint32_t>(j), 1.0f - t, vertices, positions, normals);
        ApplyFrame(shapes, base + static_cast<uint32_t>(j) + 1, t, vertices, positions, normals);
    }
}
