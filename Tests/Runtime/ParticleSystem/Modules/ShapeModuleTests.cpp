/*
 * Checks the data side of the shape module: defaults, seeding, reset, validation, the stored byte
 * layout and the conversion of older data. The transfer tests put a module in a small holder,
 * write it and let ForEveryReader hand back the result of each reader together with that reader's
 * name. Validation runs in the holder after the module is transferred, so those tests see values
 * as a loaded module would have them. Older data is produced by a second pair of structs that
 * write the old fields under the same names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_shape_module_tests
{
using particle_transfer_test::ForEveryReader;

// Gives the module an owner to be transferred from, under the field name "ShapeModule".
// StoredShapeHolder uses the same type string and field name, which lets data written by one be
// read by the other.
struct ShapeHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    ShapeModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "ShapeModule");
        // The check has to follow the transfer; before it, the values just validated would be
        // overwritten by the ones read.
        module.CheckConsistency();
    }
};

// Other tests build on these defaults: a case that sets one field relies on the rest already being
// in range, and the stream test expects an arc of 360 that it never sets.
TEST(ShapeModule, ANewModuleIsAnEnabledConeOfRadiusOne)
{
    const ShapeModule module;
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(module.type, kShapeCone);
    EXPECT_EQ(module.radius.value, 1.0f);
    EXPECT_EQ(module.radius.mode, kMultiModeRandom);
    EXPECT_EQ(module.radius.spread, 0.0f);
    EXPECT_EQ(module.radius.speed.GetState(), kMinMaxCurveConstant);
    EXPECT_EQ(module.radius.speed.GetScalar(), 1.0f);
    EXPECT_EQ(module.angle, 25.0f);
    EXPECT_EQ(module.length, 5.0f);
    EXPECT_EQ(module.radiusThickness, 1.0f);
    EXPECT_EQ(module.donutRadius, 0.2f);
    EXPECT_EQ(module.arc.value, 360.0f);
    EXPECT_EQ(module.arc.mode, kMultiModeRandom);
    EXPECT_EQ(module.m_Scale, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(module.m_UseMeshColors);
    EXPECT_FALSE(module.m_UseMeshMaterialIndex);
    EXPECT_FALSE(module.alignToDirection);
    // Every lane at the state of seed 0.
    for (int lane = 0; lane < kRandomLaneCount; ++lane)
    {
        // Each word is the one before times 1812433253 plus 1, modulo 2^32: seed 0 gives 0, then
        // 1, then 1812433254, then 1900727103. Here all lanes are equal; AwakeFromSeed is what
        // makes them differ.
        EXPECT_EQ(module.random.words[0][lane], 0u);
        EXPECT_EQ(module.random.words[1][lane], 1u);
        EXPECT_EQ(module.random.words[2][lane], 1812433254u);
        EXPECT_EQ(module.random.words[3][lane], 1900727103u);
    }
}

TEST(ShapeModule, SeedingGivesEachLaneItsOwnStartAndZeroPhases)
{
    ShapeModule module;
    // The phases start away from zero so that the checks below prove they were cleared.
    module.arcPhase = module.previousArcPhase = 0.75f;
    module.radiusPhase = 2.0f;
    module.AwakeFromSeed(0);
    EXPECT_EQ(module.random.words[0][0], 0u);
    EXPECT_EQ(module.random.words[1][0], 1u);
    EXPECT_EQ(module.random.words[2][0], 1812433254u);
    EXPECT_EQ(module.random.words[3][0], 1900727103u);
    // Lane seeds lie 367 apart: 0, 367, 734 and 1101 for seed 0. Each lane then fills its other
    // words by the usual rule, with unsigned arithmetic wrapping at 32 bits. Equal lanes would
    // give the four particles of a group the same draws.
    EXPECT_EQ(module.random.words[0][1], 367u);
    EXPECT_EQ(module.random.words[1][1], 1812433253u * 367u + 1u);
    EXPECT_EQ(module.random.words[0][3], 3u * 367u);
    EXPECT_EQ(module.arcPhase, 0.0f);
    EXPECT_EQ(module.previousArcPhase, 0.0f);
    EXPECT_EQ(module.radiusPhase, 0.0f);
}

TEST(ShapeModule, ResetKeepsTheReferencesButDropsTheResolvedMesh)
{
    ShapeModule module;
    module.m_Mesh.SetInstanceID(InstanceID(12));
    module.m_MeshRenderer.SetInstanceID(InstanceID(14));
    module.m_SkinnedMeshRenderer.SetInstanceID(InstanceID(16));
    // Any non-null address will do, since the test only asks whether the pointer is null after
    // Reset. The object behind it is not a Mesh and must not be used as one.
    module.resolvedMesh = reinterpret_cast<Mesh*>(&module);
    module.type = kShapeBox;
    module.enabled = false;
    // Taken before Reset so the generator can be compared byte by byte afterwards.
    const RandomState4 before = module.random;
    module.Reset();
    EXPECT_EQ(module.m_Mesh.GetInstanceID(), InstanceID(12));
    EXPECT_EQ(module.m_MeshRenderer.GetInstanceID(), InstanceID(14));
    EXPECT_EQ(module.m_SkinnedMeshRenderer.GetInstanceID(), InstanceID(16));
    EXPECT_EQ(module.resolvedMesh, nullptr);
    EXPECT_EQ(module.type, kShapeCone);
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(std::memcmp(&before, &module.random, sizeof before), 0) << "the generator is left alone";
}

TEST(ShapeModule, ValidationBringsEveryStoredValueIntoItsRange)
{
    // One rule per entry: `set` puts a raw value into a default module and `check` judges it after
    // a round trip. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*set)(ShapeModule&);
        bool (*check)(const ShapeModule&);
    };
    // NaN needs its own entry because comparisons with it are false, so a clamp can let it through
    // depending on how it is written. The type is limited only as a number from 0 to 17, so 7
    // stays even though emission places nothing for it.
    const Case cases[] = {
        {"radius 0 reads 0.01", [](ShapeModule& m) { m.radius.value = 0.0f; }, [](const ShapeModule& m) { return m.radius.value == 0.01f; }},
        {"radius NaN reads 0.01", [](ShapeModule& m) { m.radius.value = std::numeric_limits<float>::quiet_NaN(); },
         [](const ShapeModule& m) { return m.radius.value == 0.01f; }},
        {"angle -5 reads 0", [](ShapeModule& m) { m.angle = -5.0f; }, [](const ShapeModule& m) { return m.angle == 0.0f; }},
        {"angle 100 reads 90", [](ShapeModule& m) { m.angle = 100.0f; }, [](const ShapeModule& m) { return m.angle == 90.0f; }},
        {"arc 400 reads 360", [](ShapeModule& m) { m.arc.value = 400.0f; }, [](const ShapeModule& m) { return m.arc.value == 360.0f; }},
        {"arc -1 reads 0", [](ShapeModule& m) { m.arc.value = -1.0f; }, [](const ShapeModule& m) { return m.arc.value == 0.0f; }},
        {"donut 0 reads 0.01", [](ShapeModule& m) { m.donutRadius = 0.0f; }, [](const ShapeModule& m) { return m.donutRadius == 0.01f; }},
        {"length -1 reads 0", [](ShapeModule& m) { m.length = -1.0f; }, [](const ShapeModule& m) { return m.length == 0.0f; }},
        {"scale (-1, 2, 0) reads (0, 2, 0)", [](ShapeModule& m) { m.m_Scale = Vector3f(-1.0f, 2.0f, 0.0f); },
         [](const ShapeModule& m) { return m.m_Scale == Vector3f(0.0f, 2.0f, 0.0f); }},
        {"random position -3 reads 0", [](ShapeModule& m) { m.randomPositionAmount = -3.0f; },
         [](const ShapeModule& m) { return m.randomPositionAmount == 0.0f; }},
        {"type 25 reads 17", [](ShapeModule& m) { m.type = 25; }, [](const ShapeModule& m) { return m.type == kShapeDonut; }},
        {"type -2 reads 0", [](ShapeModule& m) { m.type = -2; }, [](const ShapeModule& m) { return m.type == kShapeSphere; }},
        {"type 7 stays 7", [](ShapeModule& m) { m.type = 7; }, [](const ShapeModule& m) { return m.type == 7; }},
        {"placement 5 reads 2", [](ShapeModule& m) { m.placementMode = 5; }, [](const ShapeModule& m) { return m.placementMode == 2; }},
        {"thickness and amounts in 0 to 1",
         [](ShapeModule& m) {
             // Inputs lie below, inside and above the range: 2 becomes 1, -1 becomes 0 and 0.5 is
             // kept. randomPositionAmount is not in this group because it is a distance; the
             // stream test keeps a value of 4.
             m.radiusThickness = 2.0f;
             m.boxThickness = Vector3f(-1.0f, 0.5f, 3.0f);
             m.radius.spread = -0.5f;
             m.arc.spread = 1.5f;
             m.randomDirectionAmount = 4.0f;
             m.sphericalDirectionAmount = -4.0f;
         },
         [](const ShapeModule& m) {
             return m.radiusThickness == 1.0f && m.boxThickness == Vector3f(0.0f, 0.5f, 1.0f) && m.radius.spread == 0.0f && m.arc.spread == 1.0f &&
                    m.randomDirectionAmount == 1.0f && m.sphericalDirectionAmount == 0.0f;
         }},
        {"position, rotation and normal offset as stored",
         [](ShapeModule& m) {
             // These fields have no range to be brought into: 720 degrees is not wrapped to 0, and
             // a negative offset or a large index comes back unchanged.
             m.m_Position = Vector3f(-5.0f, 1e6f, 0.0f);
             m.m_Rotation = Vector3f(720.0f, -90.0f, 0.0f);
             m.m_MeshNormalOffset = -2.0f;
             m.m_MeshMaterialIndex = 40;
         },
         [](const ShapeModule& m) {
             return m.m_Position == Vector3f(-5.0f, 1e6f, 0.0f) && m.m_Rotation == Vector3f(720.0f, -90.0f, 0.0f) && m.m_MeshNormalOffset == -2.0f &&
                    m.m_MeshMaterialIndex == 40;
         }},
    };
    for (const Case& c : cases)
    {
        // Through the stream writer and every reader, each followed by the validation.
        ShapeHolder written;
        c.set(written.module);
        ForEveryReader<ShapeHolder>(written, [&c](ShapeHolder& read, const char* how) { EXPECT_TRUE(c.check(read.module)) << c.name << ", " << how; });
    }
}

// The stored bytes of the fixed fields, laid out by hand: the base flag
// padded to 4, then each field little-endian, the three bools padded to 4.
TEST(ShapeModule, TheStreamHoldsTheFieldsInTheirOrder)
{
    ShapeHolder written;
    ShapeModule& m = written.module;
    // Neighbouring fields get different values, so two swapped fields would change the bytes. Many
    // also differ from their defaults, so a field that was skipped on reading shows up too.
    m.type = kShapeBox;
    m.angle = 30.0f;
    m.length = 2.0f;
    m.boxThickness = Vector3f(0.25f, 0.5f, 0.75f);
    m.radiusThickness = 0.5f;
    m.donutRadius = 0.125f;
    m.m_Position = Vector3f(1.0f, 2.0f, 3.0f);
    m.m_Rotation = Vector3f(0.0f, 90.0f, 0.0f);
    m.m_Scale = Vector3f(2.0f, 3.0f, 4.0f);
    m.placementMode = 1;
    m.m_MeshMaterialIndex = 3;
    m.m_MeshNormalOffset = -1.0f;
    m.m_UseMeshMaterialIndex = true;
    m.m_UseMeshColors = false;
    m.alignToDirection = true;
    m.randomDirectionAmount = 0.5f;
    m.sphericalDirectionAmount = 0.25f;
    m.randomPositionAmount = 4.0f;
    m.radius.value = 1.5f;
    m.radius.mode = kMultiModePingPong;
    m.radius.spread = 0.5f;
    std::vector<uint8_t> expected;
    const auto u32 = [&expected](uint32_t v) {
        // Shifting writes the lowest byte first whatever the byte order of the machine: 5 becomes
        // 05 00 00 00.
        for (int b = 0; b < 4; ++b)
            expected.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    const auto f32 = [&u32](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    };
    // An unassigned object reference takes twelve zero bytes.
    const auto reference = [&u32]() {
        u32(0); // m_FileID
        u32(0); // m_PathID, 64 bits
        u32(0);
    };
    u32(1); // enabled, padded
    u32(5);
    f32(30.0f);
    f32(2.0f);
    // Fourteen floats in a row: three for box thickness, one each for radius thickness and donut
    // radius, then three each for position, rotation and scale.
    for (float v : {0.25f, 0.5f, 0.75f, 0.5f, 0.125f, 1.0f, 2.0f, 3.0f, 0.0f, 90.0f, 0.0f, 2.0f, 3.0f, 4.0f})
        f32(v);
    u32(1);
    // The three object references follow the placement mode, all zero because none was assigned.
    reference();
    reference();
    reference();
    u32(3);
    f32(-1.0f);
    // Two mesh flags and alignToDirection, one byte each, then a padding byte that brings the next
    // float to a multiple of 4.
    for (uint8_t b : {1, 0, 1, 0})
        expected.push_back(b);
    f32(0.5f);
    f32(0.25f);
    f32(4.0f);
    f32(1.5f); // radius.value
    // The mode is stored as its number, and ping-pong is 2.
    u32(2);
    f32(0.5f);
    const std::vector<uint8_t> bytes = Write(written);
    // This must stop the test, because the next line takes a range of expected.size() bytes from
    // the start of the data. The fields above add up to 148 bytes.
    ASSERT_GE(bytes.size(), expected.size());
    // Only the leading part is compared; what follows radius.spread is not laid out by hand here.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    ForEveryReader<ShapeHolder>(written, [](ShapeHolder& read, const char* how) {
        SCOPED_TRACE(how);
        const ShapeModule& r = read.module;
        EXPECT_EQ(r.type, kShapeBox);
        EXPECT_EQ(r.boxThickness, Vector3f(0.25f, 0.5f, 0.75f));
        EXPECT_EQ(r.m_Scale, Vector3f(2.0f, 3.0f, 4.0f));
        EXPECT_EQ(r.m_MeshMaterialIndex, 3);
        EXPECT_TRUE(r.m_UseMeshMaterialIndex);
        EXPECT_FALSE(r.m_UseMeshColors);
        EXPECT_TRUE(r.alignToDirection);
        EXPECT_EQ(r.randomPositionAmount, 4.0f);
        EXPECT_EQ(r.radius.mode, kMultiModePingPong);
        EXPECT_EQ(r.radius.spread, 0.5f);
        // The arc was not set, so its default must survive the trip. A reader that lost its place
        // in the stream could easily fail here.
        EXPECT_EQ(r.arc.value, 360.0f);
    });
}

// A Shape module as older writers stored it: plain radius and arc floats up
// to version 3, the box and mesh sizes as fields of their own up to version 4,
// a random-direction flag up to version 2.
struct StoredShape
{
    static const char* GetTypeString() { return "ShapeModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    int version = 4;
    int32_t type = 4;
    float radiusThickness = 1.0f;
    // Written as a plain float or wrapped in a parameter, depending on the version.
    float radius = 1.0f;
    float box[3] = {1.0f, 1.0f, 1.0f};
    // A field that is not stored is left out of the data entirely, which is how the cases avoid
    // mixing box and mesh sizes.
    bool storeBox = false;
    float meshScale = 1.0f;
    bool storeMeshScale = false;
    // Three states are needed because a missing flag converts differently from one stored as
    // false.
    int randomDirection = -1; // -1: not stored

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version goes first, since both the branches below and the reader's conversions
        // depend on it.
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        // The bool takes one byte, and the padding brings the type to a multiple of 4.
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(radiusThickness, "radiusThickness");
        if (version <= 3)
        {
            // Arc and radius were bare numbers in these versions, with no mode, spread or speed
            // next to them.
            float arc = 180.0f;
            transfer.Transfer(radius, "radius");
            transfer.Transfer(arc, "arc");
        }
        else
        {
            MultiModeParameter parameter;
            parameter.Reset(radius);
            // Loop is not the default mode, so finding it after loading proves the parameter was
            // read from the data.
            parameter.mode = kMultiModeLoop;
            transfer.Transfer(parameter, "radius");
        }
        if (storeBox)
        {
            transfer.Transfer(box[0], "boxX");
            transfer.Transfer(box[1], "boxY");
            transfer.Transfer(box[2], "boxZ");
        }
        if (storeMeshScale)
            transfer.Transfer(meshScale, "m_MeshScale");
        if (randomDirection >= 0)
        {
            bool flag = randomDirection != 0;
            transfer.Transfer(flag, "randomDirection");
            transfer.Align();
        }
    }
};

// Writes the old layout but is read back as ShapeHolder. It runs no validation of its own, so the
// old values go out as the case set them.
struct StoredShapeHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    StoredShape module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "ShapeModule");
    }
};

TEST(ShapeModuleTransfer, OlderVersionsAreConverted)
{
    // `stored` is the input; the fields after it are what the loaded module must hold.
    struct Case
    {
        const char* name;
        StoredShape stored;
        int32_t type;
        float thickness;
        Vector3f scale;
        float radius;
        int32_t radiusMode;
        float randomDirection;
    };
    const auto stored = [](int version, int32_t type) {
        StoredShape s;
        s.version = version;
        s.type = type;
        return s;
    };
    std::vector<Case> cases;
    // Up to version 4 a type of its own meant emission from the surface only. Loading turns it
    // into the ordinary shape and sets the thickness to 0, although the data here says 1.
    cases.push_back({"v4 type 7 reads the cone without thickness", stored(4, 7), kShapeCone, 0.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeLoop, 0.0f});
    cases.push_back({"v4 type 11 reads the circle", stored(4, 11), kShapeCircle, 0.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeLoop, 0.0f});
    cases.push_back({"v4 type 1 reads the sphere", stored(4, 1), kShapeSphere, 0.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeLoop, 0.0f});
    // Version 5 is past that conversion, so the same number stays and the stored thickness of 1 is
    // kept.
    cases.push_back({"v5 type 7 stays", stored(5, 7), 7, 1.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeLoop, 0.0f});
    {
        StoredShape s = stored(4, kShapeBox);
        s.storeBox = true;
        // Three different sizes show that each axis goes to its own component of the scale.
        s.box[0] = 2.0f;
        s.box[1] = 3.0f;
        s.box[2] = 4.0f;
        cases.push_back({"v4 box sizes read into the scale", s, kShapeBox, 1.0f, Vector3f(2, 3, 4), 1.0f, kMultiModeLoop, 0.0f});
    }
    {
        StoredShape s = stored(4, kShapeMeshRenderer);
        s.storeMeshScale = true;
        // The single mesh factor is copied to all axes, so 2 becomes (2, 2, 2).
        s.meshScale = 2.0f;
        cases.push_back({"v4 mesh scale reads into all three", s, kShapeMeshRenderer, 1.0f, Vector3f(2, 2, 2), 1.0f, kMultiModeLoop, 0.0f});
    }
    {
        StoredShape s = stored(3, kShapeSphere);
        // A plain radius carries no mode, so the module keeps its default, random, where the
        // version 4 cases expect loop.
        s.radius = 2.5f;
        cases.push_back({"v3 plain radius", s, kShapeSphere, 1.0f, Vector3f(1, 1, 1), 2.5f, kMultiModeRandom, 0.0f});
    }
    {
        StoredShape s = stored(2, kShapeSphere);
        // The old flag becomes an amount: off gives 0 and on gives 1. Each push_back copies `s`,
        // so changing it for the next case leaves the earlier ones alone.
        s.randomDirection = 0;
        cases.push_back({"v2 random direction off", s, kShapeSphere, 1.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeRandom, 0.0f});
        s.randomDirection = 1;
        cases.push_back({"v2 random direction on", s, kShapeSphere, 1.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeRandom, 1.0f});
        // In version 2 data a missing flag counts as on, so the amount is 1 and not the 0 that a
        // new module would have.
        s.randomDirection = -1;
        cases.push_back({"v2 random direction absent", s, kShapeSphere, 1.0f, Vector3f(1, 1, 1), 1.0f, kMultiModeRandom, 1.0f});
    }
    for (Case& c : cases)
    {
        StoredShapeHolder holder;
        holder.module = c.stored;
        // The holder is written as StoredShapeHolder and read as ShapeHolder, so the conversion
        // happens inside the module's own Transfer.
        ForEveryReader<ShapeHolder>(
            holder,
            [&c](ShapeHolder& read, const char* how) {
                // Both traces are needed to locate a failure, since each case runs once per
                // reader.
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(how);
                EXPECT_EQ(read.module.type, c.type);
                EXPECT_EQ(read.module.radiusThickness, c.thickness);
                EXPECT_EQ(read.module.m_Scale, c.scale);
                EXPECT_EQ(read.module.radius.value, c.radius);
                EXPECT_EQ(read.module.radius.mode, c.radiusMode);
                EXPECT_EQ(read.module.randomDirectionAmount, c.randomDirection);
            },
            false);
    }
}
} // namespace particle_shape_module_tests
