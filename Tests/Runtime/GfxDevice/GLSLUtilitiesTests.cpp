/*
 * Splits shader source into stages by its ifdef blocks, recognises the names of array uniforms,
 * and lays out a cache of uniform values. Each helper is called directly, without a device, and
 * checked against tables of small inputs.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GLSLUtilities.h"

namespace
{
// The bodies of all matching blocks are joined in blocks with nothing between them, and rest is
// the source without those blocks.
struct ExtractCase
{
    const char* source;
    const char* blocks;
    const char* rest;
};

// A body starts right after the name, so it keeps the line break or tab that follows. One
// character after the closing directive goes with the block, which is why the first case leaves
// "A\nB" and not "A\n\nB".
const ExtractCase kExtractCases[] = {
    {"A\n#ifdef VERTEX\nv\n#endif\nB", "\nv\n", "A\nB"},
    // A longer name is another block.
    {"#ifdef VERTEXCOLOR\nx\n#endif\n", "", "#ifdef VERTEXCOLOR\nx\n#endif\n"},
    // Nested directives of other names stay in the body, "#if" lines count.
    {"#ifdef VERTEX\na\n#ifdef FOO\nb\n#endif\nc\n#endif\nd", "\na\n#ifdef FOO\nb\n#endif\nc\n", "d"},
    {"#ifdef VERTEX\n#if X\na\n#endif\n#endif\n", "\n#if X\na\n#endif\n", ""},
    {"plain text", "", "plain text"},
    {"X\n#ifdef VERTEX\n1\n#endif\nY\n#ifdef VERTEX\t2\n#endif\nZ", "\n1\n\t2\n", "X\nY\nZ"},
    // An "#endif" that ends the source takes no character after it.
    {"A\n#ifdef VERTEX\nv\n#endif", "\nv\n", "A\n"},
    // An unterminated block stays with the rest.
    {"A\n#ifdef VERTEX\nv\n", "", "A\n#ifdef VERTEX\nv\n"},
    {"#ifdef VERTEX\n1\n#endif\nB\n#ifdef VERTEX\n2", "\n1\n", "B\n#ifdef VERTEX\n2"},
    // A directive needs white space after the name, not the end of the text.
    {"A#ifdef VERTEX", "", "A#ifdef VERTEX"},
};

TEST(ExtractIfdefBlocks, CutsTheNamedBlocksOutOfTheSource)
{
    const core::string name("VERTEX");
    for (const ExtractCase& c : kExtractCases)
    {
        // Old text in the output must be replaced, even when no block is found.
        core::string rest("stale");
        const core::string blocks = ExtractIfdefBlocks(name, core::string(c.source), &rest);
        EXPECT_EQ(std::string(blocks.c_str()), c.blocks) << c.source;
        EXPECT_EQ(std::string(rest.c_str()), c.rest) << c.source;
        EXPECT_EQ(std::string(ExtractIfdefBlocks(name, core::string(c.source), nullptr).c_str()), c.blocks) << "without a rest";
    }
}

TEST(ExtractIfdefBlocks, StagesComeOutOneAfterAnotherFromTheSameRest)
{
    core::string rest("shared\n#ifdef VERTEX\nvs\n#endif\n#ifdef FRAGMENT\nfs\n#endif\ncommon\n");
    // The same string is both source and output, so the source must not be overwritten while it is
    // still being read. The second call then searches what the first one left.
    const core::string vertex = ExtractIfdefBlocks(core::string("VERTEX"), rest, &rest);
    const core::string fragment = ExtractIfdefBlocks(core::string("FRAGMENT"), rest, &rest);
    EXPECT_EQ(std::string(vertex.c_str()), "\nvs\n");
    EXPECT_EQ(std::string(fragment.c_str()), "\nfs\n");
    EXPECT_EQ(std::string(rest.c_str()), "shared\ncommon\n");
}

TEST(IsArrayUniformName, BySuffixOrReportedSize)
{
    struct Case
    {
        const char* name;
        int32_t size;
        bool array;
        bool withIndex;
    };
    // A name counts as an array if it ends in "[0]" with something before it, or if its reported
    // size is above 1. Only the suffix sets withIndex, so "m" with size 4 is an array without an
    // index, and "m[1]" with size 1 is no array.
    const Case cases[] = {
        {"m[0]", 1, true, true},
        {"m", 4, true, false},
        {"[0]", 1, false, false}, // too short for the suffix test
        {"m", 1, false, false},
        {"lights[0]", 8, true, true},
        {"m[1]", 1, false, false},
    };
    for (const Case& c : cases)
    {
        // Starting from the opposite value makes the check fail if the function never writes its
        // result.
        bool withIndex = !c.withIndex;
        EXPECT_EQ(IsArrayUniformName(c.name, std::string(c.name).size(), c.size, &withIndex), c.array) << c.name;
        EXPECT_EQ(withIndex, c.withIndex) << c.name;
    }
    EXPECT_TRUE(IsArrayUniformName("m[0]", 4, 1, nullptr));
}

TEST(LayoutUniformValueCache, RunningOffsetsAndANaNFilledCache)
{
    // Each shape takes the product of its three numbers in words, except that a last number of 0
    // counts as 1. The sizes are 16, 12, 1, 18, 0 and 2, which gives the offsets below and 49
    // words in total. An empty shape shares its offset with the next one.
    const UniformShape shapes[] = {{4, 4, 1}, {1, 4, 3}, {1, 1, 0}, {3, 3, 2}, {0, 4, 1}, {1, 2, 1}};
    UniformValueCache cache;
    LayoutUniformValueCache(cache, shapes, std::size(shapes));
    EXPECT_EQ(std::vector<uint32_t>(cache.offsets.begin(), cache.offsets.end()), (std::vector<uint32_t>{0, 16, 28, 29, 47, 47}));
    ASSERT_EQ(cache.values.size(), 49u);
    for (uint32_t word : cache.values)
        EXPECT_EQ(word, 0x7FC00000u);

    // Words already in the cache keep their values; only new ones are filled.
    UniformValueCache kept;
    kept.values.push_back(1);
    kept.values.push_back(2);
    // The layout needs 1 x 3 = 3 words counted from the start of the cache, so one is added to the
    // two already there.
    const UniformShape three[] = {{1, 3, 1}};
    LayoutUniformValueCache(kept, three, 1);
    EXPECT_EQ(std::vector<uint32_t>(kept.values.begin(), kept.values.end()), (std::vector<uint32_t>{1, 2, 0x7FC00000u}));
}
}
