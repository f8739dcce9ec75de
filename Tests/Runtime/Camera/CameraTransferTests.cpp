/*
 * Pins down how a Camera is stored by comparing written bytes, type tree and read-back values with
 * expectations spelled out in the tests. A camera with known values is written natively,
 * byte-swapped and described by a type tree, and each form must read back into a camera that
 * writes the same native bytes. The remaining tests cover a renamed field read from an old layout
 * and the references a remap visits. Cameras made here with NewTestObject belong to the test,
 * which destroys them before it ends.
 */
#include "Runtime/Serialize/TransferFunctions/FieldRenames.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/CameraTransferSupport.h"
#include "Tests/Support/Serialize/SwappingWriteTransfer.h"
#include "Tests/Runtime/Serialize/TransferTestClasses.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using CameraTransferTest = CameraTest;

// A camera stored before the orthographic flag was renamed.
using StoredOldOrthographic = SingleField<bool, "is ortho graphic", "Camera">;

// Pads to a multiple of four counted from the start of the vector, so the whole stream must be
// built in the one vector. A size of 13 grows to 16, and a size of 16 stays as it is.
void PutPad(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// A camera without a game object, reset, then given values of its own.
Camera* MakeStoredCamera()
{
    // Reset comes before the setters, since it would overwrite them. What is not set below, such
    // as the clear flags, MSAA and the two stereo distances, keeps its earlier value and shows up
    // in the expected bytes too. The caller destroys the camera.
    Camera* camera = NewTestObject<Camera>();
    camera->Reset();
    camera->SetBackgroundColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    camera->SetNormalizedViewportRect(Rectf(0.1f, 0.2f, 0.3f, 0.4f));
    camera->SetNear(0.5f);
    camera->SetFar(250.0f);
    camera->SetFieldOfView(45.0f);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    camera->SetDepth(-2.0f);
    camera->SetCullingMask(0x00FF00FFu);
    camera->SetRenderingPath(kRenderPathForward);
    camera->SetTargetDisplay(2);
    camera->SetTargetEye(1);
    camera->SetHDR(false);
    camera->SetForceIntoRT(true);
    return camera;
}

// Adds up to 117 bytes: the padded enabled flag ends at 16, the padded orthographic flag at 68,
// the target texture reference at 96 and the last flag at 117.
TEST_F(CameraTransferTest, WritesTheFieldsInTheirStoredOrder)
{
    Camera* camera = MakeStoredCamera();
    std::vector<uint8_t> expected;
    PutReference(expected);            // m_GameObject
    expected.push_back(1);             // m_Enabled
    PutPad(expected);
    Put<uint32_t>(expected, 1);        // m_ClearFlags
    // Background colour, viewport rectangle, near plane, far plane and field of view, in that
    // order.
    for (float v : {0.25f, 0.5f, 0.75f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 250.0f, 45.0f})
        Put<float>(expected, v);
    expected.push_back(1);             // orthographic
    PutPad(expected);
    Put<float>(expected, 3.0f);
    Put<float>(expected, -2.0f);
    Put<uint32_t>(expected, 0x00FF00FFu);
    Put<int32_t>(expected, 1);         // m_RenderingPath
    PutReference(expected);            // m_TargetTexture
    Put<int32_t>(expected, 2);
    Put<int32_t>(expected, 1);
    // Four one-byte flags in a row fill bytes 104 to 107, so the float after them is aligned
    // without padding.
    for (uint8_t flag : {0, 1, 1, 1})  // HDR, MSAA, force into RT, occlusion culling
        expected.push_back(flag);
    Put<float>(expected, 10.0f);
    Put<float>(expected, 0.022f);
    expected.push_back(0);             // m_StereoMirrorMode, no padding after it
    EXPECT_EQ(WriteObject(*camera), expected);
    Object::DestroyObjectImmediately(camera);
}

TEST_F(CameraTransferTest, WrittenCamerasReadBackInEveryForm)
{
    Camera* camera = MakeStoredCamera();
    const std::vector<uint8_t> bytes = WriteObject(*camera);
    // The swapped form comes from the same camera, so the forms differ in encoding and not in
    // content.
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { camera->Transfer(transfer); });
    TypeTree tree;
    BuildObjectTree(tree, *camera);

    Camera* fromStream = NewTestObject<Camera>();
    Camera* fromSwapped = NewTestObject<Camera>();
    Camera* fromTree = NewTestObject<Camera>();
    // The result is compared with the full size, so a read that stops early fails even when the
    // values look right.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*fromStream, bytes), bytes.size());
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*fromSwapped, swapped), swapped.size());
    EXPECT_EQ(ReadObjectByTree(*fromTree, tree, bytes), bytes.size());
    for (Camera* read : {fromStream, fromSwapped, fromTree})
    {
        // Writing again compares the stored fields in one step. The getters below add a check that
        // does not depend on the write path, which could repeat a mistake made in reading.
        EXPECT_EQ(WriteObject(*read), bytes);
        EXPECT_TRUE(read->GetOrthographic());
        EXPECT_EQ(read->GetTargetDisplay(), 2);
        Object::DestroyObjectImmediately(read);
    }
    Object::DestroyObjectImmediately(camera);
}

