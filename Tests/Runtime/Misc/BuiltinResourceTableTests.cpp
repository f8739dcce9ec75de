#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Misc/BuiltinResourceTable.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"

namespace
{
BuiltinResourceEntry Entry(const char* name, const TypeRecord* type, int64_t localID)
{
    return {name, type, localID, static_cast<InstanceID>(2 * localID), false};
}

std::vector<int64_t> LocalIDsInOrder(const BuiltinResourceTable& table)
{
    std::vector<int64_t> ids;
    for (size_t i = 0; i < table.size(); ++i)
        ids.push_back(table[i].localID);
    return ids;
}

TEST(BuiltinResourceTableTests, OneNameSortsUntypedFirstThenByClassID)
{
    BuiltinResourceTable table;
    table.Add(Entry("Arial.ttf", &NativeType::Font, 10102));
    table.Add(Entry("Arial.ttf", nullptr, 1));
    table.Add(Entry("Arial.ttf", &NativeType::Material, 10100));
    table.Add(Entry("Arial.ttf", &NativeType::Texture2D, 10103));
    table.Sort();
    EXPECT_EQ(LocalIDsInOrder(table), (std::vector<int64_t>{1, 10100, 10103, 10102}));
}

TEST(BuiltinResourceTableTests, NamesCompareByteWiseBeforeClasses)
{
    BuiltinResourceTable table;
    table.Add(Entry("KestuSplash-cube.png", &NativeType::Sprite, 10404));
    table.Add(Entry("GameSkin/box.png", &NativeType::Texture2D, 11001));
    table.Add(Entry("Cube.fbx", &NativeType::Mesh, 10202));
    table.Add(Entry("KestuSplash-cube.png", &NativeType::Texture2D, 10403));
    table.Add(Entry("Capsule.fbx", &NativeType::Mesh, 10205));
    table.Add(Entry("icosphere.fbx", &NativeType::Mesh, 10211));
    table.Sort();
    // Capitals sort before lower case, '/' (0x2F) before letters.
    EXPECT_EQ(LocalIDsInOrder(table), (std::vector<int64_t>{10205, 10202, 11001, 10403, 10404, 10211}));
}

TEST(BuiltinResourceTableTests, LookupNeedsNameAndClassToMatch)
{
    BuiltinResourceTable table;
    table.Add(Entry("Internal-ErrorShader.shader", &NativeType::Shader, 17));
    table.Add(Entry("Soft.psd", &NativeType::Texture2D, 10001));
    table.Add(Entry("Arial.ttf", &NativeType::Font, 10102));
    table.Add(Entry("Arial.ttf", &NativeType::Material, 10100));
    table.Sort();

    struct Case
    {
        const char* name;
        const TypeRecord* type;
        InstanceID expected;
    };
    const Case cases[] = {
        {"Arial.ttf", &NativeType::Font, 20204},
        {"Arial.ttf", &NativeType::Material, 20200},
        {"Arial.ttf", &NativeType::Texture2D, kInstanceIDNone}, // present only with other classes
        {"Arial.ttf", nullptr, kInstanceIDNone},               // no untyped entry
        {"Soft.psd", &NativeType::Texture2D, 20002},
        {"Internal-ErrorShader.shader", &NativeType::Shader, 34},
        {"zzz.png", &NativeType::Texture2D, kInstanceIDNone},  // sorts after every entry
        {"", &NativeType::Shader, kInstanceIDNone},            // sorts before every entry
        {"Arial", &NativeType::Font, kInstanceIDNone},         // a prefix is another name
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetInstanceID(c.name, c.type), c.expected) << c.name;

    BuiltinResourceTable empty;
    EXPECT_EQ(empty.Find("Soft.psd", &NativeType::Texture2D), nullptr);
}

TEST(BuiltinResourceTableTests, UntypedEntryAnswersOnlyUntypedLookups)
{
    BuiltinResourceTable table;
    table.Add(Entry("StyleSheet", nullptr, 11997));
    table.Add(Entry("StyleSheet", &NativeType::VurdelScript, 11998));
    table.Sort();
    EXPECT_EQ(table.GetInstanceID("StyleSheet", nullptr), 23994);
    EXPECT_EQ(table.GetInstanceID("StyleSheet", &NativeType::VurdelScript), 23996);
    EXPECT_EQ(table.GetInstanceID("StyleSheet", &NativeType::TextAsset), kInstanceIDNone);
}
} // namespace
