/*
 * Times three kinds of mesh work, each beside a baseline that handles the same number of items.
 * The unpacking pair shares one packed vector, and the loading pair reads meshes that StoredGrid
 * serialises once per slot and keeps in memory. The loading and vertex-setting runs each make
 * their own mesh with NewMesh and destroy it at the end. Input is prepared before the timed loops,
 * so building, packing and storing it stay out of the results.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Random.h"
#include "Runtime/Graphics/Geometry/CompressedMesh.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamWriteTransfer.h"
#include "bench/Support/BenchObjectModel.h"

// Mesh work per load and per frame: unpacking bit-packed items against a
// bit-by-bit loop, loading a compressed mesh against its uncompressed twin,
// and setting vertices with and without a render node holding the geometry
// (against a plain copy of the same bytes).

namespace
{
// ---- Mesh/PackedBits: 1M items of 13 bits ----

constexpr size_t kPackedItems = 1u << 20;

// Packed once and shared, so both unpackers read identical data. The mask keeps values within 0 to
// 8191, which fit in 13 bits, and the fixed seed repeats the same sequence in each run.
const PackedBitVector& PackedItems()
{
    static const PackedBitVector packed = [] {
        std::vector<uint32_t> values(kPackedItems);
        Rand random(11);
        for (uint32_t& value : values)
            value = random.Get() & 0x1FFFu;
        PackedBitVector vector;
        vector.PackInts(values.data(), values.size());
        return vector;
    }();
    return packed;
}

void PackedBitsUnpack(benchmark::State& state)
{
    const PackedBitVector& packed = PackedItems();
    std::vector<uint32_t> out(kPackedItems);
    for (auto _ : state)
    {
        // No length is passed, so out must have room for all the packed items; both are sized by
        // kPackedItems.
        packed.UnpackInts(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPackedItems));
}

void PackedBitsBitByBit(benchmark::State& state)
{
    const PackedBitVector& packed = PackedItems();
    std::vector<uint32_t> out(kPackedItems);
    for (auto _ : state)
    {
        UnpackIntsBitByBit(packed, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPackedItems));
}

// ---- Mesh/Decompress: a 128 x 128 grid with normals and texture coordinates ----

constexpr uint32_t kGridSide = 128;
// 128 * 128 = 16384 vertices, the item count per iteration for loading and for setting vertices.
constexpr uint32_t kGridVertices = kGridSide * kGridSide;

// The caller owns the mesh and must end it with Object::DestroyObjectImmediately.
Mesh* NewMesh()
{
    StartBenchObjectModel();
    return static_cast<Mesh*>(Object::CreateFromType(Mesh::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
}

// Vertices are laid out row by row, so vertex (x, y) has index y * 128 + x. The positions, normals
// and texture coordinates are appended in the same loop so that their indices agree.
void FillGrid(Mesh& mesh)
{
    std::vector<Vector3f> positions, normals;
    std::vector<float> uv;
    for (uint32_t y = 0; y < kGridSide; ++y)
        for (uint32_t x = 0; x < kGridSide; ++x)
        {
            positions.emplace_back(static_cast<float>(x), 0.1f * static_cast<float>((x * y) % 7), static_cast<float>(y));
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            uv.push_back(static_cast<float>(x) / kGridSide);
            uv.push_back(static_cast<float>(y) / kGridSide);
        }
    std::vector<int32_t> triangles;
    // The last row and column start no cell, which leaves 127 * 127 cells of two triangles, 96774
    // indices in all. Cell (0, 0) gives 0, 128, 1 and 1, 128, 129; the highest index used is
    // 16383, the last vertex.
    for (uint32_t y = 0; y + 1 < kGridSide; ++y)
        for (uint32_t x = 0; x + 1 < kGridSide; ++x)
        {
            const int32_t i = static_cast<int32_t>(y * kGridSide + x);
            const int32_t side = static_cast<int32_t>(kGridSide);
            triangles.insert(triangles.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
        }
    mesh.SetVertices(positions.data(), kGridVertices);
    mesh.SetNormals(normals.data(), kGridVertices);
    mesh.SetUv(0, uv.data(), 2, kGridVertices);
    mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, kPrimitiveTriangles, true);
}

// The blocks point into bytes, so bytes must not be resized once they are filled, and a copy of
// this struct would still point into the source's bytes.
struct StoredMesh
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> blocks;
};

// Serialises the mesh into the writer's separate blocks, then joins them into one run of bytes.
// The result's blocks stay empty; StoredGrid fills them once the bytes have reached their final
// place.
StoredMesh Store(Mesh& mesh)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    StreamWriteTransfer transfer(kTransferNoFlags);
    transfer.GetCachedWriter().InitWrite(writer);
    mesh.VirtualTransfer(transfer);
    // Writing has to be completed before the file length is read below.
    transfer.GetCachedWriter().CompleteWriting();
    StoredMesh stored;
    stored.bytes.resize(writer.GetFileLength());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), stored.bytes.size(), writer.GetBlockSize());
    reader.ReadDirect(stored.bytes.data(), 0, stored.bytes.size());
    return stored;
}

const StoredMesh& StoredGrid(int level)
{
    static StoredMesh stored[2];
    // Level 0 has its own slot and the other levels share the second, which keeps the first one
    // stored there. Callers must therefore keep to a single non-zero level, as the benchmarks
    // below do with 2.
    StoredMesh& slot = stored[level == 0 ? 0 : 1];
    if (slot.bytes.empty())
    {
        Mesh* mesh = NewMesh();
        FillGrid(*mesh);
        mesh->SetMeshCompression(static_cast<uint8_t>(level));
        slot = Store(*mesh);
        Object::DestroyObjectImmediately(mesh);
        // One pointer per block start, with a shorter last block when the length is not a
        // multiple: two full blocks and one more byte give three pointers.
        for (size_t offset = 0; offset < slot.bytes.size(); offset += kSerializedFileCacheBlockSize)
            slot.blocks.push_back(slot.bytes.data() + offset);
    }
    return slot;
}

void LoadGrid(benchmark::State& state, int level)
{
    const StoredMesh& stored = StoredGrid(level);
    Mesh* mesh = NewMesh();
    MemoryCacherReadBlocks cacher(stored.blocks.data(), stored.bytes.size(), kSerializedFileCacheBlockSize);
    for (auto _ : state)
    {
        // Each pass reads from offset 0 with a new transfer into the same mesh, so from the second
        // pass on the mesh already holds the data being read.
        StreamReadTransfer transfer(kTransferNoFlags, kMemBaseObject);
        transfer.GetCachedReader().InitRead(cacher, 0, stored.bytes.size());
        mesh->VirtualTransfer(transfer);
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kGridVertices));
    Object::DestroyObjectImmediately(mesh);
}

void DecompressLevel2(benchmark::State& state) { LoadGrid(state, 2); }
void DecompressUncompressed(benchmark::State& state) { LoadGrid(state, 0); }

// ---- Mesh/SetVertices: the grid's positions again ----

void SetVertices(benchmark::State& state, bool held)
{
    Mesh* mesh = NewMesh();
    FillGrid(*mesh);
    std::vector<Vector3f> positions(kGridVertices, Vector3f(1, 2, 3));
    for (auto _ : state)
    {
        // A new node per pass, acquired before SetVertices so that the call runs while the node
        // holds the mesh's geometry. Acquiring and releasing are inside the timed loop, so the
        // held variant's time includes them.
        MeshRenderingData node;
        if (held)
            mesh->AcquireMeshRenderingData(node);
        mesh->SetVertices(positions.data(), kGridVertices);
        node.Release();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kGridVertices));
    Object::DestroyObjectImmediately(mesh);
}

void SetVerticesUnshared(benchmark::State& state) { SetVertices(state, false); }
void SetVerticesHeldByRenderNode(benchmark::State& state) { SetVertices(state, true); }

void SetVerticesMemcpy(benchmark::State& state)
{
    std::vector<Vector3f> positions(kGridVertices, Vector3f(1, 2, 3));
    // The grid's interleaved stream: position, normal, then the texture coordinates' own stream.
    std::vector<uint8_t> stream(static_cast<size_t>(kGridVertices) * 24);
    for (auto _ : state)
    {
        // One copy per vertex, because positions are not adjacent in the interleaved stream: 12
        // bytes are written at each 24-byte step, so vertex 2 fills bytes 48 to 59 and the
        // normal's 12 bytes after it stay untouched.
        for (uint32_t v = 0; v < kGridVertices; ++v)
            std::memcpy(stream.data() + static_cast<size_t>(v) * 24, &positions[v], sizeof(Vector3f));
        // Makes the compiler treat the written bytes as used, so it cannot drop the copies.
        benchmark::DoNotOptimize(stream.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kGridVertices));
}
} // namespace

BENCHMARK(PackedBitsUnpack)->Name("Mesh/PackedBits/PackedBitVector");
BENCHMARK(PackedBitsBitByBit)->Name("Mesh/PackedBits/BitByBit");
BENCHMARK(DecompressLevel2)->Name("Mesh/Decompress/Level2");
BENCHMARK(DecompressUncompressed)->Name("Mesh/Decompress/Uncompressed");
BENCHMARK(SetVerticesUnshared)->Name("Mesh/SetVertices/Unshared");
BENCHMARK(SetVerticesHeldByRenderNode)->Name("Mesh/SetVertices/HeldByRenderNode");
BENCHMARK(SetVerticesMemcpy)->Name("Mesh/SetVertices/memcpy");
