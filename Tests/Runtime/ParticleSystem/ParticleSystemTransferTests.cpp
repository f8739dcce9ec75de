/*
 * Writes particle settings and modules through small holder structs, reads the bytes back into the
 * runtime types and checks the values and the conversions from older layouts. A Stored struct
 * describes the record as some version wrote it, while the matching Holder owns the real module
 * that reads it. The two share type strings and field names, because the type-tree read pairs
 * stored fields with current ones by name. ForEveryReader drives the writing and the reads; its
 * last argument has to be false when the stored layout differs from the current one, since the
 * stream reads go by position alone. The last tests do the same with whole ParticleSystem objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace particle_system_transfer_tests
{
using particle_test::ParticleSystemTest;
using particle_transfer_test::ForEveryReader;

// The main settings as the particle system's node holds them.
struct SettingsHolder
{
    // The same string as StoredSettings returns, so that a rename registered for this type name is
    // found when the tree read goes through this holder.
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    ParticleMainSettings settings;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Has to agree with the default version of StoredSettings: 5 is the one version whose
        // bytes the stream reads take as they are.
        transfer.SetVersion(5);
        TransferParticleMainSettings(settings, transfer);
    }
};

// Main settings laid out as a writer of an older version did.
struct StoredSettings
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Chooses the layout in Transfer. Version 1 stores the delay as a float and no scaling mode, 2
    // adds both the curve and the mode, 4 adds autoRandomSeed, and 5 replaces the bool space by an
    // integer.
    int version = 5;
    const char* speedName = "simulationSpeed";
    float lengthInSec = 7.0f;
    float speed = 2.5f;
    bool looping = true, prewarm = false, playOnAwake = false, unscaled = true, autoSeed = false, rigidbody = false;
    float delay = 0.5f;
    // Written up to version 4 only. The conversion test expects true to read as local space and
    // false as world space.
    bool moveWithTransform = true;
    // Written from version 5 on, in place of the bool above; the round trip expects 2 to read as
    // kParticleSpaceCustom.
    int32_t space = 2;
    PPtr<Transform> custom;
    int32_t scalingMode = 0;
    // When false the seed field is left out of the record altogether, which is not the same input
    // as a stored seed of 0.
    bool hasSeed = true;
    int32_t seed = 42;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        // The order of the calls from here on is the order of the bytes. For version 5 it must
        // stay that of TransferParticleMainSettings, or the stream reads would put values into the
        // wrong fields.
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(speed, speedName);
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(unscaled, "useUnscaledTime");
        // Below version 4 the flag is absent and the reader has to derive it from the seed: 42
        // gives false, 0 or no seed gives true.
        if (version >= 4)
            transfer.Transfer(autoSeed, "autoRandomSeed");
        transfer.Transfer(rigidbody, "useRigidbodyForVelocity");
        // Six bools precede this from version 4 on and five before, so the alignment is what puts
        // startDelay on the same kind of boundary in either layout.
        transfer.Align();
        if (version <= 1)
            transfer.Transfer(delay, "startDelay");
        else
        {
            // The curve is a local built from delay, so this struct can serve as a writer only: a
            // read into it would drop the value here.
            MinMaxCurve curve;
            curve.Reset(kMinMaxCurveConstant, delay);
            transfer.Transfer(curve, "startDelay");
        }
        transfer.Align();
        // One field name carries two types, so the reader can't take the number over unchanged for
        // an old record and has to convert it.
        if (version <= 4)
            transfer.Transfer(moveWithTransform, "moveWithTransform");
        else
            transfer.Transfer(space, "moveWithTransform");
        transfer.Align();
        transfer.Transfer(custom, "moveWithCustomTransform");
        if (version >= 2)
            transfer.Transfer(scalingMode, "scalingMode");
        if (hasSeed)
            transfer.Transfer(seed, "randomSeed");
    }
};

// Only the type-tree read knows a stored version.
void ForEveryReaderOfVersion(StoredSettings& stored, const std::function<void(const ParticleMainSettings&, const char*)>& check)
{
    // The last argument lets the stream reads in. For version 4 they would take the aligned
    // moveWithTransform bool for the space number of version 5, so older records go through the
    // type-tree reads alone.
    ForEveryReader<SettingsHolder>(
        stored, [&](SettingsHolder& read, const char* how) { check(read.settings, how); }, stored.version == 5 && stored.speedName[0] == 's');
}

// StoredSettings is left at its defaults, so the layout is the current one and all four reads run:
// stream, swapped stream, and type tree in both byte orders. The expected numbers are those
// defaults.
TEST(ParticleMainSettingsTransfer, CurrentSettingsRoundTripThroughEveryReader)
{
    StoredSettings stored;
    ForEveryReaderOfVersion(stored, [](const ParticleMainSettings& s, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(s.lengthInSec, 7.0f);
        EXPECT_EQ(s.simulationSpeed, 2.5f);
        EXPECT_FALSE(s.playOnAwake);
        EXPECT_TRUE(s.useUnscaledTime);
        EXPECT_FALSE(s.autoRandomSeed);
        EXPECT_FALSE(s.useRigidbodyForVelocity);
        EXPECT_EQ(s.startDelay.GetScalar(), 0.5f);
        EXPECT_EQ(s.moveWithTransform, kParticleSpaceCustom);
        EXPECT_EQ(s.scalingMode, kParticleScalingHierarchy);
        EXPECT_EQ(s.randomSeed, 42u);
    });
}

TEST(ParticleMainSettingsTransfer, OlderVersionsAreConverted)
{
    // The first four members set up the stored record, the others are what the reader must make of
    // it.
    struct Case
    {
        int version;
        bool moveWithTransform;
        bool hasSeed;
        int32_t seed;
        int32_t space, scaling;
        bool autoSeed;
        uint32_t readSeed;
    };
    // The first two rows differ in the bool alone and show both spaces. The two rows with seed 0
    // show that a stored zero and a missing seed both turn the automatic seed on. The last row has
    // no scaling mode in its record, and the reader must fall back to shape scaling, not to the
    // hierarchy value that StoredSettings holds.
    const Case cases[] = {
        {4, true, true, 42, kParticleSpaceLocal, kParticleScalingHierarchy, false, 42},
        {4, false, true, 42, kParticleSpaceWorld, kParticleScalingHierarchy, false, 42},
        {3, true, true, 42, kParticleSpaceLocal, kParticleScalingHierarchy, false, 42},
        {3, true, true, 0, kParticleSpaceLocal, kParticleScalingHierarchy, true, 0},
        {3, true, false, 0, kParticleSpaceLocal, kParticleScalingHierarchy, true, 0},
        {1, true, true, 7, kParticleSpaceLocal, kParticleScalingShape, false, 7},
    };
    for (const Case& c : cases)
    {
        // Version 4 with seed 42 traces as 4042. Rows that differ only in the bool or in hasSeed
        // share a number, so the failing values tell those apart.
        SCOPED_TRACE(c.version * 1000 + c.seed);
        StoredSettings stored;
        stored.version = c.version;
        stored.moveWithTransform = c.moveWithTransform;
        stored.hasSeed = c.hasSeed;
        stored.seed = c.seed;
        ForEveryReaderOfVersion(stored, [&c](const ParticleMainSettings& s, const char* how) {
            SCOPED_TRACE(how);
            EXPECT_EQ(s.moveWithTransform, c.space);
            EXPECT_EQ(s.scalingMode, c.scaling);
            EXPECT_EQ(s.autoRandomSeed, c.autoSeed);
            EXPECT_EQ(s.randomSeed, c.readSeed);
            // In the version-1 row this shows that the stored float became a constant curve; the
            // later versions store a curve to begin with.
            EXPECT_EQ(s.startDelay.GetState(), kMinMaxCurveConstant);
            EXPECT_EQ(s.startDelay.GetScalar(), 0.5f);
        });
    }
}

TEST(ParticleMainSettingsTransfer, TheFormerSpeedFieldReadsIntoSimulationSpeed)
{
    // Renames are registered for the stored class's type name.
    StoredSettings stored;
    stored.speedName = "speed";
    // Built and used directly, without the trip through the blob writer that ForEveryReader makes,
    // and read in the native byte order only.
    TypeTree tree;
    BuildTypeTree(tree, stored, "ParticleSystem");
    SettingsHolder read;
    ReadByTypeTreeThrough(tree, Write(stored), [&read](TypeTreeReadTransfer& reader) { reader.TransferRoot(read, "ParticleSystem"); });
    EXPECT_EQ(read.settings.simulationSpeed, 2.5f);
    // A field with an unchanged name, to show that the rename leaves its neighbours alone.
    EXPECT_EQ(read.settings.lengthInSec, 7.0f);
}

// Bursts as a file of any count stores them.
struct EmissionHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    EmissionModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "EmissionModule");
        // One Transfer serves both directions, so this check follows a write as well as a read. It
        // has to come after the module's transfer, when the read values are in place.
        module.CheckConsistency(5.0f);
    }
};

TEST(EmissionModuleTransfer, BurstsInUseRoundTripAndACountPastEightReadsEight)
{
    EmissionHolder written;
    written.module.rateOverTime.Reset(kMinMaxCurveConstant, 20.0f);
    // The count must cover slot 1, which is filled next: a burst beyond the count is not in use,
    // and the round trip is promised for bursts in use.
    written.module.m_BurstCount = 2;
    written.module.m_Bursts[1] = {1.5f, 3, 5, 0, 0.25f};
    ForEveryReader<EmissionHolder>(written, [](EmissionHolder& read, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(read.module.rateOverTime.GetScalar(), 20.0f);
        EXPECT_EQ(read.module.m_BurstCount, 2);
        EXPECT_EQ(read.module.m_Bursts[1].time, 1.5f);
        EXPECT_EQ(read.module.m_Bursts[1].maxCount, 5);
        EXPECT_EQ(read.module.m_Bursts[1].cycleCount, 0);
    });
    // A count of 100 must come back as 8 from each reader, so that the count never runs past the
    // burst slots. The layout is the current one, so the stream reads take part too.
    written.module.m_BurstCount = 100;
    ForEveryReader<EmissionHolder>(written, [](EmissionHolder& read, const char* how) { EXPECT_EQ(read.module.m_BurstCount, 8) << how; });
}

// An Emission module as a version-3 (or version-1) writer stored it: one
// field per count and time of the first four bursts (and, in version 1, one
// rate with its kind).
struct StoredEmissionV3
{
    static const char* GetTypeString() { return "EmissionModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    int version = 3;
    bool enabled = true;
    MinMaxCurve rateOverTime, rateOverDistance;
    // Smaller than the four slots written below, which are stored whatever the count says.
    int32_t burstCount = 2;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The early layout has a single rate and a kind that says what it applies to. Kind 0 sends
        // the rate to rateOverTime, which is why the test can expect the same 12 from both
        // versions.
        if (version <= 2)
        {
            int32_t type = 0; // over time
            transfer.Transfer(type, "m_Type");
            transfer.Transfer(rateOverTime, "rate");
        }
        else
        {
            transfer.Transfer(rateOverTime, "rateOverTime");
            transfer.Transfer(rateOverDistance, "rateOverDistance");
        }
        // Each slot gets its own numbers, so a mixed-up index shows. Slot 1 holds count 11,
        // maximum 21 and time 0.5; slot 3 holds 13, 23 and 1.5.
        for (int i = 0; i < 4; ++i)
        {
            uint32_t count = 10u + static_cast<uint32_t>(i), maxCount = 20u + static_cast<uint32_t>(i);
            float time = 0.5f * static_cast<float>(i);
            // Produces names such as cnt1, cntmax1 and time1. The temporary string dies at the end
            // of the statement, so the pointer is good for this call only.
            transfer.Transfer(count, ("cnt" + std::to_string(i)).c_str());
            transfer.Transfer(maxCount, ("cntmax" + std::to_string(i)).c_str());
            transfer.Transfer(time, ("time" + std::to_string(i)).c_str());
        }
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

// Puts the old module under the type string and field name that EmissionHolder uses, so the tree
// read finds it. There is no consistency check here, as the old record must be stored as it
// stands.
struct StoredEmissionHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    StoredEmissionV3 module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "EmissionModule");
    }
};

TEST(EmissionModuleTransfer, OlderBurstFieldsFillTheFirstFourSlots)
{
    for (int version : {3, 1})
    {
        StoredEmissionHolder stored;
        stored.module.version = version;
        stored.module.rateOverTime.Reset(kMinMaxCurveConstant, 12.0f);
        // The final false keeps the stream reads out: one field per burst value is not the layout
        // the current module reads by position.
        ForEveryReader<EmissionHolder>(
            stored,
            [version](EmissionHolder& read, const char* how) {
                SCOPED_TRACE(how);
                EXPECT_EQ(read.module.rateOverTime.GetScalar(), 12.0f);
                EXPECT_EQ(read.module.m_BurstCount, 2);
                EXPECT_EQ(read.module.m_Bursts[1].minCount, 11);
                // The version-1 record written here still carries cntmax1 with 21, so 11 shows
                // that the reader took the maximum from cnt1 and left that field aside.
                EXPECT_EQ(read.module.m_Bursts[1].maxCount, version == 1 ? 11 : 21) << "version 1 had one count";
                // Slot 3 lies past the count of 2 and is filled all the same: 0.5 * 3 = 1.5.
                EXPECT_EQ(read.module.m_Bursts[3].time, 1.5f);
            },
            false);
    }
}

// An Initial module of version 2, whose gravity modifier was a float.
struct StoredInitialV2
{
    static const char* GetTypeString() { return "InitialModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    bool enabled = true;
    MinMaxCurve lifetime;
    float gravity = 0.5f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // Set inside the transfer, so each write stores 0.01, a lifetime below the 0.05 that the
        // test expects back.
        lifetime.Reset(kMinMaxCurveConstant, 0.01f);
        transfer.Transfer(lifetime, "startLifetime");
        // Stored as a plain float under the name of what is now a curve, so the reader needs the
        // version or the stored type to make sense of it.
        transfer.Transfer(gravity, "gravityModifier");
    }
};

// Reads the real module and then checks it, so the test sees the values as they are after both
// steps.
struct InitialHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    InitialModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "InitialModule");
        module.CheckConsistency();
    }
};

// Differs from InitialHolder in the module's type alone; the root type string and the field name
// have to stay equal for the tree read to match them.
struct StoredInitialHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    StoredInitialV2 module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "InitialModule");
    }
};

TEST(InitialModuleTransfer, AFloatGravityModifierBecomesAConstantAndShortLivesAreLengthened)
{
    StoredInitialHolder stored;
    // The stream reads are left out by the final false, because this record ends after three
    // fields.
    ForEveryReader<InitialHolder>(
        stored,
        [](InitialHolder& read, const char* how) {
            SCOPED_TRACE(how);
            EXPECT_EQ(read.module.gravityModifier.GetState(), kMinMaxCurveConstant);
            EXPECT_EQ(read.module.gravityModifier.GetScalar(), 0.5f);
            EXPECT_EQ(read.module.startLifetime.GetScalar(), 0.05f);
            EXPECT_TRUE(read.module.enabled);
        },
        false);
}

// Adds nothing to its base but a suite name of its own, for the tests that need live
// ParticleSystem objects.
class ParticleSystemTransfer : public ParticleSystemTest
{
};

TEST_F(ParticleSystemTransfer, ASystemRoundTripsFieldByField)
{
    ParticleSystem& written = MakeSystem("written");
    ParticleMainSettings& settings = written.GetMainSettings();
    settings.lengthInSec = 3.0f;
    settings.looping = false;
    settings.randomSeed = 99;
    settings.scalingMode = kParticleScalingShape;
    ParticleModuleSet& m = written.GetModules();
    m.initial.startLifetime.Reset(kMinMaxCurveTwoConstants, 4.0f);
    m.initial.startLifetime.SetMinScalar(0.01f); // kept: only the scalar is clamped
    m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.01f);
    // The largest int32, far past any sensible count; the read has to bring it down to
    // kMaxParticlesCap.
    m.initial.maxNumParticles = 2147483647;
    m.initial.size3D = true;
    m.emission.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f);
    m.noise.enabled = true;
    m.shape.enabled = false;
    // Written once, so both passes below read identical bytes.
    const std::vector<uint8_t> bytes = WriteObject(written);

    for (bool byTree : {false, true})
    {
        SCOPED_TRACE(byTree);
        // A new system for each pass, so the second one can't pass on values left by the first.
        ParticleSystem& read = MakeSystem("read");
        // Cleared first, so that finding it set at the end can only be the work of the read.
        read.GetState().transformNotificationPending = false;
        if (byTree)
        {
            TypeTree tree;
            // The tree is built from the system that wrote the bytes, since it has to describe
            // exactly their layout.
            BuildObjectTree(tree, written);
            ReadObjectByTree(read, tree, bytes);
        }
        else
            ReadObject<StreamReadTransfer>(read, bytes);
        EXPECT_EQ(read.GetMainSettings().lengthInSec, 3.0f);
        EXPECT_FALSE(read.GetMainSettings().looping);
        EXPECT_EQ(read.GetMainSettings().randomSeed, 99u);
        const ParticleModuleSet& r = read.GetModules();
        EXPECT_EQ(r.initial.startLifetime.GetState(), kMinMaxCurveTwoConstants);
        // Stays at 0.01, although a scalar that low is raised to 0.05 in the InitialModule test.
        EXPECT_EQ(r.initial.startLifetime.GetMinScalar(), 0.01f);
        EXPECT_EQ(r.initial.maxNumParticles, InitialModule::kMaxParticlesCap);
        EXPECT_TRUE(r.initial.size3D);
        EXPECT_EQ(r.emission.rateOverDistance.GetScalar(), 2.0f);
        EXPECT_TRUE(r.noise.enabled);
        EXPECT_FALSE(r.shape.enabled);
        EXPECT_TRUE(read.GetState().cullingBlocked);
        EXPECT_FALSE(read.GetState().procedural) << "rate over distance and noise";
        EXPECT_TRUE(read.GetState().transformNotificationPending) << "the scaling mode changed";
    }
}

TEST_F(ParticleSystemTransfer, TheTreeHoldsTheModulesInSerializationOrder)
{
    ParticleSystem& system = MakeSystem();
    TypeTree tree;
    BuildObjectTree(tree, system);
    std::vector<std::string> modules;
    // Visits the direct children of the root only, so fields nested inside a module don't count.
    // The name filter passes over the main settings, which are stored flat beside the modules.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        if (std::string(child.Name()).find("Module") != std::string::npos)
            modules.push_back(child.Name());
    // The stream reads have no names to go by, so moving, adding or dropping a module here changes
    // how existing bytes are read. The vector comparison catches all three.
    const std::vector<std::string> expected = {"InitialModule", "ShapeModule", "EmissionModule", "SizeModule", "RotationModule", "ColorModule",
                                               "UVModule", "VelocityModule", "InheritVelocityModule", "ForceModule", "ExternalForcesModule",
                                               "ClampVelocityModule", "NoiseModule", "SizeBySpeedModule", "RotationBySpeedModule",
                                               "ColorBySpeedModule", "CollisionModule", "TriggerModule", "SubModule", "LightsModule", "TrailModule",
                                               "CustomDataModule"};
    EXPECT_EQ(modules, expected);
}

// A version-1 record: the old main settings and an Initial module that
// still carried the inherited velocity.
struct StoredInitialV1
{
    static const char* GetTypeString() { return "InitialModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    bool enabled = true;
    float inheritVelocity = 0.5f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The last field of the record: the other fields of the current Initial module are
        // missing, and the read has to manage without them.
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

struct StoredSystemV1
{
    static const char* GetTypeString() { return "ParticleSystem"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    PPtr<GameObject> owner;
    StoredSettings settings;
    StoredInitialV1 initial;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(owner, "m_GameObject");
        // Set before the call below, because StoredSettings picks its fields by version.
        settings.version = 1;
        // Called directly and not through transfer.Transfer, so the settings become fields of the
        // root itself, and their SetVersion(1) marks the whole system record as version 1.
        settings.Transfer(transfer);
        transfer.Transfer(initial, "InitialModule");
    }
};

TEST_F(ParticleSystemTransfer, AVersionOneInheritedVelocityEnablesItsModule)
{
    // A velocity of 0.5 must switch the separate module on, and 0 must leave it off.
    for (float inherited : {0.5f, 0.0f})
    {
        StoredSystemV1 stored;
        stored.initial.inheritVelocity = inherited;
        ParticleSystem& read = MakeSystem();
        ReadObjectUnderStoredLayout(read, stored);
        // Version 1 stores no scaling mode, so this is the reader's fallback for old records.
        EXPECT_EQ(read.GetMainSettings().scalingMode, kParticleScalingShape);
        EXPECT_EQ(read.GetModules().inheritVelocity.enabled, inherited > 0.0f);
        if (inherited > 0.0f)
            EXPECT_EQ(read.GetModules().inheritVelocity.m_Curve.GetScalar(), 0.5f);
    }
}
} // namespace particle_system_transfer_tests
