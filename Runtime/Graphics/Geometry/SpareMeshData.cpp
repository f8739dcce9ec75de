/*
 * Keeps a few small mesh blocks for reuse instead of freeing them. Return parks a block with its
 * single reference intact, and Take hands that reference to the next caller under the same memory
 * label. Both touch the stack only on the main thread, which is why it has no lock; runtime
 * cleanup releases whatever is left.
 */
#include "Runtime/Graphics/Geometry/SpareMeshData.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/ThreadId.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"

namespace
{
// A stack: the block returned last is the one most likely still in cache.
struct SpareStack
{
    // Slots from count upwards are null.
    SharedMeshData* blocks[kMaxSpareMeshData] = {};
    int count = 0;
};

SpareStack& Spares()
{
    static SpareStack spares;
    return spares;
}

const RegisterRuntimeInitializeAndCleanup s_Registration(nullptr, [](void*) { SpareMeshData_ReleaseAll(); });
} // namespace

// Consumes the caller's reference either way: the stack keeps it, or it is dropped.
void SpareMeshData_Return(SharedMeshData* data)
{
    if (data == nullptr)
        return;
    SpareStack& spares = Spares();
    // Sole and on the main thread: nobody else can reach the block again, and
    // only this thread touches the stack.
    if (spares.count < kMaxSpareMeshData && data->IsSoleReference() && data->m_VertexData.GetDataSize() <= kMaxSpareMeshDataBytes &&
        CurrentThreadIsMainThread())
    {
        spares.blocks[spares.count++] = data;
        return;
    }
    data->Release();
}

// The block comes back with count 1 and its old contents; nothing is cleared here.
SharedMeshData* SpareMeshData_Take(MemoryLabel label)
{
    if (!CurrentThreadIsMainThread())
        return nullptr;
    SpareStack& spares = Spares();
    for (int i = spares.count - 1; i >= 0; --i)
    {
        SharedMeshData* data = spares.blocks[i];
        if (data->GetMemoryLabel() != label)
            continue;
        // Closes the gap in order: taking B from A, B, C moves C to slot 1 and clears slot 2.
        for (int j = i + 1; j < spares.count; ++j)
            spares.blocks[j - 1] = spares.blocks[j];
        spares.blocks[--spares.count] = nullptr;
        return data;
    }
    return nullptr;
}

int SpareMeshData_ReleaseAll()
{
    SpareStack& spares = Spares();
    const int released = spares.count;
    while (spares.count > 0)
    {
        SharedMeshData* data = spares.blocks[--spares.count];
        // The slot is emptied before the release, so the stack never names a freed block.
        spares.blocks[spares.count] = nullptr;
        data->Release();
    }
    return released;
}

int SpareMeshData_Count() { return Spares().count; }
