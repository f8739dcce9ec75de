/*
 * Drives the cubemap blend and convolution filters on a recording graphics device and checks the
 * sequence of quads they draw. Property sheets reach the device log as text, and the fixture
 * parses the log back into quads holding target cube, mip, face, sheet values and depth. A test
 * maps the filter shaders, makes its cubes, binds once each cube it wants to recognise, clears the
 * log, runs a filter and compares the quads. The log must be cleared before a measured call, as
 * quads are rebuilt from everything logged since.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderLoops/CubemapFilters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"

namespace cubemap_filter_tests
{
// A sheet's floats and textures: "{_Level=2 _MainTex=tex17}".
std::string DescribeSheet(const ShaderPropertySheet& sheet)
{
    // The brace alone makes the length 1, so size() > 1 below means an entry is already present
    // and a space is due. Quads() splits on these spaces and equals signs, so the two formats must
    // change together.
    std::string text = "{";
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Float); i < sheet.GetKindEnd(PropertyKind::Float); ++i)
    {
        float value = 0.0f;
        std::memcpy(&value, sheet.GetValueData(i), sizeof value);
        char number[32];
        // %g keeps six significant digits: 2.0633166 is logged as 2.06332, so checks of fractional
        // levels need a tolerance.
        std::snprintf(number, sizeof number, "%g", value);
        text += (text.size() > 1 ? " " : "") + std::string(sheet.GetName(i).GetName()) + "=" + number;
    }
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Texture); i < sheet.GetKindEnd(PropertyKind::Texture); ++i)
    {
        const TexturePropertyValue& texture = sheet.GetTextureValueAt(static_cast<int32_t>(sheet.GetValueOffset(i)));
        text += (text.size() > 1 ? " " : "") + std::string(sheet.GetName(i).GetName()) + "=tex" + std::to_string(texture.textureID);
    }
    return text + "}";
}

// One quad as the device saw it: the level and face bound, the cube bound
// ("target", "scratch", "dest"), the sheet's values and the quad's depth.
struct Quad
{
    std::string cube;
    // -1 stays until a render target line is read, so a quad drawn with no target logged cannot
    // pass for level 0, face 0.
    int mip = -1;
    int face = -1;
    std::map<std::string, std::string> values;
    float z = 0.0f;
    // Only the sheet tells passes apart: the tests take a quad with _Texel as a blur and one
    // without it as a copy.
    bool Blur() const { return values.count("_Texel") != 0; }
    // at() throws when the sheet has no _Level, so a missing value is not read as level 0.
    float Level() const { return std::strtof(values.at("_Level").c_str(), nullptr); }
};

class CubemapFiltersTest : public BlitTest
{
protected:
    void SetUp() override
    {
        BlitTest::SetUp();
        // Set after the base SetUp so that these values are in force during the test; 1024 is
        // above the widest cube used, 128.
        GetGraphicsCaps().maxCubeMapSize = 1024;
        GetGraphicsCaps().hasRenderToCubemap = true;
        GetGraphicsCaps().hasMipmappedRenderTextures = true;
        RecordingGfxDevice::SetSheetDescriber(&DescribeSheet);
    }
    void TearDown() override
    {
        // The filters keep their materials for the process: these go with the test.
        for (const Shader* shader : m_Shaders)
            while (Material* material = FilterMaterial(shader))
                Object::DestroyObjectImmediately(material);
        RecordingGfxDevice::SetSheetDescriber(nullptr);
        BlitTest::TearDown();
    }
    // Filter shaders must be mapped through here, not MapShader() directly, or TearDown() will not
    // find their materials.
    Shader* MapFilterShader(const std::string& name)
    {
        Shader* shader = MapShader(name);
        m_Shaders.push_back(shader);
        return shader;
    }

    RenderTexture& MakeCube(int32_t width, bool mips = true, uint32_t extraFlags = 0)
    {
        RenderTexture& cube = MakeTexture();
        RenderTextureDescriptor desc;
        desc.width = width;
        desc.height = width;
        desc.dimension = 4;
        // Passing mips as false drops only the mip flag; extraFlags are still added.
        desc.flags = (mips ? kRTFlagMipMap : 0u) | extraFlags;
        cube.SetRenderTextureDesc(desc);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(cube.Create());
        return cube;
    }
    // Binds each cube once so that its surface's name in the log is known.
    void Name(RenderTexture& cube, const std::string& name)
    {
        // With the log emptied first, the last render target line below belongs to this bind.
        m_Device.ClearLog();
        RenderTexture::SetActive(&cube, 0, 0, 0, 0);
        const std::vector<std::string> lines = m_Device.LogOf({"SetRenderTargetsImpl"});
        ASSERT_FALSE(lines.empty());
        const std::string& line = lines.back();
        // 8 is the length of "{colors "; the surface's name runs from there to the next space and
        // becomes the key that Quads() looks up.
        const size_t start = line.find("{colors ") + 8;
        m_Names[line.substr(start, line.find(' ', start) - start)] = name;
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
    }
    // The quads drawn since the log was last cleared.
    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        // Carried from line to line: target, sheet and vertex lines each update their own part,
        // and ImmediateEnd stores a copy. A quad drawn without a new bind or sheet therefore keeps
        // the earlier values.
        Quad current;
        for (const std::string& line : m_Device.LogOf({"SetRenderTargetsImpl", "SetShaderPropertiesCopied", "ImmediateVertex", "ImmediateEnd"}))
        {
            if (line.rfind("SetRenderTargetsImpl", 0) == 0)
            {
                const size_t start = line.find("{colors ") + 8;
                const auto found = m_Names.find(line.substr(start, line.find(' ', start) - start));
                current.cube = found != m_Names.end() ? found->second : "other";
                current.mip = std::atoi(line.c_str() + line.find(" mip ") + 5);
                current.face = std::atoi(line.c_str() + line.find(" face ") + 6);
            }
            else if (line.rfind("SetShaderPropertiesCopied", 0) == 0)
            {
                // Without this, _Texel from a blur would linger and make the next copy look like a
                // blur.
                current.values.clear();
                const std::string body = line.substr(line.find('{') + 1, line.rfind('}') - line.find('{') - 1);
                size_t at = 0;
                while (at < body.size())
                {
                    // The last pair has no space after it and ends at body.size(). For "_Level=2
                    // _MainTex=tex17", 23 characters long, the pairs start at 0 and 9, then at
                    // becomes 24 and the loop ends.
                    const size_t end = body.find(' ', at) == std::string::npos ? body.size() : body.find(' ', at);
                    const std::string pair = body.substr(at, end - at);
                    current.values[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
                    at = end + 1;
                }
            }
            else if (line.rfind("ImmediateVertex", 0) == 0)
            {
                // The depth is the text after the last comma; each vertex overwrites it, so the
                // quad keeps that of its last vertex.
                current.z = std::strtof(line.c_str() + line.rfind(", ") + 2, nullptr);
            }
            else
            {
                quads.push_back(current);
            }
        }
        return quads;
    }
    // Searches the loaded materials and returns the first one using the shader, or null.
    // TearDown() repeats the call until null, so several materials for one shader are all
    // destroyed.
    Material* FilterMaterial(const Shader* shader)
    {
        dynamic_array<Object*> materials(kMemTempAlloc);
        Object::FindObjectsOfType(&NativeType::Material, materials);
        for (Object* object : materials)
            if (static_cast<Material*>(object)->GetShader() == shader)
                return static_cast<Material*>(object);
        return nullptr;
    }

    std::map<std::string, std::string> m_Names;
    std::vector<const Shader*> m_Shaders;
};

TEST_F(CubemapFiltersTest, BlendingDrawsEveryFaceOfEveryLevelWithTheFactorClamped)
{
    RenderTexture& a = MakeCube(16);
    RenderTexture& b = MakeCube(16);
    RenderTexture& dest = MakeCube(16);
    // Has to run before the shader is mapped below, as it checks the refusal.
    EXPECT_FALSE(BlendCubemaps(&a, &b, &dest, 0.5f)) << "no shader yet";

    Shader* shader = MapFilterShader("Hidden/CubeBlend");
    Name(dest, "dest");
    for (float t : {-0.5f, 2.0f, 0.25f})
    {
        m_Device.ClearLog();
        ASSERT_TRUE(BlendCubemaps(&a, &b, &dest, t));
        Material* material = FilterMaterial(shader);
        ASSERT_NE(material, nullptr);
        EXPECT_FLOAT_EQ(material->GetFloat(FastPropertyName::FromName("_value")), t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(quads.size(), 30u) << "16, 8, 4, 2 and 1 wide, six faces each";
        for (size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_EQ(quads[i].cube, "dest");
            // Levels are the outer order and faces the inner: quad 13 is level 2, face 1. The
            // sheet's _Level equals the level drawn to, so each level is blended from the same
            // level of the sources.
            EXPECT_EQ(quads[i].mip, int(i / 6));
            EXPECT_EQ(quads[i].face, int(i % 6));
            EXPECT_FLOAT_EQ(quads[i].Level(), float(i / 6));
        }
    }

    // Without mip maps, or with them generated, only level 0.
    for (RenderTexture* single : {&MakeCube(16, false), &MakeCube(16, true, kRTFlagGenerateMips)})
    {
        m_Device.ClearLog();
        ASSERT_TRUE(BlendCubemaps(&a, &b, single, 1.0f));
        EXPECT_EQ(Quads().size(), 6u);
    }
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "the back buffer is active again";
}

TEST_F(CubemapFiltersTest, TheWholeChainIsBlurredThroughTheScratchCubeThenRemappedByRoughness)
{
    MapFilterShader("Hidden/CubeBlur");
    MapFilterShader("Hidden/CubeCopy");
    RenderTexture& target = MakeCube(128);
    RenderTexture& scratch = MakeCube(128);
    Name(target, "target");
    Name(scratch, "scratch");
    m_Device.ClearLog();
    // 0x3F selects all six faces, and the levels run from 1 to the last one, given as -1. The
    // result 1 means the chain is finished.
    ASSERT_EQ(ConvolveCubemapMips(&target, &scratch, 0, 0x3F, 1, -1, true), 1);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 42u + 24u + 42u) << "levels 1 to 7 blurred; 0, 2, 4, 6 copied; 1 to 7 remapped";

    // Blur: odd levels read the target into the scratch cube, even ones back.
    for (size_t i = 0; i < 42; ++i)
    {
        const Quad& quad = quads[i];
        const int level = int(i / 6) + 1;
        ASSERT_TRUE(quad.Blur()) << i;
        EXPECT_EQ(quad.mip, level);
        EXPECT_EQ(quad.cube, level % 2 == 1 ? "scratch" : "target") << level;
        EXPECT_FLOAT_EQ(quad.Level(), float(level - 1));
        // This equals 2 divided by the width of the level read. For level 3 that is level 2, 32
        // wide: 4 / 64 = 0.0625. These powers of two survive the six digits of the log exactly.
        EXPECT_FLOAT_EQ(std::strtof(quad.values.at("_Texel").c_str(), nullptr), float(1 << (level - 1)) / 64.0f);
        EXPECT_EQ(quad.values.at("_Radius"), "3");
    }
    // The even levels of the chain join the odd ones in the scratch cube.
    for (size_t i = 42; i < 66; ++i)
    {
        EXPECT_FALSE(quads[i].Blur());
        EXPECT_EQ(quads[i].cube, "scratch");
        // Quad 48 gives (6 / 6) * 2 = 2, so the copied levels are 0, 2, 4 and 6.
        EXPECT_EQ(quads[i].mip, int((i - 42) / 6) * 2);
    }
    // Each target level from the chain at its roughness; the 1x1 from level 7.
    const float sources[] = {2.0633166f, 3.9842190f, 5.0717735f, 5.8513418f, 6.4144436f, 7.0f, 7.0f};
    // The remap reads between chain levels, so target level 1 samples at about 2.06. The 1e-4
    // tolerance covers the digits lost in the log.
    for (size_t i = 66; i < quads.size(); ++i)
    {
        const int level = int((i - 66) / 6) + 1;
        EXPECT_EQ(quads[i].cube, "target");
        EXPECT_EQ(quads[i].mip, level);
        EXPECT_NEAR(quads[i].Level(), sources[level - 1], 1e-4) << level;
    }
    // Depth must fall strictly over the whole run, across changes of face, level and pass, not
    // just within one pass.
    for (size_t i = 1; i < quads.size(); ++i)
        ASSERT_LT(quads[i].z, quads[i - 1].z) << "quad " << i << " is not nearer than the one before";
    EXPECT_FLOAT_EQ(quads.front().z, 1.0f - 1.0f / 65536.0f);

    m_Device.ClearLog();
    EXPECT_EQ(ConvolveCubemapMips(&target, &scratch, 0, 0x1F, 1, -1, true), 0) << "face 5 left for a later call";
    // 108 quads are 18 passes over six faces; with five faces in the mask, 18 * 5 = 90 remain.
    EXPECT_EQ(Quads().size(), (42u + 24u + 42u) / 6 * 5);
}

TEST_F(CubemapFiltersTest, TheTimeSlicedFirstLevelBlursIntoTheScratchCubeAndIsNotDone)
{
    MapFilterShader("Hidden/CubeBlur");
    MapFilterShader("Hidden/CubeCopy");
    RenderTexture& target = MakeCube(128);
    RenderTexture& scratch = MakeCube(128);
    Name(target, "target");
    Name(scratch, "scratch");
    m_Device.ClearLog();
    // First and last level are both 1 and the final argument is false, so there is no remap, and 0
    // is returned although all six faces were drawn.
    EXPECT_EQ(ConvolveCubemapMips(&target, &scratch, kCubemapConvolveScratchHoldsPreviousLevel, 0x3F, 1, 1, false), 0);
    const std::vector<Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 12u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(quads[i].Blur());
        EXPECT_EQ(quads[i].cube, "scratch");
        EXPECT_EQ(quads[i].mip, 1);
    }
    for (size_t i = 6; i < 12; ++i)
    {
        EXPECT_FALSE(quads[i].Blur()) << "the blurred level copied back";
        EXPECT_EQ(quads[i].cube, "target");
        EXPECT_EQ(quads[i].mip, 1);
    }

    // A later level with the scratch cube not yet holding the one before:
    // the odd level below is copied there first.
    m_Device.ClearLog();
    EXPECT_EQ(ConvolveCubemapMips(&target, &scratch, 0, 0x01, 2, 2, false), 0);
    const std::vector<Quad> later = Quads();
    // Mask 0x01 leaves one quad per pass. Level 2 is even, so its blur lands in the target
    // directly and needs no copy back, unlike level 1 above.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].cube, "scratch");
    EXPECT_EQ(later[0].mip, 1);
    EXPECT_FALSE(later[0].Blur());
    EXPECT_EQ(later[1].cube, "target");
    EXPECT_EQ(later[1].mip, 2);
    EXPECT_TRUE(later[1].Blur());
}

TEST_F(CubemapFiltersTest, AMissingCubeOrShaderDrawsNothingAndTheDeviceIsAsBefore)
{
    RenderTexture& target = MakeCube(32);
    RenderTexture& scratch = MakeCube(32);
    MapFilterShader("Hidden/CubeBlur");
    m_Device.ClearLog();
    // Only the blur shader is mapped here. The copy shader follows before the null cubes are
    // tried, so those calls fail because of the cube and not the shader.
    EXPECT_EQ(ConvolveCubemapMips(&target, &scratch, 0, 0x3F, 1, -1, true), -1) << "no copy shader";
    MapFilterShader("Hidden/CubeCopy");
    EXPECT_EQ(ConvolveCubemapMips(nullptr, &scratch, 0, 0x3F, 1, -1, true), -1);
    EXPECT_EQ(ConvolveCubemapMips(&target, nullptr, 0, 0x3F, 1, -1, true), -1);
    // Covers all three refused calls, as the log was last cleared before the first of them.
    EXPECT_TRUE(Quads().empty());

    // Outside a frame the filter begins and ends one; the matrices and the
    // back buffer come back.
    Matrix4x4f view;
    // A view that is not the identity, so that a filter leaving its own matrix behind would show
    // up below.
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetViewMatrix(view);
    const Matrix4x4f projection = m_Device.GetProjectionMatrix();
    const bool inside = m_Device.IsInsideFrame();
    // Ended before the log is cleared, so the one BeginFrame and EndFrame pair expected below can
    // come only from the filter.
    if (inside)
        m_Device.EndFrame();
    m_Device.ClearLog();
    EXPECT_EQ(ConvolveCubemapMips(&target, &scratch, 0, 0x3F, 1, -1, true), 1);
    const std::vector<std::string> frame = m_Device.LogOf({"BeginFrame", "EndFrame"});
    EXPECT_EQ(frame, (std::vector<std::string>{"BeginFrame()", "EndFrame()"}));
    EXPECT_FALSE(m_Device.IsInsideFrame());
    // Puts the device back in the frame state the test found it in.
    if (inside)
        m_Device.BeginFrame();
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << "the back buffer is active";
    EXPECT_TRUE(CompareApproximately(m_Device.GetViewMatrix(), view));
    EXPECT_TRUE(CompareApproximately(m_Device.GetProjectionMatrix(), projection));
    EXPECT_EQ(target.GetSettings().m_FilterMode, int32_t(kTexFilterTrilinear)) << "trilinear once the chain is done";
}
} // namespace cubemap_filter_tests
