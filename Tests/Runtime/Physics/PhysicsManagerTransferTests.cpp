/*
 * Checks how the physics settings are written, read and remapped, byte by byte and through several
 * transfer back ends. A fixture owns one fresh PhysicsManager per test; most tests write it or a
 * stand-alone source to bytes, read these into another manager and compare fields. Customise and
 * ExpectCustomised form a pair and must change together when a setting is added. StoredSettings
 * plays the part of older data, so that renamed fields and version rules can be tried without
 * stored files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// The manager is made and destroyed for each test, and the tests destroy the further managers they
// make themselves.
class PhysicsManagerTransfer : public ::testing::Test
{
protected:
    void SetUp() override { manager = NewTestObject<PhysicsManager>(); }
    void TearDown() override { Object::DestroyObjectImmediately(manager); }

    // Settings unlike the defaults in every field.
    static void Customise(PhysicsManager& target)
    {
        target.m_Gravity = Vector3f(1.0f, 2.0f, 3.0f);
        // Only the instance ID is compared later, so no material with this ID has to exist.
        target.m_DefaultMaterial = PPtr<PhysicMaterial>(4242);
        target.m_BounceThreshold = 3.5f;
        target.m_SleepThreshold = 0.25f;
        target.m_DefaultContactOffset = 0.05f;
        target.m_DefaultSolverIterations = 12;
        target.m_DefaultSolverVelocityIterations = 3;
        target.m_QueriesHitBackfaces = true;
        target.m_QueriesHitTriggers = false;
        target.m_EnableAdaptiveForce = true;
        target.m_EnablePCM = false;
        target.m_LayerCollisionMatrix[4] = 0x0000FFF0u;
        // A 33rd entry makes the stored count differ from the default 32, which shows that reading
        // takes the size from the data.
        target.m_LayerCollisionMatrix.push_back(7u);
        target.m_AutoSimulation = false;
    }

    static void ExpectCustomised(const PhysicsManager& read)
    {
        EXPECT_EQ(read.m_Gravity, Vector3f(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(read.m_DefaultMaterial.GetInstanceID(), 4242);
        EXPECT_EQ(read.m_BounceThreshold, 3.5f);
        EXPECT_EQ(read.m_SleepThreshold, 0.25f);
        EXPECT_EQ(read.m_DefaultContactOffset, 0.05f);
        EXPECT_EQ(read.m_DefaultSolverIterations, 12);
        EXPECT_EQ(read.m_DefaultSolverVelocityIterations, 3);
        EXPECT_TRUE(read.m_QueriesHitBackfaces);
        EXPECT_FALSE(read.m_QueriesHitTriggers);
        EXPECT_TRUE(read.m_EnableAdaptiveForce);
        EXPECT_FALSE(read.m_EnablePCM);
        // ASSERT leaves this helper on a mismatch, because entry 32 below would be out of range in
        // a shorter matrix. It does not end the calling test, which goes on to destroy its object.
        ASSERT_EQ(read.m_LayerCollisionMatrix.size(), 33u) << "resized to the stored count";
        EXPECT_EQ(read.m_LayerCollisionMatrix[4], 0x0000FFF0u);
        EXPECT_EQ(read.m_LayerCollisionMatrix[32], 7u);
        EXPECT_FALSE(read.m_AutoSimulation);
    }

    PhysicsManager* manager = nullptr;
};

// Pins the exact bytes, so reordering, adding or resizing a field fails here even if a round trip
// still works. Gravity takes bytes 0 to 11, the material 12 to 23, three floats 24 to 35 and the
// two iteration counts 36 to 43.
TEST_F(PhysicsManagerTransfer, TheDefaultsAreWrittenInTheOrderAndAlignmentOfTheFormat)
{
    std::vector<uint8_t> expected;
    for (float v : {0.0f, -9.81f, 0.0f})
        Put(expected, v);
    Put<int32_t>(expected, 0); // material: file ID, path ID
    Put<int64_t>(expected, 0);
    for (float v : {2.0f, 0.005f, 0.01f})
        Put(expected, v);
    Put<int32_t>(expected, 6);
    Put<int32_t>(expected, 1);
    // Four one-byte flags fill offsets 44 to 47, so the matrix count starts at 48, already aligned
    // to four bytes and without padding.
    for (uint8_t flag : {0, 1, 0, 1})
        Put(expected, flag);
    Put<int32_t>(expected, 32);
    for (int i = 0; i < 32; ++i)
        Put<uint32_t>(expected, 0xFFFFFFFFu);
    // The matrix entries end at offset 180. The last flag is a single byte with nothing after it,
    // which gives 181 bytes in total.
    Put<uint8_t>(expected, 1);
    EXPECT_EQ(WriteObject(*manager), expected);
}

// Each block reads into a new manager whose defaults differ from the custom values, so a skipped
// field shows. The returned size must equal the input size, which proves that no bytes were left
// over.
TEST_F(PhysicsManagerTransfer, SettingsRoundTripThroughTheStreamSwappedAndTypeTreeBackEnds)
{
    Customise(*manager);
    const std::vector<uint8_t> bytes = WriteObject(*manager);
    {
        PhysicsManager* read = NewTestObject<PhysicsManager>();
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
        ExpectCustomised(*read);
        // Writing the read object again must give the same bytes, which also covers anything that
        // the field checks miss.
        EXPECT_EQ(WriteObject(*read), bytes);
        Object::DestroyObjectImmediately(read);
    }
    {
        // These bytes come from a writer that swaps byte order, so only the swapped reader can
        // make sense of them.
        const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& writer) { manager->Transfer(writer); });
        PhysicsManager* read = NewTestObject<PhysicsManager>();
        EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*read, swapped), swapped.size());
        ExpectCustomised(*read);
        Object::DestroyObjectImmediately(read);
    }
    {
        TypeTree tree;
        // The tree describes the layout of the unswapped bytes written at the top, and the reader
        // finds the fields by it instead of by a fixed order.
        BuildObjectTree(tree, *manager);
        PhysicsManager* read = NewTestObject<PhysicsManager>();
        EXPECT_EQ(ReadObjectByTree(*read, tree, bytes), bytes.size());
        ExpectCustomised(*read);
        Object::DestroyObjectImmediately(read);
    }
}

// Iteration counts are held to 1 to 255 without a message: 0 becomes 1 and 300 becomes 255. A
// contact offset of zero is not clamped but rejected.
TEST_F(PhysicsManagerTransfer, IterationCountsAreClampedAndAContactOffsetOfZeroKeepsTheOldValueWithItsError)
{
    PhysicsManager* source = NewTestObject<PhysicsManager>();
    source->m_DefaultSolverIterations = 0;
    source->m_DefaultSolverVelocityIterations = 300;
    source->m_DefaultContactOffset = 0.0f;
    const std::vector<uint8_t> bytes = WriteObject(*source);
    // 0.03 differs both from the stored 0 and from the default 0.01, so the check can tell a kept
    // value from a reset one.
    manager->m_DefaultContactOffset = 0.03f;
    CapturedLog log;
    ReadObject<StreamReadTransfer>(*manager, bytes);
    EXPECT_EQ(manager->m_DefaultSolverIterations, 1);
    EXPECT_EQ(manager->m_DefaultSolverVelocityIterations, 255);
    EXPECT_EQ(manager->m_DefaultContactOffset, 0.03f);
    // A single entry shows that the two clamped counts logged nothing.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "The default contact offset must be greater than zero");
    EXPECT_EQ(log.Entries()[0].type, kLogTypeError);
    Object::DestroyObjectImmediately(source);
}

// Settings as older data laid them out: the version, the names of the
// renamed fields, and only the fields given.
struct StoredSettings
{
    DECLARE_SERIALIZE(PhysicsManager)
    int version = 3;
    // The version and the names come first so that a case can list just these five and leave the
    // values below at their defaults. The names given here are the current ones.
    const char* bounceName = "m_BounceThreshold";
    const char* iterationsName = "m_DefaultSolverIterations";
    const char* velocityName = "m_DefaultSolverVelocityIterations";
    const char* triggersName = "m_QueriesHitTriggers";
    // The values differ from the manager's defaults of 2, 6, 1 and true, so a field that was not
    // found is noticed.
    float bounce = 7.0f;
    int32_t iterations = 9;
    int32_t velocityIterations = 5;
    bool triggers = false;
};

template <class TransferFunction>
void StoredSettings::Transfer(TransferFunction& transfer)
{
    // The version is set before the fields because the reader decides by it which old names it
    // accepts.
    transfer.SetVersion(version);
    transfer.Transfer(bounce, bounceName);
    transfer.Transfer(iterations, iterationsName);
    transfer.Transfer(velocityIterations, velocityName);
    transfer.Transfer(triggers, triggersName);
}

TEST_F(PhysicsManagerTransfer, OlderFilesAreReadUnderTheirOwnNames)
{
    struct Case
    {
        const char* label;
        StoredSettings stored;
        bool triggersRead;
    };
    // The spelling "m_BounceTreshold" is the name found in older data and must stay as it is. The
    // trigger setting's first name is accepted in version 1 but passed over in version 3, where
    // the default true remains.
    const Case cases[] = {
        {"version 1 keeps the trigger setting under its first name", {1, "m_BounceTreshold", "m_SolverIterationCount", "m_SolverVelocityIterationCount", "m_RaycastsHitTriggers"}, true},
        {"the other velocity name", {2, "m_BounceTreshold", "m_SolverIterationCount", "m_SolverVelocityIterations", "m_QueriesHitTriggers"}, true},
        {"a later version does not read the first name", {3, "m_BounceThreshold", "m_DefaultSolverIterations", "m_DefaultSolverVelocityIterations", "m_RaycastsHitTriggers"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        PhysicsManager* read = NewTestObject<PhysicsManager>();
        // Transfer is not const and the cases are, so a copy is handed over.
        StoredSettings stored = c.stored;
        CapturedLog log;
        ReadObjectUnderStoredLayout(*read, stored);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(read->m_BounceThreshold, 7.0f);
        EXPECT_EQ(read->m_DefaultSolverIterations, 9);
        EXPECT_EQ(read->m_DefaultSolverVelocityIterations, 5);
        // The stored value is false and the default is true: a field that was read gives false,
        // and one that was passed over gives true.
        EXPECT_EQ(read->m_QueriesHitTriggers, !c.triggersRead) << "the stored value is false";
        EXPECT_EQ(read->m_Gravity, Vector3f(0.0f, -9.81f, 0.0f)) << "missing fields keep their values";
        EXPECT_EQ(read->m_DefaultContactOffset, 0.01f);
        Object::DestroyObjectImmediately(read);
    }
}

// The remap reports each reference it meets by its old ID and puts the new one in its place. One
// visit from 77 to 99 means that no other field is treated as a reference; a new one would raise
// the count.
TEST_F(PhysicsManagerTransfer, TheReferenceRemapVisitsTheDefaultMaterialOnly)
{
    manager->m_DefaultMaterial = PPtr<PhysicMaterial>(77);
    const auto visits = RemapObject(*manager, true, 99);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].first, 77);
    EXPECT_EQ(manager->m_DefaultMaterial.GetInstanceID(), 99);
}
}
