/*
 * Checks how the helper clears, binds targets, draws screen quads and packs stage values, mostly
 * by reading the calls a recording device logs. A clear goes one of two ways: the device's own
 * clear, or a quad drawn with one of a shader's eight passes, picked by the flags. Target sets the
 * surface size, binding and viewport and then empties the log, so what follows comes from the call
 * under test. Each pass of the test shader reports its index plus one as its channel set, which is
 * how a logged draw tells its pass.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/Graphics/Drawing/DrawingTestSupport.h"

namespace
{
class GraphicsHelperTest : public DrawingTest
{
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        m_Target = m_Device.AllocRenderSurface(true);
        m_Device.ClearLog();
    }
    void TearDown() override
    {
        // The clear shader is registered outside the fixture, so it is let go before the base
        // fixture ends.
        UseAsClearShader(nullptr);
        m_Device.DeallocRenderSurface(m_Target);
        DrawingTest::TearDown();
    }

    // The target of the size active at the mip level, the viewport given.
    void Target(int32_t width, int32_t height, int32_t mipLevel, RectInt viewport)
    {
        m_Target->width = width;
        m_Target->height = height;
        RenderSurfaceHandle color(m_Target);
        GraphicsHelper::SetRenderTargets(m_Device, 1, &color, RenderSurfaceHandle(), mipLevel, -1, 0, 0);
        // Set after the binding, so that this viewport is the one in force when the clear runs.
        m_Device.SetViewport(viewport);
        m_Device.ClearLog();
    }
    // The quad of a shader clear goes through the immediate calls, so an ImmediateBegin is the
    // sign of that route.
    bool DrewWithShader() const { return !Of({"ImmediateBegin"}).empty(); }
    bool UsedDeviceClear() const { return !Of({"Clear"}).empty(); }

    RenderSurfaceBase* m_Target = nullptr;
    ShaderPassContext m_Context;
};

TEST_F(GraphicsHelperTest, OnlyAViewportCoveringTheTargetAtItsMipLevelUsesTheDeviceClear)
{
    UseAsClearShader(LoadClearShader(8));
    struct Case
    {
        int32_t width, height, mip;
        RectInt viewport;
        bool honoursViewport, useShaderClear;
        bool deviceClear;
    };
    // Level 2 of 256x128 is 64x32, so the first row covers it and uses the device. One pixel less
    // in width or height, or an origin at x 1, leaves a part uncovered and calls for the quad. At
    // level 0 the same 64x32 is only a corner. A device that honours the viewport may clear a part
    // itself, while useShaderClear overrules both.
    const Case cases[] = {
        {256, 128, 2, {0, 0, 64, 32}, false, false, true},
        {256, 128, 2, {0, 0, 63, 32}, false, false, false},
        {256, 128, 2, {0, 0, 64, 31}, false, false, false},
        {256, 128, 2, {1, 0, 64, 32}, false, false, false},
        {256, 128, 0, {0, 0, 64, 32}, false, false, false},
        {1, 1, 3, {0, 0, 1, 1}, false, false, true},   // never below one pixel
        {256, 128, 2, {0, 0, 63, 32}, true, false, true}, // the device keeps its clear inside
        {256, 128, 2, {0, 0, 64, 32}, false, true, false},
        {256, 128, 2, {0, 0, 63, 32}, true, true, false},
    };
    for (const Case& c : cases)
    {
        Target(c.width, c.height, c.mip, c.viewport);
        GetGraphicsCaps().clearHonoursViewport = c.honoursViewport;
        GetGraphicsCaps().useShaderClear = c.useShaderClear;
        GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, m_Context);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " mip " + std::to_string(c.mip) + " viewport " +
                                 std::to_string(c.viewport.width) + "x" + std::to_string(c.viewport.height);
        EXPECT_EQ(UsedDeviceClear(), c.deviceClear) << what;
        EXPECT_EQ(DrewWithShader(), !c.deviceClear) << what;
    }
}

TEST_F(GraphicsHelperTest, TheDeviceClearGetsTheArguments)
{
    Target(64, 64, 0, {0, 0, 64, 64});
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 3, m_Context);
    // kGfxClearAll prints as 7, three flag bits together; the viewport fills the target, so the
    // device route is taken.
    EXPECT_EQ(Of({"Clear"}), (Lines{"Clear(7, (0.25 0.5 0.75 1), 0.5, 3)"}));
}

TEST_F(GraphicsHelperTest, AShaderClearDrawsAUnitQuadWithThePassOfTheFlags)
{
    UseAsClearShader(LoadClearShader(8));
    Matrix4x4f view;
    // Distinct matrices and a flag go in first, so that state the clear changes and fails to put
    // back shows in the comparisons at the end.
    view.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f projection;
    projection.SetOrtho(0, 10, 0, 20, 1, 50);
    m_Device.SetProjectionMatrix(projection);
    m_Device.SetViewMatrix(view);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(4, 0, 0));
    m_Device.SetWorldMatrix(moved);
    m_Device.SetUserStateFlag(5);
    // The eight values cover every combination of three flag bits, none included. Flags 3 pick
    // pass 3, whose program is channels4.glsl, so ImmediateBegin logs 4.
    for (uint32_t flags = 0; flags < 8; ++flags)
    {
        m_Device.ClearLog();
        GraphicsHelper::ClearWithShader(flags, ColorRGBAf(0, 1, 0, 0.5f), m_Context);
        EXPECT_EQ(Of({"ImmediateBegin", "ImmediateColor", "ImmediateVertex", "ImmediateEnd"}),
                  (Lines{"ImmediateBegin(2, " + std::to_string(flags + 1) + ")", "ImmediateColor(0, 1, 0, 0.5)", "ImmediateVertex(0, 0, -100)",
                         "ImmediateVertex(0, 1, -100)", "ImmediateVertex(1, 1, -100)", "ImmediateVertex(1, 0, -100)", "ImmediateEnd()"}))
            << "pass " << flags;
        EXPECT_EQ(Of({"DrawBuffers"}).size(), 1u);
    }
    EXPECT_EQ(m_Device.GetUserStateFlag(), 5) << "the flag is put back";
    EXPECT_EQ(m_Device.Describe(m_Device.GetWorldMatrix()), m_Device.Describe(moved));
    EXPECT_EQ(m_Device.Describe(m_Device.GetViewMatrix()), m_Device.Describe(view));
    EXPECT_EQ(m_Device.Describe(m_Device.GetProjectionMatrix()), m_Device.Describe(projection));
}

TEST_F(GraphicsHelperTest, TheQuadIsDrawnInTheUnitOrthographicProjection)
{
    UseAsClearShader(LoadClearShader(8));
    Lines projections;
    // The sink gets the lines as they are logged, and rfind from position 0 is a prefix test. It
    // holds a reference to the local list, so it is taken off before the list goes away.
    m_Device.SetLogSink([&projections](const std::string& line) {
        if (line.rfind("SetProjectionMatrix", 0) == 0)
            projections.push_back(line);
    });
    GraphicsHelper::ClearWithShader(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), m_Context);
    m_Device.SetLogSink(nullptr);
    Matrix4x4f unit;
    // The far distance of 100 matches the z of -100 the clear quad is drawn at, which puts the
    // quad at the far end of the depth range.
    unit.SetOrtho(0, 1, 0, 1, -1, 100);
    ASSERT_EQ(projections.size(), 2u) << "set, then put back";
    EXPECT_EQ(projections[0], "SetProjectionMatrix(" + m_Device.Describe(unit) + ")");
}

TEST_F(GraphicsHelperTest, AClearShaderWithoutEightPassesOrNoneAtAllDrawsNothing)
{
    // One too few and one too many: the flags index exactly eight passes, so both counts turn the
    // shader clear off.
    for (int passes : {7, 9})
    {
        Shader* shader = LoadClearShader(passes);
        UseAsClearShader(shader);
        m_Device.ClearLog();
        GraphicsHelper::ClearWithShader(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), m_Context);
        // The log was emptied after loading, so an empty one means that not even a matrix was
        // changed.
        EXPECT_EQ(m_Device.GetLog(), Lines{}) << passes << " passes";
    }
    UseAsClearShader(nullptr); // and no built-in resources
    GraphicsHelper::ClearWithShader(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), m_Context);
    EXPECT_EQ(m_Device.GetLog(), Lines{});
}

// Mirrors a vertex of the chunk in memory, five floats without padding, so the bytes can be copied
// straight in.
struct QuadVertex
{
    float x, y, z, u, v;
    // Compares floats exactly, which works as the quarters and halves used for the coordinates
    // have exact float values.
    bool operator==(const QuadVertex& other) const = default;
};
// Without this, gtest would print a failed vertex as raw bytes.
std::ostream& operator<<(std::ostream& out, const QuadVertex& v)
{
    return out << "(" << v.x << " " << v.y << " " << v.z << " | " << v.u << " " << v.v << ")";
}

TEST_F(GraphicsHelperTest, AScreenQuadCoversTheUnitSquareWithTheRectanglesCoordinates)
{
    struct Case
    {
        Rectf rect;
        bool flipV;
        QuadVertex expected[4];
    };
    // The positions stay the same throughout; u runs from x to x + width and v from y to y +
    // height. The rectangle {0.25, 0.5, 0.5, 0.25} gives u 0.25 to 0.75 and v 0.5 to 0.75, and
    // flipping swaps the two v values.
    const Case cases[] = {
        {{0, 0, 1, 1}, false, {{0, 0, 0.1f, 0, 0}, {0, 1, 0.1f, 0, 1}, {1, 1, 0.1f, 1, 1}, {1, 0, 0.1f, 1, 0}}},
        {{0, 0, 1, 1}, true, {{0, 0, 0.1f, 0, 1}, {0, 1, 0.1f, 0, 0}, {1, 1, 0.1f, 1, 0}, {1, 0, 0.1f, 1, 1}}},
        {{0.25f, 0.5f, 0.5f, 0.25f}, false, {{0, 0, 0.1f, 0.25f, 0.5f}, {0, 1, 0.1f, 0.25f, 0.75f}, {1, 1, 0.1f, 0.75f, 0.75f}, {1, 0, 0.1f, 0.75f, 0.5f}}},
        {{0.25f, 0.5f, 0.5f, 0.25f}, true, {{0, 0, 0.1f, 0.25f, 0.75f}, {0, 1, 0.1f, 0.25f, 0.5f}, {1, 1, 0.1f, 0.75f, 0.5f}, {1, 0, 0.1f, 0.75f, 0.75f}}},
    };
    for (const Case& c : cases)
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(GraphicsHelper::FillScreenQuad(m_Device, c.flipV, c.rect, chunk));
        QuadVertex written[4];
        std::memcpy(written, chunk.vertexPointer, sizeof(written));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(written[i], c.expected[i]) << "vertex " << i << (c.flipV ? " flipped" : "");
    }
    EXPECT_EQ(Of({"EndBufferWrite"}).front(), "EndBufferWrite(#1, 80)") << "four 20-byte vertices";
}

TEST_F(GraphicsHelperTest, AScreenQuadIsDrawnWithThePassChannelsAndTheQuadFormat)
{
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(GraphicsHelper::FillScreenQuad(m_Device, false, Rectf(0, 0, 1, 1), chunk));
    m_Device.ClearLog();
    GraphicsHelper::DrawScreenQuad(m_Device, kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0, chunk);
    // The texture coordinate starts at byte 12, behind three floats of position. In the draw
    // below, 20 is the stride and the range is one of quads with no indices and 4 vertices.
    EXPECT_EQ(Of({"GetVertexDeclaration"}), (Lines{"GetVertexDeclaration({0:0/0/0x3 3:0/12/0x2})"}));
    ASSERT_EQ(Of({"DrawBuffers"}).size(), 1u);
    EXPECT_NE(Of({"DrawBuffers"})[0].find("/20], [{2 0 0 0 0 4}]"), std::string::npos) << Of({"DrawBuffers"})[0];
}

// A recording device that keeps the last set-up its targets were set with.
class CapturingDevice : public RecordingGfxDevice
{
public:
    void SetRenderTargetsImpl(const RenderTargetSetup& setup) override
    {
        last = setup;
        RecordingGfxDevice::SetRenderTargetsImpl(setup);
    }
    RenderTargetSetup last = {};
};

TEST(GraphicsHelperTargets, SurfacesTakeTheirPendingActionsIntoTheSetupAndLoseTheLoadAction)
{
    CapturingDevice device;
    RenderSurfaceBase* colors[2] = {device.AllocRenderSurface(true), device.AllocRenderSurface(true)};
    RenderSurfaceBase* depth = device.AllocRenderSurface(false);
    // The two colour surfaces get different load actions, so a mix-up of the slots would show.
    colors[0]->loadAction = kRenderBufferClear;
    colors[0]->storeAction = kRenderBufferStoreDontCare;
    colors[1]->loadAction = kRenderBufferDontCare;
    depth->loadAction = kRenderBufferClear;
    depth->storeAction = kRenderBufferStoreDontCare;
    const RenderSurfaceHandle handles[2] = {RenderSurfaceHandle(colors[0]), RenderSurfaceHandle(colors[1])};
    GraphicsHelper::SetRenderTargets(device, 2, handles, RenderSurfaceHandle(depth), 1, 3, 2, 0);

    EXPECT_EQ(device.last.colorCount, 2);
    EXPECT_EQ(device.last.color[0], colors[0]);
    EXPECT_EQ(device.last.color[1], colors[1]);
    EXPECT_EQ(device.last.depth, depth);
    EXPECT_EQ(device.last.colorLoadAction[0], kRenderBufferClear);
    EXPECT_EQ(device.last.colorStoreAction[0], kRenderBufferStoreDontCare);
    EXPECT_EQ(device.last.colorLoadAction[1], kRenderBufferDontCare);
    EXPECT_EQ(device.last.depthLoadAction, kRenderBufferClear);
    EXPECT_EQ(device.last.depthStoreAction, kRenderBufferStoreDontCare);
    EXPECT_EQ(device.last.mipLevel, 1);
    EXPECT_EQ(device.last.cubemapFace, 3);
    EXPECT_EQ(device.last.depthSlice, 2);
    // A load action counts for one binding. Left on the surface, a pending clear would wipe it
    // again the next time it is bound.
    for (RenderSurfaceBase* surface : {colors[0], colors[1], depth})
        EXPECT_EQ(surface->loadAction, kRenderBufferLoad);
    EXPECT_EQ(colors[0]->storeAction, kRenderBufferStoreDontCare) << "store actions stay";
    EXPECT_EQ(device.GetRenderState().activeMipLevel, 1);

    // Without a depth surface the set-up has none.
    GraphicsHelper::SetRenderTargets(device, 1, handles, RenderSurfaceHandle(), 0, -1, 0, 0);
    // The captured set-up still held the depth surface of the first call, so null here shows that
    // it was replaced.
    EXPECT_EQ(device.last.depth, nullptr);
    EXPECT_EQ(device.last.depthLoadAction, 0);
    for (RenderSurfaceBase* surface : {colors[0], colors[1], depth})
        device.DeallocRenderSurface(surface);
}

TEST_F(GraphicsHelperTest, PackedStageValuesPointIntoTheBufferAtEachStagesOffset)
{
    Shader* shader = Load(OneSubShader("Test/Packed", NormalPass("P", "channels3.glsl")));
    // ApplyPass hands back the chosen variants here; a stage it gives none stays null.
    ShaderSubProgram* variants[kShaderTypeCount] = {};
    ApplyPass(*shader->GetRuntimeShader()->GetSubShader(0)->GetPass(0), 0, nullptr, m_Context, shader, 0, variants);
    ASSERT_NE(variants[kShaderVertex], nullptr);
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // Twelve bytes stand for values packed earlier, which packing has to leave in front of its
    // own.
    buffer.resize_uninitialized(12);
    // Left uninitialised, so the null checks below depend on packing writing an entry for stages
    // without a variant too.
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* parameters[kShaderTypeCount];
    const uint8_t* data[kShaderTypeCount];
    GraphicsHelper::PackStageParameters(buffer, programs, parameters, data, variants, nullptr, nullptr);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (variants[stage] == nullptr)
        {
            EXPECT_EQ(programs[stage], nullptr) << stage;
            EXPECT_EQ(parameters[stage], nullptr) << stage;
            EXPECT_EQ(data[stage], nullptr) << stage;
            continue;
        }
        EXPECT_EQ(programs[stage], variants[stage]->GetGpuProgram()) << stage;
        EXPECT_EQ(parameters[stage], &variants[stage]->GetParameters()) << stage;
    }
    // The address is taken after packing, because growing the buffer may move it; a pointer worked
    // out before the growth could fail here.
    EXPECT_EQ(data[kShaderVertex], buffer.data() + 12) << "the vertex stage's values follow what the buffer held";
    EXPECT_GT(buffer.size(), 12u);
}
} // namespace
