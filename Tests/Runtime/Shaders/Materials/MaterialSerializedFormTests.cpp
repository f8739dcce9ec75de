/*
 * Checks the stream form of a Material against bytes assembled by hand, so that a mistake shared
 * by the reader and the writer cannot hide itself. MaterialBytes lays out the expected bytes;
 * tests feed them to a material, write a material out and compare, or do both in turn. Other tests
 * read a byte-swapped stream, a stored layout with fewer fields and a stream described by the
 * current type tree, and the last one compares the tree's top-level fields with a fixed list. The
 * fixture keeps a FakeShaderRuntime installed until its objects are destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/TransferFunctions/SwappedStreamReadTransfer.h"
#include "Runtime/Shaders/KestuPropertySheetTransfer.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"
#include "Tests/Runtime/Shaders/Materials/MaterialTestSupport.h"

namespace
{
// A material's stream bytes laid out by hand from the field table.
struct MaterialBytes
{
    std::string name;
    // Instance ID of the shader. PutReference adds eight zero bytes behind it, so the reference
    // takes 12 bytes; 0 is what a material without a shader writes.
    int32_t shader = 0;
    std::string keywords;
    // The 4 here and the queue of -1 below equal the values of a fresh material, which lets a test
    // set a single field and still compare a whole stream.
    uint32_t lightmapFlags = 4;
    bool instancing = false;
    bool doubleSided = false;
    int32_t queue = -1;
    // Laid out in the order given, without sorting, so a test has to list the tags in the order
    // the writer emits them.
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::string> disabledPasses;
    std::vector<std::pair<std::string, float>> floats;

    // Appends the fields in stream order. With the default values the result is 52 bytes: 24 for
    // name, shader, keywords and lightmap flags, 4 for the bools and their padding, 4 for the
    // queue and 20 for five zero counts.
    std::vector<uint8_t> Lay() const
    {
        std::vector<uint8_t> bytes;
        PutString(bytes, name);
        PutReference(bytes, shader);
        PutString(bytes, keywords);
        Put(bytes, lightmapFlags);
        bytes.push_back(instancing ? 1 : 0);
        bytes.push_back(doubleSided ? 1 : 0);
        // The two bools end 2 bytes past a multiple of 4; without these zeros the queue would
        // start off its 4-byte boundary.
        bytes.push_back(0), bytes.push_back(0);
        Put(bytes, queue);
        Put(bytes, static_cast<int32_t>(tags.size()));
        for (const auto& tag : tags)
            PutString(bytes, tag.first), PutString(bytes, tag.second);
        Put(bytes, static_cast<int32_t>(disabledPasses.size()));
        for (const std::string& pass : disabledPasses)
            PutString(bytes, pass);
        // The saved properties are three counted maps, and only the middle one, the floats, can be
        // filled here. This is the zero count of the first.
        Put(bytes, int32_t(0));
        Put(bytes, static_cast<int32_t>(floats.size()));
        for (const auto& entry : floats)
            PutString(bytes, entry.first), Put(bytes, entry.second);
        // Zero count of the third map, the colours.
        Put(bytes, int32_t(0));
        return bytes;
    }
};

// The head of an older material: only the name and the shader are stored.
struct StoredMaterialHead
{
    static const char* GetTypeString() { return "Material"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The same version the current material declares, so the fields that are absent are
        // explained by the tree alone and not by an upgrade from an older version.
        transfer.SetVersion(6);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Shader, "m_Shader");
    }
    core::string m_Name;
    PPtr<Shader> m_Shader;
};

class MaterialSerializedForm : public ::testing::Test
{
protected:
    ~MaterialSerializedForm() override
    {
        // Runs before the members are destroyed, so the fake runtime is still installed while the
        // objects go.
        for (Object* object : created)
            Object::DestroyObjectImmediately(object);
    }
    // Gives a bare material with no shader and no built sheet. It goes to the front of the list,
    // so it is destroyed before shaders that were appended at the back.
    Material* MakeUnbuilt()
    {
        Material* material = NewTestObject<Material>();
        created.insert(created.begin(), material);
        return material;
    }

    FakeShaderRuntime runtime;
    std::vector<Object*> created;
};
}

TEST_F(MaterialSerializedForm, AStreamedMaterialReadsAndWritesTheBytesLaidOutByHand)
{
    MaterialBytes laid;
    laid.name = "Mat";
    laid.keywords = "_GOLDEN_A";
    laid.lightmapFlags = 4;
    laid.instancing = true;
    laid.queue = 2450;
    // Written in key order, whatever the ids: "AlphaTestTag" is registered after "RenderType".
    laid.tags = {{"AlphaTestTag", "true"}, {"RenderType", "Opaque"}};
    laid.disabledPasses = {"SHADOWCASTER", "GoldenPass"};
    laid.floats = {{"_Cutoff", 0.5f}};
    const std::vector<uint8_t> bytes = laid.Lay();

    Material* material = MakeUnbuilt();
    // The read has to consume the whole stream; a wrong field size or a missed padding byte would
    // change the count.
    ASSERT_EQ(ReadObject<StreamReadTransfer>(*material, bytes), bytes.size());
    EXPECT_STREQ(material->GetName(), "Mat");
    EXPECT_EQ(material->GetShaderKeywords(), "_GOLDEN_A");
    EXPECT_EQ(material->GetCustomRenderQueue(), 2450);
    EXPECT_TRUE(material->GetEnableInstancingVariants());
    EXPECT_FALSE(material->GetDoubleSidedGI());
    const SharedMaterialData* data = material->PeekSharedMaterialData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->overrideTags.size(), 2u);
    // In memory the tags are sorted by ID, so RenderType comes first here although the stream
    // lists AlphaTestTag first.
    EXPECT_EQ(data->overrideTags[0].tag, Plexform::gShaderTagRenderType);
    EXPECT_EQ(Plexform::GetShaderTagName(data->overrideTags[0].value), "Opaque");
    EXPECT_EQ(Plexform::GetShaderTagName(data->overrideTags[1].tag), "AlphaTestTag");
    EXPECT_EQ(data->overrideTags[1].value, Plexform::gShaderTagTrue);
    ASSERT_EQ(data->disabledPasses.size(), 2u);
    // Pass names become IDs from the same table as the tags, and they keep the order of the
    // stream.
    EXPECT_EQ(data->disabledPasses[0], Plexform::GetShaderTagID("SHADOWCASTER"));
    EXPECT_EQ(Plexform::GetShaderTagName(data->disabledPasses[1]), "GoldenPass");
    EXPECT_EQ(material->GetSavedProperties().m_Floats.size(), 1u);

    // Writing has to turn the IDs back into names and put the tags in name order again, or the
    // bytes would differ from those read.
    EXPECT_EQ(WriteObject(*material), bytes);
}

TEST_F(MaterialSerializedForm, TheBoolsAreFollowedByTwoPaddingBytesAndEmptyTagsByACountOfZero)
{
    Material* material = MakeUnbuilt();
    material->SetEnableInstancingVariants(true);
    material->SetDoubleSidedGI(true);
    material->SetCustomRenderQueue(-2);
    const std::vector<uint8_t> bytes = WriteObject(*material);
    // Name 4, shader 12, keywords 4, lightmap flags 4: the bools at 24.
    ASSERT_EQ(bytes.size(), 52u);
    // Bytes 24 to 27 are the bools and their padding, 28 to 31 the queue: -2 in little-endian
    // two's complement is FE FF FF FF.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 32), (std::vector<uint8_t>{1, 1, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Offsets 32 and 36 hold the counts of tags and disabled passes. Three more zero counts for
    // the saved properties complete the 52 bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.begin() + 40), std::vector<uint8_t>(8, 0));
}

TEST_F(MaterialSerializedForm, ARenderTypeTagReadsBackAsIdsOfTheSameNames)
{
    Material* material = MakeUnbuilt();
    const int32_t value = Plexform::GetShaderTagID("TransparentCutout");
    material->SetOverrideTag(Plexform::gShaderTagRenderType, value);
    const std::vector<uint8_t> bytes = WriteObject(*material);
    MaterialBytes laid;
    laid.tags = {{"RenderType", "TransparentCutout"}};
    // IDs depend on the order in which names were registered, so the stream must carry the
    // strings; a written ID would not match here.
    EXPECT_EQ(bytes, laid.Lay());

    Material* read = MakeUnbuilt();
    ReadObject<StreamReadTransfer>(*read, bytes);
    ASSERT_EQ(read->PeekSharedMaterialData()->overrideTags.size(), 1u);
    EXPECT_EQ(Plexform::GetShaderTagName(read->PeekSharedMaterialData()->overrideTags[0].tag), "RenderType");
    EXPECT_EQ(Plexform::GetShaderTagName(read->PeekSharedMaterialData()->overrideTags[0].value), "TransparentCutout");
}

TEST_F(MaterialSerializedForm, ANeverBuiltMaterialWritesItsShadersDefaults)
{
    Shader* shader = NewTestObject<Shader>();
    created.push_back(shader);
    FakeShaderForm& form = runtime.AddForm(shader);
    form.defaults->SetFloat(Named("_Glossiness"), 0, 0.5f);
    form.defaults->SetVector(Named("_EmissionColor"), Vector4f(0, 0, 0, 1), kShaderPropertyColorFlag);
    MaterialBytes laid;
    laid.shader = shader->GetInstanceID();
    // Stored with no saved values, so whatever the later write adds must come from the shader's
    // defaults.
    const std::vector<uint8_t> stored = laid.Lay();
    Material* material = MakeUnbuilt();
    ReadObject<StreamReadTransfer>(*material, stored);
    // The read leaves the sheet unbuilt, and AwakeAfterLoad is not called. The write below has to
    // bring in the defaults without that step.
    ASSERT_EQ(material->PeekSharedMaterialData()->flags & SharedMaterialData::kBuilt, 0u);

    const std::vector<uint8_t> written = WriteObject(*material);
    // Drops the last 12 bytes, the three zero counts of the saved properties, and lays the maps
    // out anew: nothing, one float, one colour.
    std::vector<uint8_t> expected(stored.begin(), stored.end() - 12);
    Put(expected, int32_t(0));
    Put(expected, int32_t(1));
    PutString(expected, "_Glossiness"), Put(expected, 0.5f);
    // The vector carries the colour flag, so it is saved among the colours as four floats.
    Put(expected, int32_t(1));
    PutString(expected, "_EmissionColor");
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f})
        Put(expected, f);
    EXPECT_EQ(written, expected);
}

TEST_F(MaterialSerializedForm, TheSwappedReaderReadsBigEndianNumbers)
{
    const std::vector<uint8_t> bytes = {
        0, 0, 0, 0,                            // m_Name
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // m_Shader
        0, 0, 0, 0,                            // m_ShaderKeywords
        0x00, 0x00, 0x00, 0x04,                // m_LightmapFlags
        0, 1, 0, 0,                            // the bools and their padding
        0xFF, 0xFF, 0xFF, 0xFF,                // m_CustomRenderQueue
        0, 0, 0, 0, 0, 0, 0, 0,                // tags, disabled passes
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // saved properties
    };
    Material* material = MakeUnbuilt();
    // Values other than the stored ones are set first, so the checks below cannot pass on fields
    // the read never touched.
    material->SetCustomRenderQueue(3000);
    material->SetLightmapFlags(9);
    ASSERT_EQ(ReadObject<SwappedStreamReadTransfer>(*material, bytes), bytes.size());
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    // This is the number that proves the swap: 00 00 00 04 read without it would give 0x04000000,
    // while the queue's four FF bytes are -1 in either order.
    EXPECT_EQ(material->GetLightmapFlags(), 4u);
    EXPECT_TRUE(material->GetDoubleSidedGI());
}

TEST_F(MaterialSerializedForm, FieldsTheStoredTreeLacksKeepTheirDefaults)
{
    StoredMaterialHead head;
    head.m_Name = "Old";
    Material* material = MakeUnbuilt();
    // Gives the read something to remove.
    material->SetOverrideTag(Plexform::gShaderTagRenderType, Plexform::GetShaderTagID("Opaque"));
    ReadObjectUnderStoredLayout(*material, head);
    EXPECT_STREQ(material->GetName(), "Old");
    EXPECT_EQ(material->GetCustomRenderQueue(), -1);
    EXPECT_EQ(material->GetLightmapFlags(), 4u);
    EXPECT_FALSE(material->GetEnableInstancingVariants());
    EXPECT_FALSE(material->GetDoubleSidedGI());
    EXPECT_EQ(material->GetShaderKeywords(), "");
    // The tags were absent: the array is emptied all the same.
    EXPECT_TRUE(material->PeekSharedMaterialData()->overrideTags.empty());
}

TEST_F(MaterialSerializedForm, ATypeTreeReadOfTheCurrentLayoutGivesTheSameMaterial)
{
    MaterialBytes laid;
    laid.name = "ByTree";
    laid.queue = 2000;
    laid.tags = {{"RenderType", "Opaque"}};
    laid.floats = {{"_Cutoff", 0.25f}};
    Material* source = MakeUnbuilt();
    ReadObject<StreamReadTransfer>(*source, laid.Lay());
    TypeTree tree;
    BuildObjectTree(tree, *source);
    Material* material = MakeUnbuilt();
    const std::vector<uint8_t> bytes = WriteObject(*source);
    EXPECT_EQ(ReadObjectByTree(*material, tree, bytes), bytes.size());
    // Writing both materials compares all serialized fields at once, with no getter needed for
    // each.
    EXPECT_EQ(WriteObject(*material), bytes);
}

// The field table: names, type names, alignment marks and versions.
TEST_F(MaterialSerializedForm, TheTypeTreeDeclaresTheFieldsInOrder)
{
    Material* material = MakeUnbuilt();
    TypeTree tree;
    BuildObjectTree(tree, *material);
    std::vector<std::string> fields;
    int savedVersion = 0;
    const std::vector<NodeDescription> nodes = Describe(tree);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].type, "Material");
    EXPECT_EQ(nodes[0].version, 6);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const NodeDescription& n = nodes[i];
        // Only direct children of the root are fields of the material; deeper nodes are the
        // insides of strings, maps and references.
        if (n.depth != 1)
            continue;
        // A container carries its padding on its "Array".
        const bool containerAligned = i + 1 < nodes.size() && nodes[i + 1].depth == 2 && nodes[i + 1].type == "Array" &&
                                      (nodes[i + 1].metaFlags & 0x4000) != 0;
        const bool aligned = (n.metaFlags & 0x4000) != 0 || containerAligned;
        fields.push_back(n.type + " " + n.name + (aligned ? " aligned" : ""));
        if (n.name == "m_SavedProperties")
            savedVersion = n.version;
    }
    const std::vector<std::string> expected = {
        "string m_Name aligned",
        "PPtr<Shader> m_Shader",
        "string m_ShaderKeywords aligned",
        "unsigned int m_LightmapFlags",
        "bool m_EnableInstancingVariants",
        "bool m_DoubleSidedGI aligned",
        "int m_CustomRenderQueue",
        "map stringTagMap",
        "vector disabledShaderPasses aligned",
        "KestuPropertySheet m_SavedProperties",
    };
    EXPECT_EQ(fields, expected);
    // The saved properties carry a version of their own, apart from the material's 6.
    EXPECT_EQ(savedVersion, 3);
}
