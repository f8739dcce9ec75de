#pragma once
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class SharedMeshData;

// Mesh blocks nobody holds any more, kept on the main thread for the next
// mesh that rewrites its whole geometry while others still read its block
// (the UI's work mesh, once per graphic): it takes a spare whose storage fits
// instead of allocating a block that a canvas renderer frees a frame later.
// At most kMaxSpareMeshData blocks of at most kMaxSpareMeshDataBytes vertex
// bytes each are kept, and all go at runtime clean-up.

inline constexpr int kMaxSpareMeshData = 256;
inline constexpr uint64_t kMaxSpareMeshDataBytes = 64 * 1024;

// Ends the caller's reference to data: kept as a spare when it is the only
// one, the caller is the main thread and there is room; otherwise released.
void SpareMeshData_Return(SharedMeshData* data);
// The most recently kept spare under the label (count 1, its old contents
// left for the caller to replace), or null; null off the main thread.
SharedMeshData* SpareMeshData_Take(MemoryLabel label);
// Releases every spare; the count kept.
int SpareMeshData_ReleaseAll();
int SpareMeshData_Count();
