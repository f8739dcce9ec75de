/*
 * Checks two helpers: the copy from the particle buffer's separate arrays into ParticleRecord, and
 * the matrices that take vectors between simulation space and a module's space. For the copy,
 * FillTwo gives every array its own values, then a table case switches on optional arrays and
 * states what the record must hold. Arrays left off must yield fixed defaults rather than stale
 * data. For the matrices, each test walks through the four combinations of world and local,
 * comparing element by element through ExpectMatrix.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/QuaternionMath.h"
#include "Runtime/ParticleSystem/Buffers/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/Modules/ParticleRecord.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_record_tests
{
// Two particles whose every value tells its array, index and axis apart.
void FillTwo(ParticleBuffer& buffer)
{
    buffer.Resize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        // The hundreds name the particle, the tens the array and the units the axis: 212 is the y
        // velocity of the second particle. A value copied from the wrong place shows its origin.
        const float base = 100.0f * static_cast<float>(i + 1);
        for (int a = 0; a < 3; ++a)
        {
            buffer.position[a][i] = base + 1.0f + static_cast<float>(a);
            buffer.velocity[a][i] = base + 11.0f + static_cast<float>(a);
            buffer.animatedVelocity[a][i] = base + 21.0f + static_cast<float>(a);
        }
        // Only z rotation and the first size axis are written, as the other axes belong to
        // optional groups that a case may switch on later.
        buffer.rotation[2][i] = base + 33.0f;
        buffer.size[0][i] = base + 41.0f;
        buffer.color[i] = ColorRGBA32(1, 2, 3, static_cast<uint8_t>(i));
        buffer.randomSeed[i] = 0xC0DE0000u + static_cast<uint32_t>(i);
        buffer.age[i] = 50.0f;
        buffer.inverseLifetime[i] = 0.25f; // a 4 s life
    }
}

TEST(ParticleRecords, CopiesEveryWordFromItsGroupOrItsStandIn)
{
    struct Case
    {
        const char* what;
        // Plain function pointers, so the lambdas in the table cannot capture; all they need comes
        // in through the parameter.
        void (*enable)(ParticleBuffer&);
        void (*check)(const ParticleRecord&);
    };
    const Case cases[] = {
        {"no optional group",
         [](ParticleBuffer&) {},
         [](const ParticleRecord& r) {
             // These are the defaults for groups that are off: zero velocities, an axis pointing
             // up y, and rotation about z alone. The single size 241 is repeated on all three
             // axes.
             EXPECT_EQ(r.emitterVelocity, Vector3f(0.0f, 0.0f, 0.0f));
             EXPECT_EQ(r.rotationAxis, Vector3f(0.0f, 1.0f, 0.0f));
             EXPECT_EQ(r.rotation, Vector3f(0.0f, 0.0f, 233.0f));
             EXPECT_EQ(r.angularVelocity, Vector3f(0.0f, 0.0f, 0.0f));
             EXPECT_EQ(r.size, Vector3f(241.0f, 241.0f, 241.0f));
             EXPECT_EQ(r.subEmitterAccumulator[0], 0.0f);
         }},
        {"3D rotation with angular velocity",
         [](ParticleBuffer& b) {
             b.EnableRotation3D();
             b.EnableAngularVelocity();
             // Index 1 throughout the table, because the copy below starts at the second particle.
             b.rotation[0][1] = 5.0f, b.rotation[1][1] = 6.0f;
             b.angularVelocity[0][1] = 7.0f, b.angularVelocity[1][1] = 8.0f, b.angularVelocity[2][1] = 9.0f;
         },
         [](const ParticleRecord& r) {
             // z is still 233 from FillTwo, so switching on 3D rotation must keep the z angles
             // already stored.
             EXPECT_EQ(r.rotation, Vector3f(5.0f, 6.0f, 233.0f));
             EXPECT_EQ(r.angularVelocity, Vector3f(7.0f, 8.0f, 9.0f));
         }},
        {"angular velocity around z only",
         [](ParticleBuffer& b) {
             b.EnableAngularVelocity();
             // Rotation is not 3D in this case, so the record's x and y angular velocities are
             // expected to be 0.
             b.angularVelocity[2][1] = 9.0f;
         },
         [](const ParticleRecord& r) { EXPECT_EQ(r.angularVelocity, Vector3f(0.0f, 0.0f, 9.0f)); }},
        {"3D size",
         [](ParticleBuffer& b) {
             b.EnableSize3D();
             // Only y and z are set. x keeps its 241, which shows that the group adds two axes to
             // the existing one.
             b.size[1][1] = 2.0f, b.size[2][1] = 3.0f;
         },
         [](const ParticleRecord& r) { EXPECT_EQ(r.size, Vector3f(241.0f, 2.0f, 3.0f)); }},
        {"emitter velocity and rotation axis",
         [](ParticleBuffer& b) {
             b.EnableEmitterVelocity();
             b.EnableRotationAxis();
             b.emitterVelocity[1][1] = -4.0f;
             // Both x and y are written so that the axis differs from the default of (0, 1, 0) in
             // each of them.
             b.rotationAxis[0][1] = 1.0f, b.rotationAxis[1][1] = 0.0f;
         },
         [](const ParticleRecord& r) {
             EXPECT_EQ(r.emitterVelocity, Vector3f(0.0f, -4.0f, 0.0f));
             EXPECT_EQ(r.rotationAxis, Vector3f(1.0f, 0.0f, 0.0f));
         }},
        {"one accumulator in use",
         [](ParticleBuffer& b) {
             b.EnsureSubEmitterAccumulators(1);
             // With one accumulator in use the record's second one has no array behind it and must
             // come out as 0.
             b.subEmitterAccumulator[0][1] = 0.75f;
         },
         [](const ParticleRecord& r) {
             EXPECT_EQ(r.subEmitterAccumulator[0], 0.75f);
             EXPECT_EQ(r.subEmitterAccumulator[1], 0.0f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleBuffer buffer;
        FillTwo(buffer);
        // Has to follow FillTwo: the arrays need their two elements before a case writes to index
        // 1.
        c.enable(buffer);
        ParticleRecord records[2];
        // A marker in the record past the requested count, which must survive the copy.
        records[1].position = Vector3f(-1.0f, -1.0f, -1.0f);
        // From the second particle on: the first record is the second particle.
        CopyParticlesToRecords(buffer, records, 1, 1);
        const ParticleRecord& r = records[0];
        EXPECT_EQ(r.position, Vector3f(201.0f, 202.0f, 203.0f));
        EXPECT_EQ(r.velocity, Vector3f(211.0f, 212.0f, 213.0f));
        EXPECT_EQ(r.animatedVelocity, Vector3f(221.0f, 222.0f, 223.0f));
        EXPECT_EQ(r.color, ColorRGBA32(1, 2, 3, 1));
        EXPECT_EQ(r.randomSeed, 0xC0DE0001u);
        EXPECT_EQ(records[1].position, Vector3f(-1.0f, -1.0f, -1.0f)) << "only count records are written";
        c.check(r);
    }
}

TEST(ParticleRecords, LifetimesInSecondsFromTheAgePercentage)
{
    struct Case
    {
        float age;
        float inverseLifetime;
        float remaining;
        float start;
    };
    // The start lifetime is 1 / inverse lifetime and the remaining one is start x (1 - age / 100).
    // The last case gives 1 / 2 = 0.5 s, of which 75 percent, 0.375 s, is left.
    const Case cases[] = {{50.0f, 0.25f, 2.0f, 4.0f}, {0.0f, 0.5f, 2.0f, 2.0f}, {100.0f, 1.0f, 0.0f, 1.0f}, {25.0f, 2.0f, 0.375f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("age " + std::to_string(c.age) + " inverse lifetime " + std::to_string(c.inverseLifetime));
        ParticleBuffer buffer;
        FillTwo(buffer);
        buffer.age[0] = c.age;
        buffer.inverseLifetime[0] = c.inverseLifetime;
        // One record is enough: the count is 1 and the first particle 0, so FillTwo's second
        // particle is never copied.
        ParticleRecord record;
        CopyParticlesToRecords(buffer, &record, 1, 0);
        EXPECT_FLOAT_EQ(record.remainingLifetime, c.remaining);
        EXPECT_FLOAT_EQ(record.startLifetime, c.start);
    }
}

void ExpectMatrix(const Matrix3x3f& got, const Matrix3x3f& expected)
{
    // Compares with a tolerance of a few float steps, because the expected matrices may be
    // computed by another sequence of operations than the tested ones.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(got[i], expected[i]) << "element " << i;
}

TEST(ParticleModuleSpace, TheMatrixFollowsTheTwoSpacesAndTheParticleScale)
{
    Matrix4x4f emitter;
    // Three unequal angles and a scale other than 1 make the matrix differ clearly from its
    // inverse, so a mix-up of the two fails. The translation does not reach the 3x3 part.
    emitter.SetTRS(Vector3f(5.0f, 6.0f, 7.0f), EulerToQuaternion(Vector3f(0.3f, 1.1f, -0.4f), 0), Vector3f(2.0f, 2.0f, 2.0f));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertFull(emitter, inverse));
    // A different scale on each axis shows up a factor applied to the wrong one.
    const Vector3f scale(2.0f, 3.0f, 4.0f);

    // Scaling the columns means that a vector is first scaled along the world axes and only then
    // turned into local space. Scaling the rows would do it the other way round and give another
    // matrix.
    Matrix3x3f scaledInverse(inverse);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            scaledInverse.Get(row, column) *= column == 0 ? 2.0f : column == 1 ? 3.0f : 4.0f;
    Matrix3x3f diagonal = Matrix3x3f::identity;
    diagonal.Get(0, 0) = 2.0f, diagonal.Get(1, 1) = 3.0f, diagonal.Get(2, 2) = 4.0f;
    struct Case
    {
        const char* what;
        bool simulationIsWorld;
        bool moduleIsWorld;
        Matrix3x3f expected;
    };
    // The particle scale enters only where the module is in world space. A local module uses the
    // emitter matrix alone, or the identity when the simulation is local too.
    const Case cases[] = {
        {"local module in a world simulation", true, false, Matrix3x3f(emitter)},
        {"world module in a local simulation", false, true, scaledInverse},
        {"world module in a world simulation: the particle scale", true, true, diagonal},
        {"local module in a local simulation", false, false, Matrix3x3f::identity},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Matrix3x3f got;
        ComputeModuleSpaceMatrix(got, c.simulationIsWorld, c.moduleIsWorld, emitter, inverse, scale);
        ExpectMatrix(got, c.expected);
    }
    // A world-space velocity of a world-space system comes out scaled.
    Matrix3x3f world;
    ComputeModuleSpaceMatrix(world, true, true, emitter, inverse, scale);
    EXPECT_EQ(world.MultiplyVector3(Vector3f(1.0f, 1.0f, 1.0f)), Vector3f(2.0f, 3.0f, 4.0f));
}

TEST(ParticleModuleSpace, ThePairGoesIntoTheModulesSpaceAndBack)
{
    Matrix4x4f emitter;
    // The emitter has unit scale here, so its inverse is a pure rotation as far as the 3x3 part
    // goes.
    emitter.SetTRS(Vector3f(1.0f, 2.0f, 3.0f), EulerToQuaternion(Vector3f(0.7f, 0.2f, 0.1f), 0), Vector3f(1.0f, 1.0f, 1.0f));
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::InvertFull(emitter, inverse));
    struct Case
    {
        bool simulationIsWorld;
        bool moduleIsWorld;
        // The expected return value: true when the two spaces differ and vectors need converting.
        bool converts;
        Matrix3x3f into;
        Matrix3x3f back;
    };
    // The first matrix leads from simulation space into the module's space and the second back
    // again. With a world simulation and a local module that is the inverse emitter matrix, then
    // the emitter matrix.
    const Case cases[] = {
        {true, false, true, Matrix3x3f(inverse), Matrix3x3f(emitter)},
        {false, true, true, Matrix3x3f(emitter), Matrix3x3f(inverse)},
        {true, true, false, Matrix3x3f::identity, Matrix3x3f::identity},
        {false, false, false, Matrix3x3f::identity, Matrix3x3f::identity},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.simulationIsWorld ? "world" : "local") + " simulation, " + (c.moduleIsWorld ? "world" : "local") + " module");
        Matrix3x3f into, back;
        // Both matrices are checked even when the result is false, so they must be set to the
        // identity and not left unwritten.
        EXPECT_EQ(ComputeModuleSpaceMatrices(into, back, c.simulationIsWorld, c.moduleIsWorld, emitter, inverse), c.converts);
        ExpectMatrix(into, c.into);
        ExpectMatrix(back, c.back);
    }
}
} // namespace particle_record_tests
