/*
 * Renders small hand-laid scenes through the deferred loop and checks the order and arguments of
 * the logged device calls, draws and numbered events. The fixture makes one material that goes
 * into the G-buffer and one that can only be drawn forward; a test adds nodes and lights, calls
 * Render, then cuts the part of the log it cares about out between two events. Stencil values
 * carry much of the meaning: the G-buffer pass writes bits for the object and its layer, and the
 * reflection and light passes test them. Some tests change global managers or the graphics caps,
 * so their set-up and clean-up order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Probes/ReflectionProbe.h"
#include "Runtime/Camera/Probes/ReflectionProbeManager.h"
#include "Runtime/Camera/RenderLoops/DeferredReflectionProbes.h"
#include "Runtime/Core/GameObjects/DestroyingObjects.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Camera/RenderLoops/DeferredLighting.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Camera/RenderLoops/DeferredLoopTestSupport.h"

namespace
{
class DeferredShadingTest : public DeferredLoopTest
{
protected:
    // The base fixture is set up first, because the lines after it use its helpers and overwrite
    // values. Four render targets is the default here, and the deferred shader gets two passes,
    // since one pass is refused. The two materials differ in their pass tag alone, and that tag
    // decides which part of the loop draws them.
    void SetUp() override
    {
        DeferredLoopTest::SetUp();
        GetGraphicsCaps().maxMRTs = 4;
        UseBuiltinShader(kBuiltinShaderDeferred, "Hidden/Test-DeferredShading", 2);
        gbuffer = MakeMaterial(MakeShader("Test/GBuffer", {"DEFERRED"}));
        forward = MakeMaterial(MakeShader("Test/ForwardOnly", {"FORWARDBASE"}));
    }

    // The lines between two events, exclusive.
    std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first, const std::string& last) const
    {
        // A missing first event gives an empty result, and that check has to come before begin +
        // 1, which would step past the end. A missing last event is not an error: the result then
        // runs to the end of the log. The search for the last event starts at the first, so
        // earlier occurrences of it are ignored.
        auto begin = std::find(lines.begin(), lines.end(), first);
        auto end = std::find(begin, lines.end(), last);
        if (begin == lines.end())
            return {};
        return std::vector<std::string>(begin + 1, end);
    }

    // Made anew in SetUp for each test; the names say which route through the loop a node with
    // that material takes.
    Material* gbuffer = nullptr;
    Material* forward = nullptr;
};

// Node 0 has a DEFERRED pass and must appear between events 4 and 5. Node 1 has none, so it must
// appear between events 10 and 11, after the lighting events. Comparing the full sequence also
// fixes that the events in between occur once and in this order.
TEST_F(DeferredShadingTest, AForwardOnlyObjectIsHandedBackAndDrawnByTheForwardLoopAfterTheGBuffer)
{
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {forward});
    Render(3);
    const std::vector<std::string> order = EventsStartingWith({"event", "draw"});
    const std::vector<std::string> expected = {"event 4",  "draw node 0 sub 0 channels 1", "event 5", "event 6", "event 7", "event 8",
                                               "event 9",  "event 10", "draw node 1 sub 0 channels 1", "event 11"};
    auto end = std::find(order.begin(), order.end(), "event 11");
    // Cuts the log just after event 11, so what the frame does later cannot break the comparison.
    // If event 11 never came, the whole log is kept and the failure message shows it.
    const std::vector<std::string> opaque(order.begin(), end == order.end() ? end : end + 1);
    EXPECT_EQ(opaque, expected);
}

// Both kinds of node are present, so an empty draw list shows that the call stops before the
// forward part as well, rather than falling back to drawing the objects forward.
TEST_F(DeferredShadingTest, WithoutTheDeferredMaterialTheCallDoesNothing)
{
    settings->GetBuiltinShaderSettings(kBuiltinShaderDeferred).m_Shader = PPtr<Shader>();
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {forward});
    Render(3);
    EXPECT_TRUE(EventsStartingWith({"draw"}).empty());
    EXPECT_TRUE(EventsStartingWith({"event 4", "event 5", "event 10"}).empty());

    // A shader of one pass is refused the same way.
    UseBuiltinShader(kBuiltinShaderDeferred, "Hidden/Test-OnePass", 1);
    Render(3);
    EXPECT_TRUE(EventsStartingWith({"draw"}).empty());
}

TEST_F(DeferredShadingTest, TheGBufferObjectWritesItsStencilBitsWithTheLoopsStateAndTheReferenceBits)
{
    // A light that leaves out layers 3 and 5: layer 3 gets stencil bit 3.
    SharedLightData& record = NewLightRecord(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f), 2.0f);
    // A set bit means the light reaches that layer, so the inverted mask leaves out just layers 3
    // and 5. Excluded layers take stencil bits from 8 downwards in layer order: layer 3 gets 8 and
    // layer 5 gets 4, which no node here uses.
    record.cullingMask = ~((1u << 3) | (1u << 5));
    AppendActiveLight(cullResults.activeLights, record);
    CameraShadowCullInfo info;
    // The distance lies between the two nodes: the one at depth 1 is inside it and the one at
    // depth 10 is beyond it, so their references must differ.
    info.shadowDistance = 2.0f;
    info.farClip = 100.0f;
    cullResults.shadowCullInfo = &info;
    const int32_t far = AddNode(Vector3f(0.0f, 0.0f, 10.0f), {gbuffer});
    queue.GetNode(far).layer = 3;
    // Added second although it is nearer, so the expected order can only come from sorting by
    // depth and not from the order of adding.
    const int32_t near = AddNode(Vector3f(0.0f, 0.0f, 1.0f), {gbuffer});
    queue.GetNode(near).lightmapIndex = 0;
    m_Device.SetStencilRefBits(0);
    Render(3);
    // The cull results hold a pointer to a local variable. It is taken back before the checks, so
    // that it cannot outlive the variable when an assertion leaves the test early.
    cullResults.shadowCullInfo = nullptr;

    const std::vector<std::string> gbufferLines = Between(EventsStartingWith({"event", "draw", "SetStencil"}), "event 4", "event 5");
    // The write mask 239 is 255 - 16: the G-buffer pass may change each stencil bit except 16. The
    // state is the same for both objects and just the reference after it differs.
    const std::string state = "{stencil 1 read 255 write 239 front 8 2 0 0 back 8 2 0 0}";
    std::vector<std::string> stencils;
    for (const std::string& line : gbufferLines)
    {
        // Keeps the text from the brace on, which is the state and the reference, and drops
        // whatever the log prints before it.
        if (line.rfind("SetStencilState", 0) == 0)
            stencils.push_back(line.substr(line.find('{')));
    }
    // Front to back: the lightmapped object inside the shadow distance first
    // (object bit only), then the far one: 128 | 64 | 32 | its layer's bit 8.
    EXPECT_EQ(stencils, (std::vector<std::string>{state + ", 128)", state + ", 232)"}));
}

// Works on the table alone, without rendering. There are four layer bits, handed out in ascending
// layer order as 8, 4, 2 and 1. A further excluded layer is still counted in the table but has no
// bit, so the stencil test cannot leave it out.
TEST_F(DeferredShadingTest, TheFirstFourExcludedLayersGetStencilBitsAndAFifthNone)
{
    ActiveLights lights;
    SharedLightData& record = NewLightRecord(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f), 2.0f);
    record.cullingMask = ~((1u << 2) | (1u << 4) | (1u << 6) | (1u << 7) | (1u << 9));
    AppendActiveLight(lights, record);
    SharedLightData& all = NewLightRecord(kLightPoint, Vector3f(0.0f, 0.0f, 8.0f), 2.0f);
    all.cullingMask = 0;  // a mask of 0 does not count
    // The mask is zeroed on the appended entry as well as on the record. Had it counted, a mask of
    // 0 would exclude all layers: layer 0 would then take the first bit and the count would pass
    // 5.
    AppendActiveLight(lights, all).cullingMask = 0;
    LightLayerStencil table;
    BuildLightLayerStencil(lights, table);
    EXPECT_EQ(table.count, 5);
    EXPECT_EQ(LayerStencilBit(table, 2), 8);
    EXPECT_EQ(LayerStencilBit(table, 4), 4);
    EXPECT_EQ(LayerStencilBit(table, 6), 2);
    EXPECT_EQ(LayerStencilBit(table, 7), 1);
    EXPECT_EQ(LayerStencilBit(table, 9), 0) << "a fifth excluded layer";
    EXPECT_EQ(LayerStencilBit(table, 0), 0);
    // The mask excludes layers 2, 4, 6, 7 and 9, so the bits add up to 8 + 4 + 2 + 1 + 0 = 15.
    // With layer 4 alone the result is its own bit, 4, and with layer 9 alone it is 0.
    EXPECT_EQ(ExcludedLayerStencilBits(table, record.cullingMask), 15);
    EXPECT_EQ(ExcludedLayerStencilBits(table, ~(1u << 4)), 4);
    EXPECT_EQ(ExcludedLayerStencilBits(table, ~(1u << 9)), 0);
    lights.Clear();
}

// The light reads the object bit together with the bits of the layers it excludes and asks for the
// object bit alone. With read mask 136, a pixel holding 224 gives 128 and is lit, one on layer 3
// holding 232 gives 136 and is skipped, and an untouched pixel gives 0 and is skipped too.
TEST_F(DeferredShadingTest, TheLightsStencilTestSkipsItsExcludedLayersAndPixelsWithoutAGBufferObject)
{
    SharedLightData& record = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    record.cullingMask = ~(1u << 3);
    AppendActiveLight(cullResults.activeLights, record);
    cullResults.activeLights.hasMainLight = true;
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    Render(3);
    const std::vector<std::string> lighting = Between(EventsStartingWith({"event", "SetStencilState", "ImmediateEnd"}), "event 6", "event 7");
    // Stops the test before the two entries are indexed. The write mask of 0 expected below means
    // lighting leaves the stencil as the G-buffer pass wrote it, so a later light can test the
    // same bits.
    ASSERT_GE(lighting.size(), 2u);
    // Equal to 128 on the object bit and the light's excluded layer bit (8).
    EXPECT_EQ(lighting[0].substr(lighting[0].find('{')), "{stencil 1 read 136 write 0 front 3 0 0 0 back 3 0 0 0}, 128)");
    EXPECT_EQ(lighting[1], "ImmediateEnd()") << "a directional light is one full-screen quad";
}

// The scene has one forward object and nothing for the G-buffer, yet reflections and lighting
// still run. The test shows that they cannot touch any pixel: the stencil is cleared to 0, and the
// quads that test it require bit 128.
TEST_F(DeferredShadingTest, WithNoGBufferObjectTheStencilIsClearedAndEveryLightTestsTheObjectBit)
{
    SharedLightData& record = NewLightRecord(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), 10.0f);
    AppendActiveLight(cullResults.activeLights, record);
    cullResults.activeLights.hasMainLight = true;
    UseBuiltinShader(kBuiltinShaderDeferredReflections, "Hidden/Test-Reflections", 2);
    // A default reflection of the scene's own, so that its pass draws.
    GetReflectionProbeManager().SetDefaultReflection(MakeTexture().GetInstanceID(), 1.0f);
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {forward});
    Render(3);
    // The manager is global, so the default reflection is taken back right after the render and
    // before any assertion could end the test.
    GetReflectionProbeManager().SetDefaultReflection(kInstanceIDNone, 1.0f);
    const std::vector<std::string> lines = EventsStartingWith({"event", "Clear", "SetStencilState", "ImmediateEnd", "draw"});
    const std::vector<std::string> gbufferPass = Between(lines, "event 4", "event 5");
    EXPECT_TRUE(std::none_of(gbufferPass.begin(), gbufferPass.end(), [](const std::string& l) { return l.rfind("draw", 0) == 0; }));
    // The G-buffer clear zeroes the stencil; the reflections' and the
    // light's draws pass only where bit 7 was written.
    const auto clear = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Clear(7", 0) == 0; });
    ASSERT_NE(clear, lines.end());
    EXPECT_NE(clear->find(", 0)"), std::string::npos) << *clear;
    // Follows the log like the device would: the latest stencil state seen is the one in force
    // when a quad ends.
    std::string stencilBefore;
    int32_t tested = 0;
    int32_t quads = 0;
    for (const std::string& line : lines)
    {
        // Quads after event 8 belong to later parts of the frame and would spoil the count of
        // three.
        if (line == "event 8")
            break;
        if (line.rfind("SetStencilState", 0) == 0)
            stencilBefore = line;
        if (line != "ImmediateEnd()")
            continue;
        ++quads;
        // The composition adds the (untouched) reflections buffer over the whole target.
        if (stencilBefore.find("{stencil 0") != std::string::npos)
            continue;
        ++tested;
        EXPECT_NE(stencilBefore.find("front 3 "), std::string::npos) << stencilBefore;
        // Reads the numbers out of the logged text: the read mask follows "read " and the
        // reference follows the last comma. std::stoi stops at the first character that is not a
        // digit, so "128)" gives 128.
        const int32_t read = std::stoi(stencilBefore.substr(stencilBefore.find("read ") + 5));
        const int32_t reference = std::stoi(stencilBefore.substr(stencilBefore.rfind(", ") + 2));
        // Both need bit 128. If the read mask lacked it, the bit would be ignored; if the
        // reference lacked it, an equal test would accept the cleared pixels instead of rejecting
        // them.
        EXPECT_TRUE((read & 128) != 0 && (reference & 128) != 0) << stencilBefore;
    }
    EXPECT_EQ(quads, 3) << "the default reflection, its composition and the light";
    EXPECT_EQ(tested, 2) << "the default reflection and the light";
}

// With a directional shadowmask the lightmapped object needs a fifth G-buffer target. At four
// targets it has to leave the G-buffer and be drawn forward; at five it stays. The object without
// a lightmap stays in the G-buffer in both cases.
TEST_F(DeferredShadingTest, ShadowmaskLightsWithFewerThanFiveTargetsSendLightmappedObjectsForward)
{
    cullResults.activeLights.directionalShadowmask = true;
    // Has both passes, so either route can draw it. The channel number in the draw line tells
    // which pass was used: 1 for DEFERRED, 2 for FORWARDBASE.
    Material* both = MakeMaterial(MakeShader("Test/GBufferAndForward", {"DEFERRED", "FORWARDBASE"}));
    const int32_t lightmapped = AddNode(Vector3f(0.0f, 0.0f, 3.0f), {both});
    queue.GetNode(lightmapped).lightmapIndex = 2;
    AddNode(Vector3f(0.0f, 0.0f, 4.0f), {gbuffer});
    struct Case
    {
        int32_t renderTargets;
        std::vector<std::string> gbufferDraws;
        std::vector<std::string> forwardDraws;
        int32_t gbufferTargets;
    };
    // The order matters: the preset applied for five targets is not undone inside the loop, so the
    // case with four has to come first to run on the fixture's own profile.
    const Case cases[] = {
        {4, {"draw node 1 sub 0 channels 1"}, {}, 4},
        // The Metal-like profile: the shadowmask in a fifth target.
        {5, {"draw node 0 sub 0 channels 1", "draw node 1 sub 0 channels 1"}, {}, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderTargets);
        if (c.renderTargets == 5)
            ApplyGraphicsCapsPreset(GraphicsCapsPreset::Metal);
        // Set after the preset, so that the case's target count holds whatever the preset put
        // there.
        GetGraphicsCaps().maxMRTs = c.renderTargets;
        Render(3);
        const std::vector<std::string> lines = EventsStartingWith({"event", "draw", "SetRenderTargetsImpl"});
        std::vector<std::string> gbufferDraws;
        for (const std::string& line : Between(lines, "event 4", "event 5"))
            gbufferDraws.push_back(line);
        std::vector<std::string> draws;
        for (const std::string& line : gbufferDraws)
        {
            if (line.rfind("draw", 0) == 0)
                draws.push_back(line);
        }
        EXPECT_EQ(draws, c.gbufferDraws);
        // The lightmapped object goes to the forward remainder with four targets.
        const std::vector<std::string> forwardPass = Between(lines, "event 10", "event 11");
        const bool drawnForward = std::find(forwardPass.begin(), forwardPass.end(), "draw node 0 sub 0 channels 2") != forwardPass.end();
        EXPECT_EQ(drawnForward, c.renderTargets == 4);
        // The G-buffer's targets as set before the draws.
        const std::vector<std::string> all = EventsStartingWith({"event 4", "SetRenderTargetsImpl"});
        const auto before = std::find(all.begin(), all.end(), "event 4");
        ASSERT_NE(before, all.begin());
        // The last target change before event 4 is the one the G-buffer draws use; the check above
        // makes stepping back by one valid. Each surface is logged with a '#', and cutting the
        // text at " depth" keeps the depth surface out of the count.
        const std::string& setup = *(before - 1);
        const std::string colors = setup.substr(0, setup.find(" depth"));
        EXPECT_EQ(std::count(colors.begin(), colors.end(), '#'), c.gbufferTargets) << setup;
    }
}

// Covers both ways of drawing a point light's volume. At depth 1 with range 4 the volume reaches
// from -3 to 5, so the camera is inside it and one draw does the lighting. At depth 20 it reaches
// from 16 to 24, clear of the near plane, and a marking draw comes before the lighting draw.
TEST_F(DeferredShadingTest, ACameraInsideAPointLightDrawsTheVolumesBackFacesWithDepthTestGreater)
{
    MapShader("Hidden/Internal-StencilWrite");
    // Point lights are drawn as meshes, so the test supplies the volume meshes itself, along with
    // the shader mapped above.
    GetDeferredLightMeshes().icosahedron = NewMesh().GetInstanceID();
    GetDeferredLightMeshes().icosphere = NewMesh().GetInstanceID();
    struct Case
    {
        Vector3f position;
        const char* raster;
        const char* depth;
        bool marked;
    };
    const Case cases[] = {
        // The camera at the origin inside the volume: it crosses the near plane.
        {Vector3f(0.0f, 0.0f, 1.0f), "{cull 1 bias 0 0}", "{depth write 0 func 5}", false},
        // Wholly between the planes: the volume is marked first, then lit.
        {Vector3f(0.0f, 0.0f, 20.0f), "{cull 2 bias 0 0}", "{depth write 0 func 4}", true},
    };
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.raster);
        // Without this the second case would render the first case's light too, and the number of
        // draws would no longer tell whether the volume was marked.
        cullResults.activeLights.Clear();
        AppendActiveLight(cullResults.activeLights, NewLightRecord(kLightPoint, c.position, 4.0f));
        Render(3);
        const std::vector<std::string> lines =
            Between(EventsStartingWith({"event", "SetRasterState", "SetDepthState", "SetStencilState", "DrawBuffers"}), "event 6", "event 7");
        ASSERT_FALSE(lines.empty());
        // The last raster and depth states before the last draw are the lighting draw's.
        std::string raster;
        std::string depth;
        int32_t draws = 0;
        for (const std::string& line : lines)
        {
            if (line.rfind("SetRasterState", 0) == 0)
                raster = line;
            if (line.rfind("SetDepthState", 0) == 0)
                depth = line;
            if (line.rfind("DrawBuffers", 0) == 0)
                ++draws;
        }
        EXPECT_NE(raster.find(c.raster), std::string::npos) << raster;
        EXPECT_NE(depth.find(c.depth), std::string::npos) << depth;
        // The marked volume takes one draw to write the stencil and one to light; the other takes
        // the lighting draw alone.
        EXPECT_EQ(draws, c.marked ? 2 : 1);
    }
}

// The pass asks for reference 5 and a compare function of its own. Its reference is sent
// separately, while the compare function must not show up: the state stays the loop's, with
// function 8 and the object's bits as reference.
TEST_F(DeferredShadingTest, APassStencilReferenceGoesAloneWhileTheLoopOwnsTheStencil)
{
    Material* referenced = MakeMaterial(MakePassShader("Test/StencilRef", {{"DEFERRED", ", \"state\": {\"stencilRef\": 5, \"stencil\": {\"comp\": 3}}"}}));
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {referenced});
    Render(3);
    const std::vector<std::string> lines = Between(EventsStartingWith({"event", "SetStencilRefOnly", "SetStencilState", "draw"}), "event 4", "event 5");
    const std::string state = "{stencil 1 read 255 write 239 front 8 2 0 0 back 8 2 0 0}";
    // Exactly three lines, so a second stencil state, such as one taken from the pass, would fail
    // here. The reference 224 expected below is 128 + 64 + 32, without a layer bit because no
    // light excludes a layer.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "SetStencilRefOnly(5)");
    // Without shadows every object lies beyond the shadow distance.
    EXPECT_EQ(lines[1].substr(lines[1].find('{')), state + ", 224)") << "the loop's own state, never the pass's";
    EXPECT_EQ(lines[2], "draw node 0 sub 0 channels 1");
    EXPECT_TRUE(GetGlobalPassContext().passesSetStencil) << "passes set their stencil again after the loop";
}

// Leaving the scope removes the current camera state, which the assertion confirms. The loop must
// then still find targets for its G-buffer and draw the node as usual.
TEST_F(DeferredShadingTest, ACameraOutsideAnyStackTakesItsTargetsFromTheLoopsOwnStateAndGivesThemBack)
{
    LeaveScope();
    ASSERT_EQ(GetCurrentCameraRenderingState(), nullptr);
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    // The count before the render is the yardstick rather than zero, so textures held elsewhere do
    // not matter; a target that was not given back would raise it.
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    Render(3);
    const std::vector<std::string> gbufferPass = Between(EventsStartingWith({"event", "draw"}), "event 4", "event 5");
    EXPECT_EQ(gbufferPass, (std::vector<std::string>{"draw node 0 sub 0 channels 1"}));
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse) << "the G-buffer goes back to the pool when the camera's loop ends";
}

// The camera asks for depth-normals, but no combine shader is mapped. The function must answer
// with null and draw no combine quad, instead of failing the frame.
TEST_F(DeferredShadingTest, DepthNormalsWithoutTheCombineShaderStayEmpty)
{
    camera->SetDepthTextureMode(2);
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    Render(3);
    EXPECT_EQ(CombineDepthNormalsTexture(GetGlobalPassContext()), nullptr);
    EXPECT_TRUE(m_Device.LogOf({"DrawBuffers"}).size() <= 1u) << "only the final pass draws a quad";
}

TEST_F(DeferredShadingTest, TwoCombinesInOneFrameReuseTheTemporaryTextureOfTypeFour)
{
    MapShader("Hidden/Internal-CombineDepthNormals");
    m_Device.ClearLog();
    RenderTexture* first = CombineDepthNormalsTexture(GetGlobalPassContext());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), std::string("Camera DepthNormals"));
    // The log is not cleared between the two calls. The second call must therefore bring the total
    // to twice this number, which shows that the texture is reused while its content is cleared
    // again.
    const size_t clears = m_Device.LogOf({"Clear"}).size();
    EXPECT_EQ(DrawnPasses(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(CombineDepthNormalsTexture(GetGlobalPassContext()), first);
    EXPECT_EQ(GetCurrentCameraRenderingState()->temporaryTextures[kBuiltinTempDepthNormals], first);
    EXPECT_EQ(m_Device.LogOf({"Clear"}).size(), 2 * clears);
    const std::vector<std::string> colourClears = m_Device.LogOf({"Clear"});
    // Also guards the doubling check above, which would hold for zero clears as well.
    ASSERT_FALSE(colourClears.empty());
    EXPECT_NE(colourClears.back().find("(0.5 0.5 1 1)"), std::string::npos) << colourClears.back();
}

// Reflections over the default one: the cube probes the camera sees, lowest
// importance first, each its own cube and box; a box around the camera and
// past the far plane is one full-screen quad.
TEST_F(DeferredShadingTest, TheReflectionsDrawTheVisibleProbesOverTheDefaultInImportanceOrder)
{
    UseBuiltinShader(kBuiltinShaderDeferredReflections, "Hidden/Test-Reflections", 1);
    // Three separate textures, so the texture ID bound at the end tells which probe drew last.
    RenderTexture& sky = MakeTexture();
    RenderTexture& nearCube = MakeTexture();
    RenderTexture& farCube = MakeTexture();
    ReflectionProbeManager& probes = GetReflectionProbeManager();
    probes.SetDefaultReflection(sky.GetInstanceID(), 1.0f);
    std::vector<InstanceID> objects;
    // Makes a custom-mode probe with a box of the given edge length around its position. The
    // object's ID is kept, because the test has to destroy the probes itself at the end.
    auto probe = [&objects](const Vector3f& position, float size, int32_t importance, RenderTexture& cube) {
        GameObject* gameObject = CreateGameObject("Probe", true, 0, {"Transform", "ReflectionProbe"});
        objects.push_back(gameObject->GetInstanceID());
        gameObject->QueryComponent<Transform>()->SetPosition(position);
        ReflectionProbe& component = *gameObject->QueryComponent<ReflectionProbe>();
        component.mode = kReflectionProbeModeCustom;
        component.customTexture = PPtr<Texture>(&cube);
        component.size = Vector3f(size, size, size);
        component.importance = importance;
        component.boxProjection = true;
    };
    // The more important probe is made first, so the ascending order expected below must come from
    // sorting. The third probe's box reaches from -501 to -499 in depth, so it never comes into
    // view and just two are collected.
    probe(Vector3f(0, 0, 0), 5000.0f, 2, nearCube);
    probe(Vector3f(0, 0, 0), 4000.0f, 1, farCube);
    probe(Vector3f(0, 0, -500), 2.0f, 0, farCube);  // behind the camera
    probes.UpdateCullingData();

    std::vector<DeferredReflectionProbe> seen;
    // Calls the collection step directly to check selection and order apart from drawing; its
    // context is released before the full render further down.
    CollectDeferredReflectionProbes(MakeContext(), seen);
    ReleaseContext();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].importance, 1);
    EXPECT_EQ(seen[1].importance, 2);
    EXPECT_EQ(seen[1].texture, nearCube.GetTextureID());

    // The probe built-ins as the reflections pass leaves them.
    static BuiltinShaderParamValues afterReflections;
    static GfxDevice* device = nullptr;
    static decltype(GetCameraRenderHooks().runCommandBuffers) recordEvent = nullptr;
    device = &m_Device;
    recordEvent = GetCameraRenderHooks().runCommandBuffers;
    // Wraps the fixture's hook. Event 22 comes right after the reflections, so the built-in values
    // are copied there, before later passes can overwrite them. The call is then passed on, or the
    // event log that Between searches would stay empty.
    GetCameraRenderHooks().runCommandBuffers = [](Camera& camera, int32_t event, ShaderPassContext& passContext, RenderNodeQueue& queue) {
        if (event == 22)
            afterReflections = device->GetBuiltinParamValues();
        recordEvent(camera, event, passContext, queue);
    };
    AddNode(Vector3f(0.0f, 0.0f, 3.0f), {gbuffer});
    Render(3);
    const std::vector<std::string> lines = Between(EventsStartingWith({"event", "SetStencilState", "ImmediateEnd"}), "event 21", "event 22");
    const auto quads = std::count(lines.begin(), lines.end(), std::string("ImmediateEnd()"));
    EXPECT_EQ(quads, 3) << "the default reflection and two probes";
    for (const std::string& line : lines)
    {
        // States with the stencil off are left out. The others must read the object bit alone,
        // compare for equality and write nothing.
        if (line.rfind("SetStencilState", 0) == 0 && line.find("{stencil 0") == std::string::npos)
            EXPECT_NE(line.find("read 128 write 0 front 3 0 0 0"), std::string::npos) << line;
    }
    const BuiltinShaderParamValues& builtins = afterReflections;
    EXPECT_EQ(builtins.texEnvs[kShaderTexEnvSpecCube0].textureID, nearCube.GetTextureID()) << "the most important probe draws last";
    // The box is centred on the origin with an edge of 5000, so its upper corner is at 5000 / 2 =
    // 2500 on each axis. The other probe would give 2000.
    EXPECT_EQ(builtins.Vector(kShaderVecSpecCube0BoxMax), Vector4f(2500.0f, 2500.0f, 2500.0f, 0.0f));
    EXPECT_EQ(builtins.Vector(kShaderVecSpecCube0ProbePosition), Vector4f(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(builtins.Vector(kShaderVecSpecCube1ProbePosition), Vector4f(0.0f, 0.0f, 0.0f, 1.0f)) << "the blend distance";

    // Without a default reflection of its own only the probes draw.
    probes.SetDefaultReflection(kInstanceIDNone, 1.0f);
    Render(3);
    const std::vector<std::string> again = Between(EventsStartingWith({"event", "ImmediateEnd"}), "event 21", "event 22");
    EXPECT_EQ(std::count(again.begin(), again.end(), std::string("ImmediateEnd()")), 2);
    // The probes are destroyed first and the culling data is refreshed after that, so the global
    // manager does not carry them into the next test.
    for (InstanceID id : objects)
        DestroyObjectChecked(Object::IDToPointer(id));
    probes.UpdateCullingData();
}
}  // namespace
