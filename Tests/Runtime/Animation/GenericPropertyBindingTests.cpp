/*
 * Tests the hash behind animated property names and the fixed-size table that maps those hashes to
 * registered properties. Registration appends an entry, and matching, resolving and generating a
 * binding then find it by hash.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/Bindings/GenericBinding.h"
#include "Runtime/Animation/Bindings/GenericPropertyBinding.h"

namespace
{
uint32_t ZlibCRC(const char* text) { return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text)))); }

float ReadNothing(Object&) { return 0.0f; }
void WriteNothing(Object&, float) {}
} // namespace

TEST(AnimationNameHash, IsZlibsCRC32OfTheName)
{
    EXPECT_EQ(AnimationNameHash(""), 0u);
    for (const char* name : {"m_ReceiveShadows", "Hips/Spine", "GravityWeight", "a"})
        EXPECT_EQ(AnimationNameHash(name), ZlibCRC(name)) << name;
}

TEST(GenericPropertyBinding, HoldsSixteenPropertiesAndRefusesTheSeventeenth)
{
    GenericPropertyBinding binding;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(binding.Register(("p" + std::to_string(i)).c_str(), nullptr, &ReadNothing, &WriteNothing)) << i;
    EXPECT_FALSE(binding.Register("p16", nullptr, &ReadNothing, &WriteNothing));
    EXPECT_EQ(binding.GetCount(), 16u);
    GenericBinding match;
    // The last accepted entry is found, while the refused one has left no trace.
    EXPECT_TRUE(binding.MatchAttribute("p15", false, match));
    EXPECT_FALSE(binding.MatchAttribute("p16", false, match));
}

TEST(GenericPropertyBinding, ResolvesTheFirstEntryOfAHashInRegistrationOrder)
{
    GenericPropertyBinding binding;
    binding.Register("a", nullptr, &ReadNothing, &WriteNothing);
    binding.Register("b", nullptr, &ReadNothing, &WriteNothing);
    GenericBinding named;
    named.attribute = AnimationNameHash("b");
    // Starting at 7, a value that no entry has, shows that resolving really writes the index.
    uint32_t index = 7;
    binding.ResolveBoundValue(named, index);
    EXPECT_EQ(index, 1u);
    uint32_t attribute = 0;
    EXPECT_TRUE(binding.GenerateBinding("a", 0, attribute));
    EXPECT_EQ(attribute, AnimationNameHash("a"));
    EXPECT_FALSE(binding.GenerateBinding("a", 1, attribute)) << "bit 0 asks for a reference binding";
    // A hash can't be turned back into its name, so the path comes back empty.
    EXPECT_STREQ(binding.BindingToPropertyPath(attribute), "");
}
