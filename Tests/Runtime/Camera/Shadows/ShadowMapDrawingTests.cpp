/*
 * Draws shadow maps from hand-filled job headers and compares what the recording device logged,
 * the render texture's settings and the built-in bias vector with exact expected values. A test
 * lays out the cascades, adds casters and then renders, and the fixture's header carries that
 * state from step to step. The event log is emptied before each render, so a check sees the last
 * map drawn and nothing earlier. The sort key and the normal bias are also computed by direct
 * calls, then confirmed in a drawn map.
 */
#include <chrono>
#include <thread>

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/Scene/SceneCullingJobs.h"
#include "Runtime/Camera/Scene/RendererFlags.h"
#include "Runtime/Camera/Shadows/ShadowMapDrawing.h"
#include "Runtime/Camera/Shadows/ShadowReceiverValues.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Jobs/JobSystemWorkers.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"
#include "Tests/Runtime/Camera/Shadows/ShadowDrawingTestSupport.h"

// A light's map drawn from a header laid out by hand (as the matrix job
// leaves it) on the recording device: its passes, viewports and scissors,
// the bias values, the render jobs and the order casters draw in.
namespace
{
class ShadowMapDrawingTest : public ShadowDrawingTest
{
protected:
    void SetUp() override
    {
        ShadowDrawingTest::SetUp();
        // The light starts with a reference owned by the fixture, given back in TearDown after the
        // header is gone.
        m_Light = KESTU_NEW(SharedLightData, kMemRenderer)(kMemRenderer);
        m_Light->type = kLightDirectional;
        CameraShadowCullInfo info;
        info.cullWorldToClip.SetIdentity();
        // The bounds are passed by address, so they live in a fixture member that outlasts the
        // header's release in TearDown.
        header = KESTU_NEW(ShadowMapJobHeader, kMemTempJobAlloc)(kMemTempJobAlloc, info, *m_Light, &m_Bounds);
        header->lightType = kLightDirectional;
        header->bias = 0.05f;
        // The normal bias test scales this 0.4, so its expected values change with it.
        header->normalBias = 0.4f;
        header->shadowType = 1;
        m_CasterMaterial = MakeMaterial(MakeShader("Test/Caster", {"FORWARDBASE", "SHADOWCASTER"}));
    }
    void TearDown() override
    {
        // The hook is global state of the device services, so the saved pointer goes back even
        // when the test never replaced it.
        GetGfxDeviceServices().renderJobsEnabled = m_SavedRenderJobs;
        // A new header carries two references, and the test stands in for both of their owners.
        // Both go before the light's own reference, because the header still points at the light.
        header->Release();
        header->Release();
        m_Light->Release();
        ShadowDrawingTest::TearDown();
    }

