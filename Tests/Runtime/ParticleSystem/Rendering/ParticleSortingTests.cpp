/*
 * Checks the draw order and the sort keys that SortParticles produces, and that SortParticlePairs
 * orders long lists as a stable comparison sort does. Fill places particles along z, a Camera
 * supplies the view matrix and its inverse, and Order drops the keys so that the index sequence
 * can be compared. Keys ascend, so the last entry is the particle drawn on top. The SortParticles
 * results come padded to a multiple of four, which is why expected sizes and orders can exceed the
 * particle count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleRenderModes.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSorting.h"

namespace particle_sorting_tests
{
// Particles on the z axis at the given positions, with the given ages.
void Fill(ParticleBuffer& buffer, const std::vector<float>& z, const std::vector<float>& ages)
{
    buffer.Reserve(32);
    buffer.Resize(z.size());
    for (size_t i = 0; i < z.size(); ++i)
    {
        buffer.position[0][i] = 0.0f;
        buffer.position[1][i] = 0.0f;
        buffer.position[2][i] = z[i];
        // Ages may be fewer than positions, or none as in the distance tests; the rest become 0.
        buffer.age[i] = i < ages.size() ? ages[i] : 0.0f;
    }
}

std::vector<uint32_t> Order(const dynamic_array<ParticleSortPair>& pairs)
{
    std::vector<uint32_t> order;
    for (const ParticleSortPair& pair : pairs)
        order.push_back(pair.index);
    return order;
}

struct Camera
{
    Matrix4x4f view;
    Matrix4x4f inverse;
};

// A camera at the origin looking down -z: view depth equals z.
Camera IdentityCamera()
{
    Camera camera;
    camera.view.SetIdentity();
    camera.inverse.SetIdentity();
    return camera;
}

TEST(ParticleSorting, DistanceDrawsTheFarthestFirstAndClampsParticlesBehindTheCamera)
{
    ParticleBuffer buffer;
    Fill(buffer, {-1.0f, -10.0f, -5.0f, 3.0f}, {});
    const Camera camera = IdentityCamera();
    dynamic_array<ParticleSortPair> pairs;
    SortParticles(camera.view, camera.inverse, buffer, kParticleSortByDistance, pairs);
    ASSERT_EQ(pairs.size(), 4u);
    // Depths -10, -5 and -1 come in ascending order; particle 3 at z = 3 is behind the camera and
    // goes last.
    EXPECT_EQ(Order(pairs), (std::vector<uint32_t>{1, 2, 0, 3}));
    EXPECT_EQ(pairs[0].key, -10.0f);
    // The clamped key stays just below zero, so it still sorts after the particle at -1.
    EXPECT_EQ(pairs[3].key, -1.1920929e-7f);
}

TEST(ParticleSorting, DistanceUsesTheCameraPositionAndAUnitViewRow)
{
    // The view matrix scales depth by 2 and the camera sits at z = -4: keys
    // are distances to the camera plane, not scaled ones.
    ParticleBuffer buffer;
    Fill(buffer, {-6.0f, -14.0f}, {});
    Camera camera;
    camera.view.SetIdentity();
    camera.view.Get(2, 2) = 2.0f;
    // View depth is 2z + 8, which is 0 at the camera's z = -4. For z = -14 it is -20, and dividing
    // by the row's length 2 gives the expected key -10; z = -6 gives -4, then -2.
    camera.view.Get(2, 3) = 8.0f;
    camera.inverse.SetTranslate({0.0f, 0.0f, -4.0f});
    dynamic_array<ParticleSortPair> pairs;
    SortParticles(camera.view, camera.inverse, buffer, kParticleSortByDistance, pairs);
    // Two particles are padded to four entries.
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].index, 1u);
    EXPECT_FLOAT_EQ(pairs[0].key, -10.0f);
    EXPECT_FLOAT_EQ(pairs[1].key, -2.0f);
}

TEST(ParticleSorting, AgeModesPutTheParticleDrawnOnTopLast)
{
    struct Case
    {
        int mode;
        std::vector<uint32_t> order;
    };
    // Each order ends with a repeated index because three particles are padded to four.
    const Case cases[] = {
        {kParticleSortOldestInFront, {0, 2, 1, 1}},   // ages 10, 50, 90: the oldest last
        {kParticleSortYoungestInFront, {1, 2, 0, 0}}, // 90, 50, 10: the youngest last
    };
    ParticleBuffer buffer;
    Fill(buffer, {0.0f, 0.0f, 0.0f}, {10.0f, 90.0f, 50.0f});
    const Camera camera = IdentityCamera();
    for (const Case& c : cases)
    {
        dynamic_array<ParticleSortPair> pairs;
        SortParticles(camera.view, camera.inverse, buffer, c.mode, pairs);
        EXPECT_EQ(Order(pairs), c.order) << "mode " << c.mode;
    }
}

TEST(ParticleSorting, PadsWithCopiesOfTheLastPairAndLeavesEmptyAndUnsortedModesEmpty)
{
    ParticleBuffer buffer;
    Fill(buffer, {-1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -7.0f}, {});
    const Camera camera = IdentityCamera();
    dynamic_array<ParticleSortPair> pairs;
    SortParticles(camera.view, camera.inverse, buffer, kParticleSortByDistance, pairs);
    ASSERT_EQ(pairs.size(), 8u);
    EXPECT_EQ(pairs[7].index, pairs[6].index);
    EXPECT_EQ(pairs[7].key, pairs[6].key);
    // Particle 0 at z = -1 is the nearest, so it is the last real entry and the one the padding
    // copies.
    EXPECT_EQ(pairs[6].index, 0u);

    // The list still holds eight pairs from the sort above, so an empty result shows that these
    // modes clear it.
    for (int mode : {static_cast<int>(kParticleSortNone), 4, -1})
    {
        SortParticles(camera.view, camera.inverse, buffer, mode, pairs);
        EXPECT_TRUE(pairs.empty()) << "mode " << mode;
    }
    ParticleBuffer empty;
    SortParticles(camera.view, camera.inverse, empty, kParticleSortByDistance, pairs);
    EXPECT_TRUE(pairs.empty());
}

TEST(ParticleSorting, NaNDepthKeysAsTheNearest)
{
    ParticleBuffer buffer;
    // Every ordered comparison with NaN is false, so a clamp has to be written so that NaN ends at
    // the limit; otherwise the key would stay NaN and have no place in the order.
    Fill(buffer, {__builtin_nanf(""), -3.0f}, {});
    const Camera camera = IdentityCamera();
    dynamic_array<ParticleSortPair> pairs;
    SortParticles(camera.view, camera.inverse, buffer, kParticleSortByDistance, pairs);
    ASSERT_EQ(pairs.size(), 4u);
    EXPECT_EQ(pairs[0].index, 1u);
    EXPECT_EQ(pairs[1].key, -1.1920929e-7f);
}

// Many pairs go through the radix passes: the same order as a stable
// comparison sort, equal keys included, for depth keys (all negative), age
// keys (non-negative, many equal) and lists just past the threshold.
TEST(ParticleSorting, LongListsSortAsTheComparisonOrders)
{
    struct Case
    {
        const char* name;
        size_t count;
        float low, high;
        int distinctValues; // 0: continuous
    };
    const Case cases[] = {{"depths", 5000, -500.0f, -1.1920929e-7f, 0},
                          {"ages with repeats", 4000, 0.0f, 100.0f, 37},
                          {"just past the threshold", 257, -2.0f, -1.0f, 0},
                          {"one key", 1000, 5.0f, 5.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ParticleSortPair> input(c.count);
        uint32_t state = 12345;
        for (size_t i = 0; i < c.count; ++i)
        {
            // A fixed seed and wrapping 32-bit arithmetic give the same input on every run.
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
            float unit = static_cast<float>(state >> 8) / 16777216.0f;
            // Rounds down to a step of 1/37 in the ages case: 0.5 becomes 18/37. This produces the
            // many equal keys.
            if (c.distinctValues > 0)
                unit = static_cast<float>(static_cast<int>(unit * c.distinctValues)) / static_cast<float>(c.distinctValues);
            input[i] = {static_cast<uint32_t>(i), c.low + (c.high - c.low) * unit};
        }
        std::vector<ParticleSortPair> expected = input;
        // Equal keys keep their input order here, so comparing indices below also catches an
        // unstable sort; with one key the result must be the input itself.
        std::stable_sort(expected.begin(), expected.end(), CompareParticleSortKeys);
        dynamic_array<ParticleSortPair> scratch;
        SortParticlePairs(input.data(), input.size(), scratch);
        bool same = true;
        for (size_t i = 0; i < c.count && same; ++i)
            same = input[i].index == expected[i].index;
        EXPECT_TRUE(same);
    }
}
}
