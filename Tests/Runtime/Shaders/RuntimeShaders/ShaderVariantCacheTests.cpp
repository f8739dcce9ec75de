/*
 * Tests the table that maps a keyword set and its hash to a chosen variant, using made-up pointers
 * as values. It covers growth under heavy collisions, replacing and clearing entries, and extreme
 * keys.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Shaders/ShaderVariantCache.h"

namespace
{
// These pointers are only compared, never followed. From n = 1 on they are distinct and not null.
ShaderSubProgram* FakeVariant(uintptr_t n) { return reinterpret_cast<ShaderSubProgram*>(n * 16); }

// Fills the first and the last word, so a comparison that stops early would confuse some sets.
ShaderKeywordSet SetOf(uint64_t first, uint64_t last)
{
    ShaderKeywordSet set;
    set.words[0] = first;
    set.words[3] = last;
    return set;
}

TEST(ShaderVariantCacheTest, EverySetIsFoundAfterTheTableGrowsEvenWhenTheirHashesCollide)
{
    ShaderVariantCache cache(kMemShader);
    // Hashes of one low byte land in neighbouring slots and probe past each
    // other; sets of one hash differ only in the set.
    constexpr uint64_t kSets = 600;
    // Only seven hashes exist for 600 sets, about 86 sets each, and all have a low byte of 0.
    for (uint64_t i = 0; i < kSets; ++i)
        cache.Insert(SetOf(i, ~i), static_cast<uint32_t>((i % 7) << 8), FakeVariant(i + 1));
    EXPECT_EQ(cache.GetCount(), kSets);
    for (uint64_t i = 0; i < kSets; ++i)
    {
        ShaderSubProgram* found = nullptr;
        ASSERT_TRUE(cache.Find(SetOf(i, ~i), static_cast<uint32_t>((i % 7) << 8), found)) << i;
        EXPECT_EQ(found, FakeVariant(i + 1)) << i;
    }
    ShaderSubProgram* found = nullptr;
    // Same hash as set 0, another set; a set that was cached under another hash.
    EXPECT_FALSE(cache.Find(SetOf(kSets * 7, 0), 0, found));
    // Set 1 was stored under hash 1 << 8, so hash 0 must miss it.
    EXPECT_FALSE(cache.Find(SetOf(1, ~uint64_t(1)), 0, found));
}

TEST(ShaderVariantCacheTest, ASetCachedAgainIsReplacedAndClearForgetsEverySet)
{
    ShaderVariantCache cache(kMemShader);
    // Starting from a pointer that is not null shows later that Find really wrote the cached null.
    ShaderSubProgram* found = FakeVariant(9);
    EXPECT_FALSE(cache.Find(SetOf(1, 0), 5, found));
    cache.Insert(SetOf(1, 0), 5, FakeVariant(1));
    cache.Insert(SetOf(1, 0), 5, nullptr);
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_TRUE(cache.Find(SetOf(1, 0), 5, found));
    EXPECT_EQ(found, nullptr); // a set with no usable variant is cached too

    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(cache.Find(SetOf(1, 0), 5, found));
    cache.Insert(SetOf(2, 0), 5, FakeVariant(2));
    ASSERT_TRUE(cache.Find(SetOf(2, 0), 5, found));
    EXPECT_EQ(found, FakeVariant(2));
}

TEST(ShaderVariantCacheTest, TheEmptyAndTheAllOnesSetsAreOrdinaryKeys)
{
    ShaderVariantCache cache(kMemShader);
    ShaderKeywordSet allOnes;
    for (uint64_t& word : allOnes.words)
        word = ~uint64_t(0);
    // If an empty slot were recognised by a special set or hash, one of these two keys would be
    // lost.
    cache.Insert(ShaderKeywordSet(), 0, FakeVariant(1));
    cache.Insert(allOnes, 0xFFFFFFFFu, FakeVariant(2));
    ShaderSubProgram* found = nullptr;
    ASSERT_TRUE(cache.Find(ShaderKeywordSet(), 0, found));
    EXPECT_EQ(found, FakeVariant(1));
    ASSERT_TRUE(cache.Find(allOnes, 0xFFFFFFFFu, found));
    EXPECT_EQ(found, FakeVariant(2));
}
}
