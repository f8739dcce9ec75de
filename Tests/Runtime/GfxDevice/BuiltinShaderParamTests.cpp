/*
 * Checks the tables that map built-in shader parameter names to indices, and the default contents
 * of the value block read through such indices. The fixture fills the tables once for its whole
 * suite and cleans them up afterwards, so its tests share them and only read. Lookups run both
 * ways: from a name, alias or array element to an index, and from an index back to its name,
 * including indices outside the table. The last test works on a value block of its own and uses no
 * fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
class BuiltinShaderParams : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitBuiltinShaderParamTables();
        InitBuiltinShaderParamTables(); // a second run changes nothing
    }
    static void TearDownTestSuite() { CleanupBuiltinShaderParamTables(); }
};

enum Table
{
    kInstance,
    kVector,
    kMatrix,
    kTexEnv,
};

// Lets one list of cases cover all four tables by choosing the lookup from the table tag. A tag
// that matches no enumerator leaves the switch and counts as not found.
bool Find(Table table, const char* name, int32_t* index)
{
    switch (table)
    {
        case kInstance: return GetBuiltinInstanceMatrixParamIndex(name, index);
        case kVector: return GetBuiltinVectorParamIndex(name, index);
        case kMatrix: return GetBuiltinMatrixParamIndex(name, index);
        case kTexEnv: return GetBuiltinTexEnvParamIndex(name, index);
    }
    return false;
}

TEST_F(BuiltinShaderParams, NamesAliasesAndArraysFindTheirIndices)
{
    struct Case
    {
        Table table;
        const char* name;
        int32_t index;
    };
    const Case cases[] = {
        {kInstance, "_Object2World", 0},
        {kInstance, "_World2Object", 1},
        {kInstance, "kestu_MatrixVP", 5},
        {kVector, "kestu_LightColor0", 0},
        {kVector, "glstate_light2_position", 10},
        {kVector, "glstate_light3_attenuation", 27},
        {kVector, "_ProjectionParams", 38},
        {kVector, "_ShadowOffsets", 47},
        {kVector, "kestu_CameraWorldClipPlanes", 87},
        {kVector, "kestu_LightIndicesOffsetAndCount", 113},
        {kMatrix, "glstate_matrix_projection", 0},
        {kMatrix, "kestu_WorldToShadow", 6},
        {kMatrix, "_World2Shadow3", 9},
        {kMatrix, "_LightMatrix0", 15},
        {kMatrix, "kestu_ProbeVolumeWorldToObject", 18},
        {kTexEnv, "white", 0},
        {kTexEnv, "kestu_ProbeVolumeSH", 22},
    };
    for (const Case& c : cases)
    {
        // Starting from -1, which no case expects, makes a lookup that reports success without
        // writing the index fail the comparison below.
        int32_t index = -1;
        EXPECT_TRUE(Find(c.table, c.name, &index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST_F(BuiltinShaderParams, OnlyExactNamesAreFound)
{
    // Only kestu_LightColor is expected to be found. The others are a shorter prefix, the empty
    // name, the name with one digit too many, and one differing only in case.
    for (const char* name : {"kestu_Light", "kestu_LightColor", "", "kestu_LightColor00", "_projectionParams"})
        EXPECT_EQ(GetBuiltinVectorParamIndex(name), std::strcmp(name, "kestu_LightColor") == 0) << name;
    // This name is index 0 of the instance table, so the miss shows that the tables are searched
    // separately.
    EXPECT_FALSE(GetBuiltinMatrixParamIndex("_Object2World"));
    EXPECT_FALSE(GetBuiltinTexEnvParamIndex("White"));
}

TEST_F(BuiltinShaderParams, ArraySizesBelongToTheFirstIndexOfARun)
{
    // The kestu_WorldToShadow run covers matrix indices 6 to 9. Index 6 answers its length, 4,
    // while index 7 lies inside the run and answers 1.
    EXPECT_EQ(GetBuiltinMatrixParamArraySize(6), 4);
    EXPECT_EQ(GetBuiltinMatrixParamArraySize(7), 1);
    EXPECT_EQ(GetBuiltinVectorParamArraySize(0), 8);
    EXPECT_EQ(GetBuiltinVectorParamArraySize(55), 4);
    EXPECT_EQ(GetBuiltinVectorParamArraySize(87), 6);
    EXPECT_EQ(GetBuiltinVectorParamArraySize(88), 1);
    // Index 113 is the last vector, so 114 is outside the table and answers 0 rather than 1.
    EXPECT_EQ(GetBuiltinVectorParamArraySize(114), 0);
}

TEST_F(BuiltinShaderParams, NamesOfIndicesAndPastTheLast)
{
    EXPECT_STREQ(GetBuiltinMatrixParamName(18), "kestu_ProbeVolumeWorldToObject");
    EXPECT_STREQ(GetBuiltinMatrixParamName(19), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorParamName(113), "kestu_LightIndicesOffsetAndCount");
    EXPECT_STREQ(GetBuiltinVectorParamName(114), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorParamName(-1), "<noninit>");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(22), "kestu_ProbeVolumeSH");
    EXPECT_STREQ(GetBuiltinTexEnvParamName(23), "<noninit>");
    // Every primary name finds its own index.
    for (int32_t i = 0; i < kBuiltinVectorParamCount; ++i)
    {
        int32_t index = -1;
        EXPECT_TRUE(GetBuiltinVectorParamIndex(GetBuiltinVectorParamName(i), &index));
        EXPECT_EQ(index, i);
    }
}

TEST(BuiltinShaderParamValues, ResetGivesTheDefaults)
{
    BuiltinShaderParamValues values;
    // A non-zero fill means the zeros expected below must have been written by the reset.
    std::memset(&values, 0x5A, sizeof(values));
    ResetBuiltinShaderParamValues(values);
    EXPECT_FALSE(values.dirty);
    EXPECT_EQ(values.Vector(kShaderVecLightPosition7), Vector4f(1, 0, 0, 0));
    EXPECT_EQ(values.Vector(kShaderVecStereoScaleOffset), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(values.Vector(kShaderVecProjectionParams), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(values.Matrix(kShaderMatMatrixVP)[0], 0.0f);
    const BuiltinTexEnv& slot = values.texEnvs[kShaderTexEnvProbeVolumeSH];
    EXPECT_EQ(slot.textureID, 0u);
    EXPECT_EQ(slot.dimension, 1u);
    EXPECT_EQ(slot.index, -1);
}
}
