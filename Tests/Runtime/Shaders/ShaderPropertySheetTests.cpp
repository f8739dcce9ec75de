/*
 * Checks how a property sheet stores shader values by kind, converts colours, hashes its contents
 * and turns into a flat form and back. Values go in through the setters and are compared both as
 * raw stored bytes and through the converting getters. Textures bring companion vectors for scale
 * and offset, texel size and decode values, which later writes must still find. All but the last
 * test share a fixture that owns one sheet and decides whether player settings, and so a colour
 * space, are present. The last test follows queued values through a setter to a device that copies
 * what it is handed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/Formats/TextureDecodeValues.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/DynamicPropertySheet.h"
#include "Runtime/Shaders/ShaderLimits.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

namespace
{
// Tests set a property with one id and look it up with another made from the same string, so equal
// names must give equal ids.
FastPropertyName Named(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

// Copies the stored bytes instead of calling GetVector, which would turn linear colours back and
// hide what was really stored. A missing property records a failure and yields zeros, so the test
// carries on.
Vector4f VectorOf(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index = sheet.FindPropertyIndex(Named(name), PropertyKind::Vector);
    EXPECT_GE(index, 0) << name;
    Vector4f value(0, 0, 0, 0);
    if (index >= 0)
        std::memcpy(&value, sheet.GetValueData(index), sizeof(value));
    return value;
}

// Gives the value before any conversion, where GetFloat would give the colour as it was set. The
// index must be valid, since it is not checked here.
float StoredFloat(const ShaderPropertySheet& sheet, int32_t index)
{
    float value;
    std::memcpy(&value, sheet.GetValueData(index), sizeof(value));
    return value;
}

// Sheets on the recording device with real 2D textures, in the colour space
// each test picks (none: no player settings).
class ShaderPropertySheetTest : public TextureTest
{
protected:
    // Made on the heap because the sheet is reference counted: it starts with one reference, which
    // the destructor gives up with Release.
    ShaderPropertySheetTest() : sheet(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader)) {}
    ~ShaderPropertySheetTest() override
    {
        sheet->Release();
        // The manager slot is emptied before the settings object is destroyed, so it never points
        // at a dead object.
        SetGameManager(kManagerSlotPlayerSettings, nullptr);
        if (m_Settings != nullptr)
            Object::DestroyObjectImmediately(m_Settings);
    }

    // Can be called several times in one test: the settings object is made once and then reused.
    // It is registered again on each call because a test may have emptied the slot in between.
    void UseColorSpace(int32_t colorSpace)
    {
        if (m_Settings == nullptr)
            m_Settings = NewTestObject<PlayerSettings>();
        m_Settings->m_ActiveColorSpace = colorSpace;
        SetGameManager(kManagerSlotPlayerSettings, m_Settings);
    }

    Texture2D* MakeTexture(int32_t width, int32_t height)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1));
        return texture;
    }

    ShaderPropertySheet* sheet;

private:
    PlayerSettings* m_Settings = nullptr;
};
}

// With no properties only the fixed part is left: six kind bounds and two hashes of four bytes
// each, 32 bytes in all. The buffer starts as 0xAB so that a byte the sheet fails to write shows
// up.
TEST_F(ShaderPropertySheetTest, AnEmptySheetHashesToZeroAndFlattensToThirtyTwoZeroBytes)
{
    EXPECT_EQ(sheet->ComputeHash(), 0u);
    EXPECT_EQ(sheet->ComputeHash(), 0u);
    EXPECT_EQ(sheet->GetLayoutHash(), 0u);
    ASSERT_EQ(sheet->GetSerializedSize(), 32u);
    std::vector<uint8_t> flat(32, 0xAB);
    sheet->SerializeFlat(flat.data());
    EXPECT_EQ(flat, std::vector<uint8_t>(32, 0));
    EXPECT_EQ(sheet->GetFlagByte(), 1);
    EXPECT_EQ(sheet->GetRefCount(), 1);
}

TEST_F(ShaderPropertySheetTest, KindsKeepTheirRangesAndNamesAreLookedUpPerKind)
{
    const FastPropertyName shared = Named("_Shared");
    sheet->SetInt(Named("_Int"), 7);
    sheet->SetVector(shared, Vector4f(1, 2, 3, 4), 0);
    sheet->SetFloat(shared, 0, 0.5f);
    sheet->SetMatrix(Named("_Matrix"), Matrix4x4f::identity);

    EXPECT_EQ(sheet->GetPropertyCount(), 4);
    // Indices are grouped by kind, not by creation: float 0, vector 1, matrix 2, int 3. There is
    // no texture, so that range is empty and both begins and ends at 3.
    EXPECT_EQ(sheet->GetKindBegin(PropertyKind::Float), 0);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Float), 1);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Vector), 2);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Matrix), 3);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Texture), 3);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Int), 4);
    // One id, two kinds.
    EXPECT_EQ(sheet->FindPropertyIndex(shared, PropertyKind::Float), 0);
    EXPECT_EQ(sheet->FindPropertyIndex(shared, PropertyKind::Vector), 1);
    EXPECT_EQ(sheet->FindPropertyIndex(shared, PropertyKind::Int), -1);
    EXPECT_TRUE(sheet->HasProperty(Named("_Int")));
    EXPECT_FALSE(sheet->HasProperty(Named("_Absent")));
    // Values lie in creation order whatever the kind.
    EXPECT_EQ(sheet->GetValueOffset(3), 0u);  // the int
    EXPECT_EQ(sheet->GetValueOffset(1), 4u);  // the vector
    EXPECT_EQ(sheet->GetValueOffset(0), 20u); // the float
    EXPECT_EQ(sheet->GetValueOffset(2), 24u); // the matrix
    // The sizes add up in creation order: 4 for the int, 16 for the vector, 4 for the float and 64
    // for the matrix make 88.
    EXPECT_EQ(sheet->GetValueByteSize(), 88u);
    EXPECT_EQ(sheet->GetVector(1), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(sheet->GetFloat(0), 0.5f);
}

TEST_F(ShaderPropertySheetTest, AFloatAddedAfterVectorsAndATextureKeepsTheCompanionsReachable)
{
    const TexturePropertyKey key(Named("_MainTex"));
    sheet->SetVector(Named("_Tint"), Vector4f(1, 1, 1, 1), 0);
    sheet->SetTexture(key, MakeTexture(4, 4));
    sheet->SetFloat(Named("_Cutoff"), 0, 0.5f); // moves every vector and the texture up by one
    // Comes after the shift on purpose: the write has to land in _MainTex_ST and must not hit
    // _Tint, which is checked at the end.
    sheet->SetTextureScaleOffset(key, Vector2f(2, 3), Vector2f(0.25f, 0.5f));

    const int32_t offset = sheet->FindTexture(key.name);
    ASSERT_GE(offset, 0);
    const TexturePropertyValue& value = sheet->GetTextureValueAt(offset);
    const int32_t vectors = sheet->GetKindBegin(PropertyKind::Vector);
    EXPECT_EQ(vectors, 1);
    // The texture keeps its companions' positions relative to the first vector, so they survive
    // the shift. _Tint is vector 0 and _MainTex_ST vector 1, and with the vectors now starting at
    // 1 the absolute index is 1 + 1 = 2.
    EXPECT_EQ(vectors + value.scaleOffsetIndex, sheet->FindPropertyIndex(Named("_MainTex_ST"), PropertyKind::Vector));
    EXPECT_EQ(vectors + value.texelSizeIndex, sheet->FindPropertyIndex(Named("_MainTex_TexelSize"), PropertyKind::Vector));
    EXPECT_EQ(vectors + value.hdrDecodeIndex, sheet->FindPropertyIndex(Named("_MainTex_HDR"), PropertyKind::Vector));
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_ST"), Vector4f(2, 3, 0.25f, 0.5f));
    EXPECT_EQ(VectorOf(*sheet, "_Tint"), Vector4f(1, 1, 1, 1));
}

TEST_F(ShaderPropertySheetTest, ColoursAreStoredLinearOnlyInLinearProjects)
{
    struct Case
    {
        int32_t colorSpace; // -1: no player settings
        float set, stored, readBack;
    };
    // From 1 upwards the linear value is a plain 2.2 power, so 2 is stored as about 4.59. Below 1
    // the sRGB curve applies, which gives about 0.214 for 0.5, with its straight part dividing by
    // 12.92. A negative value takes that straight part, and reading it back gives 0. Gamma
    // projects, and runs without settings, store the number unchanged.
    const float twoLinear = std::pow(2.0f, 2.2f);
    const Case cases[] = {
        {kLinearColorSpace, 1.0f, 1.0f, 1.0f},
        {kLinearColorSpace, 2.0f, twoLinear, 2.0f},
        {kLinearColorSpace, -0.5f, -0.5f / 12.92f, 0.0f},
        {kLinearColorSpace, 0.5f, std::pow((0.5f + 0.055f) / 1.055f, 2.4f), 0.5f},
        {kGammaColorSpace, 2.0f, 2.0f, 2.0f},
        {kGammaColorSpace, -0.5f, -0.5f, -0.5f},
        {-1, 2.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        // The slot still holds the settings of the case before, so the case without settings has
        // to empty it.
        if (c.colorSpace >= 0)
            UseColorSpace(c.colorSpace);
        else
            SetGameManager(kManagerSlotPlayerSettings, nullptr);
        ShaderPropertySheet colours(kMemShader);
        const FastPropertyName name = Named("_Gloss");
        colours.SetFloat(name, kShaderPropertyColorFlag, c.set);
        const int32_t index = colours.FindPropertyIndex(name, PropertyKind::Float);
        ASSERT_GE(index, 0);
        // The mark is set in every colour space, even where the stored number is not converted.
        EXPECT_NE(colours.GetDescriptor(index) & ShaderPropertySheet::kGammaFlag, 0u);
        EXPECT_FLOAT_EQ(StoredFloat(colours, index), c.stored) << c.colorSpace << " " << c.set;
        EXPECT_NEAR(colours.GetFloat(index), c.readBack, 1e-5f) << c.colorSpace << " " << c.set;
        // The mark stays: a later set without the flag converts too.
        colours.SetFloat(name, 0, c.set);
        EXPECT_FLOAT_EQ(StoredFloat(colours, index), c.stored);
    }
}

TEST_F(ShaderPropertySheetTest, ColourVectorsConvertRedGreenAndBlueButNeverAlpha)
{
    UseColorSpace(kLinearColorSpace);
    const FastPropertyName color = Named("_Color");
    sheet->SetVector(color, Vector4f(0.5f, 2.0f, 1.0f, 0.5f), kShaderPropertyColorFlag);
    // The expected value comes from the same conversion function the engine offers, while the 2.0
    // green part uses the 2.2 power that applies above 1.
    const float half = GammaToLinearSpace(0.5f);
    EXPECT_EQ(VectorOf(*sheet, "_Color"), Vector4f(half, std::pow(2.0f, 2.2f), 1.0f, 0.5f));
    const Vector4f readBack = sheet->GetVector(sheet->FindPropertyIndex(color, PropertyKind::Vector));
    EXPECT_NEAR(readBack.x, 0.5f, 1e-5f);
    EXPECT_NEAR(readBack.y, 2.0f, 1e-4f);
    EXPECT_EQ(readBack.w, 0.5f);

    // Only the named component is written: alpha goes in as given, while red is converted although
    // this call passes no flag, because the property is already marked. Green must stay at its
    // stored value, since converting it a second time would change it. The default vector plays no
    // part for a property that exists.
    sheet->SetVectorComponent(color, 3, Vector4f(0, 0, 0, 0), 0, 0.25f);
    sheet->SetVectorComponent(color, 0, Vector4f(0, 0, 0, 0), 0, 0.5f);
    EXPECT_EQ(VectorOf(*sheet, "_Color"), Vector4f(half, std::pow(2.0f, 2.2f), 1.0f, 0.25f));

    // A new colour starts from the default, converted; the component replaces one part.
    sheet->SetVectorComponent(Named("_Emission"), 1, Vector4f(0.5f, 0.5f, 0.5f, 0.5f), kShaderPropertyColorFlag, 1.0f);
    // Red and blue are the default 0.5 after conversion, green is the new 1.0, which converts to
    // itself, and alpha keeps the plain 0.5.
    EXPECT_EQ(VectorOf(*sheet, "_Emission"), Vector4f(half, 1.0f, half, 0.5f));
    // Out-of-range components change nothing.
    sheet->SetVectorComponent(Named("_Emission"), 4, Vector4f(0, 0, 0, 0), 0, 9.0f);
    EXPECT_EQ(VectorOf(*sheet, "_Emission"), Vector4f(half, 1.0f, half, 0.5f));
}

TEST_F(ShaderPropertySheetTest, SetTextureCreatesThreeFlaggedCompanionsAndSetTextureFromIDNone)
{
    Texture2D* texture = MakeTexture(8, 4);
    sheet->SetTexture(TexturePropertyKey(Named("_MainTex")), texture);
    const int32_t offset = sheet->FindTexture(Named("_MainTex"));
    ASSERT_GE(offset, 0);
    const TexturePropertyValue& value = sheet->GetTextureValueAt(offset);
    EXPECT_EQ(value.textureID, texture->GetTextureID());
    EXPECT_EQ(value.dimension, kTexDim2D);
    EXPECT_EQ(value.acceptedDimension, kTexDimAny);
    // Index -1 means that no default texture name was given.
    EXPECT_EQ(value.defaultName.index, -1);
    // Created in this order, after the existing vectors.
    EXPECT_EQ(value.scaleOffsetIndex, 0);
    EXPECT_EQ(value.texelSizeIndex, 1);
    EXPECT_EQ(value.hdrDecodeIndex, 2);
    for (const char* companion : {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"})
    {
        const int32_t index = sheet->FindPropertyIndex(Named(companion), PropertyKind::Vector);
        ASSERT_GE(index, 0) << companion;
        // The flag sets vectors made for a texture apart from ones the caller set under a similar
        // name.
        EXPECT_NE(sheet->GetDescriptor(index) & ShaderPropertySheet::kCompanionFlag, 0u) << companion;
    }
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_ST"), Vector4f(1, 1, 0, 0));
    // For an 8 by 4 texture this is one over width, one over height, width, height.
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 8, 1.0f / 4, 8, 4));
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_HDR"), Vector4f(1, 1, 0, 0));

    // A bare id says nothing about size or decoding, so no companions are made: the vector count
    // stays at the three of _MainTex, and -1 marks each missing link.
    sheet->SetTextureFromID(Named("_Lookup"), 77, kTexDim3D, 5);
    EXPECT_EQ(sheet->GetKindEnd(PropertyKind::Vector) - sheet->GetKindBegin(PropertyKind::Vector), 3);
    const TexturePropertyValue& lookup = sheet->GetTextureValueAt(sheet->FindTexture(Named("_Lookup")));
    EXPECT_EQ(lookup.textureID, 77u);
    EXPECT_EQ(lookup.dimension, kTexDim3D);
    EXPECT_EQ(lookup.extraValue, 5);
    EXPECT_EQ(lookup.scaleOffsetIndex, -1);
    EXPECT_EQ(lookup.texelSizeIndex, -1);
    EXPECT_EQ(lookup.hdrDecodeIndex, -1);
}

// The decode vector is worked out at the time of the set. A change of project colour space
// therefore shows only after the texture is set again, as the second half does.
TEST_F(ShaderPropertySheetTest, TheDecodeValuesFollowTheTexturesColourSpaceInLinearProjects)
{
    Texture2D* texture = MakeTexture(4, 4);
    texture->SetLightmapFormat(2); // RGBM
    texture->SetStoredColorSpaceNoApply(1);
    const TexturePropertyKey key(Named("_Lightmap"));
    UseColorSpace(kLinearColorSpace);
    sheet->SetTexture(key, texture);
    EXPECT_EQ(VectorOf(*sheet, "_Lightmap_HDR"), GetTextureDecodeValues(2, 1));
    UseColorSpace(kGammaColorSpace);
    sheet->SetTexture(key, texture);
    // The texture still has its stored colour space set to 1, but a gamma project ignores that and
    // uses the values for 0.
    EXPECT_EQ(VectorOf(*sheet, "_Lightmap_HDR"), GetTextureDecodeValues(2, 0));
}

// Scale and offset belong to the property and outlive the texture in it, whereas texel size and
// decode values describe the texture and fall back to neutral ones.
TEST_F(ShaderPropertySheetTest, ANullTextureResetsTexelSizeAndDecodeValuesButKeepsScaleAndOffset)
{
    const TexturePropertyKey key(Named("_MainTex"));
    sheet->SetTextureWithScaleOffset(key, MakeTexture(16, 16), Vector2f(2, 2), Vector2f(0.5f, 0));
    sheet->SetTexture(key, nullptr);
    const TexturePropertyValue& value = sheet->GetTextureValueAt(sheet->FindTexture(key.name));
    EXPECT_EQ(value.textureID, 0u);
    EXPECT_EQ(value.dimension, 0);
    EXPECT_EQ(value.extraValue, 0);
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_HDR"), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(VectorOf(*sheet, "_MainTex_ST"), Vector4f(2, 2, 0.5f, 0));
}

TEST_F(ShaderPropertySheetTest, ScaleAndOffsetSnapToTheIdentityWithinAMillionth)
{
    struct Case
    {
        Vector2f scale, offset;
        Vector4f stored;
    };
    // Scale and offset snap separately, each as a pair. In the first case both scale parts lie
    // within a millionth of 1 and become exactly 1. In the last, the 3.0 keeps the pair from
    // snapping, so 1.0000005 is stored untouched beside it. The cases share one property, so each
    // one also has to overwrite the result of the one before.
    const Case cases[] = {
        {{1.0000005f, 1.0f}, {0.0f, 0.0f}, {1, 1, 0, 0}},
        {{1.5f, 1.0f}, {0.0f, 0.0f}, {1.5f, 1, 0, 0}},
        {{1.0f, 1.0f}, {-0.0000005f, 0.0000009f}, {1, 1, 0, 0}},
        {{1.0f, 1.0f}, {0.25f, 0.0f}, {1, 1, 0.25f, 0}},
        {{1.0000005f, 3.0f}, {0.0f, 0.0f}, {1.0000005f, 3.0f, 0, 0}},
    };
    const TexturePropertyKey key(Named("_Detail"));
    for (const Case& c : cases)
    {
        sheet->SetTextureScaleOffset(key, c.scale, c.offset);
        EXPECT_EQ(VectorOf(*sheet, "_Detail_ST"), c.stored) << c.scale.x << " " << c.offset.x;
    }
}

TEST_F(ShaderPropertySheetTest, ArrayWritesAreCappedWithWarnings)
{
    std::vector<float> values(2000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i);
    const FastPropertyName big = Named("_Big");
    const int32_t bigIndex = sheet->SetArrayValues(big, PropertyKind::Float, values.data(), 2000);
    ASSERT_GE(bigIndex, 0);
    EXPECT_EQ(sheet->GetArraySize(bigIndex), kMaxShaderPropertyArraySize);
    EXPECT_EQ(log.CountContaining("Property (_Big) exceeds maximum allowed array size (2000). Cap to (1023)."), 1u);
    // After the cap to 1023 elements the last index is 1022, and it holds its own number, so the
    // front of the input was kept.
    EXPECT_EQ(reinterpret_cast<const float*>(sheet->GetValueData(bigIndex))[1022], 1022.0f);

    const FastPropertyName small = Named("_Small");
    // A null source still creates the array, and the size given here becomes its fixed size.
    const int32_t smallIndex = sheet->SetArrayValues(small, PropertyKind::Vector, nullptr, 8); // zeros
    ASSERT_GE(smallIndex, 0);
    std::vector<Vector4f> ten(10, Vector4f(3, 3, 3, 3));
    // Ten elements meet a size of eight: the first eight are written, the index stays the same and
    // the array does not grow.
    EXPECT_EQ(sheet->SetArrayValues(small, PropertyKind::Vector, ten.data(), 10), smallIndex);
    EXPECT_EQ(log.CountContaining("Property (_Small) exceeds previous array size (10 vs 8). Cap to previous size."), 1u);
    EXPECT_EQ(sheet->GetArraySize(smallIndex), 8);
    const Vector4f* stored = reinterpret_cast<const Vector4f*>(sheet->GetValueData(smallIndex));
    EXPECT_EQ(stored[7], Vector4f(3, 3, 3, 3));
    // A shorter write keeps the elements beyond it.
    const Vector4f one(1, 1, 1, 1);
    sheet->SetArrayValues(small, PropertyKind::Vector, &one, 1);
    // The pointer was taken before the last write. Reading through it works because writing to an
    // existing array changes the values in place and adds no property that could move the storage.
    EXPECT_EQ(stored[0], one);
    EXPECT_EQ(reinterpret_cast<const Vector4f*>(sheet->GetValueData(smallIndex))[1], Vector4f(3, 3, 3, 3));
    // Capping is reported as a warning, never as an error, because the write still takes effect.
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.mode, static_cast<uint32_t>(kLogModeWarning)) << entry.message;

    // A write of no elements creates no property and reports that with -1.
    EXPECT_EQ(sheet->SetArrayValues(Named("_Empty"), PropertyKind::Float, values.data(), 0), -1);
    const int32_t count = sheet->GetPropertyCount();
    sheet->SetArrayProperty(small, PropertyKind::Vector, 50); // exists: nothing
    // Size 0 creates nothing here either, so the count stays as it was and the later call with 12
    // can still choose the size.
    sheet->SetArrayProperty(Named("_Later"), PropertyKind::Int, 0);
    EXPECT_EQ(sheet->GetPropertyCount(), count);
    EXPECT_EQ(sheet->GetArraySize(smallIndex), 8);
    sheet->SetArrayProperty(Named("_Later"), PropertyKind::Int, 12);
    EXPECT_EQ(sheet->GetArraySize(sheet->FindPropertyIndex(Named("_Later"), PropertyKind::Int)), 12);
}

TEST_F(ShaderPropertySheetTest, ATextureOfAnotherDimensionIsReportedAndStoredAllTheSame)
{
    // The default given at creation narrows the property to cubemaps; without one it accepts any
    // dimension.
    TexturePropertyDefault cubeDefault;
    cubeDefault.dimension = kTexDimCube;
    cubeDefault.defaultName = Named("grey");
    const TexturePropertyKey key(Named("_Cube"));
    const int32_t offset = sheet->AddTextureProperty(key, &cubeDefault);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).acceptedDimension, kTexDimCube);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).defaultName, cubeDefault.defaultName);

    Texture2D* texture = MakeTexture(4, 4);
    sheet->SetTexture(key, texture);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "Error assigning 2D texture to cubemap texture property '_Cube': Dimensions must match");
    EXPECT_EQ(log.Entries()[0].mode, static_cast<uint32_t>(kLogModeError));
    // The mismatch only logs: the 2D texture's id and dimension replace the old ones. The same
    // offset still reaches the record, since a set overwrites it in place.
    EXPECT_EQ(sheet->GetTextureValueAt(offset).textureID, texture->GetTextureID());
    EXPECT_EQ(sheet->GetTextureValueAt(offset).dimension, kTexDim2D);

    // No texture is never a mismatch; nor is any texture for a property that accepts any.
    sheet->SetTexture(key, nullptr);
    sheet->SetTextureFromID(Named("_Any"), 5, kTexDim3D, 0);
    // The count is still the one from the first mismatch, so neither of the last two sets added a
    // message.
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ShaderPropertySheetTest, TheRecordTheDescriptionAndTheTexelSizeSettersFillCompanions)
{
    const TexturePropertyKey key(Named("_Grab"));
    const ShaderTextureDescription description{42, kTexDim2D, 3, Vector4f(0.5f, 0.25f, 2, 4), Vector4f(2, 1, 0, 0)};
    // A description carries its own texel size and decode vector, and they are copied to the
    // companions as they are.
    sheet->SetTextureFromDescription(key, &description);
    const int32_t offset = sheet->FindTexture(key.name);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).textureID, 42u);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).extraValue, 3);
    EXPECT_EQ(VectorOf(*sheet, "_Grab_TexelSize"), description.texelSize);
    EXPECT_EQ(VectorOf(*sheet, "_Grab_HDR"), description.hdrDecode);

    sheet->SetTextureWithTexelSize(key, 9, 64, 32, 1.0f / 64, 1.0f / 32);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).textureID, 9u);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).dimension, kTexDim2D);
    EXPECT_EQ(VectorOf(*sheet, "_Grab_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    // This setter takes a size but no decode data, so it resets the decode vector and does not
    // leave the one from the description before it.
    EXPECT_EQ(VectorOf(*sheet, "_Grab_HDR"), Vector4f(1, 1, 0, 0));

    // A null description acts like a null texture: the id becomes 0 and the texel size goes back
    // to ones.
    sheet->SetTextureFromDescription(key, nullptr);
    EXPECT_EQ(sheet->GetTextureValueAt(offset).textureID, 0u);
    EXPECT_EQ(VectorOf(*sheet, "_Grab_TexelSize"), Vector4f(1, 1, 1, 1));

    // The record is stored word for word, companion links included. The links 0, 1 and 2 fit this
    // sheet because the three companions of _Grab are its only vectors, made in that order.
    const TexturePropertyValue saved{7, kTexDim2D, kTexDimAny, 1, FastPropertyName(-1), 0, 1, 2};
    sheet->SetTextureValue(key, saved);
    EXPECT_EQ(std::memcmp(&sheet->GetTextureValueAt(offset), &saved, sizeof(saved)), 0);
}

TEST_F(ShaderPropertySheetTest, CopiesKeepEverythingAndCopiedTexturesBringTheirCompanions)
{
    UseColorSpace(kLinearColorSpace);
    sheet->SetFloat(Named("_Gloss"), kShaderPropertyColorFlag, 0.5f);
    sheet->SetTextureWithScaleOffset(TexturePropertyKey(Named("_MainTex")), MakeTexture(2, 2), Vector2f(3, 3), Vector2f(0, 0));
    sheet->SetFlagByte(0);
    const uint32_t hash = sheet->ComputeHash();

    ShaderPropertySheet* copy = KESTU_NEW(ShaderPropertySheet, kMemGfxDevice)(*sheet, kMemGfxDevice);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetMemoryLabel(), kMemGfxDevice);
    // Read before anything is recomputed, so the copy must have taken over the stored hash; the
    // next check confirms that it matches the contents.
    EXPECT_EQ(copy->GetContentHash(), hash);
    EXPECT_EQ(copy->ComputeHash(), hash);
    EXPECT_EQ(copy->GetFlagByte(), 0);
    // Retain raises the count to two and the two releases bring it to zero, which frees the copy,
    // so it must not be used after them.
    copy->Retain();
    copy->Release();
    copy->Release();

    ShaderPropertySheet target(kMemShader);
    // Takes the first vector place in the target, so the links from the source sheet, where
    // _MainTex_ST is vector 0, would point at the wrong vector here.
    target.SetVector(Named("_Other"), Vector4f(0, 0, 0, 0), 0);
    target.CopyTextureProperty(TexturePropertyKey(Named("_MainTex")), *sheet);
    const TexturePropertyValue& copied = target.GetTextureValueAt(target.FindTexture(Named("_MainTex")));
    EXPECT_EQ(copied.textureID, sheet->GetTextureValueAt(sheet->FindTexture(Named("_MainTex"))).textureID);
    EXPECT_EQ(VectorOf(target, "_MainTex_ST"), Vector4f(3, 3, 0, 0));
    EXPECT_EQ(VectorOf(target, "_MainTex_TexelSize"), Vector4f(0.5f, 0.5f, 2, 2));
    const int32_t st = target.FindPropertyIndex(Named("_MainTex_ST"), PropertyKind::Vector);
    EXPECT_NE(target.GetDescriptor(st) & ShaderPropertySheet::kCompanionFlag, 0u);
    // The companion indices are found again by name on the next set.
    target.SetTextureScaleOffset(TexturePropertyKey(Named("_MainTex")), Vector2f(4, 4), Vector2f(0, 0));
    EXPECT_EQ(VectorOf(target, "_MainTex_ST"), Vector4f(4, 4, 0, 0));
    // Four vectors are _Other and three companions: setting the scale again found the existing
    // ones and made no duplicates.
    EXPECT_EQ(target.GetKindEnd(PropertyKind::Vector) - target.GetKindBegin(PropertyKind::Vector), 4);

    target.CopyFrom(*sheet);
    // Equal hashes mean that CopyFrom replaced the contents and did not merge them, since _Other
    // would have changed the result.
    EXPECT_EQ(target.ComputeHash(), hash);
    target.Clear(true);
    EXPECT_EQ(target.GetPropertyCount(), 0);
    EXPECT_EQ(target.GetSerializedSize(), 32u);
}

TEST_F(ShaderPropertySheetTest, TheFlatFormHasTheFixedLayoutAndIsViewedInPlace)
{
    const FastPropertyName scale = Named("_Scale");
    const FastPropertyName count = Named("_Count");
    sheet->SetInt(count, 7);
    sheet->SetFloat(scale, kShaderPropertyColorFlag, 2.5f); // no settings: stored as given
    const uint32_t contentHash = sheet->ComputeHash();

    // Laid out by hand: bounds, names, descriptors, values, the two hashes.
    std::vector<uint32_t> expected = {0, 1, 1, 1, 1, 2,
                                      static_cast<uint32_t>(scale.index), static_cast<uint32_t>(count.index),
                                      4u | (1u << 20) | (1u << 30), 0u | (1u << 20),
                                      0, 0, 0, 0};
    // Each descriptor holds the value's byte offset in its low 20 bits, the array size from bit 20
    // and the colour mark at bit 30. The float has index 0 but was created second, so its
    // descriptor says offset 4 and its value goes into word 11, after the int in word 10.
    const float value = 2.5f;
    std::memcpy(&expected[11], &value, 4);
    expected[10] = 7;
    // The hashes are chained: the names' hash seeds the one over the descriptors, giving the
    // layout hash, and that seeds the one over the values. A change of name or layout therefore
    // changes the content hash too, even when the values are the same.
    const uint32_t nameHash = XXHash32(&expected[6], 8, 0x8F37154Bu);
    const uint32_t layoutHash = XXHash32(&expected[8], 8, nameHash);
    EXPECT_EQ(sheet->GetLayoutHash(), layoutHash);
    EXPECT_EQ(contentHash, XXHash32(&expected[10], 8, layoutHash));
    expected[12] = contentHash;
    expected[13] = layoutHash;

    ASSERT_EQ(sheet->GetSerializedSize(), expected.size() * 4);
    std::vector<uint32_t> flat(expected.size());
    sheet->SerializeFlat(flat.data());
    EXPECT_EQ(flat, expected);

    ShaderPropertySheet view(kMemShader);
    // The size is in bytes, hence the factor 4. The view reads straight from this buffer, so the
    // buffer must stay alive and unmoved while the view uses it.
    ASSERT_TRUE(view.AssignFromFlat(flat.data(), flat.size() * 4));
    EXPECT_EQ(view.GetContentHash(), contentHash);
    EXPECT_EQ(view.GetLayoutHash(), layoutHash);
    // Index 0 is the float, whose value lies 4 bytes into the value area that starts at word 10.
    EXPECT_EQ(view.GetValueData(0), reinterpret_cast<const uint8_t*>(&flat[10]) + 4); // not copied
    EXPECT_EQ(view.GetFloat(view.FindPropertyIndex(scale, PropertyKind::Float)), 2.5f);
    EXPECT_EQ(view.ComputeHash(), contentHash);

    // Copying a view makes owned storage and leaves the flat form alone.
    ShaderPropertySheet owned(kMemShader);
    owned.CopyFrom(view);
    owned.SetInt(Named("_Extra"), 1);
    view.SetInt(Named("_Extra"), 1); // a new property: the view moves to its own storage
    EXPECT_EQ(flat, expected);
    // Both sheets got the same new property on top of the same contents, so they must agree again,
    // while the flat words stayed as they were.
    EXPECT_EQ(owned.ComputeHash(), view.ComputeHash());
}

TEST_F(ShaderPropertySheetTest, AFlatFormThatDoesNotAddUpIsRefused)
{
    sheet->SetFloat(Named("_A"), 0, 1.0f);
    sheet->SetVector(Named("_B"), Vector4f(1, 2, 3, 4), 0);
    sheet->ComputeHash();
    // The form has 17 words: six bounds, two names, two descriptors, five words of values (4 bytes
    // for the float, 16 for the vector) and two hashes. The word numbers in the cases below count
    // from its start.
    std::vector<uint32_t> good(sheet->GetSerializedSize() / 4);
    sheet->SerializeFlat(good.data());

    struct Case
    {
        const char* what;
        size_t word;
        uint32_t value;
        size_t size; // in bytes; 0: the whole form
    };
    // In the case of the value beyond the buffer, the vector's descriptor moves from offset 4 to
    // 8, so it would end at 8 + 16 = 24. For the falling bounds, word 2 becomes 0 while word 1 is
    // still 1.
    const Case cases[] = {
        {"shorter than the fixed part", 0, 0, 28},
        {"first bound not 0", 0, 1, 0},
        {"bounds going down", 2, 0, 0},
        {"more properties than bytes", 5, 1000, 0},
        {"a value beyond the buffer", 9, 8u | (1u << 20), 0}, // the vector at offset 8 ends past the 20 value bytes
        {"an array size of 0", 8, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint32_t> bad = good;
        // A case with its own size leaves the words alone, so that only the short length can be
        // the cause of the refusal.
        if (c.size == 0)
            bad[c.word] = c.value;
        ShaderPropertySheet view(kMemShader);
        EXPECT_FALSE(view.AssignFromFlat(bad.data(), c.size != 0 ? c.size : bad.size() * 4)) << c.what;
        // A refused form must leave the sheet empty and not half assigned.
        EXPECT_EQ(view.GetPropertyCount(), 0) << c.what;
    }
    ShaderPropertySheet view(kMemShader);
    // The unchanged form is accepted, which shows that each refusal above came from the one thing
    // its case altered.
    EXPECT_TRUE(view.AssignFromFlat(good.data(), good.size() * 4));
}

TEST_F(ShaderPropertySheetTest, AValuePastOneMebibyteIsRefusedAndLeavesTheSheetUnchanged)
{
    // 16 arrays of 1023 matrices fill all but 1024 bytes of the 20-bit offset range.
    for (int i = 0; i < 16; ++i)
    {
        const std::string name = "_Bones" + std::to_string(i);
        ASSERT_GE(sheet->SetArrayValues(Named(name.c_str()), PropertyKind::Matrix, nullptr, kMaxShaderPropertyArraySize), 0);
    }
    // This is 1047552 bytes, leaving 1024 of the 1048576 that a 20-bit offset can reach, which is
    // room for exactly 256 floats.
    EXPECT_EQ(sheet->GetValueByteSize(), 16u * 1023u * 64u);
    // The rest fits exactly.
    ASSERT_GE(sheet->SetArrayValues(Named("_Rest"), PropertyKind::Float, nullptr, 256), 0);
    EXPECT_EQ(sheet->GetValueByteSize(), kMaxShaderPropertyValueBytes);

    const uint32_t hash = sheet->ComputeHash();
    const int32_t count = sheet->GetPropertyCount();
    EXPECT_EQ(sheet->AddNewProperty(Named("_Overflow"), PropertyKind::Float, 1), -1);
    sheet->SetFloat(Named("_Overflow"), 0, 1.0f);
    // Even a null texture needs a new property with a record of its own, so it fails for lack of
    // room like the others.
    sheet->SetTexture(TexturePropertyKey(Named("_OverflowTex")), nullptr);
    EXPECT_EQ(sheet->SetArrayValues(Named("_Overflow"), PropertyKind::Vector, nullptr, 2), -1);
    EXPECT_EQ(sheet->GetPropertyCount(), count);
    EXPECT_EQ(sheet->GetValueByteSize(), kMaxShaderPropertyValueBytes);
    // An equal hash shows that the failed calls touched no name, descriptor or value, which the
    // count and size alone would not prove.
    EXPECT_EQ(sheet->ComputeHash(), hash);
    // The three messages come from AddNewProperty, SetFloat and SetArrayValues. The closing
    // bracket in the text keeps the message for _OverflowTex out of this count.
    EXPECT_EQ(log.CountContaining("Property (_Overflow) does not fit its shader property sheet"), 3u);
    EXPECT_EQ(log.CountContaining("Property (_OverflowTex) does not fit its shader property sheet"), 1u);
}

TEST_F(ShaderPropertySheetTest, ADynamicSheetAnswersWhetherItHoldsDynamicData)
{
    EXPECT_FALSE(sheet->HasDynamicData());
    DynamicPropertySheet* dynamic = KESTU_NEW(DynamicPropertySheet, kMemShader)(kMemShader);
    // Asking through the base type shows that the call is virtual: a plain sheet answers no, a
    // dynamic one looks at its queue.
    ShaderPropertySheet* asSheet = dynamic;
    EXPECT_FALSE(asSheet->HasDynamicData());
    dynamic->GetDynamicData().push_back(1);
    EXPECT_TRUE(asSheet->HasDynamicData());
    // The queue has a memory label of its own, different from the kMemShader given to the sheet.
    EXPECT_EQ(dynamic->GetDynamicData().get_memory_label(), kMemTempAlloc);
    dynamic->GetDynamicData().clear_dealloc();
    asSheet->Release(); // through the virtual destructor
}

namespace
{
// Keeps the vectors of every sheet handed over as copied properties.
class SheetCapturingDevice : public RecordingGfxDevice
{
public:
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override
    {
        // The base call comes first, so the recording device still sees the handover as usual.
        RecordingGfxDevice::SetShaderPropertiesCopied(properties);
        std::vector<std::pair<int32_t, Vector4f>> vectors;
        for (int32_t i = properties.GetKindBegin(PropertyKind::Vector); i < properties.GetKindEnd(PropertyKind::Vector); ++i)
        {
            Vector4f value(0, 0, 0, 0);
            // The values are copied out during the call, because the setter empties its sheet
            // afterwards and a kept pointer would no longer lead to them.
            std::memcpy(&value, properties.GetValueData(i), sizeof(value));
            vectors.emplace_back(properties.GetName(i).index, value);
        }
        handed.push_back(vectors);
    }
    // One entry for each handover, with name id and value in the order of the sheet's vector
    // range.
    std::vector<std::vector<std::pair<int32_t, Vector4f>>> handed;
};

TEST(DynamicPropertySetterTest, PendingValuesReachTheDeviceOnceMergedAndTheSheetStartsAgainEmpty)
{
    SheetCapturingDevice device;
    DynamicPropertySetter setter(device);
    // The setter exposes the device's own parameter block, not a copy, so writes through it reach
    // the device directly.
    EXPECT_EQ(setter.builtins, &device.GetBuiltinParamValues());
    setter.Apply();
    EXPECT_TRUE(device.handed.empty()) << "nothing to hand over";

    setter.sheet.AddPendingVector(Named("_SkyA"), Vector4f(1, 2, 3, 4));
    setter.sheet.AddPendingVector(Named("_SkyB"), Vector4f(5, 6, 7, 8));
    setter.sheet.AddPendingVector(Named("_SkyA"), Vector4f(9, 9, 9, 9)); // the later entry wins
    setter.sheet.AddPendingFloat(Named("_SkyF"), 0.25f);
    EXPECT_TRUE(setter.sheet.HasDynamicData());
    // Queueing does not merge: both entries for _SkyA count, so there are three vectors and one
    // float.
    EXPECT_EQ(setter.sheet.GetPendingCount(), 4);
    EXPECT_EQ(setter.sheet.GetPropertyCount(), 0) << "pending entries are not properties yet";
    // Noted while the queue is filled, to be compared after Apply has emptied it.
    const size_t capacity = setter.sheet.GetDynamicData().capacity();
    setter.Apply();
    ASSERT_EQ(device.handed.size(), 1u);
    const std::vector<std::pair<int32_t, Vector4f>> expected = {{Named("_SkyA").index, Vector4f(9, 9, 9, 9)},
                                                                {Named("_SkyB").index, Vector4f(5, 6, 7, 8)}};
    // The repeated name gives one property with the later value, and _SkyA still comes before
    // _SkyB. The float is missing because this device keeps vectors only.
    EXPECT_EQ(device.handed[0], expected);
    EXPECT_FALSE(setter.sheet.HasDynamicData());
    EXPECT_EQ(setter.sheet.GetPropertyCount(), 0);
    EXPECT_EQ(setter.sheet.GetDynamicData().capacity(), capacity) << "the queue keeps its storage";

    // The next draw's values alone.
    setter.sheet.AddPendingVector(Named("_SkyB"), Vector4f(0, 0, 0, 1));
    setter.Apply();
    ASSERT_EQ(device.handed.size(), 2u);
    // _SkyA does not come back, so Apply cleared the merged properties as well as the queue.
    EXPECT_EQ(device.handed[1], (std::vector<std::pair<int32_t, Vector4f>>{{Named("_SkyB").index, Vector4f(0, 0, 0, 1)}}));
}
} // namespace
