/*
 * Tests how a property name such as ColorModule.enabled becomes a hash, is looked up in a binding
 * table and reads or writes one particle setting as a float. The fixture's Get and Set join the
 * main settings and the module set in a ParticleBindingTarget and go through the table, after
 * which the tests look at the setting itself. The cases pin down hashes, row order and the
 * conversions from float to bool and integer, which the last test calls directly without a
 * fixture.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleSet.h"
#include "Runtime/ParticleSystem/ParticleMainSettings.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_property_binding_tests
{
class ParticlePropertyBindings : public ::testing::Test
{
protected:
    void SetUp() override { modules = KESTU_NEW(ParticleModuleSet, kMemParticles)(); }
    void TearDown() override { KESTU_DELETE(modules, kMemParticles); }

    // Reads by hash without binding first, so a name that is not in the table gives 0 rather than
    // a failure; a misspelt name looks like a property that holds zero.
    float Get(const char* name)
    {
        ParticleBindingTarget target{main, *modules};
        return table.GetFloatValue(target, ParticlePropertyHash(name));
    }
    // A name that does not bind fails the test here, but ASSERT_TRUE only returns from this
    // helper. The calling test carries on with the setting unwritten.
    void Set(const char* name, float value)
    {
        ParticleBindingTarget target{main, *modules};
        int32_t attribute = 0;
        ASSERT_TRUE(table.BindAttribute(name, attribute)) << name;
        table.SetFloatValue(target, attribute, value);
    }

    ParticlePropertyBindingTable table;
    ParticleMainSettings main;
    ParticleModuleSet* modules = nullptr;
};

TEST_F(ParticlePropertyBindings, HashesAreZlibsAndDistinctAndSortedSigned)
{
    size_t count = 0;
    const ParticlePropertyRow* rows = GetParticlePropertyRows(count);
    // Every module's animatable properties, the main module's included.
    EXPECT_EQ(count, 304u);
    std::set<int32_t> hashes;
    for (size_t i = 0; i < count; ++i)
    {
        // The checksum covers the characters of the name without the terminating zero. Both sides
        // are compared as unsigned because ParticlePropertyHash gives a signed value, which is
        // negative when the top bit is set.
        const uLong expected = crc32(0L, reinterpret_cast<const Bytef*>(rows[i].name), static_cast<uInt>(std::strlen(rows[i].name)));
        EXPECT_EQ(static_cast<uint32_t>(ParticlePropertyHash(rows[i].name)), static_cast<uint32_t>(expected)) << rows[i].name;
        // Lookup goes by the hash alone, so two names sharing one could not be told apart; insert
        // returns false in second for a repeat.
        EXPECT_TRUE(hashes.insert(ParticlePropertyHash(rows[i].name)).second) << rows[i].name;
    }
    const dynamic_array<ParticleBindingEntry>& entries = table.GetEntries();
    ASSERT_EQ(entries.size(), count);
    // The order is that of signed values: a hash of 0x80000000 or above is negative and comes
    // before one of 0x7FFFFFFF or below. Strictly less also rules out duplicates.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].attribute, entries[i].attribute);
    // Every row binds by its own name and reads back its own field.
    for (size_t i = 0; i < count; ++i)
    {
        int32_t attribute = 0;
        EXPECT_TRUE(table.BindAttribute(rows[i].name, attribute)) << rows[i].name;
        EXPECT_EQ(table.Find(attribute)->isBool, rows[i].kind == ParticlePropertyKind::Bool || rows[i].kind == ParticlePropertyKind::NonZeroBool);
    }
}

TEST_F(ParticlePropertyBindings, IndicesCountWithinEachModuleInRowOrder)
{
    const ParticleBindingEntry* looping = table.Find(ParticlePropertyHash("looping"));
    const ParticleBindingEntry* startDelay = table.Find(ParticlePropertyHash("startDelay"));
    const ParticleBindingEntry* gravity = table.Find(ParticlePropertyHash("InitialModule.gravityModifier.minScalar"));
    const ParticleBindingEntry* colorEnabled = table.Find(ParticlePropertyHash("ColorModule.enabled"));
    const ParticleBindingEntry* alpha = table.Find(ParticlePropertyHash("ColorModule.gradient.maxColor.a"));
    ASSERT_TRUE(looping && startDelay && gravity && colorEnabled && alpha);
    EXPECT_EQ(looping->index, 0);
    EXPECT_EQ(startDelay->index, 2);
    EXPECT_EQ(gravity->index, 29); // the Initial module's 30 properties
    // The count starts at 0 again in this module, so the index equals that of looping and
    // identifies a property only together with the module.
    EXPECT_EQ(colorEnabled->index, 0);
    EXPECT_EQ(alpha->index, 8);
    EXPECT_EQ(alpha->module, ParticleModuleBindingsId::Color);
}

TEST_F(ParticlePropertyBindings, NamesThatDoNotBind)
{
    int32_t attribute = 0;
    EXPECT_FALSE(table.BindAttribute("InitialModule.enabled", attribute));
    EXPECT_EQ(attribute, ParticlePropertyHash("InitialModule.enabled")); // set even when not found
    EXPECT_FALSE(table.BindAttribute("colorModule.enabled", attribute)); // case matters
    EXPECT_FALSE(table.BindAttribute("Looping", attribute));
    EXPECT_FALSE(table.BindAttribute("NoSuchModule.x", attribute));
    EXPECT_EQ(Get("NoSuchModule.x"), 0.0f);
    ParticleBindingTarget target{main, *modules};
    // attribute still holds the hash of NoSuchModule.x, because BindAttribute fills it in on
    // failure too.
    table.SetFloatValue(target, attribute, 5.0f); // nothing happens
    // Addresses the module by index instead of by hash. Reads at 7 and -1 must give 0, so the
    // index needs a check at both ends before use.
    const ParticleModulePropertyBindings velocity(ParticleModuleBindingsId::Velocity);
    EXPECT_EQ(velocity.GetFloatValue(target, 7), 0.0f);
    EXPECT_EQ(velocity.GetFloatValue(target, -1), 0.0f);
    velocity.SetFloatValue(target, 7, 1.0f);
}

TEST_F(ParticlePropertyBindings, BoolsReadAsOneOrZeroAndSwitchBeyondAThousandth)
{
    EXPECT_EQ(Get("looping"), 1.0f);
    EXPECT_EQ(Get("ColorModule.enabled"), 0.0f);
    // The size of the value decides, not its sign: -0.002 is on and -0.0005 is off. Small non-zero
    // values do not count as true, unlike in a C++ conversion to bool.
    const struct
    {
        float written;
        bool on;
    } cases[] = {{0.0005f, false}, {-0.002f, true}, {0.002f, true}, {-0.0005f, false}, {0.0f, false}, {1.0f, true}};
    for (const auto& c : cases)
    {
        // Starting from the opposite state proves that the write itself sets the flag: for 0.0005
        // the module is on beforehand and must be switched off.
        modules->color.enabled = !c.on;
        Set("ColorModule.enabled", c.written);
        EXPECT_EQ(modules->color.enabled, c.on) << c.written;
    }
    Set("looping", 0.0f);
    EXPECT_FALSE(main.looping);
}

TEST_F(ParticlePropertyBindings, FloatsAndColourChannelsAreStoredUnchanged)
{
    Set("simulationSpeed", 250.0f); // no clamping
    EXPECT_EQ(main.simulationSpeed, 250.0f);
    Set("ColorModule.gradient.minColor.g", -2.0f);
    EXPECT_EQ(modules->color.gradient.minColor.g, -2.0f);
    EXPECT_EQ(Get("ColorModule.gradient.minColor.g"), -2.0f);
    Set("startDelay", 1.5f);
    EXPECT_EQ(main.startDelay.GetScalar(), 1.5f);
}

TEST_F(ParticlePropertyBindings, CurveScalarRebuildsTheCubicFormMinScalarDoesNot)
{
    MinMaxCurve& x = modules->velocity.x;
    x.Reset(kMinMaxCurveCurve, 1.0f); // the two-key ramp
    x.RebuildReady();
    ASSERT_TRUE(x.IsReady());
    // Kept by value, since the write below rebuilds the coefficients inside x and a reference
    // could end up comparing them with themselves.
    const SplitCubicCurve before = x.GetMaxSplitCubic();
    Set("VelocityModule.x.scalar", 3.0f);
    EXPECT_TRUE(x.IsReady());
    EXPECT_EQ(Get("VelocityModule.x.scalar"), 3.0f);
    const SplitCubicCurve scaled = x.GetMaxSplitCubic();
    size_t nonZero = 0;
    for (int segment = 0; segment < 2; ++segment)
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(scaled.segment[segment][c], before.segment[segment][c] * 3.0f) << segment << " " << c;
            // Three times zero is still zero, so the comparison above would pass on an empty
            // curve; this count shows that some coefficients carried a real value.
            nonZero += before.segment[segment][c] != 0.0f;
        }
    EXPECT_EQ(scaled.split, before.split);
    EXPECT_GT(nonZero, 0u);

    Set("VelocityModule.x.minScalar", 7.0f);
    EXPECT_EQ(x.GetMinScalar(), 7.0f);
    for (int segment = 0; segment < 2; ++segment)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(x.GetMaxSplitCubic().segment[segment][c], scaled.segment[segment][c]);
    EXPECT_EQ(x.GetScalar(), 3.0f);
}

TEST_F(ParticlePropertyBindings, EmissionBurstSlotsAreUnsignedAndTheBurstCountSigned)
{
    const ParticleBindingEntry* burstCount = table.Find(ParticlePropertyHash("EmissionModule.m_BurstCount"));
    const ParticleBindingEntry* lastInterval = table.Find(ParticlePropertyHash("EmissionModule.m_Bursts.Array.data[7].repeatInterval"));
    ASSERT_TRUE(burstCount && lastInterval);
    EXPECT_EQ(burstCount->index, 45); // the Emission module's 46 properties
    EXPECT_EQ(lastInterval->index, 44);
    // The stored count is an integer: 2.9 is truncated to 2, not rounded to 3. The -3 written
    // further down becomes 0 instead of wrapping round to a huge unsigned count.
    Set("EmissionModule.m_Bursts.Array.data[2].minCount", 2.9f);
    EXPECT_EQ(modules->emission.m_Bursts[2].minCount, 2);
    EXPECT_EQ(Get("EmissionModule.m_Bursts.Array.data[2].minCount"), 2.0f);
    Set("EmissionModule.m_Bursts.Array.data[2].minCount", -3.0f);
    EXPECT_EQ(Get("EmissionModule.m_Bursts.Array.data[2].minCount"), 0.0f);
    Set("EmissionModule.m_Bursts.Array.data[7].time", 1.25f);
    EXPECT_EQ(modules->emission.m_Bursts[7].time, 1.25f);
    // Stored as written; every use keeps to the eight slots.
    Set("EmissionModule.m_BurstCount", 100.0f);
    // The write is not limited, so code that walks the slots must take its bound from BurstsInUse,
    // which gives 8 here, and not from m_BurstCount, which gives 100.
    EXPECT_EQ(modules->emission.m_BurstCount, 100);
    EXPECT_EQ(modules->emission.BurstsInUse(), 8);
    Set("EmissionModule.enabled", 0.0005f);
    EXPECT_FALSE(modules->emission.enabled);
    int32_t attribute = 0;
    EXPECT_FALSE(table.BindAttribute("EmissionModule.rate.scalar", attribute)) << "the old field name";
}

// The Shape module's 32 properties in their order; writes are not validated.
TEST_F(ParticlePropertyBindings, ShapePropertiesKeepTheirOrderAndStoreAsWritten)
{
    struct Row
    {
        const char* name;
        int32_t index;
    };
    const Row rows[] = {{"ShapeModule.enabled", 0},           {"ShapeModule.radius.speed.scalar", 3}, {"ShapeModule.radius.speed.minScalar", 4},
                        {"ShapeModule.angle", 6},             {"ShapeModule.boxThickness.z", 10},     {"ShapeModule.arc.speed.minScalar", 14},
                        {"ShapeModule.m_MeshMaterialIndex", 15}, {"ShapeModule.alignToDirection", 17}, {"ShapeModule.m_UseMeshColors", 22},
                        {"ShapeModule.m_Position.x", 23},     {"ShapeModule.m_Rotation.z", 28},       {"ShapeModule.m_Scale.z", 31}};
    // A sample of the 32 rows, with the first at 0 and the last at 31; a row inserted or removed
    // between them shifts the later indices.
    for (const Row& row : rows)
    {
        const ParticleBindingEntry* entry = table.Find(ParticlePropertyHash(row.name));
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->index, row.index) << row.name;
    }
    Set("ShapeModule.enabled", 0.0005f);
    EXPECT_FALSE(modules->shape.enabled);
    Set("ShapeModule.enabled", -1.0f);
    EXPECT_TRUE(modules->shape.enabled);
    Set("ShapeModule.m_MeshMaterialIndex", 2.9f);
    EXPECT_EQ(modules->shape.m_MeshMaterialIndex, 2);
    EXPECT_EQ(Get("ShapeModule.m_MeshMaterialIndex"), 2.0f);
    Set("ShapeModule.angle", -50.0f);
    EXPECT_EQ(modules->shape.angle, -50.0f) << "validated only by the next transfer";
    Set("ShapeModule.m_Scale.y", 3.5f);
    EXPECT_EQ(modules->shape.m_Scale.y, 3.5f);
    Set("ShapeModule.arc.speed.scalar", 2.0f);
    EXPECT_EQ(modules->shape.arc.speed.GetScalar(), 2.0f);
}

TEST(ParticlePropertyConversions, IntegersTruncateAndSaturate)
{
    // Casting a NaN or an out-of-range float to an integer is undefined in C++, so the conversions
    // have to sort these inputs out before the cast.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ParticleFloatToUnsigned(2.9f), 2u);
    EXPECT_EQ(ParticleFloatToUnsigned(-3.0f), 0u);
    EXPECT_EQ(ParticleFloatToUnsigned(nan), 0u);
    EXPECT_EQ(ParticleFloatToUnsigned(5e9f), 4294967295u);
    // This is 2^32, the first float beyond the range: 4294967295 itself has no float
    // representation, and the nearest one below is 4294967040.
    EXPECT_EQ(ParticleFloatToUnsigned(4294967296.0f), 4294967295u);
    EXPECT_EQ(ParticleFloatToSigned(-2.9f), -2);
    EXPECT_EQ(ParticleFloatToSigned(nan), 0);
    EXPECT_EQ(ParticleFloatToSigned(5e9f), INT32_MAX);
    EXPECT_EQ(ParticleFloatToSigned(-5e9f), INT32_MIN);
}
}