    // A directional map of cascades laid out as the matrix job lays them.
    void LayOutCascades(int32_t width, int32_t height, int32_t count)
    {
        header->width = width;
        header->height = height;
        header->cascadeCount = count;
        // The grid is 1 x 1 for one cascade, 2 x 1 for two and 2 x 2 for four, the counts used
        // here. A 2048 x 1024 map of two cascades therefore gets tiles of 2048 / 2 = 1024 by 1024
        // / 1 = 1024 texels.
        header->cascadeColumns = count == 1 ? 1 : 2;
        header->cascadeRows = count == 4 ? 2 : 1;
        header->tileWidth = width / header->cascadeColumns;
        header->tileHeight = height / header->cascadeRows;
        header->cascadesComputed = count;
        for (int32_t i = 0; i < count; ++i)
        {
            ShadowCascade& cascade = header->cascades[i];
            cascade.valid = 1;
            cascade.projection.SetOrtho(-10.0f, 10.0f, -10.0f, 10.0f, 0.1f, 50.0f);
            // The two texel sizes differ on purpose: the bias check can then tell that the larger
            // one, 0.02, is used.
            cascade.texelSizeX = 0.02f;
            cascade.texelSizeY = 0.01f;
        }
    }
    // The viewports of the passes, after the one the map's activation sets.
    std::vector<std::string> PassViewports() const
    {
        std::vector<std::string> viewports = EventsStartingWith({"SetViewport"});
        // Erasing from an empty vector is undefined, so a render that set no viewport yields an
        // empty list.
        if (!viewports.empty())
            viewports.erase(viewports.begin());
        return viewports;
    }
    // A caster node at the centre drawn into the cascades of the mask.
    int32_t AddCaster(const Vector3f& center, uint32_t cascadeMask, uint16_t staticFirst = 0, uint16_t staticCount = 0)
    {
        RenderNodeQueue& nodes = header->renderNodes;
        const int32_t index = nodes.AppendNodes(1);
        RenderNode& node = nodes.GetNode(index);
        node.worldMatrix.SetIdentity();
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        // A sub-mesh count of 0 marks the node as not static batched, which is the default of this
        // helper.
        node.staticBatchInfo.firstSubMesh = staticFirst;
        node.staticBatchInfo.subMeshCount = staticCount;
        // The cast-shadows setting is a field inside the flags. The value 1 is an ordinary caster,
        // while the sort key test puts 2 there for a two-sided one.
        node.flags = 1u << kRendererCastShadowsShift;
        // The key differs from node to node and starts at 1, so no two casters appear to share a
        // mesh.
        node.meshKey = index + 1;
        node.singleDraw = &DrawNode;
        node.batchDraw = &DrawBatch;
        // The node keeps a raw pointer to this entry. Adding to the end of a deque leaves its
        // existing elements in place, so pointers held by earlier nodes stay valid.
        m_Slots.push_back(RenderNodeMaterial{m_CasterMaterial->AcquireSharedMaterialData(), -1});
        node.materials = &m_Slots.back();
        node.materialCount = 1;
        ShadowCasterDraw draw;
        draw.subMeshIndex = staticCount > 0 ? staticFirst : 0;
        draw.shader = m_CasterMaterial->GetShader();
        draw.material = node.materials[0].material;
        ShadowCaster caster;
        caster.bounds = &node.worldAABB;
        caster.nodeIndex = index;
        caster.cascadeMask = cascadeMask;
        // Taken before the push, the size is the index the new draw is about to get. The caster's
        // draws form a half-open range: with two draws already stored it is first 2, end 3.
        caster.firstDraw = static_cast<int64_t>(header->casterDraws.size());
        header->casterDraws.push_back(draw);
        caster.endDraw = caster.firstDraw + 1;
        header->casters.push_back(caster);
        return index;
    }
    // Returns the map, or null when none was drawn, and leaves in the event log just what the
    // drawing itself recorded.
    RenderTexture* Render()
    {
        events.clear();
        RenderTexture* texture = RenderShadowMap(*header, GetGlobalPassContext(), 0);
        // Unbinding the map below may log events of its own. The length is noted first and the log
        // cut back to it, so those never reach a test's counts.
        const size_t drawn = events.size();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        events.resize(drawn);
        return texture;
    }
    void EnableRenderJobs()
    {
        // A lambda without captures converts to the plain function pointer the hook needs.
        // TearDown puts the old one back.
        GetGfxDeviceServices().renderJobsEnabled = [] { return true; };
    }

