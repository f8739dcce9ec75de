/*
 * Holds a mesh's blend shapes as four flat arrays and serializes them. The structures refer to one
 * another by index and count instead of by pointer, so the arrays can be stored and loaded as they
 * are but have to be changed together. The same Transfer functions serve reading and writing,
 * which makes the order of their calls part of the data layout.
 */
#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Objects/ConstantString.h"
#include "Runtime/Serialize/SerializeTraits.h"

// One vertex that a blend shape moves: position, normal and tangent deltas.
struct BlendShapeVertex
{
    DECLARE_SERIALIZE(BlendShapeVertex)

    Vector3f vertex;
    Vector3f normal;
    Vector3f tangent;
    uint32_t index;
};

// One frame of a channel: a run of blend-shape vertices ordered by index.
struct MeshBlendShape
{
    DECLARE_SERIALIZE(MeshBlendShape)

    uint32_t firstVertex;
    // The run covers firstVertex up to, but not including, firstVertex + vertexCount: 10 and 5
    // mean entries 10 to 14 of BlendShapeData::vertices.
    uint32_t vertexCount;
    bool hasNormals;
    bool hasTangents;
};

struct MeshBlendShapeChannel
{
    DECLARE_SERIALIZE(MeshBlendShapeChannel)

    ConstantString name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

// The blend shapes of a mesh; fullWeights has one weight per shape.
struct BlendShapeData
{
    DECLARE_SERIALIZE(BlendShapeData)

    BlendShapeData() : vertices(kMemVertexData), shapes(kMemVertexData), channels(kMemVertexData), fullWeights(kMemVertexData) {}

    void Clear()
    {
        // The memory is given back as well, not just the sizes reset.
        vertices.clear_dealloc();
        shapes.clear_dealloc();
        channels.clear_dealloc();
        fullWeights.clear_dealloc();
    }

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<MeshBlendShape> shapes;
    dynamic_array<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights;
};

template <class TransferFunction>
void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex");
    transfer.Transfer(normal, "normal");
    transfer.Transfer(tangent, "tangent");
    transfer.Transfer(index, "index");
}

template <class TransferFunction>
void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    // The two bools leave the stream off a word boundary, so it is padded before the next element.
    transfer.Align();
}

template <class TransferFunction>
void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    // The name passes through a temporary string, and name itself is assigned only when reading.
    core::string text(name.c_str(), kMemString);
    transfer.Transfer(text, "name");
    if (transfer.IsReading())
        name.Assign(text.c_str(), kMemString);
    // The hash is stored, not recomputed from the name, so code that renames a channel must update
    // both.
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction>
void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Align();
    transfer.Transfer(shapes, "shapes");
    transfer.Align();
    transfer.Transfer(channels, "channels");
    transfer.Align();
    transfer.Transfer(fullWeights, "fullWeights");
    transfer.Align();
}
