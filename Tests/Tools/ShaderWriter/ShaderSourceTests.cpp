/*
 * Checks the path from a JSON shader description to a parsed form plus program data, and on to a
 * Shader object read back from bytes. Most tests write small GLSL files to a temporary folder,
 * parse a description against it and look into the result; the later ones read the engine's own
 * descriptions from the source tree. The parsed form and the program data are tied by blob
 * indices: a subprogram names an entry, and ReadEntry finds that entry through the table at the
 * start of the data. Parsing therefore has to succeed before an index is followed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Scripts/UI/Core/UIMaterialProperties.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

namespace
{
// Assembles a little-endian word byte by byte, so neither the host's byte order nor the alignment
// of the position matters. Each byte is widened to unsigned before the shift, as a byte of 128 or
// more shifted by 24 would not fit a signed int. The caller must leave four readable bytes at the
// position.
uint32_t WordAt(const std::vector<uint8_t>& data, size_t at)
{
    return static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 | static_cast<uint32_t>(data[at + 2]) << 16 |
           static_cast<uint32_t>(data[at + 3]) << 24;
}

// Entry i of program data, read through the entry table.
std::unique_ptr<SerializedSubProgram> ReadEntry(const std::vector<uint8_t>& data, uint32_t index)
{
    // The entry count fills the first 4 bytes, then come pairs of offset and length. Entry 1 has
    // its offset at byte 12 and its length at byte 16.
    const uint32_t offset = WordAt(data, 4 + 8 * index), length = WordAt(data, 8 + 8 * index);
    // Widened to size_t first, so on 64-bit builds a huge offset plus length cannot wrap round and
    // pass.
    EXPECT_LE(static_cast<size_t>(offset) + length, data.size());
    // The caller owns the decoded program; the tests check it for null before using it.
    return std::unique_ptr<SerializedSubProgram>(ReadSubProgramBlob(data.data() + offset, data.data() + offset + length));
}

const char kDescription[] = R"({
  "name": "Test/Source",
  "fallback": "Test/Fallback",
  "dependencies": [{"from": "BaseShader", "to": "Test/Base"}],
  "properties": [
    {"name": "_Color", "description": "Tint", "type": "Color", "default": [1, 0.5, 0.25, 1]},
    {"name": "_Offset", "type": "Vector", "default": [1, 2, 3, 4], "gamma": true},
    {"name": "_Cutoff", "type": "Range", "default": 0.5, "range": [0, 1]},
    {"name": "_MainTex", "type": "Texture", "default": "white"},
    {"name": "_Cube", "type": "Texture", "default": "black", "dimension": 4}
  ],
  "subShaders": [{
    "lod": 200,
    "tags": {"RenderType": "Opaque", "Queue": "Geometry"},
    "passes": [
      {"name": "FORWARD", "tags": {"LightMode": "ForwardBase"},
       "state": {"zTest": 8, "zWrite": "_ZWrite", "blend": [{"srcBlend": 5, "destBlend": "_DstBlend"}, {"colMask": 7}],
                 "stencil": {"comp": 3, "pass": "_StencilOp"}, "stencilRef": "_Ref", "lighting": true},
       "variants": [{"glsl": "A.glsl"}, {"keywords": ["SOURCE_KEY_B", "SOURCE_KEY_A"], "glsl": "B.glsl"}]},
      {"type": "use", "use": "Test/Other/SHADOWCASTER"},
      {"type": "grab", "name": "GRAB", "texture": "_Behind"},
      {"name": "AGAIN", "variants": [{"glsl": "A.glsl"}]}
    ]
  }]
})";

// Gives a test a folder with two GLSL files, passed to the parser as the place where "glsl" names
// are looked up. Googletest makes a new fixture object for each test, so a file one test adds,
// such as V.glsl, goes into that test's own m_Folder.
class ShaderSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two texts differ in their #ifdef, so they cannot be mistaken for one another in the
        // program data.
        TemporaryFolder::WriteFile(m_Folder.Path() + "/A.glsl", "#ifdef VERTEX\nvoid main() {}\n#endif\n");
        TemporaryFolder::WriteFile(m_Folder.Path() + "/B.glsl", "#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
    }
    TemporaryFolder m_Folder;
};

TEST_F(ShaderSource, ProgramDataStartsWithTheEntryTable)
{
    // Two entries of 5 and 8 bytes: the table takes 20 bytes, the second
    // entry starts at the next multiple of 4 after the first.
    const std::vector<uint8_t> data = BuildProgramData({{1, 2, 3, 4, 5}, {6, 6, 6, 6, 6, 6, 6, 6}});
    // Count 2, then the pairs (20, 5) and (28, 8). The table ends at 4 + 2 * 8 = 20; the first
    // entry ends at 25, and three zero bytes carry it to 28. The stored length stays 5, without
    // the padding.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 20, 0, 0, 0, 5, 0, 0, 0, 28, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0,
                                           6, 6, 6, 6, 6, 6, 6, 6};
    EXPECT_EQ(data, expected);
    // With no entries, just the zero count remains.
    EXPECT_EQ(BuildProgramData({}), std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST_F(ShaderSource, TheDescriptionBecomesTheParsedForm)
{
    ShaderSourceBuild build;
    std::string error;
    // The parser's message is printed on failure, and the assertion stops the test before the
    // empty result is used.
    ASSERT_TRUE(ParseShaderSource(kDescription, m_Folder.Path(), build, error)) << error;
    const SerializedShader& parsed = build.parsedForm;
    EXPECT_EQ(parsed.m_Name, "Test/Source");
    EXPECT_EQ(parsed.m_FallbackName, "Test/Fallback");
    ASSERT_EQ(parsed.m_Dependencies.size(), 1u);
    EXPECT_EQ(parsed.m_Dependencies[0].to, "Test/Base");

    const ShaderVector<SerializedProperty>& props = parsed.m_PropInfo.m_Props;
    ASSERT_EQ(props.size(), 5u);
    EXPECT_EQ(props[0].m_Type, kSerializedPropertyColor);
    EXPECT_EQ(props[0].m_Description, "Tint");
    EXPECT_FLOAT_EQ(props[0].m_DefValue[2], 0.25f);
    EXPECT_EQ(props[1].m_Flags, kSerializedPropertyFlagGamma);
    EXPECT_EQ(props[2].m_Type, kSerializedPropertyRange);
    // A range keeps its default in slot 0 and its upper limit in slot 2, so [0, 1] with default
    // 0.5 gives 0.5 and 1 here.
    EXPECT_FLOAT_EQ(props[2].m_DefValue[0], 0.5f);
    EXPECT_FLOAT_EQ(props[2].m_DefValue[2], 1.0f);
    EXPECT_EQ(props[3].m_DefTexture.m_DefaultName, "white");
    // _MainTex gives no dimension and gets 2, while _Cube's explicit 4 is kept.
    EXPECT_EQ(props[3].m_DefTexture.m_TexDim, 2);
    EXPECT_EQ(props[4].m_DefTexture.m_TexDim, 4);

    ASSERT_EQ(parsed.m_SubShaders.size(), 1u);
    const SerializedSubShader& sub = parsed.m_SubShaders[0];
    EXPECT_EQ(sub.m_LOD, 200);
    // Tags are stored as ids on both sides, key and value, so the test converts the strings the
    // same way before looking them up.
    EXPECT_EQ(sub.m_Tags.tags.at(Plexform::GetShaderTagID("RenderType")), Plexform::GetShaderTagID("Opaque"));
    ASSERT_EQ(sub.m_Passes.size(), 4u);

    const SerializedPass& forward = sub.m_Passes[0];
    EXPECT_EQ(forward.m_Type, kSerializedPassNormal);
    EXPECT_EQ(forward.m_State.m_Name, "FORWARD");
    // The description spells these "LightMode" and "ForwardBase"; the upper-case lookup succeeds
    // only if tag ids ignore case.
    EXPECT_EQ(forward.m_Tags.tags.at(Plexform::GetShaderTagID("LIGHTMODE")), Plexform::GetShaderTagID("FORWARDBASE"));
    const SerializedShaderState& state = forward.m_State;
    // A number in the description fills val and leaves the name invalid; a string fills the name
    // instead, as zWrite shows.
    EXPECT_FLOAT_EQ(state.zTest.val, 8.0f);
    EXPECT_FALSE(state.zTest.name.IsValid());
    EXPECT_STREQ(state.zWrite.name.GetName(), "_ZWrite");
    EXPECT_FLOAT_EQ(state.culling.val, 2.0f); // unsaid: back faces culled
    // More than one blend entry is given, so the targets are expected to blend separately.
    EXPECT_TRUE(state.rtSeparateBlend);
    EXPECT_FLOAT_EQ(state.rtBlend[0].srcBlend.val, 5.0f);
    EXPECT_STREQ(state.rtBlend[0].destBlend.name.GetName(), "_DstBlend");
    EXPECT_FLOAT_EQ(state.rtBlend[1].colMask.val, 7.0f);
    // The description stops at entry 1, so entry 2 shows the default colour mask.
    EXPECT_FLOAT_EQ(state.rtBlend[2].colMask.val, 15.0f);
    EXPECT_FLOAT_EQ(state.stencilOp.comp.val, 3.0f);
    EXPECT_STREQ(state.stencilOp.pass.name.GetName(), "_StencilOp");
    // The description sets only "stencil", so the front-face operation and the read mask keep
    // their defaults.
    EXPECT_FLOAT_EQ(state.stencilOpFront.comp.val, 8.0f);
    EXPECT_FLOAT_EQ(state.stencilReadMask.val, 255.0f);
    EXPECT_STREQ(state.stencilRef.name.GetName(), "_Ref");
    EXPECT_TRUE(state.lighting);

    // Vertex and fragment stages, one variant each per text.
    EXPECT_EQ(forward.m_ProgramMask, 6u);
    ASSERT_EQ(forward.m_Programs[1].m_SubPrograms.size(), 2u);
    ASSERT_EQ(forward.m_Programs[2].m_SubPrograms.size(), 2u);
    // Subprograms follow the order of the variants, so index 1 is the one with keywords.
    const SerializedSubProgram& keyed = forward.m_Programs[1].m_SubPrograms[1];
    EXPECT_EQ(keyed.m_GpuProgramType, kGameShaderProgramType);
    EXPECT_TRUE(keyed.m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("SOURCE_KEY_A")));
    EXPECT_TRUE(keyed.m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("SOURCE_KEY_B")));
    // Stored keywords name the pass's name table.
    ASSERT_EQ(keyed.m_KeywordIndices.size(), 2u);
    for (uint16_t index : keyed.m_KeywordIndices)
    {
        bool named = false;
        // The table maps names to indices, so it is searched by value; one entry with this index
        // and either keyword name is enough.
        for (const auto& [name, value] : forward.m_NameIndices)
            named = named || (value == index && (name == "SOURCE_KEY_A" || name == "SOURCE_KEY_B"));
        EXPECT_TRUE(named) << index;
    }

    // The use and grab passes keep their place among the normal ones, so pass indices match the
    // description's list.
    EXPECT_EQ(sub.m_Passes[1].m_Type, kSerializedPassUse);
    EXPECT_EQ(sub.m_Passes[1].m_UseName, "Test/Other/SHADOWCASTER");
    EXPECT_EQ(sub.m_Passes[2].m_Type, kSerializedPassGrab);
    EXPECT_EQ(sub.m_Passes[2].m_Name, "GRAB");
    EXPECT_EQ(sub.m_Passes[2].m_TextureName, "_Behind");
}

TEST_F(ShaderSource, EachTextIsOneEntryOfPlatformNine)
{
    ShaderSourceBuild build;
    std::string error;
    ASSERT_TRUE(ParseShaderSource(kDescription, m_Folder.Path(), build, error)) << error;
    ASSERT_EQ(build.platforms.size(), 1u);
    EXPECT_EQ(build.platforms[0].platform, kGameShaderPlatform);
    const std::vector<uint8_t>& data = build.platforms[0].programData;
    // A.glsl, the stageless fragment entry, B.glsl with its keywords, and
    // its fragment entry; the last pass runs A.glsl again and shares it.
    ASSERT_EQ(WordAt(data, 0), 4u);
    const SerializedPass& forward = build.parsedForm.m_SubShaders[0].m_Passes[0];
    const SerializedPass& again = build.parsedForm.m_SubShaders[0].m_Passes[3];
    // Sharing shows as equal blob indices in both stages, not just as equal contents.
    EXPECT_EQ(again.m_Programs[1].m_SubPrograms[0].m_BlobIndex, forward.m_Programs[1].m_SubPrograms[0].m_BlobIndex);
    EXPECT_EQ(again.m_Programs[2].m_SubPrograms[0].m_BlobIndex, forward.m_Programs[2].m_SubPrograms[0].m_BlobIndex);

    // The blob index comes from the parsed form and is followed into the program data, which
    // checks that the two halves of the build agree.
    std::unique_ptr<SerializedSubProgram> vertex = ReadEntry(data, forward.m_Programs[1].m_SubPrograms[1].m_BlobIndex);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->m_GpuProgramType, kGameShaderProgramType);
    // The variant's keywords are defined in its text, in the listed order.
    EXPECT_EQ(std::string(vertex->m_Code.begin(), vertex->m_Code.end()),
              "#define SOURCE_KEY_B 1\n#define SOURCE_KEY_A 1\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n");
    EXPECT_TRUE(vertex->m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("SOURCE_KEY_A")));
    std::unique_ptr<SerializedSubProgram> fragment = ReadEntry(data, forward.m_Programs[2].m_SubPrograms[1].m_BlobIndex);
    ASSERT_NE(fragment, nullptr);
    // The vertex entry carries the whole text, even one with just an #ifdef FRAGMENT block; the
    // fragment entry is empty but still has the variant's keywords.
    EXPECT_TRUE(fragment->m_Code.empty());
    EXPECT_TRUE(fragment->m_KeywordSet.IsEnabled(ShaderKeywordMap::Create("SOURCE_KEY_B")));
}

TEST_F(ShaderSource, BadDescriptionsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* json;
        // A part of the expected message, so the wording around it may change freely.
        const char* reason;
    };
    // Each description is meant to fail for one reason. A.glsl exists in the folder, so the define
    // and keyword cases cannot fail because of a missing file. The blend case has nine entries,
    // one above the limit.
    const Case cases[] = {
        {"{", "not JSON"},
        {R"({"subShaders": []})", "\"name\" is missing"},
        {R"({"name": "X", "fallbak": "Y"})", "unknown key \"fallbak\""},
        {R"({"name": "X", "properties": [{"name": "_A", "type": "Colour"}]})", "\"type\" is none of"},
        {R"({"name": "X", "properties": [{"name": "_A", "type": "Vector", "default": [1, 2]}]})", "neither a number nor four numbers"},
        {R"({"name": "X", "subShaders": [{"passes": [{"state": {"zTest": true}}]}]})", "neither a number nor a property name"},
        {R"({"name": "X", "subShaders": [{"passes": [{"state": {"blend": [{},{},{},{},{},{},{},{},{}]}}]}]})", "one to eight"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"glsl": "../A.glsl"}]}]}]})", "beside the description"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"glsl": "Missing.glsl"}]}]}]})", "cannot read"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"defines": ["A"], "glsl": "A.glsl"}]}]}]})", "not an object"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"defines": {"1A": "x"}, "glsl": "A.glsl"}]}]}]})", "not a name"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"defines": {"A": "x\ny"}, "glsl": "A.glsl"}]}]}]})", "one line"},
        {R"({"name": "X", "subShaders": [{"passes": [{"variants": [{"keywords": ["SHADOWS-SOFT"], "glsl": "A.glsl"}]}]}]})", "a keyword is not a name"},
        {R"({"name": "X", "subShaders": [{"passes": [{"type": "use"}]}]})", "needs \"use\""},
        {R"({"name": "X", "subShaders": [{"passes": [{"type": "copy"}]}]})", "none of normal, use, grab"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so an error left by one case cannot satisfy the next.
        ShaderSourceBuild build;
        std::string error;
        EXPECT_FALSE(ParseShaderSource(c.json, m_Folder.Path(), build, error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " gave " << error;
    }
}

// Defines go after the #version line, which GLSL wants first, or at the top
// of a text without one.
TEST_F(ShaderSource, DefinesArePutBeforeTheTextAfterItsVersionLine)
{
    // FACE is both the define and the sampler's name in the text, so once preprocessed the first
    // pass declares a sampler called _UpTex. The writer itself leaves the text as it is and just
    // adds the lines.
    TemporaryFolder::WriteFile(m_Folder.Path() + "/V.glsl", "#version 300 es\nuniform sampler2D FACE;\n");
    const char json[] = R"({"name": "X", "subShaders": [{"passes": [
        {"variants": [{"defines": {"FACE": "_UpTex", "SCALE": "2.0"}, "glsl": "V.glsl"}]},
        {"variants": [{"defines": {"FACE": "_DownTex"}, "glsl": "A.glsl"}]}]}]})";
    ShaderSourceBuild build;
    std::string error;
    ASSERT_TRUE(ParseShaderSource(json, m_Folder.Path(), build, error)) << error;
    const std::vector<uint8_t>& data = build.platforms[0].programData;
    // V.glsl has a version line, so its defines start on the second line; A.glsl has none, so its
    // define comes first.
    const std::string expected[] = {"#version 300 es\n#define FACE _UpTex\n#define SCALE 2.0\nuniform sampler2D FACE;\n",
                                    "#define FACE _DownTex\n#ifdef VERTEX\nvoid main() {}\n#endif\n"};
    // The index picks both the pass and its expected text, so the two lists must stay in the same
    // order.
    for (size_t pass = 0; pass < 2; ++pass)
    {
        const SerializedPass& serialized = build.parsedForm.m_SubShaders[0].m_Passes[pass];
        std::unique_ptr<SerializedSubProgram> vertex = ReadEntry(data, serialized.m_Programs[1].m_SubPrograms[0].m_BlobIndex);
        ASSERT_NE(vertex, nullptr);
        EXPECT_EQ(std::string(vertex->m_Code.begin(), vertex->m_Code.end()), expected[pass]);
    }
}

// A variant's keywords are defined in its text, so its #ifdef blocks run;
// the variant without keywords gets the text unchanged, and a keyword that
// is also a define keeps the define's value.
TEST_F(ShaderSource, AVariantsKeywordsAreDefinedInItsText)
{
    // The three variants share this file, so differences in the stored code come from the added
    // lines alone.
    TemporaryFolder::WriteFile(m_Folder.Path() + "/V.glsl", "#version 300 es\n#ifdef VERTEXLIGHT_ON\n#endif\n");
    const char json[] = R"({"name": "X", "subShaders": [{"passes": [{"variants": [
        {"glsl": "V.glsl"},
        {"keywords": ["VERTEXLIGHT_ON"], "glsl": "V.glsl"},
        {"keywords": ["SHADOWS_DEPTH", "SHADOWS_SOFT"], "defines": {"SHADOWS_SOFT": "2", "TAPS": "4"}, "glsl": "V.glsl"}]}]}]})";
    ShaderSourceBuild build;
    std::string error;
    ASSERT_TRUE(ParseShaderSource(json, m_Folder.Path(), build, error)) << error;
    const std::vector<uint8_t>& data = build.platforms[0].programData;
    const std::string body = "#ifdef VERTEXLIGHT_ON\n#endif\n";
    // In the third variant SHADOWS_SOFT is both keyword and define: it appears once, in the
    // keyword's place, with the value 2. TAPS, which is just a define, follows the keywords.
    const std::string expected[] = {"#version 300 es\n" + body, "#version 300 es\n#define VERTEXLIGHT_ON 1\n" + body,
                                    "#version 300 es\n#define SHADOWS_DEPTH 1\n#define SHADOWS_SOFT 2\n#define TAPS 4\n" + body};
    const SerializedPass& serialized = build.parsedForm.m_SubShaders[0].m_Passes[0];
    // Checked first because the loop indexes all three variants.
    ASSERT_EQ(serialized.m_Programs[1].m_SubPrograms.size(), 3u);
    for (size_t variant = 0; variant < 3; ++variant)
    {
        std::unique_ptr<SerializedSubProgram> vertex = ReadEntry(data, serialized.m_Programs[1].m_SubPrograms[variant].m_BlobIndex);
        ASSERT_NE(vertex, nullptr);
        EXPECT_EQ(std::string(vertex->m_Code.begin(), vertex->m_Code.end()), expected[variant]) << variant;
    }
}

// The engine's own sources as the content builder writes them, read back by
// the Shader object on an OpenGL ES 3 device.
TEST_F(ShaderSource, TheEnginesSourcesWriteShadersThatRead)
{
    struct Case
    {
        const char* file;
        const char* name;
        size_t passes;
        size_t variants;  // per pass; the first has no keyword
    };
    // The clear shader has eight passes, one per combination of its three bits, and the UI shaders
    // have a second variant for alpha clipping. Adding a pass or variant to one of these files
    // means changing its row here.
    const Case cases[] = {{"Internal-ErrorShader.json", "Hidden/InternalErrorShader", 1, 1},
                          {"Internal-Clear.json", "Hidden/Internal-Clear", 8, 1},
                          {"Skybox-6Sided.json", "Skybox/6 Sided", 6, 1},
                          {"Skybox-Procedural.json", "Skybox/Procedural", 1, 1},
                          {"UI-Default.json", "UI/Default", 1, 2},
                          {"UI-DefaultETC1.json", "UI/DefaultETC1", 1, 2}};
    // The renderer is passed explicitly, and the device is installed before the first Shader
    // object is read.
    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    GfxDevice* previous = GetRealGfxDevicePtr();
    SetRealGfxDevice(&device);
    for (const Case& c : cases)
    {
        ShaderSourceBuild build;
        std::string error;
        ASSERT_TRUE(ReadShaderSource(std::string(KESTU_SOURCE_DIR) + "/Content/Shaders/" + c.file, build, error)) << error;
        // Copied before the object is written, to be compared with what the Shader holds after
        // reading.
        const std::vector<uint8_t> programData = build.platforms[0].programData;
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        Shader* shader = NewTestObject<Shader>();
        // The reader must consume exactly the bytes written; a field missing or extra on either
        // side would usually show here as a different count.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size()) << c.file;
        EXPECT_STREQ(shader->GetName(), c.name);
        ASSERT_EQ(shader->GetParsedForm()->m_SubShaders.size(), 1u) << c.file;
        const SerializedSubShader& sub = shader->GetParsedForm()->m_SubShaders[0];
        EXPECT_EQ(sub.m_Passes.size(), c.passes) << c.file;
        // Compared byte for byte, so the blob indices in the parsed form still point at the same
        // entries after the round trip.
        EXPECT_EQ(std::vector<uint8_t>(shader->GetProgramData().begin(), shader->GetProgramData().end()), programData) << c.file;
        for (const SerializedPass& pass : sub.m_Passes)
        {
            ASSERT_EQ(pass.m_Programs[1].m_SubPrograms.size(), c.variants) << c.file;
            EXPECT_TRUE(pass.m_Programs[1].m_SubPrograms[0].m_KeywordIndices.empty()) << c.file;
            std::unique_ptr<SerializedSubProgram> vertex = ReadEntry(programData, pass.m_Programs[1].m_SubPrograms[0].m_BlobIndex);
            ASSERT_NE(vertex, nullptr) << c.file;
            const std::string code(vertex->m_Code.begin(), vertex->m_Code.end());
            // One text serves both stages, so the vertex entry must contain both blocks.
            EXPECT_NE(code.find("#ifdef VERTEX"), std::string::npos) << c.file;
            EXPECT_NE(code.find("#ifdef FRAGMENT"), std::string::npos) << c.file;
        }
        // Destroyed in each round, after the last use of sub, which refers to data inside the
        // shader.
        Object::DestroyObjectImmediately(shader);
    }
    SetRealGfxDevice(previous);
}

// The UI shaders take their stencil state, colour mask and alpha clip from
// the material properties the UI's stencil materials set; without a mask the
// defaults test nothing and write everything.
TEST_F(ShaderSource, TheUIShadersStencilStateNamesTheUIMaterialProperties)
{
    using namespace KestuEngine::UI;
    // Both files must meet the same expectations, since they are driven through the same material
    // properties.
    for (const char* file : {"UI-Default.json", "UI-DefaultETC1.json"})
    {
        // Adds the file name to failure messages, as the checks below name just the property.
        SCOPED_TRACE(file);
        ShaderSourceBuild build;
        std::string error;
        ASSERT_TRUE(ReadShaderSource(std::string(KESTU_SOURCE_DIR) + "/Content/Shaders/" + file, build, error)) << error;
        struct Expected
        {
            const char* property;
            float value;
        };
        // The masks have all their bits set, 255 for the eight stencil bits and 15 for the four
        // colour channels.
        const Expected defaults[] = {{kStencilRefProperty, 0},       {kStencilOperationProperty, 0}, {kStencilComparisonProperty, 8},
                                     {kStencilReadMaskProperty, 255}, {kStencilWriteMaskProperty, 255}, {kColorWriteMaskProperty, 15},
                                     {kAlphaClipProperty, 0}};
        for (const Expected& expected : defaults)
        {
            // Stays null when no property has the name, which the assertion after the loop reports
            // before the pointer is used.
            const SerializedProperty* found = nullptr;
            for (const SerializedProperty& property : build.parsedForm.m_PropInfo.m_Props)
                found = property.m_Name == expected.property ? &property : found;
            ASSERT_NE(found, nullptr) << expected.property;
            EXPECT_EQ(found->m_Type, kSerializedPropertyFloat) << expected.property;
            // An exact comparison is fine, as these small whole numbers have exact float values.
            EXPECT_EQ(found->m_DefValue[0], expected.value) << expected.property;
        }
        const SerializedPass& pass = build.parsedForm.m_SubShaders[0].m_Passes[0];
        const SerializedShaderState& state = pass.m_State;
        // Pairs a state value with the property it must name. The pointers refer into build, which
        // lives until the end of this round. Alpha clip is not in the list because it is no render
        // state; the keyword variant below covers it.
        const std::pair<const SerializedShaderFloatValue*, const char*> named[] = {
            {&state.stencilRef, kStencilRefProperty},           {&state.stencilOp.pass, kStencilOperationProperty},
            {&state.stencilOp.comp, kStencilComparisonProperty}, {&state.stencilReadMask, kStencilReadMaskProperty},
            {&state.stencilWriteMask, kStencilWriteMaskProperty}, {&state.rtBlend[0].colMask, kColorWriteMaskProperty}};
        for (const auto& [value, property] : named)
            EXPECT_STREQ(value->name.GetName(), property);
        ASSERT_EQ(pass.m_Programs[1].m_SubPrograms.size(), 2u);
        // The second variant is the one that clips.
        const SerializedSubProgram& clipping = pass.m_Programs[1].m_SubPrograms[1];
        std::unique_ptr<SerializedSubProgram> vertex = ReadEntry(build.platforms[0].programData, clipping.m_BlobIndex);
        ASSERT_NE(vertex, nullptr);
        const std::string code(vertex->m_Code.begin(), vertex->m_Code.end());
        // Looks for the define without its value, so it is the presence of the keyword in the text
        // that counts.
        EXPECT_NE(code.find(std::string("#define ") + kAlphaClipKeyword), std::string::npos);
        // Exactly one keyword, so clipping is the only thing that sets this variant apart.
        EXPECT_EQ(clipping.m_KeywordIndices.size(), 1u);
    }
}

// The clear shader's pass i writes what bits 1, 2 and 4 of i name: colour,
// depth, stencil.
TEST_F(ShaderSource, TheClearShadersPassesFollowTheClearBits)
{
    ShaderSourceBuild build;
    std::string error;
    ASSERT_TRUE(ReadShaderSource(std::string(KESTU_SOURCE_DIR) + "/Content/Shaders/Internal-Clear.json", build, error)) << error;
    const ShaderVector<SerializedPass>& passes = build.parsedForm.m_SubShaders[0].m_Passes;
    // Eight passes cover the values 0 to 7 of three bits; the loop relies on this count.
    ASSERT_EQ(passes.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        // Pass 5 is 4 + 1, for example: colour mask 15, no depth write and stencil pass operation
        // 2. Pass 0 has all three at zero.
        const SerializedShaderState& state = passes[static_cast<size_t>(i)].m_State;
        EXPECT_FLOAT_EQ(state.rtBlend[0].colMask.val, (i & 1) ? 15.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(state.zWrite.val, (i & 2) ? 1.0f : 0.0f) << i;
        // Depth test and culling do not depend on the bits and are the same in all eight passes.
        EXPECT_FLOAT_EQ(state.zTest.val, 8.0f) << i;
        EXPECT_FLOAT_EQ(state.culling.val, 0.0f) << i;
        EXPECT_FLOAT_EQ(state.stencilOp.pass.val, (i & 4) ? 2.0f : 0.0f) << i;
    }
}
} // namespace
