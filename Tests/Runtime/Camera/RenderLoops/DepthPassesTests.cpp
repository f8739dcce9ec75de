/*
 * Draws hand-laid nodes through the depth and replacement passes and checks which nodes are drawn
 * and with which sub-shader. The passes are called directly rather than through a camera's frame,
 * and the draw log and the device log show the outcome. Further tests cover the choice of a
 * replacement sub-shader by tag, the splitting of a pass into slices, and the step that fills a
 * camera's depth and depth-normals textures. The last of these changes graphics caps and registers
 * a settings manager, both of which it puts back at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DepthPasses.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopLists.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Camera/RenderLoops/ForwardRenderFixture.h"

namespace
{
// The value 3 sets both of its bits, so OR-ing it in gives the same result whatever those two bits
// held before.
constexpr uint32_t kShadowsOnlyFlags = 3u << kRendererCastShadowsShift;
// Render-texture formats.
constexpr int32_t kARGB32Format = 0;
constexpr int32_t kDepthFormat = 1;

// Depth and replacement passes over hand-laid nodes; each draw names its
// node ("draw node 2 sub 0 channels 1").
class DepthPassesTest : public ForwardRenderTest
{
protected:
    // An opaque or transparent shader with a shadow-caster pass.
    Material* CasterMaterial(bool transparent)
    {
        // The transparent variant differs by its name and its queue tag; both have the same
        // shadow-caster pass, so the queue alone explains a difference in what is drawn.
        return MakeMaterial(MakeShader(transparent ? "Test/GlassCaster" : "Test/Caster", {"SHADOWCASTER"},
                                       transparent ? "\"Queue\": \"Transparent\"" : ""));
    }
    // A replacement with a sub-shader per RenderType value ("Opaque" draws
    // with channels 1, "Special" with channels 2).
    Shader* ReplacementShader()
    {
        // The order of the sub-shaders is relied on by the tests: index 0 answers to "Opaque" and
        // index 1 to "Special", and index 0 is also the choice when no tag is given.
        const std::string subShaders = "{\"tags\": {\"RenderType\": \"Opaque\"}, \"passes\": [" + NormalPass("O", "channels1.glsl") +
                                       "]}, {\"tags\": {\"RenderType\": \"Special\"}, \"passes\": [" + NormalPass("S", "channels2.glsl") + "]}";
        return Load("{\"name\": \"Test/Replacement\", \"subShaders\": [" + subShaders + "]}");
    }
    std::vector<std::string> Draws() const { return EventsStartingWith({"draw"}); }
};

// The queue in force decides, not the shader's own: a queue given with the node overrides it both
// ways, with 2501 out and 2000 in. Of the five nodes that leaves node 1 and the last one; the
// shadows-only node has an opaque queue but is skipped for its flag.
TEST_F(DepthPassesTest, TheDepthPassTakesOpaqueQueuesAndSkipsShadowsOnlyRenderers)
{
    Material* opaque = CasterMaterial(false);
    Material* glass = CasterMaterial(true);
    AddNode(Vector3f(0.0f, 0.0f, 2.0f), {opaque}, {2501});  // pushed past the opaque queues: left out
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {glass}, {2000});   // pulled into them: drawn
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {glass});           // transparent: left out
    const int32_t shadowsOnly = AddNode(Vector3f(0.0f, 0.0f, 5.0f), {opaque});
    queue.GetNode(shadowsOnly).flags |= kShadowsOnlyFlags;
    const int32_t plain = AddNode(Vector3f(0.0f, 0.0f, 6.0f), {opaque});

    events.clear();
    RenderDepthPassForNodes(queue, ReplacementShaderTag{}, 0, GetGlobalPassContext());
    std::vector<std::string> nodes;
    for (const std::string& draw : Draws())
        nodes.push_back(draw.substr(0, draw.find(" sub")));
    EXPECT_EQ(nodes, (std::vector<std::string>{"draw node 1", "draw node " + std::to_string(plain)}));

    // The replacement pass draws the shadows-only renderer too.
    events.clear();
    RenderReplacementPassForNodes(queue, *ReplacementShader(), "", GetGlobalPassContext());
    // With an empty tag name the first sub-shader serves each node, so queues, tags and flags
    // filter nothing and the five nodes give five draws.
    EXPECT_EQ(Draws().size(), 5u);
}

// Looks the index up without drawing. A tag value set on the material wins over the shader's, so
// the overridden material moves from index 0 to index 1 although its shader says "Opaque". A
// result of -1 means the object is left out.
TEST_F(DepthPassesTest, TheReplacementSubShaderFollowsTheTagTheMaterialOverrides)
{
    Shader* replacement = ReplacementShader();
    Material* plain = MakeMaterial(MakeShader("Test/Tagged", {""}, "\"RenderType\": \"Opaque\""));
    Material* overridden = MakeMaterial(MakeShader("Test/Tagged2", {""}, "\"RenderType\": \"Opaque\""));
    const int32_t renderType = Plexform::GetShaderTagID("RenderType");
    overridden->SetOverrideTag(renderType, Plexform::GetShaderTagID("Special"));
    Material* untagged = MakeMaterial(MakeShader("Test/Untagged", {""}));
    struct Case
    {
        const char* name;
        Material* material;
        int32_t tag;
        int32_t expected;
    };
    const Case cases[] = {
        {"the shader's value", plain, renderType, 0},
        {"the material's own value", overridden, renderType, 1},
        {"no value: not drawn", untagged, renderType, -1},
        {"no tag: the first sub-shader", untagged, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The lookup reads both the shader and the override from the shared data; the reference
        // acquired here is released once the check is done.
        SharedMaterialData* data = c.material->AcquireSharedMaterialData();
        EXPECT_EQ(GetReplacementSubShaderIndex(data->shader, ReplacementShaderTag{replacement, c.tag}, data), c.expected) << c.name;
        data->Release();
    }
}

// The two passes treat an empty list differently: the depth pass issues no work at all, while the
// replacement pass still runs once with a single slice.
TEST_F(DepthPassesTest, EmptyPassesAndSlices)
{
    dynamic_array<RenderObjectData> none(kMemTempAlloc);
    m_Device.ClearLog();
    RenderDepthPass(none, queue, ReplacementShaderTag{}, 0, GetGlobalPassContext());
    RenderDepthPassForNodes(queue, ReplacementShaderTag{}, 0, GetGlobalPassContext());
    EXPECT_TRUE(m_Device.LogOf({"ExecuteAsyncCommands"}).empty()) << "no depth pass over nothing";
    RenderReplacementPassForNodes(queue, *ReplacementShader(), "RenderType", GetGlobalPassContext());
    const std::vector<std::string> runs = m_Device.LogOf({"ExecuteAsyncCommands"});
    ASSERT_EQ(runs.size(), 1u) << "an empty replacement pass still runs";
    EXPECT_NE(runs[0].find(", 1, "), std::string::npos) << "one slice: " << runs[0];

    struct Case
    {
        int32_t items;
        int32_t jobs;
        int32_t slices;
    };
    // The expected counts fit items / 256 + 1 in whole numbers, capped by the number of jobs: 600
    // gives 2 + 1 = 3, or 2 with two jobs; 255 gives 1 and 256 already gives 2. No items still
    // gives one slice.
    for (const Case& c : {Case{600, 8, 3}, Case{600, 2, 2}, Case{0, 8, 1}, Case{255, 8, 1}, Case{256, 8, 2}})
        EXPECT_EQ(DepthPassSliceCount(c.items, c.jobs), c.slices) << c.items << " items, " << c.jobs << " jobs";
}
TEST_F(DepthPassesTest, TheDepthAdditionsDrawIntoTheTexturesTheCameraAsksFor)
{
    // A full copy of the caps, put back on the last line, because the test changes formats and
    // depth-texture support for the whole process.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
        supported = true;
    auto* settings = NewTestObject<GraphicsSettings>();
    settings->Reset();
    SetGameManager(kManagerSlotGraphicsSettings, settings);
    BuiltinShaderSettings& depthNormals = settings->GetBuiltinShaderSettings(kBuiltinShaderDepthNormals);
    depthNormals.m_Shader = PPtr<Shader>(ReplacementShader()->GetInstanceID());
    // A caster the replacement's "Opaque" sub-shader stands in for.
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {MakeMaterial(MakeShader("Test/OpaqueCaster", {"SHADOWCASTER"}, "\"RenderType\": \"Opaque\""))});
    // The context and its object lists are built once and shared by all the cases, so it may be
    // released only after the loop.
    RenderLoopContext& context = MakeContext();
    BuildRenderObjectLists(context, nullptr, 0);
    ASSERT_EQ(context.opaqueObjects.size(), 1u);
    RenderTexture* depth = NewTestObject<RenderTexture>();
    RenderTexture* normals = NewTestObject<RenderTexture>();
    for (RenderTexture* texture : {depth, normals})
    {
        texture->Reset();
        RenderTextureDescriptor desc;
        desc.width = desc.height = 16;
        // One texture holds depth and the other holds colour without a depth buffer.
        desc.colorFormat = texture == depth ? kDepthFormat : kARGB32Format;
        desc.depthFormat = texture == depth ? 2 : 0;
        texture->SetRenderTextureDesc(desc);
        texture->AwakeAfterLoad(4);
    }

    struct Case
    {
        const char* name;
        int32_t mode;
        bool skipDepth;
        bool withDepthTexture;
        int32_t depthNormalsMode;
        bool depthStencilTextures;
        size_t draws;
    };
    // The mode is a set of bits: 1 asks for depth, 2 for depth-normals and 3 for both, which gives
    // two draws with one object. The remaining columns each switch something off, and the draw
    // count shows which of the two passes is lost.
    const Case cases[] = {
        {"mode 0: nothing", 0, false, true, 1, true, 0},
        {"depth: the depth pass", 1, false, true, 1, true, 1},
        {"depth skipped on request", 1, true, true, 1, true, 0},
        {"depth-normals: the replacement pass", 2, false, true, 1, true, 1},
        {"both", 3, false, true, 1, true, 2},
        {"depth-normals setting off", 3, false, true, 0, true, 1},
        {"no depth texture: nothing at all", 3, false, false, 1, true, 0},
        {"no depth textures with stencil: depth-normals only", 3, false, true, 1, false, 1},
    };
    for (const Case& c : cases)
    {
        camera->SetDepthTextureMode(c.mode);
        depthNormals.m_Mode = c.depthNormalsMode;
        GetGraphicsCaps().hasNativeDepthTexture = true;
        GetGraphicsCaps().hasDepthStencilTexture = c.depthStencilTextures;
        // Makes a target active beforehand, so that the null found after a drawing case is the
        // work of the call and not left from the case before.
        RenderTexture::SetActive(depth, 0, -1, 0, 0);
        events.clear();
        RenderDepthTextureAdditions(context, c.withDepthTexture ? depth : nullptr, normals, context.opaqueObjects, 0, c.skipDepth, false,
                                    GetGlobalPassContext());
        EXPECT_EQ(Draws().size(), c.draws) << c.name;
        if (c.draws != 0)
            EXPECT_EQ(RenderTexture::GetActive(0), nullptr) << c.name << ": the camera's target is set up again";
    }
    ReleaseContext();
    // The settings leave their manager slot before they are destroyed, so the slot never points at
    // a dead object.
    SetGameManager(kManagerSlotGraphicsSettings, nullptr);
    for (Object* object : {static_cast<Object*>(depth), static_cast<Object*>(normals), static_cast<Object*>(settings)})
        Object::DestroyObjectImmediately(object);
    GetGraphicsCaps() = savedCaps;
}
} // namespace
