/*
 * Checks the built-in name table against zlib's CRC-32 and the search for a value by ID. The
 * table's IDs are compared with hashes recomputed from its names, so a mistyped name or ID shows
 * up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/NameID.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"
#include "Runtime/Animation/Gaitrix/Values/ValueNames.h"
#include "Tests/Runtime/Animation/Gaitrix/ZlibReference.h"

namespace
{
TEST(ValueNames, EveryIDIsTheCRC32OfItsNameAndGravityWeightIsEntry43)
{
    const gaitrix::ValueName* table = gaitrix::GetValueNameTable();
    // Repeated calls return the same table, so callers may keep the pointer.
    EXPECT_EQ(table, gaitrix::GetValueNameTable());
    for (int i = 0; i < gaitrix::kValueNameCount; ++i)
        EXPECT_EQ(table[i].id, ZlibCRC32(table[i].name)) << table[i].name;
    EXPECT_STREQ(table[0].name, "T");
    EXPECT_STREQ(table[43].name, "GravityWeight");
    EXPECT_EQ(gaitrix::GetValueNameID(43), 0x7D7FBE84u);
    EXPECT_STREQ(table[102].name, "DynamicCurve");
    EXPECT_EQ(gaitrix::ComputeNameID(""), 0u);
}

TEST(ValueNames, FindValueIndexAnswersTheFirstEntryOfAnIDOrMinusOne)
{
    gaitrix::ValueConstant values[] = {{7, gaitrix::kFloatType, 0}, {9, gaitrix::kIntType, 0}, {9, gaitrix::kFloatType, 1}};
    gaitrix::ValueArrayConstant constant{};
    constant.m_Count = 3;
    constant.m_ValueArray = values;
    // ID 9 is at entries 1 and 2 with different types; the search goes by ID alone and answers 1.
    EXPECT_EQ(gaitrix::FindValueIndex(&constant, 9), 1);
    EXPECT_EQ(gaitrix::FindValueIndex(&constant, 7), 0);
    EXPECT_EQ(gaitrix::FindValueIndex(&constant, 8), -1);
    EXPECT_EQ(gaitrix::FindValueIndex(nullptr, 7), -1);
    gaitrix::ValueArrayConstant empty{};
    // Zero-initialised, this constant has no entries to search.
    EXPECT_EQ(gaitrix::FindValueIndex(&empty, 0), -1);
}
} // namespace