    ShadowMapJobHeader* header = nullptr;

private:
    // Read while the fixture is constructed, before a test body can replace the hook.
    bool (*m_SavedRenderJobs)() = GetGfxDeviceServices().renderJobsEnabled;
    SharedLightData* m_Light = nullptr;
    MinMaxAABB m_Bounds;
    Material* m_CasterMaterial = nullptr;
    // Has to stay a deque: a vector could move its elements as it grows and leave the nodes'
    // material pointers dangling.
    std::deque<RenderNodeMaterial> m_Slots;
};

// Cascades fill the atlas row by row: cascade k sits in column k % 2 and row k / 2. With
// 1024-texel tiles, cascade 2 starts at (0, 1024) and cascade 3 at (1024, 1024).
TEST_F(ShadowMapDrawingTest, FourCascadesDrawIntoTheTilesOfATwoByTwoAtlasWithoutAScissor)
{
    LayOutCascades(2048, 2048, 4);
    // Bits 0 to 3 of the mask stand for the four cascades, so 0xF puts the caster in each of them.
    AddCaster(Vector3f(0.0f, 0.0f, 5.0f), 0xF);
    RenderTexture* map = Render();
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->GetName(), "Shadowmap");
    EXPECT_EQ(map->GetDepthFormat(), 1) << "16-bit depth on every OpenGL ES renderer";
    EXPECT_EQ(map->GetColorFormat(), 3);
    EXPECT_EQ(PassViewports(), (std::vector<std::string>{"SetViewport((0 0 1024 1024))", "SetViewport((1024 0 1024 1024))",
                                                                             "SetViewport((0 1024 1024 1024))", "SetViewport((1024 1024 1024 1024))"}));
    EXPECT_TRUE(EventsStartingWith({"SetScissorRect"}).empty());
    EXPECT_EQ(EventsStartingWith({"draw node"}).size(), 4u) << "the caster once into every cascade";
    const std::vector<std::string> clears = EventsStartingWith({"Clear("});
    // The atlas is cleared once as a whole, not tile by tile.
    ASSERT_EQ(clears.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that ignores whatever the event logs after these arguments.
    EXPECT_EQ(clears[0].rfind("Clear(7, (1 1 1 1), 1, 0)", 0), 0u) << clears[0];
}

// The light's command buffers run around the map and around each pass
// whose bit their mask holds.
TEST_F(ShadowMapDrawingTest, LightEventsRunTheBuffersWhoseMaskHoldsThePass)
{
    struct Attachment
    {
        int32_t event;
        int32_t mask;
        int32_t viewport;
    };
    // Each buffer sets a viewport of its own number, which identifies it in the log. Cascade bits
    // start at 64, so cascade 1 is 64 << 1 = 128, while the low bit 1 belongs to a cube face.
    const Attachment attachments[] = {{0, static_cast<int32_t>(kShadowEventMaskAllCascades), 7}, {0, 0, 8}, {4, 64 << 1, 9}, {5, 1, 10}};
    for (const Attachment& attachment : attachments)
    {
        RenderingCommandBuffer* buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
        CommandBufferEncoder encoder;
        const int32_t v = attachment.viewport;
        encoder.Add(CommandSetViewport{.x = v, .y = v, .width = v, .height = v});
        encoder.WriteTo(*buffer);
        header->light->commandBuffers.Add(attachment.event, buffer, attachment.mask);
        // The light's list keeps the buffer alive until the map is drawn, so the creating
        // reference can go now.
        buffer->Release();
    }
    LayOutCascades(2048, 2048, 4);
    AddCaster(Vector3f(0.0f, 0.0f, 5.0f), 0xF);
    ASSERT_NE(Render(), nullptr);
    // Event 0 belongs to the map as a whole: its mask holds all the cascades, yet the buffer runs
    // once and not four times.
    EXPECT_EQ(EventsStartingWith({"SetViewport((7 7 7 7))"}).size(), 1u);
    EXPECT_EQ(EventsStartingWith({"SetViewport((8 8 8 8))"}).size(), 0u);
    EXPECT_EQ(EventsStartingWith({"SetViewport((9 9 9 9))"}).size(), 1u) << "cascade 1 only";
    EXPECT_EQ(EventsStartingWith({"SetViewport((10 10 10 10))"}).size(), 0u) << "a cube-face bit on a directional light";
    header->light->commandBuffers.ClearAll();
}

TEST_F(ShadowMapDrawingTest, TwoCascadesSitSideBySideAndOneCascadeKeepsAOneTexelBorder)
{
    LayOutCascades(2048, 1024, 2);
    AddCaster(Vector3f(0.0f, 0.0f, 5.0f), 0x2);
    ASSERT_NE(Render(), nullptr);
    // The first cascade has no caster but still gets its pass and its viewport.
    EXPECT_EQ(PassViewports(), (std::vector<std::string>{"SetViewport((0 0 1024 1024))", "SetViewport((1024 0 1024 1024))"}));
    EXPECT_EQ(EventsStartingWith({"draw node"}).size(), 1u) << "only the second cascade's mask bit is set";

    // Casters index into the draw list, so both are emptied together. The render nodes stay, and
    // the next caster becomes node 1.
    header->casters.clear();
    header->casterDraws.clear();
    LayOutCascades(2048, 2048, 1);
    AddCaster(Vector3f(0.0f, 0.0f, 5.0f), 0x1);
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(PassViewports(), (std::vector<std::string>{"SetViewport((0 0 2048 2048))"}));
    // The scissor leaves one texel free on each side, 2048 - 2 = 2046, so casters cannot write the
    // outermost texels. It is switched off again after the pass so that later drawing is not
    // clipped.
    EXPECT_EQ(EventsStartingWith({"SetScissorRect", "DisableScissor"}),
              (std::vector<std::string>{"SetScissorRect((1 1 2046 2046))", "DisableScissor()"}));
}

TEST_F(ShadowMapDrawingTest, SoftShadowsWithEverySwitchOnMultiplyTheDirectionalNormalBias)
{
    LayOutCascades(1024, 1024, 1);
    // A row flips a single switch away from the state where all are on, so a wrong scale points at
    // one condition.
    struct SwitchCase
    {
        const char* why;
        void (*change)(ShadowMapJobHeader& header, GraphicsCaps& caps);
        float scale;
    };
    const SwitchCase cases[] = {
        {"every switch on", [](ShadowMapJobHeader&, GraphicsCaps&) {}, 3.65f},
        {"hard shadows", [](ShadowMapJobHeader& h, GraphicsCaps&) { h.shadowType = 1; }, 1.0f},
        {"no soft-shadow capability bit", [](ShadowMapJobHeader&, GraphicsCaps& c) { c.hasSoftShadowSampling = false; }, 1.0f},
        {"soft shadows unsupported", [](ShadowMapJobHeader&, GraphicsCaps& c) { c.hasSoftShadowsUnsupported = true; }, 1.0f},
        {"no cascades on the tier", [](ShadowMapJobHeader& h, GraphicsCaps&) { h.tierCascades = false; }, 1.0f},
        {"build without soft shadows", [](ShadowMapJobHeader& h, GraphicsCaps&) { h.hasSoftShadows = false; }, 1.0f},
        {"quality hard shadows only", [](ShadowMapJobHeader& h, GraphicsCaps&) { h.qualityShadows = 1; }, 1.0f},
        {"no shadow distance", [](ShadowMapJobHeader& h, GraphicsCaps&) { h.qualityShadowDistance = 0.0f; }, 1.0f},
    };
    for (const SwitchCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        // The header and the caps outlive a loop pass. Setting every switch again keeps the
        // previous row's change from deciding this one.
        header->shadowType = 2;
        header->tierCascades = header->hasShadows = header->hasSoftShadows = true;
        header->qualityShadows = 2;
        header->qualityShadowDistance = 40.0f;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasSoftShadowSampling = true;
        caps.hasSoftShadowsUnsupported = false;
        c.change(*header, caps);
        EXPECT_FLOAT_EQ(DirectionalShadowNormalBias(*header), 0.4f * c.scale);
        ASSERT_NE(Render(), nullptr);
        // z of kestu_LightShadowBias: the normal bias times the larger texel size.
        const Vector4f bias = m_Device.GetBuiltinParamValues().Vector(kShaderVecLightShadowBias);
        // With all switches on this is 0.4 * 3.65 * 0.02 = 0.0292, and with one off 0.4 * 0.02 =
        // 0.008. Using the smaller texel size would halve both.
        EXPECT_FLOAT_EQ(bias.z, 0.4f * c.scale * 0.02f);
        EXPECT_FLOAT_EQ(bias.y, 1.0f);
    }
}

// Smaller keys draw first. A static-batched caster's key is its first static sub-mesh alone.
// Another caster's key holds the depth in the low bits, the sub-mesh from bit 16, the batching
// field from bit 24 and the two-sided flag in bit 63.
TEST_F(ShadowMapDrawingTest, AStaticBatchedCasterSortsByItsFirstStaticSubMesh)
{
    const Matrix4x4f identity = Matrix4x4f::identity;
    RenderNode node = {};
    node.staticBatchInfo.firstSubMesh = 7;
    node.staticBatchInfo.subMeshCount = 3;
    ShadowCasterDraw draw;
    draw.subMeshIndex = 2;
    const AABB far(Vector3f(0.0f, 0.0f, 0.9f), Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(ShadowCasterSortKey(node, draw, far, identity), 7u) << "the sub-mesh, not the depth";
    node.staticBatchInfo.subMeshCount = 0;
    // The depth is scaled to 0..16383, which fits below bit 16: 0.9 gives 14744 after truncation,
    // and sub-mesh 2 adds 131072, for a key of 145816.
    EXPECT_EQ(ShadowCasterSortKey(node, draw, far, identity), static_cast<uint64_t>(0.9f * 16383.0f) | (2u << 16));
    const AABB behind(Vector3f(0.0f, 0.0f, -0.5f), Vector3f(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(ShadowCasterSortKey(node, draw, behind, identity), 2u << 16) << "a negative depth counts as 0";
    node.flags = 2u << kRendererCastShadowsShift;
    // The value is wider than 16 bits so that the cut shows: 0x12345 enters the key as 0x2345.
    node.batchingData[0] = 0x12345u;
    EXPECT_EQ(ShadowCasterSortKey(node, draw, behind, identity), (uint64_t(1) << 63) | (uint64_t(0x2345) << 24) | (2u << 16))
        << "two-sided first, then the batching field's low 16 bits";

    // Drawn: the static-batched caster with the lower sub-mesh first, though it is farther.
    LayOutCascades(512, 512, 1);
    AddCaster(Vector3f(0.0f, 0.0f, 0.2f), 1);
    // First static sub-mesh 0 gives this caster the key 0, ahead of the nearer one, whose key
    // carries its depth.
    AddCaster(Vector3f(0.0f, 0.0f, 0.8f), 1, 0, 2);
    ASSERT_NE(Render(), nullptr);
    const std::vector<std::string> draws = EventsStartingWith({"draw node"});
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].rfind("draw node 1 sub 0", 0), 0u) << draws[0];
}

TEST_F(ShadowMapDrawingTest, CasterJobsAreOnePer128CastersOfACascadeAtMostTheDevicesCount)
{
    EnableRenderJobs();
    LayOutCascades(2048, 1024, 2);
    // 300 casters at 128 a job need 2.3 jobs, rounded up to 3, which is also the device's limit.
    for (int32_t i = 0; i < 300; ++i)
        AddCaster(Vector3f(0.0f, 0.0f, 2.0f + 0.01f * static_cast<float>(i)), 0x3);
    ASSERT_NE(Render(), nullptr);
    const std::vector<std::string> jobs = EventsStartingWith({"ExecuteAsyncCommands"});
    ASSERT_EQ(jobs.size(), 2u) << "one run per cascade";
    for (const std::string& job : jobs)
        EXPECT_NE(job.find(", 3, "), std::string::npos) << "3 of 3 workers for 300 casters: " << job;
    EXPECT_EQ(EventsStartingWith({"draw node"}).size(), 600u) << "every caster into both cascades, none twice";

    // Only the caster list is cut. The draws of the removed casters stay behind unreferenced,
    // since each caster names its own range.
    header->casters.resize(100);
    ASSERT_NE(Render(), nullptr);
    for (const std::string& job : EventsStartingWith({"ExecuteAsyncCommands"}))
        EXPECT_NE(job.find(", 1, "), std::string::npos) << "one job for up to 128 casters: " << job;
}

// The matrix job writes the light's values (its shadow type among them)
// into the header on a worker; the map is drawn, and its filter chosen, only
// after the job ended. The job takes its time, so a map made before it
// ends would take the hard light's point filter.
TEST_F(ShadowMapDrawingTest, TheMapIsDrawnAfterTheMatrixJobWroteTheLightsShadowType)
{
    // A job system that is already running is used as it is. Only one created here is destroyed at
    // the end.
    const bool ownsJobs = GetJobQueue() == nullptr;
    if (ownsJobs)
        CreateJobSystemWithWorkers(2);
    LayOutCascades(256, 256, 1);
    // The value a render that does not wait for the fence would read; the job replaces it with 2.
    header->shadowType = 0;
    // The fence lives in the header, where the drawing code finds it and waits. The job gets the
    // header as a raw pointer, so the header must outlive it.
    ScheduleSceneJobForEach(
        header->jobFence,
        [](void* job, unsigned) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            static_cast<ShadowMapJobHeader*>(job)->shadowType = 2;
        },
        header, 1, JobFence(), nullptr);
    RenderTexture* map = Render();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSettings().m_FilterMode, 1) << "bilinear: the soft light's map";
    if (ownsJobs)
        DestroyJobSystem();
}

// A size of 0 ends in a null texture. With a real size and no casters the map is still made and
// cleared, so sampling it finds no shadow, but no job or draw is issued.
TEST_F(ShadowMapDrawingTest, AMapOfNoSizeIsNotRenderedAndACasterlessMapIsOnlyCleared)
{
    LayOutCascades(0, 0, 1);
    EXPECT_EQ(Render(), nullptr);
    LayOutCascades(256, 256, 1);
    ASSERT_NE(Render(), nullptr);
    EXPECT_EQ(EventsStartingWith({"Clear("}).size(), 1u);
    EXPECT_TRUE(EventsStartingWith({"ExecuteAsyncCommands", "draw node"}).empty());
}
} // namespace
