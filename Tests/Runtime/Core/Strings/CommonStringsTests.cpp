#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Strings/CommonStringTable.h"

namespace
{
const char* const kListedTexts[] = {
#define COMMON_STRING(text) text,
#include "Runtime/Core/Strings/CommonStrings.inc"
#undef COMMON_STRING
};

TEST(CommonStrings, OffsetsFollowFromTheListedTexts)
{
    const CommonStringTable table;
    EXPECT_EQ(kCommonStringBlockSize, 1068u);
    EXPECT_EQ(kCommonStringCount, 102u); // 101 listed texts and the final empty one
    EXPECT_EQ(kCommonStringEmptyOffset, 1067u);

    struct Case
    {
        const char* text;
        uint32_t offset;
    };
    const Case cases[] = {{"AABB", 0}, {"AnimationClip", 5}, {"m_ScriptingClassIdentifier", 1025}, {"Gradient", 1052}, {"Type*", 1061}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(GetCommonStringAtOffset(c.offset), c.text);
        EXPECT_EQ(GetCommonStringOffset(table.Lookup(c.text)), c.offset) << c.text;
    }

    uint32_t offset = 0;
    for (size_t i = 0; i < std::size(kListedTexts); ++i)
    {
        EXPECT_EQ(kCommonStringOffsets[i], offset) << kListedTexts[i];
        EXPECT_STREQ(kCommonStringBlock + offset, kListedTexts[i]);
        offset += static_cast<uint32_t>(std::strlen(kListedTexts[i]) + 1);
    }
    EXPECT_EQ(offset, kCommonStringEmptyOffset);
    EXPECT_STREQ(GetCommonStringAtOffset(kCommonStringEmptyOffset), "");
}

TEST(CommonStrings, OffsetsFromDataMustStartATextAndLieInTheBlock)
{
    EXPECT_EQ(GetCommonStringAtOffset(1), nullptr);     // inside "AABB"
    EXPECT_EQ(GetCommonStringAtOffset(1068), nullptr);  // past the end
    EXPECT_EQ(GetCommonStringAtOffset(0xFFFFFFFFu), nullptr);
}

TEST(CommonStringTable, FindsEveryTextAndOnlyThose)
{
    // A table of its own: the process-wide one lives between runtime
    // initialisation and clean-up, which other suites of this binary run.
    const CommonStringTable own;
    const CommonStringTable* table = &own;
    for (uint32_t offset : kCommonStringOffsets)
    {
        const std::string copy(kCommonStringBlock + offset);
        EXPECT_EQ(table->Lookup(copy.c_str()), kCommonStringBlock + offset) << copy;
    }
    for (const char* missing : {"Player", "aabb", "Type", "Type**", "PPtr<", "m_Nam"})
        EXPECT_EQ(table->Lookup(missing), nullptr) << missing;
    EXPECT_EQ(table->Lookup(nullptr), nullptr);
    // A pointer into the block is answered unchanged, even in the middle of a text.
    const char* middle = kCommonStringBlock + 7;
    EXPECT_EQ(table->Lookup(middle), middle);
}
}
