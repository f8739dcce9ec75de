#pragma once
// One mesh's skinning work, carried from the main thread that fills it to
// whoever skins (particle emission from a skinned mesh, the GPU device). One
// 64-byte-aligned block under TempJobAlloc: this header, the bone matrices,
// then the blend-shape weights. Each holder owns one reference; the last
// Release waits for the record's job fence before it frees anything, so a
// record is never freed under a running job. Release and AddRef: any thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/SkinMeshInfo.h"

struct alignas(64) SkinJobRecord : SkinMeshInfo
{
    // A header with flag 1, count 1 and room for boneCount matrices and
    // weightCount weights; with no bones and reserveOne, room for one matrix.
    static SkinJobRecord* Create(int32_t boneCount, int32_t weightCount, bool reserveOne);
    // Drops one reference; null is ignored.
    static void Release(SkinJobRecord* record);

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Bytes of the whole block.
    static size_t GetBlockSize(int32_t boneCount, int32_t weightCount, bool reserveOne);
};
