#pragma once
#include "Runtime/Core/Threads/ThreadSharedObject.h"

class GfxBuffer;

// One GPU buffer shared by reference count between its owner (a canvas's
// vertex or index buffer) and the renderers and render nodes that draw from
// it. The last release deletes the buffer on the current device (when there
// is one) and frees the holder under its label. Retain and Release from any
// thread; render jobs may hold the last reference.
class SharedGfxBuffer : public ThreadSharedObject<SharedGfxBuffer>
{
public:
    // Takes over the buffer (may be null) with one reference.
    SharedGfxBuffer(MemoryLabel label, GfxBuffer* buffer) : ThreadSharedObject<SharedGfxBuffer>(label), m_Buffer(buffer) {}
    ~SharedGfxBuffer();

    GfxBuffer* GetBuffer() const { return m_Buffer; }

private:
    GfxBuffer* m_Buffer;
};
