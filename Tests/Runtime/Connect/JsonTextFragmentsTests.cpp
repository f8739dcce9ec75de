#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Connect/JsonTextFragments.h"
#include "Tests/Runtime/Connect/ConnectTestSupport.h"

namespace
{
using namespace KestuEngine::CloudWebService;

const core::string& ItemAt(const void* items, size_t index) { return static_cast<const core::string*>(items)[index]; }

std::string Built(ChunkedTextBuilder& builder) { return Std(builder.ToString()); }

TEST(JsonTextFragments, MembersAndObjectLinesCopyValuesVerbatimAndSkipEmptyOnes)
{
    ChunkedTextBuilder builder(kJsonChunkSize, kMemTempAlloc);
    EXPECT_FALSE(AppendMember(builder, "header", core::string()));
    EXPECT_FALSE(AppendObjectLine(builder, "common", core::string()));
    EXPECT_EQ(Built(builder), "");
    EXPECT_TRUE(AppendMember(builder, "header", core::string("{\"a\":\"x\\\"y\"}")));
    EXPECT_TRUE(AppendObjectLine(builder, "common", core::string("[1, 2]")));
    EXPECT_EQ(Built(builder), "\"header\":{\"a\":\"x\\\"y\"}{\"common\":[1, 2]}\n");
}

TEST(JsonTextFragments, ObjectTextIsBracesAtBothEndsAndNothingDeeper)
{
    const struct
    {
        const char* text;
        bool object;
    } cases[] = {
        {"{}", true},         {"{not json at all}", true}, {"{\"a\":1}", true}, {"", false},
        {" {}", false},       {"[{}]", false},             {"{}\n", false},     {"{", false},
        {"}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsJsonObjectText(core::string(c.text)), c.object) << '"' << c.text << '"';
}

TEST(JsonTextFragments, JoinsOnlyObjectTextsAndCountsTheRest)
{
    const std::vector<core::string> items = {core::string("{\"a\":1}"), core::string("nope"), core::string("{\"b\":2}"),
                                             core::string(""), core::string("{\"c\":3}")};
    JoinedItems array = JoinArray(items.data(), 4, &ItemAt);
    EXPECT_EQ(Std(array.text), "[{\"a\":1},{\"b\":2}]");
    EXPECT_EQ(array.validCount, 2u);
    EXPECT_EQ(array.invalidCount, 2u);

    JoinedItems lines = JoinLines(items.data(), 5, &ItemAt);
    EXPECT_EQ(Std(lines.text), "{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n");
    EXPECT_EQ(lines.validCount, 3u);
    EXPECT_EQ(lines.invalidCount, 2u);

    JoinedItems none = JoinArray(items.data() + 1, 1, &ItemAt);
    EXPECT_EQ(Std(none.text), "[]");
    EXPECT_EQ(none.validCount, 0u);
    EXPECT_EQ(none.invalidCount, 1u);
    JoinedItems one = JoinArray(items.data() + 2, 1, &ItemAt);
    EXPECT_EQ(Std(one.text), "[{\"b\":2}]");
    EXPECT_EQ(Std(JoinLines(items.data(), 0, &ItemAt).text), "");
}

TEST(JsonTextFragments, LongValuesCrossChunksUnchanged)
{
    std::string value = "{";
    for (int i = 0; i < 700; ++i)
        value += static_cast<char>('a' + i % 26);
    value += "}";
    ChunkedTextBuilder builder(kJsonChunkSize, kMemTempAlloc);
    AppendObjectLine(builder, "k", core::string(value.c_str()));
    EXPECT_EQ(Built(builder), "{\"k\":" + value + "}\n");
}
} // namespace
