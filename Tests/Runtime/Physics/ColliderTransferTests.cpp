/*
 * Pins the exact bytes that box, sphere, capsule and mesh colliders serialize to, and checks that
 * reading them back restores the same state. Expected streams start from ColliderHead, get the
 * class's own fields appended by hand and are compared with what WriteObject returns. The box is
 * also read from byte-swapped data and by a type tree. The last test goes the other way: it builds
 * streams holding NaN and infinite values, reads them and calls CheckConsistency to see the damage
 * reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
// What every collider writes first: its game object and material
// references (file ID, path ID), the trigger and enabled bytes, alignment.
std::vector<uint8_t> ColliderHead(bool trigger, bool enabled)
{
    std::vector<uint8_t> bytes;
    // Both references are zero: 4 bytes of file ID and 8 of path ID, with no padding between them.
    for (int reference = 0; reference < 2; ++reference)
    {
        Put<int32_t>(bytes, 0);
        Put<int64_t>(bytes, 0);
    }
    Put<uint8_t>(bytes, trigger ? 1 : 0);
    Put<uint8_t>(bytes, enabled ? 1 : 0);
    // Two references (24 bytes) and two flag bytes make 26; these two zeros bring the head to 28,
    // a multiple of four, so the fields that follow start aligned.
    Put<uint16_t>(bytes, 0);
    return bytes;
}

// Whole vectors are compared, so a field that moves, changes width or gains padding fails the test
// even if reading would still round-trip.
TEST(ColliderTransfer, EachClassWritesTheColliderFieldsThenItsOwnInTheirOrder)
{
    BoxCollider* box = NewTestObject<BoxCollider>();
    box->SetSize(Vector3f(1.0f, 2.0f, 3.0f));
    box->SetCenter(Vector3f(4.0f, 5.0f, 6.0f));
    box->SetIsTrigger(true);
    std::vector<uint8_t> expected = ColliderHead(true, true);
    // Size goes before centre; six distinct values make a swapped pair visible.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        Put(expected, v);
    EXPECT_EQ(WriteObject(*box), expected);

    SphereCollider* sphere = NewTestObject<SphereCollider>();
    sphere->SetRadius(2.5f);
    sphere->SetEnabled(false);
    expected = ColliderHead(false, false);
    // Radius first, then the untouched centre, which is zero by default.
    for (float v : {2.5f, 0.0f, 0.0f, 0.0f})
        Put(expected, v);
    EXPECT_EQ(WriteObject(*sphere), expected);

    CapsuleCollider* capsule = NewTestObject<CapsuleCollider>();
    capsule->SetDirection(2);
    expected = ColliderHead(false, true);
    // Just the direction was set, so 0.5 and 1.0 also pin the default radius and height. The
    // direction takes four bytes and sits between height and centre.
    Put(expected, 0.5f);
    Put(expected, 1.0f);
    Put<int32_t>(expected, 2);
    for (float v : {0.0f, 0.0f, 0.0f})
        Put(expected, v);
    EXPECT_EQ(WriteObject(*capsule), expected);

    // The list type is spelled out because the three pointers differ in type, and a plain braced
    // list of them would not deduce.
    for (Object* object : std::initializer_list<Object*>{box, sphere, capsule})
        Object::DestroyObjectImmediately(object);
}

TEST(ColliderTransfer, ABoxRoundTripsThroughTheStreamSwappedAndTypeTreeBackEnds)
{
    BoxCollider* source = NewTestObject<BoxCollider>();
    source->SetSize(Vector3f(7.0f, 8.0f, 9.0f));
    source->SetCenter(Vector3f(-1.0f, 0.5f, 2.0f));
    source->SetIsTrigger(true);
    // No material object is made here: the reference is checked purely as a number that must
    // survive the trip.
    source->SetMaterial(4242);
    const std::vector<uint8_t> bytes = WriteObject(*source);
    auto expectSame = [](const BoxCollider& read) {
        EXPECT_EQ(read.GetSize(), Vector3f(7.0f, 8.0f, 9.0f));
        EXPECT_EQ(read.GetCenter(), Vector3f(-1.0f, 0.5f, 2.0f));
        EXPECT_TRUE(read.GetIsTrigger());
        EXPECT_EQ(read.GetMaterial(), 4242);
    };
    {
        BoxCollider* read = NewTestObject<BoxCollider>();
        // The returned count must equal the stream's size, which catches a reader that stops early
        // or treats the alignment bytes differently even when the fields match.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
        expectSame(*read);
        Object::DestroyObjectImmediately(read);
    }
    {
        const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& writer) { source->Transfer(writer); });
        BoxCollider* read = NewTestObject<BoxCollider>();
        EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*read, swapped), swapped.size());
        expectSame(*read);
        Object::DestroyObjectImmediately(read);
    }
    {
        TypeTree tree;
        // The tree describes the source's layout, and the reader walks the same unswapped bytes as
        // the first block by that description.
        BuildObjectTree(tree, *source);
        BoxCollider* read = NewTestObject<BoxCollider>();
        EXPECT_EQ(ReadObjectByTree(*read, tree, bytes), bytes.size());
        expectSame(*read);
        Object::DestroyObjectImmediately(read);
    }
    // Runs last because it overwrites the source's material: the remap visits two references and
    // puts 99 in place of 4242.
    const auto visits = RemapObject(*source, true, 99);
    ASSERT_EQ(visits.size(), 2u) << "the game object and the material";
    EXPECT_EQ(source->GetMaterial(), 99);
    Object::DestroyObjectImmediately(source);
}

TEST(ColliderTransfer, AMeshColliderWritesItsFlagsSkinWidthAndMeshAfterTheColliderFields)
{
    MeshCollider* mesh = NewTestObject<MeshCollider>();
    mesh->SetConvex(true);
    mesh->SetInflateMesh(true);
    mesh->SetSkinWidth(0.25f);
    std::vector<uint8_t> expected = ColliderHead(false, true);
    // Convex and inflate take one byte each and two zeros pad them, so the skin width starts at 28
    // + 4 = 32 and the mesh reference at 36, for 48 bytes in total.
    Put<uint8_t>(expected, 1);
    Put<uint8_t>(expected, 1);
    Put<uint16_t>(expected, 0);
    Put(expected, 0.25f);
    Put<int32_t>(expected, 0);
    Put<int64_t>(expected, 0);
    const std::vector<uint8_t> bytes = WriteObject(*mesh);
    EXPECT_EQ(bytes, expected);
    MeshCollider* read = NewTestObject<MeshCollider>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
    EXPECT_TRUE(read->GetConvex());
    EXPECT_TRUE(read->GetInflateMesh());
    EXPECT_EQ(read->GetSkinWidth(), 0.25f);
    // Skin widths are kept positive and finite.
    read->SetSkinWidth(-1.0f);
    // A negative width is raised to a tiny positive floor and infinity is lowered to a huge finite
    // ceiling, so neither is stored as given.
    EXPECT_EQ(read->GetSkinWidth(), 1e-20f);
    read->SetSkinWidth(kFloatInfinity);
    EXPECT_EQ(read->GetSkinWidth(), 3.4028233e38f);
    const auto visits = RemapObject(*mesh, true, 77);
    EXPECT_EQ(visits.size(), 3u) << "the game object, the material and the mesh";
    EXPECT_EQ(mesh->GetSharedMesh(), 77);
    Object::DestroyObjectImmediately(mesh);
    Object::DestroyObjectImmediately(read);
}

// Damaged files can hold NaNs and infinities in a collider's shape; the kit
// refuses such a pose, so the check resets each damaged field with an error
// and leaves the sound ones as they were read.
TEST(ColliderTransfer, NonFiniteShapeFieldsReadFromAFileAreResetWithAnErrorEach)
{
    const float nan = std::nanf("");
    const float inf = kFloatInfinity;
    CapturedLog log;
    log.SetSuppressConsole(true);

    std::vector<uint8_t> bytes = ColliderHead(false, true);
    // One bad component condemns the whole vector: size (2, inf, 2) becomes (1, 1, 1), not (2, 1,
    // 2), and centre (1, nan, 3) becomes zero.
    for (float v : {2.0f, inf, 2.0f, 1.0f, nan, 3.0f})
        Put(bytes, v);
    BoxCollider* box = NewTestObject<BoxCollider>();
    ReadObject<StreamReadTransfer>(*box, bytes);
    box->CheckConsistency();
    EXPECT_EQ(box->GetSize(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(box->GetCenter(), Vector3f(0.0f, 0.0f, 0.0f));

    bytes = ColliderHead(false, true);
    for (float v : {nan, 1.0f, 2.0f, 3.0f})
        Put(bytes, v);
    SphereCollider* sphere = NewTestObject<SphereCollider>();
    ReadObject<StreamReadTransfer>(*sphere, bytes);
    sphere->CheckConsistency();
    EXPECT_EQ(sphere->GetRadius(), 0.5f);
    EXPECT_EQ(sphere->GetCenter(), Vector3f(1.0f, 2.0f, 3.0f)) << "a sound centre is kept";

    bytes = ColliderHead(false, true);
    // Radius, height, direction, centre: the sound 0.75 must survive beside the infinite height,
    // which falls back to 1.
    Put(bytes, 0.75f);
    Put(bytes, -inf);
    Put<int32_t>(bytes, 0);
    for (float v : {inf, 0.0f, 0.0f})
        Put(bytes, v);
    CapsuleCollider* capsule = NewTestObject<CapsuleCollider>();
    ReadObject<StreamReadTransfer>(*capsule, bytes);
    capsule->CheckConsistency();
    EXPECT_EQ(capsule->GetRadius(), 0.75f);
    EXPECT_EQ(capsule->GetHeight(), 1.0f);
    EXPECT_EQ(capsule->GetCenter(), Vector3f(0.0f, 0.0f, 0.0f));

    for (const char* message : {"BoxCollider m_Size is not finite", "BoxCollider m_Center is not finite", "SphereCollider m_Radius is not finite",
                                "CapsuleCollider m_Height is not finite", "CapsuleCollider m_Center is not finite"})
        EXPECT_EQ(log.CountContaining(message), 1u) << message;
    // Two box, one sphere and two capsule fields were damaged, which makes five; a sixth message
    // would mean that a sound field was reported.
    EXPECT_EQ(log.CountContaining("CheckConsistency:"), 5u);
    for (Object* object : std::initializer_list<Object*>{box, sphere, capsule})
        Object::DestroyObjectImmediately(object);
}

}
