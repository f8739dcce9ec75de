/*
 * Checks the table that maps human curve indices to names and name checksums back to indices, and
 * the bone, muscle and finger names beside it. Lookup by checksum has to work even after the names
 * are cleared. Tests here build the table themselves, since one of them clears it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Runtime/Animation/Gaitrix/Human/HumanCurveNameTable.h"
#include "Runtime/Animation/Gaitrix/Human/HumanNames.h"
#include "Runtime/Core/Strings/String.h"
#include "Tests/Runtime/Animation/Gaitrix/ZlibReference.h"

namespace
{
using gaitrix::HumanCurveNameTable;

TEST(HumanCurveNameTable, NamesTheCurvesInTheirFixedOrder)
{
    HumanCurveNameTable::Build();
    struct Case
    {
        int index;
        const char* name;
    };
    // Most cases sit at group edges. Motion, root and the four goals take 3 + 4 = 7 curves each,
    // so the goals start at 14 and the muscles at 6 * 7 = 42. Each hand has 20 finger curves, from
    // 97 and 117.
    const Case cases[] = {
        {0, "MotionT.x"},
        {6, "MotionQ.w"},
        {13, "RootQ.w"},
        {14, "LeftFootT.x"},
        {21, "RightFootT.x"},
        {41, "RightHandQ.w"},
        {42, "Spine Front-Back"},
        {96, "Right Hand In-Out"},
        {97, "LeftHand.Thumb.1 Stretched"},
        {98, "LeftHand.Thumb.Spread"},
        {116, "LeftHand.Little.3 Stretched"},
        {117, "RightHand.Thumb.1 Stretched"},
        {137, "SpineTDOF.x"},
        {149, "LeftUpperLegTDOF.x"},
        {160, "RightShoulderTDOF.z"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(HumanCurveNameTable::GetName(c.index).c_str(), c.name) << c.index;
        EXPECT_EQ(HumanCurveNameTable::IndexOfID(ZlibCRC32(c.name)), c.index) << c.name;
    }
    std::set<uint32_t> ids;
    for (int i = 0; i < HumanCurveNameTable::kCount; ++i)
        ids.insert(ZlibCRC32(HumanCurveNameTable::GetName(i).c_str()));
    // A set drops duplicates, so a full count proves that no two names share a checksum and each
    // ID leads to one index.
    EXPECT_EQ(ids.size(), size_t(HumanCurveNameTable::kCount));
    EXPECT_EQ(HumanCurveNameTable::IndexOfID(ZlibCRC32("Hips")), -1);
}

TEST(HumanCurveNameTable, AnswersAfterItsNamesAreCleared)
{
    HumanCurveNameTable::Build();
    HumanCurveNameTable::Clear();
    EXPECT_FALSE(HumanCurveNameTable::HasNames());
    EXPECT_EQ(HumanCurveNameTable::IndexOfID(ZlibCRC32("RootQ.w")), 13);
    EXPECT_EQ(HumanCurveNameTable::IndexOfID(ZlibCRC32("RightShoulderTDOF.z")), 160);
    // Puts the names back for tests that run later in the same process.
    HumanCurveNameTable::Build();
    EXPECT_TRUE(HumanCurveNameTable::HasNames());
}

TEST(HumanNames, TheVocabularyAccessors)
{
    EXPECT_STREQ(gaitrix::GetHumanBoneName(24), "Jaw");
    EXPECT_STREQ(gaitrix::GetMuscleName(21), "Left Upper Leg Front-Back");
    EXPECT_STREQ(gaitrix::GetFingerName(4), "Little");
    EXPECT_STREQ(gaitrix::GetPhalanxName(1), "Intermediate");
    EXPECT_STREQ(gaitrix::GetFingerMuscleName(3), "3 Stretched");
    EXPECT_EQ(gaitrix::GetTDoFBoneIndex(4), 1);
    // Entry 7 is the last of eight. Its three curves are 137 + 7 * 3 = 158 to 160, the right
    // shoulder's.
    EXPECT_EQ(gaitrix::GetTDoFBoneIndex(7), 13);
    EXPECT_EQ(gaitrix::GetTDoFBoneIndex(8), -1);
    EXPECT_EQ(gaitrix::GetTDoFBoneIndex(-1), -1);
}
} // namespace
