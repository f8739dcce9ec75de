/*
 * Tests how a collection of shader variants finds the pass for each variant and warms it up on the
 * device. Some tests call Walk, which runs the search alone and lets RecordVisit note each pass
 * found in s_Visits. Others call WarmUp and read the recording device's log to see which frames
 * and draws it caused. The fixture empties both records before each test, and tests that prepare
 * the device themselves clear the log again just before the call they examine.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/WarmUp/ShaderVariantCollection.h"
#include "Tests/Runtime/Shaders/ShaderObject/ShaderObjectTestSupport.h"

namespace
{
using Lines = std::vector<std::string>;

// Holds plain ids and numbers rather than references, so a visit can be examined after the walk
// has ended.
struct Visit
{
    InstanceID shader;
    int32_t subShader;
    int32_t pass;
    int32_t passType;
    uint64_t firstKeywordWord;
};
std::vector<Visit> s_Visits;

// Stands in for the drawing step of the walk. It is passed as a plain function and has no object
// to write to, which is why the visits go to a variable at file level. Only the first keyword word
// is kept, the one VariantOf sets.
void RecordVisit(Shader& shader, int32_t subShaderIndex, int32_t passIndex, Plexform::Pass&, const ShaderVariantCollection::Variant& variant,
                 DynamicVBO&, const DynamicVBOChunkHandle&, ShaderPassContext&)
{
    s_Visits.push_back(Visit{shader.GetInstanceID(), subShaderIndex, passIndex, variant.passType, variant.keywords.words[0]});
}

// The added text starts with a comma because it continues the JSON object of the pass.
// FORWARDBASE, for example, adds a tags member whose LightMode is FORWARDBASE.
std::string Tagged(const std::string& name, const char* lightMode)
{
    return NormalPass(name, "ok.glsl", std::string(", \"tags\": {\"LightMode\": \"") + lightMode + "\"}");
}

class WarmUpTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        Thread::RecordMainThread();
        StaticMeshVertexFormat::InitializeAll();
        m_Device.activeShaderStages = 1u << kShaderVertex;
        m_Device.GetDynamicVBO()->BeginFrame(DynamicVBO::NextMainThreadFrame());
        s_Visits.clear();
        // Cleared last, so that device calls made by the set-up do not show up in a test's log.
        m_Device.ClearLog();
    }

    // Destroyed with the test's shaders.
    ShaderVariantCollection& MakeCollection()
    {
        ShaderVariantCollection* collection = NewTestObject<ShaderVariantCollection>();
        m_Made.push_back(collection->GetInstanceID());
        return *collection;
    }
    static ShaderVariantCollection::Variant VariantOf(int32_t passType, uint64_t keywordWord = 0)
    {
        ShaderVariantCollection::Variant variant;
        variant.passType = passType;
        variant.keywords.words[0] = keywordWord;
        return variant;
    }
    void List(ShaderVariantCollection& collection, Shader* shader, std::initializer_list<ShaderVariantCollection::Variant> variants)
    {
        // Indexing by a shader that is not listed yet adds an empty list for it; a second call for
        // the same shader appends to its list.
        dynamic_array<ShaderVariantCollection::Variant>& list = collection.GetShaders()[PPtr<Shader>(shader)];
        for (const ShaderVariantCollection::Variant& variant : variants)
            list.push_back(variant);
    }
    // Runs the search without WarmUp, so the collection is not marked warm and no frame is opened
    // by this helper.
    void Walk(const ShaderVariantCollection& collection)
    {
        DynamicVBOChunkHandle chunk;
        collection.ForEachVariantPass(&RecordVisit, *m_Device.GetDynamicVBO(), chunk);
    }
    Lines Draws() const { return m_Device.LogOf({"DrawBuffers"}); }
};

TEST_F(WarmUpTest, EachVariantDrawsOneZeroTriangleOnceInTheCollectionsLife)
{
    Shader* shader = Load(OneSubShader("Test/Lit", NormalPass("Unlit") + ", " + Tagged("Base", "FORWARDBASE")));
    ShaderVariantCollection& collection = MakeCollection();
    // The untagged pass serves the first variant and the tagged pass the second, which gives the
    // two draws expected below.
    List(collection, shader, {VariantOf(Plexform::kLightModeAlways), VariantOf(Plexform::kLightModeForwardBase)});
    const Matrix4x4f world = Matrix4x4f::identity;
    m_Device.SetWorldMatrix(world);
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(m_Device.LogOf({"BeginFrame", "EndFrame"}), (Lines{"BeginFrame()", "EndFrame()"}));
    EXPECT_EQ(m_Device.LogOf({"EndBufferWrite"}).front().find(", 180)") != std::string::npos, true) << "three 60-byte vertices";
    // The warm-up has to hand the world matrix back as it found it, compared here byte by byte.
    EXPECT_EQ(std::memcmp(&m_Device.GetWorldMatrix(), &world, sizeof(world)), 0);

    // With the log emptied, the second call is seen alone: a warm collection makes no device call,
    // not even an empty frame.
    m_Device.ClearLog();
    collection.WarmUp();
    EXPECT_EQ(m_Device.GetLog(), Lines{});
}

TEST_F(WarmUpTest, ADeviceInsideAFrameIsUsedWithoutABracket)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(0)});
    m_Device.BeginFrame();
    // Drops the test's own BeginFrame from the log, so a bracket found below could only come from
    // WarmUp.
    m_Device.ClearLog();
    collection.WarmUp();
    EXPECT_EQ(m_Device.LogOf({"BeginFrame", "EndFrame"}), Lines{});
    EXPECT_EQ(Draws().size(), 1u);
    m_Device.EndFrame();
}

TEST_F(WarmUpTest, ADeviceThatCannotRenderEndsTheFrameAtOnce)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(0)});
    m_Device.valid = false;
    collection.WarmUp();
    // Counts as warm although nothing was drawn: an invalid device does not leave the collection
    // waiting for another attempt.
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(m_Device.LogOf({"BeginFrame", "EndFrame"}), (Lines{"BeginFrame()", "EndFrame()"}));
    EXPECT_EQ(Draws(), Lines{});
}

TEST_F(WarmUpTest, OnTheNullRendererNothingIsDrawnYetTheCollectionIsWarm)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    RecordingGfxDevice nullDevice(kGfxRendererNull);
    SetGfxDevice(&nullDevice);
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(0)});
    collection.WarmUp();
    // The null device is a local of this test, so the fixture's device must be back in place
    // before the test returns.
    SetGfxDevice(&m_Device);
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(nullDevice.LogOf({"DrawBuffers", "BeginBufferWrite"}), Lines{});
    EXPECT_EQ(nullDevice.LogOf({"BeginFrame", "EndFrame"}), (Lines{"BeginFrame()", "EndFrame()"}));
}

TEST_F(WarmUpTest, MissingAndUnbuiltShadersAreSkippedSilently)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    // Read, unlike Load, leaves the shader without a runtime shader, which the assertion confirms.
    // That makes it one of the two cases to be skipped; the other is an id that resolves to no
    // object.
    Shader* unbuilt = Read(OneSubShader("Test/Unbuilt", NormalPass("P")));
    ASSERT_EQ(unbuilt->GetRuntimeShader(), nullptr);
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(0)});
    List(collection, unbuilt, {VariantOf(0)});
    collection.GetShaders()[PPtr<Shader>(InstanceID(987654))].push_back(VariantOf(0));
    CapturedLog log;
    Walk(collection);
    ASSERT_EQ(s_Visits.size(), 1u);
    EXPECT_EQ(s_Visits[0].shader, shader->GetInstanceID());
    EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(WarmUpTest, PassTypesOutsideTheLightModesOrWithoutAPassDrawNothing)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    ShaderVariantCollection& collection = MakeCollection();
    // Light modes run from 0 to 13, so 14 is the first value past the end and -1 lies before the
    // start. ShadowCaster is in range but the shader has no such pass. Only the last variant is
    // visited, and its keyword word 5 must arrive unchanged.
    List(collection, shader, {VariantOf(14), VariantOf(-1), VariantOf(Plexform::kLightModeShadowCaster), VariantOf(0, 5)});
    Walk(collection);
    ASSERT_EQ(s_Visits.size(), 1u);
    EXPECT_EQ(s_Visits[0].passType, 0);
    EXPECT_EQ(s_Visits[0].firstKeywordWord, 5u);
}

TEST_F(WarmUpTest, TheFirstSubShaderWithinTheLODThatHasThePassTypeServes)
{
    // With the limit at 200, the sub-shader of LOD 500 is passed over and the one of LOD 100 is
    // taken. In it pass 0 has no matching tag, so pass 1 serves. Neither its third pass nor the
    // sub-shader of LOD 50 is visited, although both carry the tag.
    const std::string json = R"({"name": "Test/LOD", "subShaders": [)"
                             R"({"lod": 500, "passes": [)" + Tagged("High", "FORWARDBASE") + R"(]},)"
                             R"({"lod": 100, "passes": [)" + NormalPass("Other") + ", " + Tagged("Low", "FORWARDBASE") + ", " +
                             Tagged("Second", "FORWARDBASE") + R"(]},)"
                             R"({"lod": 50, "passes": [)" + Tagged("Lowest", "FORWARDBASE") + R"(]}]})";
    Shader* shader = Load(json);
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    ASSERT_EQ(shader->GetRuntimeShader()->GetSubShaderCount(), 3);
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(Plexform::kLightModeForwardBase)});
    const int32_t savedLOD = Plexform::GetGlobalMaximumLOD();
    Plexform::SetGlobalMaximumLOD(200);
    Walk(collection);
    // The limit is global, so it is put back before the assertions, which could leave the test
    // early.
    Plexform::SetGlobalMaximumLOD(savedLOD);
    ASSERT_EQ(s_Visits.size(), 1u);
    EXPECT_EQ(s_Visits[0].subShader, 1);
    EXPECT_EQ(s_Visits[0].pass, 1);
}

TEST_F(WarmUpTest, AGrabPassAsTheMatchingPassDrawsNothingAndEndsTheSearch)
{
    // The grab pass carries the wanted light mode and comes first. It ends the search without a
    // visit, so the normal pass tagged the same way in the second sub-shader is not used as a
    // substitute.
    const std::string json = R"({"name": "Test/Grab", "subShaders": [)"
                             R"({"passes": [{"type": "grab", "name": "G", "tags": {"LightMode": "FORWARDBASE"}}, )" + NormalPass("Keep") +
                             R"(]}, {"passes": [)" + Tagged("Later", "FORWARDBASE") + R"(]}]})";
    Shader* shader = Load(json);
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(Plexform::kLightModeForwardBase)});
    Walk(collection);
    EXPECT_TRUE(s_Visits.empty());
    collection.WarmUp();
    EXPECT_EQ(Draws(), Lines{});
}

TEST_F(WarmUpTest, AnEmptyCollectionIsWarmWithoutTouchingTheDevice)
{
    ShaderVariantCollection& collection = MakeCollection();
    // Unlike the device that cannot render, which still sees a BeginFrame and EndFrame pair, an
    // empty collection leaves no entry in the log at all.
    collection.WarmUp();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(m_Device.GetLog(), Lines{});
}

TEST_F(WarmUpTest, TheGraphicsSettingsWarmUpEachPreloadedCollectionThatResolves)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P")));
    ShaderVariantCollection& collection = MakeCollection();
    List(collection, shader, {VariantOf(0)});
    GraphicsSettings* settings = NewTestObject<GraphicsSettings>();
    m_Made.push_back(settings->GetInstanceID());
    settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference{987654});
    settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference{shader->GetInstanceID()});
    // The valid reference stands last, so its single draw also proves that the two unusable ones
    // before it did not stop the loop.
    settings->m_PreloadedShaders.push_back(ShaderVariantCollectionReference{collection.GetInstanceID()});
    settings->WarmUpPreloadedShaders();
    EXPECT_TRUE(collection.IsWarmedUp());
    EXPECT_EQ(Draws().size(), 1u) << "a gone reference and an object of another class are passed over";
}
}
