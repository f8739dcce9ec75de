/*
 * Pins down how the collision, trigger and sub-emitter modules are stored, read back, converted
 * from older versions and reached through property bindings. Layout tests build the expected bytes
 * by hand and compare them with the writer's, then walk the type tree for names and types. Round
 * trips go through ForEveryReader, which runs a check for each reader it tries. For old data,
 * small stand-alone structs write the former layout under the same type and field names, and the
 * present module reads it. The binding tests work directly on a module set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/ParticleSystem/Bindings/ParticlePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Tests/Runtime/ParticleSystem/ParticleModuleHolders.h"
#include "Tests/Runtime/ParticleSystem/ParticleTransferTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

// Named: the batched build puts several suites in one translation unit.
namespace collision_modules_transfer_tests
{
using particle_transfer_test::ForEveryReader;
using particle_transfer_test::ModulesHolder;
using particle_transfer_test::OneModule;

// A reference as the stream holds it without file-relative references: the
// instance ID, then a 64-bit zero.
void AppendReference(std::vector<uint8_t>& bytes, int32_t id)
{
    // Four bytes of ID and eight of zero follow each other without padding, so a reference takes
    // 12 bytes and six take 72.
    Put(bytes, id);
    Put(bytes, int64_t(0));
}

// Copies the half-open range [from, to). The caller makes sure that both ends lie within bytes, as
// nothing is checked here.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to));
}


// Writes a single curve, so that its size can be measured rather than written into the test.
struct CurveHolder
{
    static const char* GetTypeString() { return "Holder"; }
    // Returning false has the fields go through Transfer one at a time instead of as a block of
    // memory.
    static constexpr bool AllowTransferOptimization() { return false; }
    MinMaxCurve curve;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
    }
};

TEST(CollisionModuleTransfer, StreamLaysTheSwitchesPlanesAndTailAsTheTableSays)
{
    OneModule<CollisionModule> written;
    CollisionModule& m = written.module;
    m.enabled = true;
    m.type = 1;
    m.collisionMode = 1;
    m.colliderForce = 2.5f;
    // The three switches alternate 1, 0, 1, so exchanging two neighbours would change the bytes.
    // The switches at the end do the same.
    m.multiplyColliderForceByParticleSize = true;
    m.multiplyColliderForceByParticleSpeed = false;
    m.multiplyColliderForceByCollisionAngle = true;
    m.planes[2].SetInstanceID(42);
    m.minKillSpeed = 0.5f;
    m.maxKillSpeed = 80.0f;
    m.radiusScale = 0.25f;
    m.collidesWith = 0x00F0000Fu;
    m.maxCollisionShapes = 7;
    m.quality = 2;
    m.voxelSize = 1.5f;
    m.collisionMessages = true;
    m.collidesWithDynamic = false;
    m.interiorCollisions = true;
    const std::vector<uint8_t> bytes = Write(written);

    // One byte for enabled and three to align it. The head comes to 92 bytes: 4 for this, 12 for
    // the two ints and the force, 4 for the switches and 72 for the references.
    std::vector<uint8_t> head = {1, 0, 0, 0};
    Put(head, int32_t(1));
    Put(head, int32_t(1));
    Put(head, 2.5f);
    head.insert(head.end(), {1, 0, 1, 0}); // size, speed, angle, then alignment
    for (int i = 0; i < 6; ++i)
        AppendReference(head, i == 2 ? 42 : 0);
    std::vector<uint8_t> tail;
    Put(tail, 0.5f);
    Put(tail, 80.0f);
    Put(tail, 0.25f);
    Put(tail, 0x00F0000Fu);
    Put(tail, int32_t(7));
    Put(tail, int32_t(2));
    Put(tail, 1.5f);
    tail.insert(tail.end(), {1, 0, 1, 0}); // messages, dynamic, interior, then alignment

    // The three curves lie between, as the curve's own writer lays them out.
    CurveHolder curve;
    const size_t curveBytes = Write(curve).size();
    // An ASSERT, because the slices below would run outside a shorter stream. Head and tail are
    // compared exactly, while the curves between them count only by size.
    ASSERT_EQ(bytes.size(), head.size() + 3 * curveBytes + tail.size());
    EXPECT_EQ(Slice(bytes, 0, head.size()), head);
    EXPECT_EQ(Slice(bytes, bytes.size() - tail.size(), bytes.size()), tail);
}

TEST(CollisionModuleTransfer, TheTreeNamesEveryFieldInOrder)
{
    OneModule<CollisionModule> module;
    TypeTree tree;
    BuildTypeTree(tree, module, "Holder");
    std::vector<std::string> names;
    // Walks the direct children alone, so a curve or a reference counts as one field whatever it
    // contains.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        names.push_back(std::string(child.Name()) + ":" + child.Type());
    // These names and their order belong to the stored format: data is matched by them, so
    // renaming or moving a field breaks this list on purpose.
    const std::vector<std::string> expected = {"enabled:bool",
                                               "type:int",
                                               "collisionMode:int",
                                               "colliderForce:float",
                                               "multiplyColliderForceByParticleSize:bool",
                                               "multiplyColliderForceByParticleSpeed:bool",
                                               "multiplyColliderForceByCollisionAngle:bool",
                                               "plane0:PPtr<Transform>",
                                               "plane1:PPtr<Transform>",
                                               "plane2:PPtr<Transform>",
                                               "plane3:PPtr<Transform>",
                                               "plane4:PPtr<Transform>",
                                               "plane5:PPtr<Transform>",
                                               "m_Dampen:MinMaxCurve",
                                               "m_Bounce:MinMaxCurve",
                                               "m_EnergyLossOnCollision:MinMaxCurve",
                                               "minKillSpeed:float",
                                               "maxKillSpeed:float",
                                               "radiusScale:float",
                                               "collidesWith:BitField",
                                               "maxCollisionShapes:int",
                                               "quality:int",
                                               "voxelSize:float",
                                               "collisionMessages:bool",
                                               "collidesWithDynamic:bool",
                                               "interiorCollisions:bool"};
    EXPECT_EQ(names, expected);
}

TEST(CollisionModuleTransfer, EveryReaderKeepsTheSettings)
{
    ModulesHolder written;
    CollisionModule& m = written.modules.collision;
    m.enabled = true;
    m.type = 1;
    m.collisionMode = 1; // 2D: no radius conversion applies to any version
    // Both scalars lie in the 0 to 2 range for bounce and the radius scale is above 0.01, so range
    // checks leave them alone and the comparisons can be exact.
    m.m_Bounce.Reset(kMinMaxCurveTwoConstants, 1.5f);
    m.m_Bounce.SetMinScalar(0.5f);
    m.radiusScale = 0.3f;
    m.collidesWith = 0x5u;
    m.quality = 1;
    m.interiorCollisions = true;
    m.collidesWithDynamic = false;
    // The last slot, which a reader that stops early or shifts the references would miss.
    m.planes[5].SetInstanceID(64);
    ForEveryReader<ModulesHolder>(written, [](ModulesHolder& read, const char* how) {
        SCOPED_TRACE(how);
        const CollisionModule& got = read.modules.collision;
        EXPECT_TRUE(got.enabled);
        EXPECT_EQ(got.type, 1);
        EXPECT_EQ(got.collisionMode, 1);
        EXPECT_EQ(got.m_Bounce.GetScalar(), 1.5f);
        EXPECT_EQ(got.m_Bounce.GetMinScalar(), 0.5f);
        EXPECT_EQ(got.radiusScale, 0.3f);
        EXPECT_EQ(got.collidesWith, 0x5u);
        EXPECT_EQ(got.quality, 1);
        EXPECT_TRUE(got.interiorCollisions);
        EXPECT_FALSE(got.collidesWithDynamic);
        EXPECT_EQ(got.planes[5].GetInstanceID(), 64);
    });
}

// Writes one value outside its range, reads it back and checks what it became. Dampen ends in 0 to
// 1, bounce is at most 2, energy loss, maximum kill speed, shape budget and collider force are at
// least 0, and the radius scale is at least 0.01. The minimum kill speed is only held down to the
// maximum, so -2 stays, and the minimum scalar of a curve is left as stored.
TEST(CollisionModuleTransfer, ReadValuesAreBroughtIntoRange)
{
    struct Case
    {
        const char* what;
        // Plain function pointers are enough, since the lambdas in the table capture nothing.
        void (*set)(CollisionModule&);
        bool (*holds)(const CollisionModule&);
    };
    const Case cases[] = {
        {"dampen above 1", [](CollisionModule& m) { m.m_Dampen.SetScalar(1.5f); }, [](const CollisionModule& m) { return m.m_Dampen.GetScalar() == 1.0f; }},
        {"dampen below 0", [](CollisionModule& m) { m.m_Dampen.SetScalar(-1.0f); }, [](const CollisionModule& m) { return m.m_Dampen.GetScalar() == 0.0f; }},
        {"bounce above 2", [](CollisionModule& m) { m.m_Bounce.SetScalar(3.0f); }, [](const CollisionModule& m) { return m.m_Bounce.GetScalar() == 2.0f; }},
        {"bounce 2 kept", [](CollisionModule& m) { m.m_Bounce.SetScalar(2.0f); }, [](const CollisionModule& m) { return m.m_Bounce.GetScalar() == 2.0f; }},
        {"energy loss below 0", [](CollisionModule& m) { m.m_EnergyLossOnCollision.SetScalar(-0.5f); },
         [](const CollisionModule& m) { return m.m_EnergyLossOnCollision.GetScalar() == 0.0f; }},
        {"min scalar never clamped", [](CollisionModule& m) { m.m_Dampen.Reset(kMinMaxCurveTwoConstants, 0.5f), m.m_Dampen.SetMinScalar(-4.0f); },
         [](const CollisionModule& m) { return m.m_Dampen.GetMinScalar() == -4.0f && m.m_Dampen.GetScalar() == 0.5f; }},
        // The upper bound is raised first, so the lower one follows it down.
        {"negative max kill speed", [](CollisionModule& m) { m.maxKillSpeed = -5.0f, m.minKillSpeed = 3.0f; },
         [](const CollisionModule& m) { return m.maxKillSpeed == 0.0f && m.minKillSpeed == 0.0f; }},
        {"min kill speed above max", [](CollisionModule& m) { m.maxKillSpeed = 4.0f, m.minKillSpeed = 9.0f; },
         [](const CollisionModule& m) { return m.maxKillSpeed == 4.0f && m.minKillSpeed == 4.0f; }},
        {"negative min kill speed kept", [](CollisionModule& m) { m.minKillSpeed = -2.0f; }, [](const CollisionModule& m) { return m.minKillSpeed == -2.0f; }},
        {"radius scale 0", [](CollisionModule& m) { m.radiusScale = 0.0f; }, [](const CollisionModule& m) { return m.radiusScale == 0.01f; }},
        {"negative shape budget", [](CollisionModule& m) { m.maxCollisionShapes = -3; }, [](const CollisionModule& m) { return m.maxCollisionShapes == 0; }},
        {"negative collider force", [](CollisionModule& m) { m.colliderForce = -2.0f; }, [](const CollisionModule& m) { return m.colliderForce == 0.0f; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh holder for each case leaves the other fields at their defaults, so one bad value
        // cannot hide another.
        ModulesHolder written;
        c.set(written.modules.collision);
        ModulesHolder read;
        ReadWith<StreamReadTransfer>(Write(written), read);
        EXPECT_TRUE(c.holds(read.modules.collision));
    }
}

// A curve keeps a cubic form beside its scalar, and Evaluate answers from that form. Clamping 5 to
// 2 must rebuild it, or the scalar would say 2 while the curve still gave 5.
TEST(CollisionModuleTransfer, ClampedScalarsRebuildTheCurvesCubicForm)
{
    ModulesHolder written;
    written.modules.collision.m_Bounce.SetScalar(5.0f);
    ModulesHolder read;
    ReadWith<StreamReadTransfer>(Write(written), read);
    MinMaxCurve expected;
    expected.Reset(kMinMaxCurveConstant, 2.0f);
    // Both ends of the curve and two points between; the result must equal, bit for bit in value,
    // a curve reset to 2 directly.
    const float lanes[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (float t : lanes)
        EXPECT_EQ(read.modules.collision.m_Bounce.Evaluate(t, 0.5f), expected.Evaluate(t, 0.5f)) << t;
}

// A Collision module as older writers stored it: plain fractions up to
// version 1; the radius scale in world units for 3D world collision up to 2.
struct StoredCollision
{
    static const char* GetTypeString() { return "CollisionModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Chooses the layout as well as the number stamped on the data, so the two cannot disagree.
    int version = 2;
    int32_t type = 1;
    int32_t collisionMode = 0;
    // Sums of powers of two, so they survive storage exactly, and all lie inside the ranges that a
    // read enforces.
    float fractions[3] = {0.25f, 0.75f, 0.125f};
    float radiusScale = 0.5f;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version is set before any field goes out, as it tells the reader how to take the
        // fields that follow.
        transfer.SetVersion(version);
        // A local value, like the curves below: this struct is meant for writing, and anything
        // read into them would be lost.
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        // Version 1 differs in both name and type: a bare float under "dampen" against a curve
        // under "m_Dampen". The reader has to look for the old names and make constant curves from
        // them.
        if (version <= 1)
        {
            transfer.Transfer(fractions[0], "dampen");
            transfer.Transfer(fractions[1], "bounce");
            transfer.Transfer(fractions[2], "energyLossOnCollision");
        }
        else
        {
            MinMaxCurve curves[3];
            for (int i = 0; i < 3; ++i)
                curves[i].Reset(kMinMaxCurveConstant, fractions[i]);
            transfer.Transfer(curves[0], "m_Dampen");
            transfer.Transfer(curves[1], "m_Bounce");
            transfer.Transfer(curves[2], "m_EnergyLossOnCollision");
        }
        // Fields such as the planes and kill speeds are left out, so the reader has to manage
        // without them.
        transfer.Transfer(radiusScale, "radiusScale");
    }
};

// Uses the same type string and field name as CollisionHolder, so that data written here lines up
// with the module read there.
struct StoredCollisionHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    StoredCollision module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "CollisionModule");
    }
};

struct CollisionHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    CollisionModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "CollisionModule");
        // Runs after the fields are in, so the values a test sees have been through both the
        // version conversion and the range check.
        module.CheckConsistency();
    }
};

// Stores each old version and reads it as the present module. The fractions must arrive as
// constant curves from either version. The stored radius scale of 0.5 is kept, except for type 1
// with mode 0, where it was a world-space size and the read ends at 0.01, the smallest value
// allowed.
TEST(CollisionModuleTransfer, OlderVersionsConvert)
{
    struct Case
    {
        int version;
        int32_t type;
        int32_t mode;
        float radiusScale;
    };
    // Each row is version, type, mode and expected radius scale. Rows 2 and 3 differ in the mode
    // alone, and rows 2 and 4 in the type alone, so both conditions are shown to matter.
    const Case cases[] = {
        {1, 1, 0, 0.01f}, {2, 1, 0, 0.01f}, {2, 1, 1, 0.5f}, {2, 0, 0, 0.5f}, {1, 0, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("version " + std::to_string(c.version) + " type " + std::to_string(c.type) + " mode " + std::to_string(c.mode));
        StoredCollisionHolder stored;
        stored.module.version = c.version;
        stored.module.type = c.type;
        stored.module.collisionMode = c.mode;
        // Written as one type and read as another, so fields can be paired only by their names.
        ForEveryReader<CollisionHolder>(
            stored,
            [&c](CollisionHolder& read, const char* how) {
                SCOPED_TRACE(how);
                EXPECT_EQ(read.module.type, c.type);
                EXPECT_EQ(read.module.radiusScale, c.radiusScale);
                EXPECT_EQ(read.module.m_Dampen.GetScalar(), 0.25f);
                EXPECT_EQ(read.module.m_Bounce.GetScalar(), 0.75f);
                EXPECT_EQ(read.module.m_EnergyLossOnCollision.GetScalar(), 0.125f);
                // The rebuilt cubic form answers the scalar.
                EXPECT_FLOAT_EQ(read.module.m_Bounce.Evaluate(0.5f, 0.5f), 0.75f);
            },
            false);
    }
}

TEST(TriggerModuleTransfer, StreamIsTheFieldsInOrderWithoutFurtherAlignment)
{
    OneModule<TriggerModule> written;
    TriggerModule& m = written.module;
    m.enabled = true;
    m.collisionShapes[0].SetInstanceID(10);
    // A negative ID in the middle shows that the sign and the slot are both kept.
    m.collisionShapes[4].SetInstanceID(-6);
    m.inside = 2;
    m.outside = 1;
    m.enter = 0;
    m.exit = 2;
    m.radiusScale = 0.75f;
    // The single bool is the one field that needs padding; all that follow are multiples of four
    // bytes. That gives 4 + 72 + 16 + 4 = 96 bytes.
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        AppendReference(expected, i == 0 ? 10 : i == 4 ? -6 : 0);
    for (int32_t action : {2, 1, 0, 2})
        Put(expected, action);
    Put(expected, 0.75f);
    EXPECT_EQ(Write(written), expected);

    TypeTree tree;
    BuildTypeTree(tree, written, "Holder");
    std::vector<std::string> names;
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        names.push_back(std::string(child.Name()) + ":" + child.Type());
    const std::vector<std::string> expectedNames = {"enabled:bool",
                                                    "collisionShape0:PPtr<Component>",
                                                    "collisionShape1:PPtr<Component>",
                                                    "collisionShape2:PPtr<Component>",
                                                    "collisionShape3:PPtr<Component>",
                                                    "collisionShape4:PPtr<Component>",
                                                    "collisionShape5:PPtr<Component>",
                                                    "inside:int",
                                                    "outside:int",
                                                    "enter:int",
                                                    "exit:int",
                                                    "radiusScale:float"};
    EXPECT_EQ(names, expectedNames);
}

TEST(TriggerModuleTransfer, EveryReaderKeepsTheSettingsAndTheRadiusIsRaised)
{
    // 0.5 has to come back as it is, and 0.001 has to be raised to 0.01.
    for (float radiusScale : {0.5f, 0.001f})
    {
        ModulesHolder written;
        written.modules.trigger.enabled = true;
        written.modules.trigger.enter = 2;
        written.modules.trigger.collisionShapes[3].SetInstanceID(88);
        written.modules.trigger.radiusScale = radiusScale;
        ForEveryReader<ModulesHolder>(written, [radiusScale](ModulesHolder& read, const char* how) {
            SCOPED_TRACE(how);
            EXPECT_TRUE(read.modules.trigger.enabled);
            EXPECT_EQ(read.modules.trigger.enter, 2);
            // Not set above, so this is the module's default, which must survive a round trip next
            // to changed neighbours.
            EXPECT_EQ(read.modules.trigger.inside, 1);
            EXPECT_EQ(read.modules.trigger.collisionShapes[3].GetInstanceID(), 88);
            EXPECT_EQ(read.modules.trigger.radiusScale, radiusScale < 0.01f ? 0.01f : radiusScale);
        });
    }
}

TEST(SubModuleTransfer, StreamIsTheCountThenEachEntry)
{
    OneModule<SubModule> written;
    written.module.enabled = true;
    // An entry with no emitter is stored like the others and takes up its full size.
    written.module.subEmitters.push_back(SubEmitterData{PPtr<ParticleSystem>(), 2, 5});
    SubEmitterData second;
    second.emitter.SetInstanceID(30);
    second.type = 0;
    second.properties = 1;
    written.module.subEmitters.push_back(second);
    // After the padded switch come the count and two entries of 12 + 4 + 4 = 20 bytes, 48 bytes in
    // all. Nothing separates one entry from the next.
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    Put(expected, int32_t(2));
    AppendReference(expected, 0);
    Put(expected, int32_t(2));
    Put(expected, int32_t(5));
    AppendReference(expected, 30);
    Put(expected, int32_t(0));
    Put(expected, int32_t(1));
    EXPECT_EQ(Write(written), expected);

    TypeTree tree;
    BuildTypeTree(tree, written, "Holder");
    // The first child is the enabled switch, so the list is the one after it.
    const TypeTreeCursor list = tree.Root().FirstChild().Next();
    EXPECT_STREQ(list.Name(), "subEmitters");
    EXPECT_STREQ(list.Type(), "vector");
    const TypeTreeCursor array = list.FirstChild();
    EXPECT_STREQ(array.Name(), "Array");
    // The array node holds its size first and the element description second, hence the step to
    // the next child.
    const TypeTreeCursor element = array.FirstChild().Next();
    EXPECT_STREQ(element.Name(), "data");
    EXPECT_STREQ(element.Type(), "SubEmitterData");
    std::vector<std::string> fields;
    for (TypeTreeCursor field = element.FirstChild(); field.IsValid(); field = field.Next())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{"emitter:PPtr<ParticleSystem>", "type:int", "properties:int"}));
}

TEST(SubModuleTransfer, EveryReaderKeepsTheEntries)
{
    ModulesHolder written;
    written.modules.sub.enabled = true;
    for (int32_t i = 0; i < 3; ++i)
    {
        SubEmitterData entry;
        entry.emitter.SetInstanceID(100 + 2 * i);
        // Types run 2, 1, 0 and properties 7, 6, 5 while the IDs rise, so swapped fields or
        // entries in another order would show.
        entry.type = 2 - i;
        entry.properties = 7 - i;
        written.modules.sub.subEmitters.push_back(entry);
    }
    ForEveryReader<ModulesHolder>(written, [](ModulesHolder& read, const char* how) {
        SCOPED_TRACE(how);
        // An ASSERT here leaves only the lambda, which is enough to keep the loop below from
        // indexing a list that is too short.
        ASSERT_EQ(read.modules.sub.subEmitters.size(), 3u);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(read.modules.sub.subEmitters[i].emitter.GetInstanceID(), 100 + 2 * i);
            EXPECT_EQ(read.modules.sub.subEmitters[i].type, 2 - i);
            EXPECT_EQ(read.modules.sub.subEmitters[i].properties, 7 - i);
        }
        // The lights module after the list is read where it was written.
        EXPECT_FALSE(read.modules.lights.enabled);
    });
}

// A Sub module of version 1: two references per event, each its own field.
struct StoredSubV1
{
    static const char* GetTypeString() { return "SubModule"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    // Two slots for each event, in the order birth, collision, death, so index / 2 is the event's
    // number. Zero stands for no emitter.
    InstanceID ids[6] = {};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Fixed at 1, because this struct knows no other layout.
        transfer.SetVersion(1);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        // The names carry the event, and the second slot of each adds a 1. They must match the old
        // fields letter for letter.
        static const char* const kNames[6] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision", "subEmitterCollision1", "subEmitterDeath",
                                              "subEmitterDeath1"};
        for (int i = 0; i < 6; ++i)
        {
            PPtr<ParticleSystem> emitter;
            emitter.SetInstanceID(ids[i]);
            transfer.Transfer(emitter, kNames[i]);
        }
    }
};

// Wraps the old layout under the names that SubHolder uses, so that the new module finds it.
struct StoredSubHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    StoredSubV1 module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "SubModule");
    }
};

// The reading side: the same type string and field name, but with the present module inside.
struct SubHolder
{
    static const char* GetTypeString() { return "Holder"; }
    static constexpr bool AllowTransferOptimization() { return false; }
    SubModule module;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(module, "SubModule");
    }
};

// Checks that filled slots become entries in slot order, each with the type of its event and with
// properties 0. Empty slots are skipped: with 12 in slot 3 and 14 in slot 4 the result is (12,
// type 1) and (14, type 2). If all six are empty, the list still gets one entry, with no emitter
// and type 0.
TEST(SubModuleTransfer, VersionOneReferencesBecomeEntriesOfTheirEvent)
{
    struct Case
    {
        const char* what;
        InstanceID ids[6];
        std::vector<std::pair<InstanceID, int32_t>> entries; // emitter, type
    };
    const Case cases[] = {
        {"none stored", {0, 0, 0, 0, 0, 0}, {{0, 0}}},
        {"second collision and first death", {0, 0, 0, 12, 14, 0}, {{12, 1}, {14, 2}}},
        {"all six", {2, 4, 6, 8, 10, 12}, {{2, 0}, {4, 0}, {6, 1}, {8, 1}, {10, 2}, {12, 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredSubHolder stored;
        // Built-in arrays cannot be assigned, so the IDs are copied one by one.
        std::copy(std::begin(c.ids), std::end(c.ids), stored.module.ids);
        ForEveryReader<SubHolder>(
            stored,
            [&c](SubHolder& read, const char* how) {
                SCOPED_TRACE(how);
                EXPECT_TRUE(read.module.enabled);
                ASSERT_EQ(read.module.subEmitters.size(), c.entries.size());
                for (size_t i = 0; i < c.entries.size(); ++i)
                {
                    EXPECT_EQ(read.module.subEmitters[i].emitter.GetInstanceID(), c.entries[i].first);
                    EXPECT_EQ(read.module.subEmitters[i].type, c.entries[i].second);
                    EXPECT_EQ(read.module.subEmitters[i].properties, 0);
                }
            },
            false);
    }
}

class CollisionPropertyBindings : public ::testing::Test
{
protected:
    // Allocated under the same memory label that TearDown frees it with. TearDown also runs after
    // a failed ASSERT, so the set is released either way.
    void SetUp() override { modules = KESTU_NEW(ParticleModuleSet, kMemParticles)(); }
    void TearDown() override { KESTU_DELETE(modules, kMemParticles); }

    ParticlePropertyBindingTable table;
    ParticleMainSettings main;
    ParticleModuleSet* modules = nullptr;
};

// Checks three things: the published names lead to the right module and index, the collision bool
// behaves as a float, and writes go straight into the module without range checks.
TEST_F(CollisionPropertyBindings, IndicesTypesAndWritesFollowTheModulesTables)
{
    struct Row
    {
        const char* name;
        ParticleModuleBindingsId module;
        int32_t index;
        bool isBool;
    };
    // A curve takes two indices, the scalar and then its minimum, so dampen has 1 and 2, bounce 3
    // and 4, energy loss 5 and 6. collidesWithDynamic is published as a float although it is a
    // bool in the module, unlike enabled.
    const Row rows[] = {
        {"CollisionModule.enabled", ParticleModuleBindingsId::Collision, 0, true},
        {"CollisionModule.m_Dampen.scalar", ParticleModuleBindingsId::Collision, 1, false},
        {"CollisionModule.m_Bounce.minScalar", ParticleModuleBindingsId::Collision, 4, false},
        {"CollisionModule.m_EnergyLossOnCollision.minScalar", ParticleModuleBindingsId::Collision, 6, false},
        {"CollisionModule.minKillSpeed", ParticleModuleBindingsId::Collision, 7, false},
        {"CollisionModule.maxKillSpeed", ParticleModuleBindingsId::Collision, 8, false},
        {"CollisionModule.collidesWithDynamic", ParticleModuleBindingsId::Collision, 9, false},
        {"CollisionModule.radiusScale", ParticleModuleBindingsId::Collision, 10, false},
        {"CollisionModule.colliderForce", ParticleModuleBindingsId::Collision, 11, false},
        {"TriggerModule.enabled", ParticleModuleBindingsId::Trigger, 0, true},
        {"TriggerModule.radiusScale", ParticleModuleBindingsId::Trigger, 1, false},
    };
    for (const Row& row : rows)
    {
        const ParticleBindingEntry* entry = table.Find(ParticlePropertyHash(row.name));
        // Must be an ASSERT, as the lines after it dereference the entry.
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->module, row.module) << row.name;
        EXPECT_EQ(entry->index, row.index) << row.name;
        EXPECT_EQ(entry->isBool, row.isBool) << row.name;
    }
    // The target refers to the fixture's objects, so writes through it show up in modules at once.
    ParticleBindingTarget target{main, *modules};
    const ParticleModulePropertyBindings collision(ParticleModuleBindingsId::Collision);
    // Index 12 follows colliderForce, the last one in the table above, and answers 0 instead of
    // reading a field.
    EXPECT_EQ(collision.GetFloatValue(target, 12), 0.0f);

    // The bool published as a float switches beyond a thousandth either way.
    const struct
    {
        float written;
        bool on;
    } cases[] = {{0.0005f, false}, {-0.0005f, false}, {0.002f, true}, {-0.002f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        // Starts from the opposite of the expected state, so a write that did nothing would fail
        // the check.
        modules->collision.collidesWithDynamic = !c.on;
        collision.SetFloatValue(target, 9, c.written);
        EXPECT_EQ(modules->collision.collidesWithDynamic, c.on) << c.written;
        // Reading gives exactly 0 or 1, not the number written: after 0.002 it answers 1.
        EXPECT_EQ(collision.GetFloatValue(target, 9), c.on ? 1.0f : 0.0f);
    }
    // Writes are stored as given; only a read validates.
    collision.SetFloatValue(target, 10, 0.0f);
    // A stored module with this value would come back from a read as 0.01; through a binding it
    // stays 0.
    EXPECT_EQ(modules->collision.radiusScale, 0.0f);
    ParticleModulePropertyBindings(ParticleModuleBindingsId::Trigger).SetFloatValue(target, 1, 0.001f);
    EXPECT_EQ(modules->trigger.radiusScale, 0.001f);
    collision.SetFloatValue(target, 3, 1.75f);
    EXPECT_EQ(modules->collision.m_Bounce.GetScalar(), 1.75f);
    // Writing the scalar through its index also has to rebuild the cubic form, as Evaluate does
    // not look at the scalar itself.
    EXPECT_FLOAT_EQ(modules->collision.m_Bounce.Evaluate(0.5f, 0.5f), 1.75f);
}
} // namespace collision_modules_transfer_tests
