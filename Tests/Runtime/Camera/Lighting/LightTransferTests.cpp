/*
 * Pins down how a light is serialized: the exact bytes, the type tree, and reading back from
 * native, byte-swapped and tree-driven input. MakeStoredLight supplies a light with known values,
 * the helpers build the expected bytes by hand, and the read tests compare by writing the light
 * out again. These lights have no game object and are not tracked by the fixture, so each test
 * destroys its own. Changing the order, the padding or the type of a stored field breaks these
 * tests along with existing data.
 */
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Runtime/Camera/Lighting/LightTestSupport.h"
#include "Tests/Support/Serialize/SwappingWriteTransfer.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
using LightTransfer = LightTest;

// Fills up with zeros to the next multiple of 4, counted from the start of the buffer. After the
// 12-byte reference and the 1-byte enabled flag the size is 13, so 3 bytes are added; a size
// already divisible by 4 is left alone.
void PutPad(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

// A null object reference as the stream writer lays it out: file 0, path 0.
void PutReference(std::vector<uint8_t>& bytes)
{
    // The two numbers follow each other without a gap, so a reference takes 12 bytes and not 16.
    Put<int32_t>(bytes, 0);
    Put<int64_t>(bytes, 0);
}

// A light without a game object, reset, then given values of its own.
Light* MakeStoredLight()
{
    // The caller owns the result and has to destroy it. Reset comes first, so the setters start
    // from defaults and are not overwritten by them.
    Light* light = NewTestObject<Light>();
    light->Reset();
    light->SetType(kLightSpot);
    light->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
    light->SetIntensity(2.5f);
    light->SetRange(12.0f);
    light->SetSpotAngle(45.0f);
    light->SetCookieSize(3.0f);
    light->SetShadowType(2);
    // One call fills two stored fields, the resolution level 1 and the custom resolution 512.
    light->SetShadowResolution(1, 512);
    light->SetShadowStrength(0.75f);
    light->SetShadowBias(0.1f);
    light->SetShadowNormalBias(0.2f);
    light->SetShadowNearPlane(0.3f);
    light->SetDrawHalo(true);
    light->SetRenderMode(kLightRenderModeImportant);
    light->SetCullingMask(0x0000FF0Fu);
    light->SetLightmappingFlags(kLightmappingFlagMixed);
    light->SetAreaSize(Vector2f(2.0f, 3.0f));
    light->SetBakedOcclusionChannel(2);
    light->SetColorTemperature(4000.0f);
    light->SetUseColorTemperature(true);
    return light;
}

TEST_F(LightTransfer, WritesTheFieldsInTheirStoredOrder)
{
    Light* light = MakeStoredLight();
    std::vector<uint8_t> expected;
    PutReference(expected);  // m_GameObject
    expected.push_back(1);   // m_Enabled
    PutPad(expected);
    Put<int32_t>(expected, 0);  // m_Type: spot
    // The four colour channels, then intensity, range, spot angle and cookie size.
    for (float v : {0.25f, 0.5f, 0.75f, 1.0f, 2.5f, 12.0f, 45.0f, 3.0f})
        Put<float>(expected, v);
    Put<int32_t>(expected, 2);    // m_ShadowType
    Put<int32_t>(expected, 1);    // m_ShadowResolution
    Put<int32_t>(expected, 512);  // m_ShadowCustomResolution
    for (float v : {0.75f, 0.1f, 0.2f, 0.3f})
        Put<float>(expected, v);
    PutReference(expected);  // m_Cookie
    expected.push_back(1);   // m_DrawHalo
    PutPad(expected);
    Put<int32_t>(expected, 1);            // m_RenderMode
    Put<uint32_t>(expected, 0x0000FF0Fu); // m_CullingMask
    Put<int32_t>(expected, 4);            // m_Lightmapping
    Put<float>(expected, 2.0f);
    Put<float>(expected, 3.0f);
    Put<int32_t>(expected, 2);  // m_BakedOcclusionChannel
    Put<float>(expected, 4000.0f);
    // The bytes before this one come to 124, so the object ends at an odd 125. Padding here would
    // shift whatever is read next.
    expected.push_back(1);  // m_UseColorTemperature, no padding after it
    EXPECT_EQ(WriteObject(*light), expected);
    Object::DestroyObjectImmediately(light);
}

TEST_F(LightTransfer, WrittenLightsReadBackEqualInEveryForm)
{
    Light* light = MakeStoredLight();
    const std::vector<uint8_t> bytes = WriteObject(*light);
    const std::vector<uint8_t> swapped = WriteSwappedThrough([&](SwappingWriteTransfer& transfer) { light->Transfer(transfer); });
    // Guards the swapped read below: were the two buffers equal, it would prove nothing about byte
    // order.
    EXPECT_NE(swapped, bytes);
    TypeTree tree;
    BuildObjectTree(tree, *light);

    Light* fromStream = NewTestObject<Light>();
    Light* fromSwapped = NewTestObject<Light>();
    Light* fromTree = NewTestObject<Light>();
    for (Light* read : {fromStream, fromSwapped, fromTree})
        read->Reset();
    // The read functions return the bytes consumed. Matching the full size shows that no field was
    // skipped and that the reader expects no padding after the last flag.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*fromStream, bytes), bytes.size());
    EXPECT_EQ(ReadObject<SwappedStreamReadTransfer>(*fromSwapped, swapped), swapped.size());
    EXPECT_EQ(ReadObjectByTree(*fromTree, tree, bytes), bytes.size());
    for (Light* read : {fromStream, fromSwapped, fromTree})
    {
        read->AwakeAfterLoad(0);
        // Writing the light again compares all stored fields at once. The spot cotangent is not
        // among the stored bytes, so it is checked separately below.
        EXPECT_EQ(WriteObject(*read), bytes);
        EXPECT_EQ(read->GetType(), kLightSpot);
        EXPECT_EQ(read->GetCullingMask(), 0x0000FF0Fu);
        EXPECT_FLOAT_EQ(read->GetLightData().spotCotangent, light->GetLightData().spotCotangent) << "derived values follow the read";
        Object::DestroyObjectImmediately(read);
    }
    Object::DestroyObjectImmediately(light);
}

TEST_F(LightTransfer, ReadingIntoAHeldRecordCopiesItFirst)
{
    Light* light = MakeStoredLight();
    const std::vector<uint8_t> bytes = WriteObject(*light);
    Light* target = NewTestObject<Light>();
    target->Reset();
    // A second reference to the target's record, so that the read finds it shared. Reading in
    // place would change the type the holder sees from point to spot.
    SharedLightData* held = target->AcquireLightData();
    ReadObject<StreamReadTransfer>(*target, bytes);
    EXPECT_EQ(held->type, kLightPoint) << "the holder keeps what it had";
    EXPECT_EQ(target->GetType(), kLightSpot);
    held->Release();
    Object::DestroyObjectImmediately(target);
    Object::DestroyObjectImmediately(light);
}

TEST_F(LightTransfer, TheTypeTreeNamesTheFieldsAndTheVersion)
{
    Light* light = MakeStoredLight();
    TypeTree tree;
    BuildObjectTree(tree, *light);
    std::vector<std::string> fields;
    // Walks only the direct children of the root, so the parts of a colour, a vector or a
    // reference do not appear in the list.
    for (TypeTreeCursor child = tree.Root().FirstChild(); child.IsValid(); child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    // The order is that of the written bytes. The enabled flag is listed as UInt8 while the later
    // flags are bool, although each is written as one byte.
    const std::vector<std::string> expected = {
        "m_GameObject:PPtr<GameObject>",  "m_Enabled:UInt8",           "m_Type:int",                  "m_Color:ColorRGBA",
        "m_Intensity:float",              "m_Range:float",             "m_SpotAngle:float",           "m_CookieSize:float",
        "m_ShadowType:int",               "m_ShadowResolution:int",    "m_ShadowCustomResolution:int", "m_ShadowStrength:float",
        "m_ShadowBias:float",             "m_ShadowNormalBias:float",  "m_ShadowNearPlane:float",     "m_Cookie:PPtr<Texture>",
        "m_DrawHalo:bool",                "m_RenderMode:int",          "m_CullingMask:BitField",      "m_Lightmapping:int",
        "m_AreaSize:Vector2f",            "m_BakedOcclusionChannel:int", "m_ColorTemperature:float",  "m_UseColorTemperature:bool"};
    EXPECT_EQ(fields, expected);
    // Read from the root node, which carries the version for the light as a whole.
    EXPECT_EQ(tree.Root().GetNode().m_Version, kLightTransferVersion);
    Object::DestroyObjectImmediately(light);
}
} // namespace
