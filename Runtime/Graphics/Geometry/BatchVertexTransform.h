#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicBatching.h"

class Matrix4x4f;
class SharedMeshData;

// The CPU vertex transform of dynamic batching and what batching asks of a
// mesh's vertex data. The transform is installed as the device's
// transformBatchVertices service at start-up.

// See BatchVertexTransformFunc. Any thread.
uint32_t TransformBatchVertices(const Matrix4x4f& matrix, const DynamicBatchVertexSource& source, uint32_t firstVertex, uint32_t vertexCount,
                                const VertexChannelsInfo& destination, uint32_t destinationStride, uint8_t* out, uint32_t flags);

// Whether TransformBatchVertices can write the destination layout from the source.
bool CanTransformBatchVertices(const DynamicBatchVertexSource& source, const VertexChannelsInfo& destination, uint32_t destinationStride);

// The mesh's vertex source: its layout and block, its vertex count, and the word.
void MakeBatchVertexSource(const SharedMeshData& mesh, DynamicBatchVertexSource& out, uint32_t userWord);
// Whether the mesh may be batched under the pass's channel mask: at most 300
// vertices with CPU vertex data, vertices × channels of the mask at most 900,
// and a layout the transform can write.
bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount);
// Every colour and texture-coordinate channel of the mask has in the mesh the
// format and dimension it has in the reference layout (absent in both counts as equal).
bool HasCompatibleChannelFormats(const SharedMeshData& mesh, uint32_t channelMask, const VertexChannelsInfo& reference);
