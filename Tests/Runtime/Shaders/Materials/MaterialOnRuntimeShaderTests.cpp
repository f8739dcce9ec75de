/*
 * Runs materials on shaders loaded through the shader fixture and checks their shared data, their
 * pass application and their fallback to the error shader. Each test installs the error shader
 * before it loads or builds anything else. Materials come from MakeMaterial, which records them
 * for TearDown, and device effects are read from the recording device's log. The shared data is
 * the link between the two sides: it names the shader and carries the hashes that pick prepared
 * render state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialShaderRuntime.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Tests/Runtime/Shaders/ShaderObject/ShaderObjectTestSupport.h"

// Materials over writer-made shaders read as the loader reads them, with the
// installed runtime: the shaders' own run-time forms on the recording device.
namespace
{
FastPropertyName PropertyNamed(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// Two passes, the first blending from "_SrcBlend", the second a shadow caster.
const char* const kLitShader =
    R"({"name": "Test/MaterialLit",
        "properties": [{"name": "_Cutoff", "type": "Float", "default": 0.25},
                       {"name": "_SrcBlend", "type": "Float", "default": 1}],
        "subShaders": [{"passes": [
            {"name": "BASE", "state": {"blend": {"srcBlend": "_SrcBlend"}}, "variants": [{"glsl": "ok.glsl"}]},
            {"name": "CASTER", "tags": {"LightMode": "ShadowCaster"}, "variants": [{"glsl": "ok.glsl"}]}]}]})";

class MaterialOnRuntimeShaderTest : public ShaderObjectTest
{
protected:
    void SetUp() override
    {
        ShaderObjectTest::SetUp();
        SetMaterialShaderRuntime(nullptr); // the installed one, its error-shader cache empty
    }
    void TearDown() override
    {
        // Materials are destroyed before the base TearDown, while the shaders they refer to are
        // still in place.
        for (Material* material : m_Materials)
            Object::DestroyObjectImmediately(material);
        SetMaterialShaderRuntime(nullptr);
        ShaderObjectTest::TearDown();
    }
    // The fixture keeps the pointer and destroys the material, so a test must not destroy it
    // itself.
    Material* MakeMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Materials.push_back(material);
        return material;
    }

    std::vector<Material*> m_Materials;
    ShaderPassContext m_Context;
};
} // namespace

TEST_F(MaterialOnRuntimeShaderTest, AMaterialOnALoadedShaderBuildsFromItsRuntimeForm)
{
    InstallErrorShader();
    Shader* shader = Load(kLitShader);
    ASSERT_TRUE(shader->IsSupported());
    Material* material = MakeMaterial(shader);
    EXPECT_EQ(material->GetShader(), shader);
    EXPECT_TRUE(material->HasProperty(PropertyNamed("_Cutoff")));
    // Nothing has been set on the material, so the value is the default from the shader text.
    EXPECT_EQ(material->GetFloat(PropertyNamed("_Cutoff")), 0.25f);
    EXPECT_EQ(material->GetPassCount(), 2);

    const SharedMaterialData* data = material->PeekSharedMaterialData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->shader, shader);
    // The state hash is the key the pass's render state looks entries up by.
    Plexform::Pass& base = *shader->GetRuntimeShader()->GetSubShader(0)->GetPass(0);
    // The key is computed again here from the same properties, so the check covers both the hash
    // and the set of properties it is taken over.
    EXPECT_EQ(data->stateHash, ComputeStateKey(shader->GetRuntimeShader()->GetStatePropertyIDs(), &data->properties, m_Context.properties));
    EXPECT_NE(data->stateHash, 0u);
    // The shader has a caster, so the program-parameter hash was taken.
    EXPECT_NE(data->programParameterHash, 0u);

    // A render-state property changes the state hash; the pass prepared an
    // entry for the new key.
    const uint32_t before = data->stateHash;
    // _SrcBlend feeds the blend state of the first pass, so changing it from its default 1 to 5
    // must lead to a different key.
    material->SetFloat(PropertyNamed("_SrcBlend"), 5.0f);
    // Acquiring hands the test a reference, which it gives back with Release at the end; the data
    // obtained by peeking earlier needs none.
    SharedMaterialData* acquired = material->AcquireSharedMaterialData();
    EXPECT_NE(acquired->stateHash, before);
    bool prepared = false;
    // Looks for the new key among the entries of the pass, since a changed hash alone would not
    // show that matching render state was made ready.
    for (const PassStateEntry& entry : base.GetRenderState().GetEntries())
        prepared = prepared || entry.key == acquired->stateHash;
    EXPECT_TRUE(prepared);
    acquired->Release();
}

TEST_F(MaterialOnRuntimeShaderTest, SetPassAppliesTheShadersPassWithTheMaterialsKeywords)
{
    InstallErrorShader();
    Shader* shader = Load(kLitShader);
    Material* material = MakeMaterial(shader);
    material->EnableKeyword("MATERIAL_ON_RUNTIME_KEYWORD");
    const int32_t keyword = ShaderKeywordMap::Create("MATERIAL_ON_RUNTIME_KEYWORD");

    m_Device.ClearLog();
    const uint32_t channels = material->SetPass(0, m_Context, 0);
    EXPECT_NE(channels, 0xFFFFFFFFu);
    const std::vector<std::string> log =
        m_Device.LogOf({"NotifySetPass", "SetShadersMainThread", "SetShadersThreadable", "SetBlendState", "SetDepthState", "SetRasterState"});
    // Five calls: the notification, a single shader call, then blend, depth and raster state. A
    // second shader call would make it six.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].rfind("NotifySetPass", 0), 0u);
    // rfind with position 0 tests for a prefix, and this shorter one accepts either of the two
    // shader calls in the filter.
    EXPECT_EQ(log[1].rfind("SetShaders", 0), 0u);
    EXPECT_EQ(log[2].rfind("SetBlendState", 0), 0u);
    // The context's keywords are restored after the pass.
    EXPECT_FALSE(m_Context.keywords.IsEnabled(keyword));

    // Out-of-range passes apply nothing and reach no device.
    m_Device.ClearLog();
    // The shader has passes 0 and 1 in subshader 0, so pass 2 and subshader 1 are each the first
    // index beyond the end.
    EXPECT_EQ(material->SetPass(2, m_Context, 0), 0xFFFFFFFFu);
    EXPECT_EQ(material->SetPass(0, m_Context, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(m_Device.LogOf({"NotifySetPass"}).empty());
}

TEST_F(MaterialOnRuntimeShaderTest, AnUnsupportedShaderDrawsWithTheErrorShadersForm)
{
    Shader* error = InstallErrorShader();
    // Captures the log so that the expected message can be checked without reaching the console.
    CapturedLog captured;
    captured.SetSuppressConsole(true);
    Shader* shader = Load(OneSubShader("Test/MaterialUnsupported", NormalPass("P", "bad.glsl")));
    EXPECT_NE(captured.Console().find("Unsupported: 'Test/MaterialUnsupported' - Setting to default shader."), std::string::npos);
    EXPECT_FALSE(shader->IsSupported());
    // The error shader reports itself unsupported as well, and it must still be the one returned
    // and drawn with.
    EXPECT_FALSE(error->IsSupported());
    EXPECT_EQ(GetMaterialErrorShader(), error);

    Material* material = MakeMaterial(shader);
    EXPECT_EQ(material->GetPassCount(), 1);
    // The shared data goes on naming the material's own shader; only what is drawn comes from the
    // error shader.
    EXPECT_EQ(material->PeekSharedMaterialData()->shader, shader);
    m_Device.ClearLog();
    EXPECT_NE(material->SetPass(0, m_Context, 0), 0xFFFFFFFFu);
    EXPECT_EQ(m_Device.LogOf({"SetShadersMainThread", "SetShadersThreadable"}).size(), 1u);
}

TEST_F(MaterialOnRuntimeShaderTest, AShaderGoingAwayLeavesItsMaterialsOnTheErrorShader)
{
    Shader* error = InstallErrorShader();
    Shader* shader = Load(kLitShader);
    Material* material = MakeMaterial(shader);
    Material* other = MakeMaterial(error);
    ASSERT_EQ(GetMaterialErrorShader(), error);
    // Takes the shader off the fixture's list before destroying it by hand, so that TearDown does
    // not handle it again. The ID has to be read while the object still exists.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), shader->GetInstanceID()));
    Object::DestroyObjectImmediately(shader);
    // No call on the material comes in between, so destroying the shader must itself have switched
    // the data over. The second material, already on the error shader, has to stay as it was.
    EXPECT_EQ(material->PeekSharedMaterialData()->shader, error);
    EXPECT_EQ(other->PeekSharedMaterialData()->shader, error);
}
