/*
 * Tests the ScriptMapper, which finds shaders by name, and the streamed form of its table. Add
 * puts live shaders straight into the table and rebuilds the name index that lookups depend on,
 * while TableBytes spells out by hand the bytes that writing should give and reading should
 * accept. The tests go from lookup, through the alias table and the rule for equal names, to
 * streaming, remapping of references and the type tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"

namespace
{
class ScriptMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Mapper = NewTestObject<ScriptMapper>(); }
    void TearDown() override
    {
        // Shaders are looked up by ID because a test may have destroyed one already; a kept
        // pointer could not tell.
        for (InstanceID id : m_Made)
        {
            if (Object* shader = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(shader);
        }
        Object::DestroyObjectImmediately(m_Mapper);
    }

    // Shaders in the name index's order among equal names: ascending instance ID.
    std::vector<Shader*> InIndexOrder(size_t count)
    {
        std::vector<Shader*> shaders;
        for (size_t i = 0; i < count; ++i)
            shaders.push_back(NewTestObject<Shader>());
        // The order in which equal names are met decides which shader wins, so tests that depend
        // on it sort by ID and do not rely on the order of creation.
        std::sort(shaders.begin(), shaders.end(), [](Shader* a, Shader* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return shaders;
    }

    // A live shader listed under name.
    Shader* Add(const char* name, int hideFlags = 0, Shader* shader = nullptr)
    {
        if (shader == nullptr)
            shader = NewTestObject<Shader>();
        shader->SetName(name);
        if (hideFlags != 0)
            shader->SetHideFlags(hideFlags);
        m_Shaders.push_back(shader);
        // TearDown destroys what is recorded here, so a shader from InIndexOrder is cleaned up
        // only after it has passed through Add.
        m_Made.push_back(shader->GetInstanceID());
        m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(name));
        // Lookups go through the name index, so without this the new pair would not be found by
        // name.
        m_Mapper->m_Shaders.RebuildNameIndex();
        return shader;
    }

    ScriptMapper* m_Mapper = nullptr;
    std::vector<Shader*> m_Shaders;
    std::vector<InstanceID> m_Made;
};

// Stream bytes of the table laid out by hand: count, then per pair the
// instance ID with eight zero bytes (no file-relative references), the name
// and its padding; then the preload byte.
struct TableBytes
{
    std::vector<uint8_t> bytes;
    TableBytes& Count(int32_t count) { return Put(bytes, count), *this; }
    // The padding goes by the length of the whole stream, which works because everything before a
    // pair ends on a multiple of four. The name "ab" takes 4 + 8 + 4 + 2 bytes and 2 of padding,
    // 20 in all.
    TableBytes& Pair(InstanceID id, const std::string& name)
    {
        Put(bytes, static_cast<int32_t>(id));
        Put(bytes, int64_t(0));
        Put(bytes, static_cast<int32_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    // The preload byte comes last and is not padded.
    TableBytes& Preload(bool preload) { return bytes.push_back(preload ? 1 : 0), *this; }
};
} // namespace

TEST_F(ScriptMapperTest, FindsByNameThenThroughTheAliasTable)
{
    Shader* diffuse = Add("Legacy Shaders/Diffuse");
    Shader* specular = Add("Legacy Shaders/Specular");
    Shader* own = Add("Diffuse Fast");
    struct Case
    {
        const char* name;
        Shader* expected;
    };
    const Case cases[] = {
        {"Legacy Shaders/Diffuse", diffuse},
        {"Diffuse", diffuse},        // aliased to its legacy name
        {" Glossy", specular},       // the leading space is part of the old name
        {"Glossy", nullptr},         // no alias without it
        {"Diffuse Fast", own},       // a name found is not aliased
        {"legacy shaders/diffuse", nullptr}, // names compare byte by byte
        {"Nothing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Mapper->FindShader(core::string(c.name)), c.expected) << c.name;
    // FindShaderByName looks at the names alone; the alias step belongs to FindShader.
    EXPECT_EQ(m_Mapper->FindShaderByName(core::string("Diffuse")), nullptr);
}

TEST_F(ScriptMapperTest, TheAliasTableHasBothKindsOfRows)
{
    // One kind of row puts "Legacy Shaders/" before the old name, the other leads to a different
    // name altogether.
    EXPECT_STREQ(LookupLegacyShaderAlias("Transparent/Cutout/Soft Edge Unlit"), "Legacy Shaders/Transparent/Cutout/Soft Edge Unlit");
    EXPECT_STREQ(LookupLegacyShaderAlias("RenderFX/Skybox"), "Skybox/6 Sided");
    // An alias may also change the spelling: here the leading space and the parentheses are
    // dropped.
    EXPECT_STREQ(LookupLegacyShaderAlias(" Diffuse (fast)"), "Legacy Shaders/Diffuse Fast");
    EXPECT_STREQ(LookupLegacyShaderAlias("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_EQ(LookupLegacyShaderAlias("Legacy Shaders/Diffuse"), nullptr);
    // One step only: the alias's own alias is not looked up.
    Add("Legacy Shaders/Legacy Shaders/Diffuse");
    // "Diffuse" leads to "Legacy Shaders/Diffuse", which is not listed. Only adding the prefix a
    // second time would reach the shader added above.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Diffuse")), nullptr);
}

TEST_F(ScriptMapperTest, OfTwoShadersOfOneNameTheLaterWinsUnlessHidden)
{
    const std::vector<Shader*> twins = InIndexOrder(2);
    Add("Twin", 0, twins[0]);
    Add("Twin", 0, twins[1]);
    EXPECT_EQ(m_Mapper->m_Shaders.m_NameIndex.count(core::string("Twin")), 2u);
    // Both shaders stay in the index; the lookup goes through the equal names, and a later one
    // replaces an earlier one.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Twin")), twins[1]);

    const std::vector<Shader*> shy = InIndexOrder(3);
    Add("Shy", 0, shy[0]);
    Add("Shy", 61, shy[1]);
    // The second shader has all the bits of 61 set, so it does not replace the one already found,
    // although it comes later.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Shy")), shy[0]);
    // Fewer bits than all of 61 replace as usual.
    Add("Shy", 60, shy[2]);
    // 60 lacks the lowest bit of 61, so this shader counts as an ordinary later one.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Shy")), shy[2]);

    // Found first, a hidden shader is taken.
    Shader* alone = Add("Alone", 61 | 2);
    // The flags matter only when a shader would replace another, so one with all of these bits is
    // still found when its name is unique.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Alone")), alone);

    // A destroyed shader is skipped.
    Object::DestroyObjectImmediately(twins[1]);
    // The destroyed shader keeps its pair in the table; the lookup passes over it and keeps the
    // earlier twin.
    EXPECT_EQ(m_Mapper->FindShader(core::string("Twin")), twins[0]);
}

TEST_F(ScriptMapperTest, StreamedFormAsLaidOut)
{
    // Pairs are written in ascending order of instance ID, so the expected bytes need shaders
    // whose order is known.
    const std::vector<Shader*> shaders = InIndexOrder(2);
    Shader* a = Add("ab", 0, shaders[0]);
    Shader* b = Add("abcde", 0, shaders[1]);
    m_Mapper->m_PreloadShaders = true;
    const std::vector<uint8_t> expected = TableBytes().Count(2).Pair(a->GetInstanceID(), "ab").Pair(b->GetInstanceID(), "abcde").Preload(true).bytes;
    EXPECT_EQ(WriteObject(*m_Mapper), expected);

    // Read back into a fresh manager: both pairs and the name index.
    ScriptMapper* read = NewTestObject<ScriptMapper>();
    // The returned size shows that reading used up the bytes exactly.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, expected), expected.size());
    EXPECT_TRUE(read->m_PreloadShaders);
    EXPECT_EQ(read->m_Shaders.m_ObjectToName.size(), 2u);
    // The lookup works without a call to RebuildNameIndex here, so reading has to build the index
    // itself.
    EXPECT_EQ(read->FindShader(core::string("abcde")), b);
    Object::DestroyObjectImmediately(read);
}

TEST_F(ScriptMapperTest, ReadingKeepsTheFirstNameOfAShaderAndIndexesEqualNames)
{
    Shader* a = Add("A");
    Shader* b = Add("B");
    const std::vector<uint8_t> bytes =
        TableBytes().Count(4).Pair(a->GetInstanceID(), "First").Pair(a->GetInstanceID(), "Second").Pair(b->GetInstanceID(), "First").Pair(0, "").Preload(false).bytes;
    ScriptMapper* read = NewTestObject<ScriptMapper>();
    // Reading has to replace the table's contents; if it merged instead, b would keep the name
    // "Stale".
    read->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(b), core::string("Stale"));
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, bytes), bytes.size());
    const NameToObjectMap& table = read->m_Shaders;
    // The entries are a, b and the pair with ID 0, which is kept; the second pair for a is
    // dropped.
    EXPECT_EQ(table.m_ObjectToName.size(), 3u);
    EXPECT_EQ(table.m_ObjectToName.at(PPtr<Shader>(a)), "First");
    EXPECT_EQ(table.m_ObjectToName.at(PPtr<Shader>(b)), "First");
    EXPECT_EQ(table.m_NameIndex.count(core::string("First")), 2u);
    EXPECT_EQ(table.m_NameIndex.count(core::string("Second")), 0u);
    EXPECT_EQ(table.m_NameIndex.count(core::string("Stale")), 0u);

    // An empty table reads and writes as a count of 0.
    const std::vector<uint8_t> empty = TableBytes().Count(0).Preload(false).bytes;
    // The same mapper is read again, so its old pairs have to go even when the new table is empty.
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*read, empty), empty.size());
    EXPECT_TRUE(read->m_Shaders.m_NameIndex.empty());
    EXPECT_EQ(WriteObject(*read), empty);
    Object::DestroyObjectImmediately(read);
}

TEST_F(ScriptMapperTest, TheCollectorsFlagLeavesOutTheTableUnlessPreloading)
{
    Add("Kept");
    // The single byte is the preload flag; not even the table's count is written.
    EXPECT_EQ(WriteObject(*m_Mapper, kTransferCollectingUnusedAssets), std::vector<uint8_t>{0});
    EXPECT_EQ(RemapObject(*m_Mapper, false, kInstanceIDNone, kTransferCollectingUnusedAssets).size(), 0u);
    m_Mapper->m_PreloadShaders = true;
    // The count takes 4 bytes, the reference 12, the name "Kept" 4 for its length and 4 for its
    // letters without padding, and the preload flag 1.
    EXPECT_EQ(WriteObject(*m_Mapper, kTransferCollectingUnusedAssets).size(), 4u + 12u + 8u + 1u);
    EXPECT_EQ(RemapObject(*m_Mapper, false, kInstanceIDNone, kTransferCollectingUnusedAssets).size(), 1u);
}

TEST_F(ScriptMapperTest, RemappingVisitsEveryShaderAndWritesBack)
{
    const std::vector<Shader*> shaders = InIndexOrder(2);
    Shader* a = Add("A", 0, shaders[0]);
    Shader* b = Add("B", 0, shaders[1]);
    const auto visits = RemapObject(*m_Mapper);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].first, a->GetInstanceID());
    EXPECT_EQ(visits[1].first, b->GetInstanceID());
    // Every reference is replaced by b, so the two keys of the table become equal.
    RemapObject(*m_Mapper, true, b->GetInstanceID());
    // Both now name one shader: the table keeps one entry for it.
    EXPECT_EQ(m_Mapper->m_Shaders.m_ObjectToName.size(), 1u);
}

TEST(ScriptMapperTypeTree, MatchesItsNodeList)
{
    ScriptMapper* mapper = NewTestObject<ScriptMapper>();
    TypeTree tree;
    BuildObjectTree(tree, *mapper);
    std::stringstream text;
    for (const NodeDescription& node : Describe(tree))
        text << node << "\n";
    // If the file cannot be opened, the golden text stays empty and the comparison fails instead
    // of passing unnoticed.
    std::ifstream file(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Shaders/Golden/ScriptMapper.txt");
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text.str(), golden.str());
    Object::DestroyObjectImmediately(mapper);
}
