/*
 * Emits small groups of particles from one shape module and checks where they land and which way
 * they head. Each test sets up a module and hands it to the Emitted helper, which zeroes a buffer,
 * seeds a generator, calls Emit once and keeps both for reading back. Most checks are ranges or
 * angles that must hold whatever the random draws are, so many run over several seeds. The first
 * test stands apart and compares the math kernels with the C library.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleShapeMath.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_shape_emission_tests
{
constexpr float kDegrees = 180.0f / 3.14159265f;

// `count` particles at the origin placed by the module with the given seed.
struct Emitted
{
    // Runs the whole emission, so the object is ready to read once built. Leaving `placed` at 0
    // means the group has `count` particles, which the evenly spread arc divides by.
    Emitted(const ShapeModule& module, size_t count, uint32_t seed, size_t placed = 0)
    {
        buffer = ParticleBuffer::Create(kMemParticles);
        // Capacity is rounded up to a multiple of 32: 1 gives 32, 64 stays 64 and 200 gives 224.
        buffer->Reserve((count + 31) & ~size_t{31});
        buffer->Resize(count);
        // With everything zeroed first, a value read back later comes from Emit, and the last test
        // can take a zero position as a sign that nothing was placed.
        for (size_t i = 0; i < count; ++i)
            for (int a = 0; a < 3; ++a)
                buffer->position[a][i] = buffer->velocity[a][i] = 0.0f;
        generator = SeedRandom4(seed);
        // Spacing and carry are both 0, so the loop and ping-pong modes put the whole group at the
        // current phase instead of spreading it back towards the previous one.
        module.Emit(*buffer, generator, Vector3f(1.0f, 1.0f, 1.0f), 0.0f, 0.0f, Matrix3x3f::identity, 0, true, placed == 0 ? count : placed);
    }
    // The buffer belongs to this object. Tests keep each Emitted as a local and do not copy it,
    // because a copy would carry the same pointer.
    ~Emitted() { ParticleBuffer::Release(buffer); }
    Vector3f Position(size_t i) const { return {buffer->position[0][i], buffer->position[1][i], buffer->position[2][i]}; }
    Vector3f Direction(size_t i) const { return {buffer->velocity[0][i], buffer->velocity[1][i], buffer->velocity[2][i]}; }
    // The angle of the position about z, in degrees in [0, 360).
    float Theta(size_t i) const
    {
        const float theta = std::atan2(buffer->position[1][i], buffer->position[0][i]) * kDegrees;
        // atan2 gives -180 to 180, so -90 becomes 270. The small margin keeps a rounding error
        // such as -0.001 next to 0 instead of turning it into 359.999.
        return theta < -0.01f ? theta + 360.0f : theta;
    }

    ParticleBuffer* buffer = nullptr;
    // Holds the state after the emission, which shows whether any numbers were drawn.
    RandomState4 generator;
};


TEST(ShapeKernels, MatchTheLibraryWithinTheirPrecision)
{
    // The range covers a little more than one full turn each way, so the reduction to a single
    // turn is exercised for both signs.
    for (float a = -7.0f; a < 7.0f; a += 0.01f)
    {
        EXPECT_NEAR(particle_shape_math::Sin(a), std::sin(a), 2e-6f) << a;
        EXPECT_NEAR(particle_shape_math::Cos(a), std::cos(a), 2e-6f) << a;
    }
    // The cube root is a cheap fit: within 1 % and exact at powers of eight.
    for (float v = 0.001f; v <= 1.0f; v += 0.001f)
        EXPECT_NEAR(particle_shape_math::Cbrt(v), std::cbrt(v), 0.01f * std::cbrt(v)) << v;
    EXPECT_EQ(particle_shape_math::Cbrt(1.0f), 1.0f);
    EXPECT_EQ(particle_shape_math::Cbrt(0.125f), 0.5f);
    // Steps of 0.25 are exact in binary, so the loops hit both axes exactly. The origin is left
    // out because the ratio 0/0 has no value.
    for (float y = -2.0f; y <= 2.0f; y += 0.25f)
        for (float x = -2.0f; x <= 2.0f; x += 0.25f)
            if (x != 0.0f || y != 0.0f)
                EXPECT_NEAR(particle_shape_math::Atan2(y, x), std::atan2(y, x), 2e-6f) << y << ", " << x;
    struct Case
    {
        float v, trunc, floor, round;
    };
    // Round sends ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Trunc and Floor go
    // through a 32-bit integer and stop at its limit, so 1e10 gives 2147483648, while Round keeps
    // 1e10.
    const Case cases[] = {{2.5f, 2.0f, 2.0f, 2.0f}, {3.5f, 3.0f, 3.0f, 4.0f},       {-2.5f, -2.0f, -3.0f, -2.0f},
                          {-0.2f, -0.0f, -1.0f, -0.0f}, {1e10f, 2147483648.0f, 2147483648.0f, 1e10f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(particle_shape_math::Trunc(c.v), c.trunc) << c.v;
        EXPECT_EQ(particle_shape_math::Floor(c.v), c.floor) << c.v;
        EXPECT_EQ(particle_shape_math::Round(c.v), c.round) << c.v;
    }
    EXPECT_EQ(particle_shape_math::Trunc(std::nanf("")), 0.0f);
}

TEST(ShapeEmission, PrimitiveShapesKeepTheirPlacesOverManySeeds)
{
    constexpr size_t kCount = 64;
    for (uint32_t seed = 0; seed < 40; ++seed)
    {
        SCOPED_TRACE(seed);
        {
            ShapeModule sphere;
            sphere.type = kShapeSphere;
            sphere.radius.value = 2.0f;
            // Thickness 0 leaves just the shell, so each point must lie at the full radius.
            sphere.radiusThickness = 0.0f;
            const Emitted e(sphere, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
            {
                EXPECT_NEAR(Magnitude(e.Position(i)), 2.0f, 1e-3f);
                EXPECT_NEAR(Dot(Normalize(e.Position(i)), e.Direction(i)), 1.0f, 1e-4f) << "outward";
            }
        }
        {
            ShapeModule hemisphere;
            hemisphere.type = kShapeHemisphere;
            const Emitted e(hemisphere, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
                EXPECT_GE(e.Position(i).z, 0.0f);
        }
        {
            ShapeModule box;
            box.type = kShapeBox;
            // The unit box reaches 0.5 each way, so this scale gives half sizes of 1, 2 and 3. The
            // direction keeps length 1 because it is normalized after scaling.
            box.m_Scale = Vector3f(2.0f, 4.0f, 6.0f);
            const Emitted e(box, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
            {
                const Vector3f p = e.Position(i);
                EXPECT_LE(std::fabs(p.x), 1.0f);
                EXPECT_LE(std::fabs(p.y), 2.0f);
                EXPECT_LE(std::fabs(p.z), 3.0f);
                EXPECT_EQ(e.Direction(i), Vector3f(0.0f, 0.0f, 1.0f));
            }
        }
        for (int32_t type : {static_cast<int>(kShapeBoxSurface), static_cast<int>(kShapeBoxEdges)})
        {
            ShapeModule module;
            module.type = type;
            const Emitted e(module, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
            {
                int onFace = 0;
                // Counts the axes on which the point sits exactly on a face. A surface point needs
                // one and an edge point two; more are allowed, since a free coordinate may also
                // land on 0.5.
                for (int a = 0; a < 3; ++a)
                    onFace += std::fabs(e.Position(i)[a]) == 0.5f ? 1 : 0;
                EXPECT_GE(onFace, type == kShapeBoxSurface ? 1 : 2) << type;
            }
        }
        {
            ShapeModule cone;
            cone.type = kShapeCone;
            cone.angle = 0.0f;
            const Emitted straight(cone, kCount, seed);
            // At 90 degrees the sine is 1 and the cosine about 0, so particles leave in the plane
            // of the base.
            cone.angle = 90.0f;
            cone.radiusThickness = 0.0f; // the rim
            const Emitted flat(cone, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
            {
                EXPECT_NEAR(straight.Direction(i).z, 1.0f, 1e-6f);
                EXPECT_NEAR(flat.Direction(i).z, 0.0f, 1e-5f);
                EXPECT_EQ(flat.Position(i).z, 0.0f);
            }
        }
        {
            ShapeModule volume;
            volume.type = kShapeConeVolume;
            // Without length there is nothing to travel along the cone.
            volume.length = 0.0f;
            const Emitted e(volume, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
            {
                EXPECT_EQ(e.Position(i).z, 0.0f) << "on the base disc";
                EXPECT_LE(Magnitude(e.Position(i)), 1.0001f);
            }
        }
        {
            ShapeModule circle;
            circle.type = kShapeCircle;
            // Half an arc keeps y at or above zero; the tolerance below covers the sine of 180
            // degrees coming out slightly negative.
            circle.arc.value = 180.0f;
            const Emitted e(circle, kCount, seed);
            for (size_t i = 0; i < kCount; ++i)
                EXPECT_GE(e.Position(i).y, -1e-6f);
        }
    }
}

TEST(ShapeEmission, ArcModesPlaceTheAngleExactly)
{
    {
        // Random with a quarter spread: multiples of 22.5 degrees.
        ShapeModule circle;
        circle.type = kShapeCircle;
        circle.arc.value = 90.0f;
        // The spread is a fraction of the arc: 90 * 0.25 gives steps of 22.5 degrees. A draw at
        // the very end of its range can give 90 itself, so the upper bound includes it.
        circle.arc.spread = 0.25f;
        const Emitted e(circle, 200, 7);
        for (size_t i = 0; i < 200; ++i)
        {
            const float steps = e.Theta(i) / 22.5f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << e.Theta(i);
            EXPECT_LE(e.Theta(i), 90.01f);
        }
    }
    struct Case
    {
        const char* name;
        float arc;
        size_t count;
        std::vector<float> degrees;
    };
    // On a full circle 0 and 360 are the same place, so four particles divide it by 4. An open arc
    // fills both ends, so three particles divide 180 by 2.
    const Case even[] = {{"a full circle for four", 360.0f, 4, {0.0f, 90.0f, 180.0f, 270.0f}}, {"half a circle for three", 180.0f, 3, {0.0f, 90.0f, 180.0f}}};
    for (const Case& c : even)
    {
        ShapeModule circle;
        circle.type = kShapeCircle;
        circle.arc.value = c.arc;
        circle.arc.mode = kMultiModeSpreadEvenly;
        const Emitted e(circle, c.count, 1);
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_NEAR(e.Theta(i), c.degrees[i], 1e-3f) << c.name << " " << i;
    }
    {
        ShapeModule circle;
        circle.type = kShapeCircle;
        circle.arc.mode = kMultiModeLoop;
        // A step of 0.25 moves the phase a quarter of a turn, which is 90 degrees.
        circle.UpdatePhases(0.0f, 0.25f);
        // The whole group at the current phase.
        circle.UpdatePhases(0.0f, 0.0f);
        const Emitted e(circle, 4, 1);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(e.Theta(i), 90.0f, 1e-3f);
    }
    {
        ShapeModule circle;
        circle.type = kShapeCircle;
        circle.arc.mode = kMultiModePingPong;
        // Ping-pong runs out for one turn and back for the next, so 1.5 lands at half the circle.
        // The way back is shifted slightly down, hence a value just under 180.
        circle.UpdatePhases(0.0f, 1.5f);
        circle.UpdatePhases(0.0f, 0.0f);
        const Emitted e(circle, 1, 1);
        EXPECT_LT(e.Theta(0), 180.0f);
        EXPECT_GT(e.Theta(0), 179.99f);
    }
    for (int32_t mode : {static_cast<int>(kMultiModeLoop), static_cast<int>(kMultiModePingPong)})
    {
        // An empty arc has one place.
        ShapeModule circle;
        circle.type = kShapeCircle;
        circle.arc.value = 0.0f;
        circle.arc.mode = mode;
        // Both modes divide by the arc, so an arc of zero has to be caught first or the positions
        // would be NaN.
        circle.UpdatePhases(0.0f, 0.3f);
        const Emitted e(circle, 4, 1);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE(std::isfinite(e.Position(i).x)) << mode;
            EXPECT_NEAR(e.Theta(i), 0.0f, 1e-4f) << mode;
        }
    }
}

TEST(ShapeEmission, CommonAmountsMoveAndTurnTheStarts)
{
    // The offset's draws follow the box's own, so one group of the same seed
    // places the same points before it.
    for (uint32_t seed = 0; seed < 16; ++seed)
    {
        ShapeModule box;
        box.type = kShapeBox;
        // Four particles are one group, one per generator lane. A second group would differ,
        // because the offset's draws have by then moved the lanes on.
        const Emitted plain(box, 4, seed);
        box.randomPositionAmount = 2.0f;
        const Emitted offset(box, 4, seed);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(Magnitude(offset.Position(i) - plain.Position(i)), 2.0f, 1e-5f) << "exactly 2 units, seed " << seed;
    }
    ShapeModule outward;
    outward.type = kShapeBox;
    // An amount of 1 replaces the box's own +z direction completely.
    outward.sphericalDirectionAmount = 1.0f;
    const Emitted e(outward, 32, 3);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_NEAR(Dot(Normalize(e.Position(i)), e.Direction(i)), 1.0f, 1e-4f) << "from the centre";
}

// Types that place nothing leave the buffer and the generator as they were.
TEST(ShapeEmission, OldSurfaceTypesAndMeshesWithoutTablesPlaceNothing)
{
    // The plain numbers are types that loading converts in older data but that a module can still
    // hold. The mesh types have no mesh assigned here.
    for (int32_t type : {7, 1, 11, static_cast<int>(kShapeMesh), static_cast<int>(kShapeMeshRenderer)})
    {
        ShapeModule module;
        module.type = type;
        const Emitted e(module, 8, 5);
        // A fresh state from the same seed stands for the generator before the call, so a single
        // draw would show as a difference.
        const RandomState4 untouched = SeedRandom4(5);
        EXPECT_EQ(std::memcmp(&untouched, &e.generator, sizeof untouched), 0) << type;
        EXPECT_EQ(e.Position(3), Vector3f(0.0f, 0.0f, 0.0f)) << type;
    }
}
} // namespace particle_shape_emission_tests