TEST_F(CameraTransferTest, TheTypeTreeNamesTheFieldsAndTheLayerMask)
{
    Camera* camera = MakeStoredCamera();
    TypeTree tree;
    BuildObjectTree(tree, *camera);
    std::vector<std::string> fields;
    // Walks only the direct children of the root, so the parts inside a reference, colour or
    // rectangle are not listed.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    const std::vector<std::string> expected = {
        "m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8",        "m_ClearFlags:unsigned int",      "m_BackGroundColor:ColorRGBA",
        "m_NormalizedViewPortRect:Rectf", "near clip plane:float", "far clip plane:float",           "field of view:float",
        "orthographic:bool",             "orthographic size:float", "m_Depth:float",                 "m_CullingMask:BitField",
        "m_RenderingPath:int",           "m_TargetTexture:PPtr<RenderTexture>", "m_TargetDisplay:int", "m_TargetEye:int",
        "m_HDR:bool",                    "m_AllowMSAA:bool",        "m_ForceIntoRT:bool",            "m_OcclusionCulling:bool",
        "m_StereoConvergence:float",     "m_StereoSeparation:float", "m_StereoMirrorMode:bool"};
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    Object::DestroyObjectImmediately(camera);
}

TEST_F(CameraTransferTest, TheOldOrthographicNameReadsIntoTheFlag)
{
    // Checked first, so that a missing table entry is reported here and not as a flag that stays
    // false.
    const FieldRenameSet* renames = FindFieldRenames(GetFieldRenameTable(), "Camera", "orthographic");
    ASSERT_NE(renames, nullptr);
    Camera* camera = NewTestObject<Camera>();
    camera->Reset();
    // The flag has to start out false, or the final check would pass without anything being read.
    ASSERT_FALSE(camera->GetOrthographic());
    StoredOldOrthographic stored{true};
    ReadObjectUnderStoredLayout(*camera, stored);
    EXPECT_TRUE(camera->GetOrthographic());
    Object::DestroyObjectImmediately(camera);
}

TEST_F(CameraTransferTest, TheRemapVisitsTheTargetTexture)
{
    Camera& camera = MakeCamera();
    RenderTexture& texture = MakeTexture(16, 16);
    camera.SetTargetTexture(&texture);
    const auto visits = RemapObject(camera);
    // An assertion and not an expectation, because the next line indexes the second visit.
    ASSERT_EQ(visits.size(), 2u) << "the game object, then the target";
    EXPECT_EQ(visits[1].first, texture.GetInstanceID());
}
} // namespace
