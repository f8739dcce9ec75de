#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Begin, vertex, end drawing: the caller sets a current normal, colour and
// texture coordinates and emits vertices, which go straight into chunks of
// the device's streaming buffer; the end draws them with the pass that is
// already applied. Owned by the device, which forwards its Immediate*
// operations here; runs on the device's thread.
class ImmediateModeBuilder
{
public:
    // One vertex as it lies in a chunk: seven channels of floats.
    struct Vertex
    {
        float position[3];
        float normal[3];
        float color[4];
        float texCoords[4][3];
    };

    // Vertices a chunk holds: a multiple of 2, 3 and 4, so lists never split.
    static constexpr uint32_t kChunkVertices = 768;
    // The channel mask of all seven channels, what a mask of -1 stands for.
    static constexpr uint32_t kAllChannels = 127;

    explicit ImmediateModeBuilder(GfxDevice& device);

    // Nothing while a batch is open; without a chunk no batch opens and its
    // vertices are dropped.
    void Begin(GfxPrimitiveType mode, uint32_t channelMask);
    void AddVertex(float x, float y, float z);
    void SetNormal(float x, float y, float z);
    void SetColor(float r, float g, float b, float a);
    void SetTexCoordAll(float s, float t, float r);
    // Units above 3 are ignored.
    void SetTexCoord(int32_t unit, float s, float t, float r);
    // Draws what the batch holds when a pass is active, else logs; the chunk
    // is released either way.
    void End();
    // The current values back to zero and an opaque white colour.
    void ResetCurrentValues();

    bool IsOpen() const { return m_Write != nullptr; }

private:
    bool OpenChunk();
    void DrawAndClose();

    GfxDevice& m_Device;
    uint32_t m_ChannelMask = kAllChannels;
    uint8_t* m_Write = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    Vertex m_Current;
    // The strip vertex before the last of a full chunk, to continue the strip.
    Vertex m_Saved;
    GfxPrimitiveType m_Mode = kPrimitiveTriangles;
    uint32_t m_Count = 0;
};
static_assert(sizeof(ImmediateModeBuilder::Vertex) == 88, "immediate vertices are 88 bytes of floats");
