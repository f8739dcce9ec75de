/*
 * Builds a text from pieces that overrun eight-byte chunks and checks that it joins in order and
 * frees its memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Strings/ChunkedTextBuilder.h"

namespace
{
TEST(ChunkedTextBuilder, AppendsAcrossChunkBoundariesAndJoinsInOrder)
{
    // Compared after the inner scope has closed, when both the builder and the joined string must
    // have returned their allocations.
    const uint64_t before = GetLiveAllocationCount(kMemTempAlloc);
    std::string expected;
    {
        ChunkedTextBuilder builder(8, kMemTempAlloc);
        EXPECT_TRUE(builder.ToString().empty());
        builder.AppendString("");
        builder.AppendString("float4 ");        // 7 bytes: one short of the chunk
        builder.AppendBytes("x[", 2);           // crosses into the second chunk
        // Written as a subtraction because 2147483648 does not fit an int, and the minus sign
        // would apply only afterwards.
        AppendIntText(builder, -2147483647 - 1);
        builder.AppendString("];");
        AppendUIntText(builder, 4294967295u);
        expected = "float4 x[-2147483648];4294967295";

        const core::string text = builder.ToString();
        EXPECT_EQ(std::string(text.c_str(), text.size()), expected);
        EXPECT_EQ(text.get_memory_label(), kMemTempAlloc);
        EXPECT_EQ(builder.GetLength(), expected.size());
    }
    EXPECT_EQ(GetLiveAllocationCount(kMemTempAlloc), before);
}
}
