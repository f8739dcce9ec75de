/*
 * Checks that mesh data handed to other threads is a stable snapshot: a write to the mesh leaves a
 * block someone still holds alone and goes to another one. Every write fills all positions with a
 * single number, so a snapshot changed under its reader shows up as a mixed or wrong value. Only
 * the main thread writes; readers check and release.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshTestSupport.h"

namespace
{
using MeshSharing = MeshTest;

constexpr uint32_t kVertexCount = 64;

void FillWith(Mesh& mesh, float value)
{
    std::vector<Vector3f> positions(kVertexCount, Vector3f(value, value, value));
    mesh.SetVertices(positions.data(), kVertexCount);
}

// Every position of a snapshot holds the one value it was taken with.
bool Consistent(const SharedMeshData& data, float& value)
{
    // The first float serves as the reference value, so the data must hold at least one vertex.
    const VertexChannelData channel = data.m_VertexData.GetChannelData(kShaderChannelVertex);
    std::memcpy(&value, channel.pointer, sizeof(float));
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
    {
        float p[3];
        std::memcpy(p, channel.pointer + static_cast<size_t>(v) * channel.stride, sizeof(p));
        if (p[0] != value || p[1] != value || p[2] != value)
            return false;
    }
    return true;
}

TEST_F(MeshSharing, ReadersOnOtherThreadsKeepTheirSnapshotWhileTheMainThreadWrites)
{
    Mesh& mesh = NewMesh();
    FillWith(mesh, 0.0f);
    constexpr int kReaders = 4;
    constexpr int kGenerations = 200;
    std::atomic<int> failures{0};
    std::atomic<int> released{0};
    std::vector<std::thread> readers;
    // Sized in full before any thread starts, since growing the vector would move entries that
    // readers are using.
    std::vector<MeshRenderingData> handed(kReaders * kGenerations);
    std::atomic<int> published{0};

    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back([&, r] {
            for (int g = 0; g < kGenerations; ++g)
            {
                const int slot = g * kReaders + r;
                // Slots are published in order, so a count above slot means this one is filled.
                // Generation 2 for reader 1 is slot 9 and waits for a count of 10. The acquire
                // load pairs with the release increment, making the slot's contents visible here.
                while (published.load(std::memory_order_acquire) <= slot)
                    std::this_thread::yield();
                MeshRenderingData& data = handed[static_cast<size_t>(slot)];
                float value = -1.0f;
                if (!Consistent(*data.sharedData, value) || value != static_cast<float>(g))
                    failures.fetch_add(1);
                data.Release();
                released.fetch_add(1);
            }
        });

    for (int g = 0; g < kGenerations; ++g)
    {
        FillWith(mesh, static_cast<float>(g));
        for (int r = 0; r < kReaders; ++r)
        {
            mesh.AcquireMeshRenderingData(handed[static_cast<size_t>(g * kReaders + r)]);
            // Must come after the slot is filled, as a reader may use and release it at once.
            published.fetch_add(1, std::memory_order_release);
        }
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(released.load(), kReaders * kGenerations);
    EXPECT_EQ(mesh.GetSharedMeshData().GetRefCount(), 1) << "every reader's reference was dropped";
    float value = 0.0f;
    EXPECT_TRUE(Consistent(mesh.GetSharedMeshData(), value));
    EXPECT_EQ(value, static_cast<float>(kGenerations - 1));
}

TEST_F(MeshSharing, TheLastReferenceFreesTheBlockOnWhicheverThreadDropsIt)
{
    Mesh& mesh = NewMesh();
    FillWith(mesh, 1.0f);
    SharedMeshData* held = mesh.AcquireSharedMeshData();
    // The mesh moves to a new block and drops its share of the old one, so held is left as the
    // sole reference and the release on the other thread is the one that frees it.
    FillWith(mesh, 2.0f);
    EXPECT_NE(held, &mesh.GetSharedMeshData());
    EXPECT_EQ(held->GetRefCount(), 1);
    std::thread dropper([held] { held->Release(); });
    dropper.join();
    float value = 0.0f;
    EXPECT_TRUE(Consistent(mesh.GetSharedMeshData(), value));
    EXPECT_EQ(value, 2.0f);
}
} // namespace
