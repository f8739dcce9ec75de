/*
 * Encodes command streams, runs them on the recording device and checks what they leave behind in
 * the device log, the global properties, the active target and the render queue. A test fills an
 * encoder and passes it to Execute, which writes it into the fixture's buffer and runs that
 * buffer; the camera-event test goes through the camera's lists instead. Records refer to objects
 * by instance ID and to properties by name index, so the objects must exist before the stream
 * runs. An ordinary run puts back the target, the view matrix and the depth bias, while a run told
 * to keep its state leaves target and matrices as set.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Camera/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Camera/RenderLoops/CommandBufferExecute.h"
#include "Runtime/Camera/RenderLoops/RenderLoopKeywords.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/PluginInterfaces.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Compute/ComputeShaderRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Runtime/Camera/CommandBuffers/CommandBufferEncoder.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"
#include "Tests/Runtime/Graphics/Geometry/Meshes/MeshFixture.h"

namespace
{
// Compares the bytes, so the values must match exactly, and 0.0 and -0.0 count as different. That
// fits matrices that are stored and handed back with no arithmetic in between.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(&a, &b, sizeof(Matrix4x4f)) == 0;
}

// The identity with x in row 0 of the last column. One distinct number per matrix, such as 1 for
// the state before a run and 9 for the stream's, lets a comparison tell which of them is set.
Matrix4x4f Translation(float x)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    matrix.Get(0, 3) = x;
    return matrix;
}

// Streams made by the encoder, executed on the recording device against the
// global pass context and the test's queue.
class CommandBufferExecuteTest : public BlitTest
{
protected:
    // The pool is a global that may already exist. It is made here just when there is none, and
    // m_OwnsPool makes TearDown destroy no pool but its own.
    void SetUp() override
    {
        BlitTest::SetUp();
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnsPool = true;
        }
        // The test holds this reference for its whole length and gives it up in TearDown.
        buffer = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
        buffer->SetName("test buffer");
    }
    // The order matters. EndFrame hands temporaries still held by the buffer back to the pool, so
    // it has to run while the pool exists; the base class then destroys the textures and the
    // script mapper that a stream may have used.
    void TearDown() override
    {
        buffer->EndFrame();
        buffer->Release();
        if (m_OwnsPool)
            DestroyRenderTexturePool();
        BlitTest::TearDown();
    }

    // With keepState at 0 the run restores what it found; kCommandBufferKeepState leaves the
    // target and matrices for the test to inspect. Tests that execute more than one stream call
    // buffer->Clear() between the runs.
    void Execute(const CommandBufferEncoder& encoder, uint32_t keepState = 0)
    {
        encoder.WriteTo(*buffer);
        ExecuteCommandBuffer(*buffer, GetGlobalPassContext(), queue, keepState, nullptr);
    }
    ShaderPropertySheet& Globals() { return *GetGlobalPassContext().properties; }
    // GetOrAddProperty creates the property when the sheet lacks it. A missing global therefore
    // can't be told from a set one by this value alone, and the call itself adds the name to the
    // sheet, so absence has to be checked with HasProperty beforehand.
    float GlobalFloat(const char* name)
    {
        return Globals().GetFloat(Globals().GetOrAddProperty(FastPropertyName::FromName(name), PropertyKind::Float, 0));
    }
    // Records carry a property as the plain index of its name, while the sheets take the
    // FastPropertyName itself.
    static int32_t Name(const char* name) { return FastPropertyName::FromName(name).index; }
    // Counts the error that ends a stream, for instance "command: 40 (previous command: 19) in
    // test buffer". The previous ID shows how far the stream got, and the last words come from the
    // name given in SetUp.
    size_t UnknownCommandErrors(uint32_t id, uint32_t previous) const
    {
        return log.CountContaining("Unknown RenderingCommandBuffer command: " + std::to_string(id) + " (previous command: " +
                                   std::to_string(previous) + ") in test buffer");
    }

    RenderingCommandBuffer* buffer = nullptr;

private:
    bool m_OwnsPool = false;
};

TEST_F(CommandBufferExecuteTest, GlobalsAndKeywordsReachThePassContextAndTheBuiltins)
{
    const float floats[3] = {1.0f, 2.0f, 3.0f};
    const Vector4f vector(1.0f, 2.0f, 3.0f, 4.0f);
    // A name with the built-in tag is an index into the device's own table: tag | 2 ends up in
    // vectors[2] and adds nothing to the property sheet, as the checks below show.
    const int32_t builtinVector = static_cast<int32_t>(FastPropertyName::kBuiltinVectorTag | 2);
    GetGlobalPassContext().keywords.Disable(40);
    // Cleared so that finding it set afterwards shows that the run marked the built-in values as
    // changed.
    m_Device.GetBuiltinParamValues().dirty = false;

    CommandBufferEncoder encoder;
    encoder.Add(CommandSetGlobalFloat{.name = Name("_CBFloat"), .value = 0.5f});
    encoder.Add(CommandSetGlobalVector{.name = Name("_CBVector"), .value = vector});
    encoder.Add(CommandSetGlobalVector{.name = builtinVector, .value = vector});
    encoder.Add(CommandSetGlobalMatrix{.name = Name("_CBMatrix"), .value = Translation(3.0f)});
    encoder.Add(CommandSetGlobalFloatArray{.name = Name("_CBFloats"), .count = 3, .values = floats});
    encoder.Add(CommandSetGlobalBuffer{.name = Name("_CBBuffer"), .buffer = 12});
    encoder.Add(CommandSetShaderKeyword{.keyword = 40, .enable = 1});
    Execute(encoder);

    EXPECT_EQ(GlobalFloat("_CBFloat"), 0.5f);
    ShaderPropertySheet& globals = Globals();
    EXPECT_EQ(globals.GetVector(globals.GetOrAddProperty(FastPropertyName::FromName("_CBVector"), PropertyKind::Vector, 0)), vector);
    EXPECT_TRUE(globals.HasProperty(FastPropertyName::FromName("_CBMatrix")));
    const int32_t array = globals.GetOrAddProperty(FastPropertyName::FromName("_CBFloats"), PropertyKind::Float, 0);
    EXPECT_EQ(globals.GetArraySize(array), 3);
    // The last of the three values is read, so an array cut short after the first one would be
    // noticed.
    EXPECT_EQ(reinterpret_cast<const float*>(globals.GetValueData(array))[2], 3.0f);
    EXPECT_TRUE(globals.HasProperty(FastPropertyName::FromName("_CBBuffer")));
    EXPECT_FALSE(globals.HasProperty(FastPropertyName(builtinVector)));
    EXPECT_EQ(m_Device.GetBuiltinParamValues().vectors[2], vector);
    EXPECT_TRUE(m_Device.GetBuiltinParamValues().dirty);
    EXPECT_TRUE(GetGlobalPassContext().keywords.IsEnabled(40));
    // The run does not restore keywords, so the one it enabled has to be switched off by hand in
    // the global pass context.
    GetGlobalPassContext().keywords.Disable(40);
}

TEST_F(CommandBufferExecuteTest, ViewportDepthBiasAndClearGoToTheDeviceAndTheBiasIsRestored)
{
    // The clear then goes straight to the device, whatever the viewport.
    GetGraphicsCaps().clearHonoursViewport = true;
    GetGraphicsCaps().useShaderClear = false;
    // This is the state the run must return to. It is set before the log is cleared, so the two
    // bias lines counted below are the stream's 5 and 6 and then the restored 1 and 2.
    m_Device.SetGlobalDepthBias(1.0f, 2.0f);
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetViewport{.x = 1, .y = 2, .width = 30, .height = 40});
    encoder.Add(CommandSetGlobalDepthBias{.bias = 5.0f, .slopeBias = 6.0f});
    encoder.Add(CommandClearRenderTarget{.color = Vector4f(1.0f, 0.0f, 0.0f, 1.0f), .flags = 7, .depth = 1.0f, .stencil = 3});
    m_Device.ClearLog();
    Execute(encoder);

    EXPECT_EQ(m_Device.GetViewport(), (RectInt{1, 2, 30, 40}));
    const Lines bias = Of({"SetGlobalDepthBias"});
    ASSERT_EQ(bias.size(), 2u);
    EXPECT_NE(bias[0].find("5"), std::string::npos);
    float depthBias = 0.0f;
    float slopeBias = 0.0f;
    m_Device.GetGlobalDepthBias(depthBias, slopeBias);
    EXPECT_EQ(depthBias, 1.0f);
    EXPECT_EQ(slopeBias, 2.0f);
    EXPECT_EQ(Of({"Clear"}).size(), 1u);
}

TEST_F(CommandBufferExecuteTest, AnUnknownCommandEndsTheStreamAndTheStateIsStillRestored)
{
    RenderTexture& texture = MakeTexture();
    const Matrix4x4f view = Translation(1.0f);
    m_Device.SetViewMatrix(view);
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetRenderTarget{.target = {.instanceID = texture.GetInstanceID(), .type = 0, .nameID = -1}});
    // Just the view is flagged as present here. Its 9 replaces the 1 set above, which gives the
    // restore something to undo.
    encoder.Add(CommandSetViewProjectionMatrices{.projection = Matrix4x4f::identity, .view = Translation(9.0f), .hasProjection = 0, .hasView = 1});
    encoder.Add(CommandSetGlobalFloat{.name = Name("_CBBefore"), .value = 1.0f});
    // A bare ID with no record behind it. The length of an unknown record can't be known, so the
    // reader has no way to find the next one and must stop; the float that follows is well formed
    // and still must not run.
    encoder.Id(40);
    encoder.Add(CommandSetGlobalFloat{.name = Name("_CBAfter"), .value = 1.0f});
    Execute(encoder);

    // 19 is the ID of the float command that ran just before.
    EXPECT_EQ(UnknownCommandErrors(40, 19), 1u);
    EXPECT_TRUE(Globals().HasProperty(FastPropertyName::FromName("_CBBefore")));
    EXPECT_FALSE(Globals().HasProperty(FastPropertyName::FromName("_CBAfter")));
    // Ending early still restores: the view goes back from 9 to 1, and the texture bound by the
    // stream is no longer active.
    EXPECT_TRUE(SameMatrix(m_Device.GetViewMatrix(), view));
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}

TEST_F(CommandBufferExecuteTest, KeepingTheStateLeavesTargetAndMatricesAsTheCommandsSetThem)
{
    RenderTexture& texture = MakeTexture();
    m_Device.SetViewMatrix(Translation(1.0f));
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetRenderTarget{.target = {.instanceID = texture.GetInstanceID(), .type = 0, .nameID = -1}});
    encoder.Add(CommandSetViewProjectionMatrices{.projection = Translation(2.0f), .view = Translation(9.0f), .hasProjection = 1, .hasView = 1});
    Execute(encoder, kCommandBufferKeepState);

    // The stream's 9 and 2 are still set after the run; an ordinary run would have brought the
    // view back to 1.
    EXPECT_TRUE(SameMatrix(m_Device.GetViewMatrix(), Translation(9.0f)));
    EXPECT_TRUE(SameMatrix(m_Device.GetProjectionMatrix(), Translation(2.0f)));
    EXPECT_EQ(RenderTexture::GetActive(0), &texture);
    // The texture is still active because the state was kept, and TearDown is about to destroy it.
    RenderTexture::SetActive(nullptr, 0, 0, 0, 0);
}

TEST_F(CommandBufferExecuteTest, TheCameraTargetOnTheBackBufferActivatesTheBackBuffer)
{
    RenderTexture& texture = MakeTexture();
    // A texture is active first, so that ending on the back buffer is a change made by the stream.
    // Restoring the state would bring this texture back and hide the result, so the run has to
    // keep its state.
    RenderTexture::SetActive(&texture, 0, 0, 0, 0);
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetRenderTarget{.target = {.instanceID = 0, .type = 2, .nameID = -1}});
    Execute(encoder, kCommandBufferKeepState);

    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    EXPECT_TRUE(m_Device.IsActiveTargetBackBuffer());
    // An instance ID of 0 with type 2 is a valid target of its own kind and must not be reported
    // as a missing texture.
    EXPECT_EQ(log.CountContaining("not found"), 0u);
}

// Records that pass the stream's end or the limits end the stream with the
// unknown-command error, after the command before them ran; the stream is
// exactly as long as its bytes, so a read past it is caught.
TEST_F(CommandBufferExecuteTest, OversizedAndTruncatedRecordsEndTheStream)
{
    struct Case
    {
        const char* name;
        // The ID of the record under test, which the error has to name.
        uint32_t id;
        void (*write)(CommandBufferEncoder&);
    };
    const Case cases[] = {
        {"float array past the end", kCommandSetGlobalFloatArray,
         [](CommandBufferEncoder& e) {
             e.Id(kCommandSetGlobalFloatArray);
             e.Put(Name("_CBArray"), 4);
             // The count promises four floats, 16 bytes, but a single float of 4 bytes follows.
             // The length must be checked against the count before the values are taken.
             e.Put(int32_t(4), 4);
             e.Put(1.0f, 4);
         }},
        {"nine colour targets", kCommandSetRenderTargetMulti,
         [](CommandBufferEncoder& e) {
             CommandSetRenderTargetMulti record;
             // This record is complete, so it is the colour count that gets it refused, not its
             // length. Nothing may be bound for it, which the SetRenderTargetsImpl count checks.
             record.colorCount = 9;
             e.Add(record);
         }},
        {"keyword 300", kCommandSetShaderKeyword, [](CommandBufferEncoder& e) { e.Add(CommandSetShaderKeyword{.keyword = 300, .enable = 1}); }},
        {"float without its value", kCommandSetGlobalFloat,
         [](CommandBufferEncoder& e) {
             // The name is there, but the stream ends where the value should start.
             e.Id(kCommandSetGlobalFloat);
             e.Put(Name("_CBArray"), 4);
         }},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        m_Device.ClearLog();
        buffer->Clear();
        CommandBufferEncoder encoder;
        // A valid command goes first, so the error has a known previous ID and shows that the
        // stream ran up to the bad record.
        encoder.Add(CommandSetGlobalDepthBias{.bias = 0.0f, .slopeBias = 0.0f});
        c.write(encoder);
        Execute(encoder);
        EXPECT_EQ(UnknownCommandErrors(c.id, kCommandSetGlobalDepthBias), 1u) << c.name;
        EXPECT_EQ(Of({"SetRenderTargetsImpl"}).size(), 0u) << c.name;
    }
    // Both the short array and the short float use this name, so one check after the loop covers
    // the two: a refused record must not leave its property behind in the sheet.
    EXPECT_FALSE(Globals().HasProperty(FastPropertyName::FromName("_CBArray")));
}

TEST_F(CommandBufferExecuteTest, TemporariesAreKeptByNameUntilReleasedOrTheFrameEnds)
{
    CommandGetTemporaryRT get;
    get.name = Name("_CBTemp");
    const RenderTextureDescriptor desc{.width = 16, .height = 16};
    // The record carries the descriptor as raw bytes, so it is copied in whole rather than field
    // by field.
    std::memcpy(get.desc, &desc, sizeof(desc));
    CommandBufferEncoder encoder;
    // Releasing a name that was not requested is silent; the empty log checked below depends on
    // it.
    encoder.Add(CommandReleaseTemporaryRT{.name = Name("_CBNever")});
    encoder.Add(get);
    get.name = Name("_CBKept");
    // The same descriptor under a second name gives a second temporary. The stream releases the
    // first, so exactly one is left for the end of the frame.
    encoder.Add(get);
    encoder.Add(CommandReleaseTemporaryRT{.name = Name("_CBTemp")});
    Execute(encoder);

    EXPECT_TRUE(log.Entries().empty());
    ASSERT_EQ(buffer->ownTempTargets.size(), 1u);
    EXPECT_EQ(buffer->ownTempTargets[0].nameID, Name("_CBKept"));
    // A temporary can also be reached as a global texture under its own name; -1 here would mean
    // that none was found.
    EXPECT_NE(Globals().FindTexture(FastPropertyName::FromName("_CBKept")), -1);
    // Counted after the run, because the pool is shared and may have other textures in use. The
    // one kept temporary makes the difference of 1.
    const size_t inUse = GetRenderTexturePool()->GetInUseCount();
    buffer->EndFrame();
    EXPECT_EQ(GetRenderTexturePool()->GetInUseCount(), inUse - 1);
    EXPECT_TRUE(buffer->ownTempTargets.empty());
}

TEST_F(CommandBufferExecuteTest, CameraEventsRunOnlyBuffersWhoseMaskMatches)
{
    InstallCommandBufferExecution();
    CommandBufferEncoder never;
    never.Add(CommandSetGlobalFloat{.name = Name("_CBMaskZero"), .value = 1.0f});
    never.WriteTo(*buffer);
    RenderingCommandBuffer* other = KESTU_NEW(RenderingCommandBuffer, kMemRenderer)(kMemRenderer);
    CommandBufferEncoder runs;
    runs.Add(CommandSetGlobalFloat{.name = Name("_CBMaskOne"), .value = 1.0f});
    runs.WriteTo(*other);
    // Both buffers sit on the same event and differ in their mask: 0 does not match this run, 1
    // does.
    camera->GetCommandBuffers().Add(kCameraEventBeforeSkybox, buffer, 0);
    camera->GetCommandBuffers().Add(kCameraEventBeforeSkybox, other, 1);
    // The list has its own hold on the buffer, which is still run by the event after this release.
    other->Release();

    RunCameraEvent(*camera, kCameraEventBeforeSkybox, GetGlobalPassContext(), queue);
    EXPECT_FALSE(Globals().HasProperty(FastPropertyName::FromName("_CBMaskZero")));
    EXPECT_TRUE(Globals().HasProperty(FastPropertyName::FromName("_CBMaskOne")));
    EXPECT_TRUE(camera->HasCommandBuffers());
    // The lists are emptied before TearDown ends the frame and releases the fixture's buffer.
    camera->GetCommandBuffers().ClearAll();
}
} // namespace

namespace
{
// A material blit from the active target (type 1) or from a texture named by
// its instance ID draws every pass into the destination, and the target is
// put back afterwards.
TEST_F(CommandBufferExecuteTest, AMaterialBlitDrawsEveryPassIntoTheDestination)
{
    Material* material = MakeMaterial(MakeShader("Test/BlitTwoPasses", {"", ""}));
    RenderTexture& named = MakeTexture();
    RenderTexture& destination = MakeTexture();
    // The loop covers both meanings of a type 1 source: 0 falls back to the active target, any
    // other number is the texture with that instance ID.
    for (int32_t sourceID : {0, static_cast<int32_t>(named.GetInstanceID())})
    {
        buffer->Clear();
        CommandBufferEncoder encoder;
        encoder.Add(CommandBlit{.source = {.instanceID = sourceID, .type = 1, .nameID = -1},
                                .destination = {.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1},
                                .material = material->GetInstanceID(),
                                .pass = -1,
                                .scaleX = 1.0f,
                                .scaleY = 1.0f});
        m_Device.ClearLog();
        Execute(encoder);
        EXPECT_EQ(DrawnPasses().size(), 2u) << sourceID;
        // The destination is bound once for both passes, not once per pass; a bind for each would
        // make the count 3.
        const Lines targets = Of({"SetRenderTargetsImpl"});
        ASSERT_EQ(targets.size(), 2u) << "the destination, then the saved target";
        EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CommandBufferExecuteTest, ABlitWithoutMaterialFromAMissingTemporaryWarnsAndCopiesTheScreen)
{
    RenderTexture& destination = MakeTexture();
    CommandBufferEncoder encoder;
    // With no instance ID, the source is looked up as a temporary by name. No command requested
    // _CBMissing, so the lookup fails, yet the blit goes on after its warning.
    encoder.Add(CommandBlit{.source = {.instanceID = 0, .type = 0, .nameID = Name("_CBMissing")},
                            .destination = {.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1},
                            .material = 0,
                            .pass = -1,
                            .scaleX = 1.0f,
                            .scaleY = 1.0f});
    m_Device.ClearLog();
    Execute(encoder);
    EXPECT_EQ(log.CountContaining("CommandBuffer: temporary render texture _CBMissing not found while executing test buffer (Blit source)"), 1u);
    // The source falls back to the screen and there is no material, so the copy is a grab into the
    // destination and no quad is drawn.
    EXPECT_EQ(Of({"GrabIntoRenderTexture"}).size(), 1u);
    EXPECT_TRUE(DrawnPasses().empty());
}
} // namespace

namespace
{
// A copy between two resolved ends goes to the device by its mode; an end
// that does not resolve warns with its context and copies nothing.
TEST_F(CommandBufferExecuteTest, ACopyRunsByModeBetweenResolvedEnds)
{
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    const CommandTargetRef from{.instanceID = source.GetInstanceID(), .type = 0, .nameID = -1};
    const CommandTargetRef to{.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1};
    const CommandTargetRef missing{.instanceID = 0, .type = 0, .nameID = Name("_CBNoSuchCopy")};
    CommandBufferEncoder encoder;
    // Mode 1 takes the whole-texture copy and mode 4 the rectangle copy with the size in the
    // record. The third record has mode 1 again but a source that does not resolve, so the count
    // of CopyTexture stays at 1.
    encoder.Add(CommandCopy{.source = from, .destination = to, .mode = 1});
    encoder.Add(CommandCopy{.source = from, .width = 4, .height = 4, .destination = to, .mode = 4});
    encoder.Add(CommandCopy{.source = missing, .destination = to, .mode = 1});
    m_Device.ClearLog();
    Execute(encoder);
    EXPECT_EQ(Of({"CopyTexture"}).size(), 1u);
    EXPECT_EQ(Of({"CopyTextureRect"}).size(), 1u);
    EXPECT_EQ(log.CountContaining("CommandBuffer: temporary render texture _CBNoSuchCopy not found while executing test buffer (Copy source)"), 1u);
}
} // namespace

namespace
{
// Only a shadow map takes the sampling mode, with point filtering for mode
// 1; the execution puts back mode 0 and its filter.
TEST_F(CommandBufferExecuteTest, AShadowMapsSamplingModeLastsForTheExecution)
{
    // Format 3 makes a shadow map here and format 0 an ordinary colour texture. Both get the same
    // command, so the difference in the result comes from the texture alone.
    RenderTexture& shadowMap = MakeTexture(3);
    RenderTexture& color = MakeTexture(0);
    shadowMap.SetFilterMode(kTexFilterBilinear);
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetShadowSamplingMode{.shadowMap = {.instanceID = shadowMap.GetInstanceID(), .type = 0, .nameID = -1}, .mode = 1});
    encoder.Add(CommandSetShadowSamplingMode{.shadowMap = {.instanceID = color.GetInstanceID(), .type = 0, .nameID = -1}, .mode = 1});
    encoder.Add(CommandSetGlobalFloat{.name = Name("_CBShadow"), .value = 0.0f});
    Execute(encoder, kCommandBufferKeepState);
    // The run kept its state, so the mode and the point filter are still in place to be checked.
    EXPECT_EQ(shadowMap.GetShadowSamplingMode(), 1);
    EXPECT_EQ(shadowMap.GetSettings().m_FilterMode, kTexFilterPoint);
    EXPECT_EQ(color.GetShadowSamplingMode(), 2) << "not a shadow map";

    buffer->Clear();
    // Mode 2 is what an untouched texture reports, as the colour texture just did. Starting from
    // it shows that the restore writes a fixed 0 and doesn't bring back the mode found before the
    // run, whereas the filter returns to the bilinear one set here.
    shadowMap.SetShadowSamplingMode(2);
    shadowMap.SetFilterMode(kTexFilterBilinear);
    Execute(encoder);
    EXPECT_EQ(shadowMap.GetShadowSamplingMode(), 0);
    EXPECT_EQ(shadowMap.GetSettings().m_FilterMode, kTexFilterBilinear);
}
} // namespace

namespace
{
// Draws from the stream: each pass k of the writer-made shaders draws with
// channels k + 1, so the DrawBuffers lines name the passes that drew.
class CommandBufferDrawTest : public CommandBufferExecuteTest
{
protected:
    // The renderer names its mesh by instance ID, so it goes before the meshes, and both go before
    // the base class takes down the rest.
    void TearDown() override
    {
        if (m_RendererObject != nullptr)
            DestroyObjectChecked(m_RendererObject);
        for (Mesh* mesh : m_Meshes)
            Object::DestroyObjectImmediately(mesh);
        CommandBufferExecuteTest::TearDown();
    }
    // The mesh is noted for TearDown before it is filled. UpdateMeshBuffers must follow the fill,
    // as the draws need the buffers to hold the finished geometry.
    Mesh& NewMesh()
    {
        Mesh& mesh = *NewTestObject<Mesh>();
        m_Meshes.push_back(&mesh);
        FillTriangleStrip(mesh, 4);
        mesh.UpdateMeshBuffers();
        return mesh;
    }
    // Call this once in a test: m_RendererObject holds a single object, and a second call would
    // replace it and leave the first out of TearDown. The renderer has one material slot, at index
    // 0.
    MeshRenderer& NewRenderer(Material* material)
    {
        Mesh& mesh = NewMesh();
        m_RendererObject = CreateGameObject("Drawn", true, 0, {"Transform", "MeshRenderer"});
        MeshRenderer& renderer = *m_RendererObject->QueryComponent<MeshRenderer>();
        renderer.SetMesh(mesh.GetInstanceID());
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(0, material->GetInstanceID());
        return renderer;
    }
    // Sub-mesh in the low 16 bits, pass in the high 16. (0, 5) gives 0x00050000 and (0, 0xFFFF)
    // gives 0xFFFF0000, the word for all passes. The cast to uint16_t comes before the widening
    // because -1 would otherwise spread its sign bits over the pass: (-1, 0) has to be 0x0000FFFF.
    static uint32_t Packed(int16_t subMesh, uint16_t pass) { return static_cast<uint16_t>(subMesh) | (static_cast<uint32_t>(pass) << 16); }
    // Matches by substring, so "DrawMesh" would also count an error from a longer command name
    // that starts with it.
    size_t InvalidPassErrors(int32_t pass, const char* command) const
    {
        return log.CountContaining("RenderingCommandBuffer: invalid pass index " + std::to_string(pass) + " in " + command);
    }

private:
    GameObject* m_RendererObject = nullptr;
    std::vector<Mesh*> m_Meshes;
};

TEST_F(CommandBufferDrawTest, DrawRendererDrawsEveryPassForTheAllPassesWord)
{
    Material* material = MakeMaterial(MakeShader("Test/CBTwoPasses", {"", ""}));
    MeshRenderer& renderer = NewRenderer(material);
    CommandBufferEncoder encoder;
    encoder.Add(CommandDrawRenderer{.renderer = renderer.GetInstanceID(), .material = material->GetInstanceID(), .packed = Packed(0, 0xFFFF)});
    m_Device.ClearLog();
    Execute(encoder);
    // The renderer's matrix goes to the device, then each pass is set and drawn.
    const Lines order = Of({"SetWorldMatrixAndType", "NotifySetPass", "DrawBuffers"});
    // One matrix line plus a set and a draw for each of the two passes: 1 + 2 * 2 = 5, with the
    // sets at 1 and 3.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0].rfind("SetWorldMatrixAndType", 0), 0u);
    for (size_t i : {1u, 3u})
    {
        EXPECT_EQ(order[i], "NotifySetPass()");
        EXPECT_EQ(order[i + 1].rfind("DrawBuffers", 0), 0u);
    }
    EXPECT_EQ(queue.GetNodeCount(), 1);
    // The material drawn with stays held by the buffer after the run and is let go when the frame
    // ends.
    EXPECT_EQ(buffer->GetKeptMaterialCount(), 1u);
    buffer->EndFrame();
    EXPECT_EQ(buffer->GetKeptMaterialCount(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(CommandBufferDrawTest, AnInvalidPassIsLoggedOnceAndDrawsNothing)
{
    Material* material = MakeMaterial(MakeShader("Test/CBTwoPassesBad", {"", ""}));
    MeshRenderer& renderer = NewRenderer(material);
    CommandBufferEncoder encoder;
    // The same record goes in twice, so a count of 1 below means that the repeated error was not
    // logged again.
    for (int i = 0; i < 2; ++i)
        encoder.Add(CommandDrawRenderer{.renderer = renderer.GetInstanceID(), .material = material->GetInstanceID(), .packed = Packed(0, 5)});
    // Pass 2 is the first index past the two passes. The message names another command and another
    // pass, so it is logged besides the one for DrawRenderer.
    encoder.Add(CommandDrawMesh{.matrix = Matrix4x4f::identity, .mesh = NewMesh().GetInstanceID(), .material = material->GetInstanceID(),
                                .subMesh = 0, .pass = 2, .sheet = -1});
    m_Device.ClearLog();
    Execute(encoder);
    EXPECT_TRUE(DrawnPasses().empty());
    EXPECT_EQ(InvalidPassErrors(5, "DrawRenderer"), 1u);
    EXPECT_EQ(InvalidPassErrors(2, "DrawMesh"), 1u);
}

// Missing objects and a negative sub-mesh draw nothing, and each draw still
// takes its own node of the ones reserved before the stream ran.
TEST_F(CommandBufferDrawTest, DrawsThatDrawNothingStillTakeTheirNodes)
{
    Material* material = MakeMaterial(MakeShader("Test/CBOnePass", {""}));
    MeshRenderer& renderer = NewRenderer(material);
    const int32_t mesh = NewMesh().GetInstanceID();
    CommandBufferEncoder encoder;
    // In stream order, the first draw lacks a renderer, the second a valid sub-mesh and the third
    // a material; the fourth lacks nothing.
    encoder.Add(CommandDrawRenderer{.renderer = 0, .material = material->GetInstanceID(), .packed = Packed(0, 0)});
    encoder.Add(CommandDrawRenderer{.renderer = renderer.GetInstanceID(), .material = material->GetInstanceID(), .packed = Packed(-1, 0)});
    encoder.Add(CommandDrawMesh{.matrix = Matrix4x4f::identity, .mesh = mesh, .material = 0, .subMesh = 0, .pass = -1, .sheet = -1});
    encoder.Add(CommandDrawMesh{.matrix = Translation(2.0f), .mesh = mesh, .material = material->GetInstanceID(), .subMesh = 0, .pass = -1, .sheet = -1});
    // A node already in the queue makes the run start at an index other than 0. AppendNodes
    // returns the index it added, so this is the slot of the stream's first draw: with an empty
    // queue 0 + 1 = 1, the draws take nodes 1 to 4 and the count ends at 5.
    const int32_t before = queue.AppendNodes(1) + 1;
    m_Device.ClearLog();
    Execute(encoder);
    ASSERT_EQ(queue.GetNodeCount(), before + 4);
    EXPECT_EQ(DrawnPasses(), (std::vector<std::string>{"1"})) << "only the last mesh draws";
    // Nodes are matched to draws by position. The slots of the missing renderer and the missing
    // material stay without data, and the fourth slot must carry the last mesh's matrix; if failed
    // draws gave up their slots, that matrix would have moved forward.
    EXPECT_EQ(queue.GetNode(before).customData, nullptr);
    EXPECT_EQ(queue.GetNode(before + 2).customData, nullptr);
    EXPECT_NE(queue.GetNode(before + 3).customData, nullptr);
    EXPECT_TRUE(SameMatrix(queue.GetNode(before + 3).worldMatrix, Translation(2.0f)));
    EXPECT_TRUE(log.Entries().empty());
}

// A draw's property sheet reaches the device before each of its passes, and
// the material's keywords hold only for the draw.
TEST_F(CommandBufferDrawTest, MeshAndProceduralDrawsSetTheirSheetBeforeEachPass)
{
    Material* material = MakeMaterial(MakeShader("Test/CBTwoPassesSheet", {"", ""}));
    ShaderPropertySheet* sheet = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    sheet->SetFloat(FastPropertyName::FromName("_CBSheetFloat"), 0, 1.0f);
    const int32_t sheetIndex = buffer->AddPropertySheet(sheet);
    // The buffer keeps its own reference from AddPropertySheet, so the sheet is still there when
    // the draws look it up by index.
    sheet->Release();
    CommandBufferEncoder encoder;
    encoder.Add(CommandDrawMesh{.matrix = Matrix4x4f::identity, .mesh = NewMesh().GetInstanceID(), .material = material->GetInstanceID(),
                                .subMesh = 0, .pass = -1, .sheet = sheetIndex});
    // Pass 1 is named here, so this draws once, whereas the mesh above draws both passes.
    encoder.Add(CommandDrawProcedural{.matrix = Translation(1.0f), .material = material->GetInstanceID(), .pass = 1, .topology = 0,
                                      .vertexCount = 6, .instanceCount = 1, .sheet = sheetIndex});
    m_Device.ClearLog();
    Execute(encoder);
    const Lines order = Of({"SetShaderPropertiesShared", "DrawBuffers", "DrawNullGeometry"});
    // Two mesh passes and one procedural pass, each preceded by the sheet: even entries are sheet
    // calls, odd ones draws. Setting the sheet once per command would give 5 entries.
    ASSERT_EQ(order.size(), 6u);
    for (size_t i = 0; i < order.size(); i += 2)
        EXPECT_EQ(order[i].rfind("SetShaderPropertiesShared", 0), 0u) << i;
    EXPECT_EQ(order[1].rfind("DrawBuffers", 0), 0u);
    EXPECT_EQ(order[3].rfind("DrawBuffers", 0), 0u);
    EXPECT_EQ(order[5].rfind("DrawNullGeometry", 0), 0u);
    EXPECT_EQ(queue.GetNodeCount(), 1) << "procedural draws take no node";
}
} // namespace

namespace
{
// An instanced draw needs a material with instancing variants (logged once
// per material); the indirect one draws each pass from the argument buffer
// with the procedural-instancing bit on only for the draw.
TEST_F(CommandBufferDrawTest, InstancedDrawsCheckTheMaterialAndDrawFromTheArgumentBuffer)
{
    // The plain instanced draws refuse this material, while the indirect draw takes it and draws
    // both its passes.
    Material* material = MakeMaterial(MakeShader("Test/CBInstanced", {"", ""}));
    const int32_t mesh = NewMesh().GetInstanceID();
    CommandBufferEncoder encoder;
    for (int i = 0; i < 2; ++i)
        encoder.Add(CommandDrawMeshInstanced{.mesh = mesh, .material = material->GetInstanceID(), .subMesh = 0, .pass = -1, .sheet = -1});
    encoder.Add(CommandDrawMeshInstancedIndirect{
        .mesh = mesh, .material = material->GetInstanceID(), .subMesh = 0, .pass = -1, .argsBuffer = 7, .argsOffset = 16, .sheet = -1});
    // Off beforehand, so that finding it off at the end shows that the draw did not leave it on.
    GetGlobalPassContext().keywords.Disable(kKeywordProceduralInstancingOn);
    m_Device.ClearLog();
    Execute(encoder);
    EXPECT_EQ(log.CountContaining("CommandBuffer: material '" + std::string(material->GetName()) +
                                  "' cannot be used with DrawMeshInstanced because it doesn't enable instancing."),
              1u);
    const Lines indirect = Of({"DrawBuffersIndirect", "DrawBuffers("});
    ASSERT_EQ(indirect.size(), 2u) << "one indirect draw per pass, nothing else";
    for (const std::string& line : indirect)
    {
        EXPECT_EQ(line.rfind("DrawBuffersIndirect", 0), 0u);
        // Buffer 7 and offset 16 from the record have to reach the draw of each pass unchanged.
        EXPECT_NE(line.find(", 7, 16, "), std::string::npos) << line;
    }
    // The two refused draws count as well, and the indirect draw takes the third node.
    EXPECT_EQ(queue.GetNodeCount(), 3);
    EXPECT_EQ(queue.GetNode(0).customData, nullptr);
    EXPECT_FALSE(GetGlobalPassContext().keywords.IsEnabled(kKeywordProceduralInstancingOn));
}
} // namespace

namespace
{
// The callback is a plain function that gets just an event ID and a pointer, so what it saw is
// kept in statics. They outlive a test, so the call count has to be zeroed before use.
GfxPluginCustomBlitParams s_Blit;
int32_t s_BlitEvent = -1;
int s_BlitCalls = 0;
void RecordCustomBlit(int32_t eventID, void* data)
{
    s_BlitEvent = eventID;
    // Copied by value, as the pointer can't be relied on once the callback has returned.
    s_Blit = *static_cast<GfxPluginCustomBlitParams*>(data);
    ++s_BlitCalls;
}

// The plug-in gets the source's texture ID and the destination's colour
// surface (ends stored type, name, instance ID); an end that does not
// resolve skips the call after its warning.
TEST_F(CommandBufferExecuteTest, ComputeCommandsBindAndDispatchTheShaderTheyName)
{
    // The variant below carries the device's renderer and level 7, so the level in the caps is set
    // to match. BlitTest's TearDown puts the changed caps back.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderCaps |= 0x4000;
    caps.contextLevel = 7;
    constexpr int32_t kShaderID = 4242;
    const int32_t inputName = Name("_CBInput");
    const int32_t sourceName = Name("_CBSource");
    const int32_t scaleName = Name("_CBScale");
    ComputeShader shader(kShaderID);
    // The references taken here and below point into vectors. They stay valid because each vector
    // referred to gets a single element.
    ComputeShaderVariant& variant = shader.GetVariants().emplace_back();
    variant.renderer = m_Device.GetRenderer();
    variant.level = 7;
    ComputeShaderConstantBuffer& constants = variant.constantBuffers.emplace_back();
    constants.name = Name("_CBConstants");
    constants.byteSize = 16;
    constants.params.push_back(ComputeShaderParam{scaleName, 0, 4, 0, 1, 1});
    ComputeShaderKernel& kernel = variant.kernels.emplace_back();
    kernel.buffers.push_back(ComputeShaderResource{inputName, 3});
    kernel.textures.push_back(ComputeShaderResource{sourceName, 1});
    // Both calls take the variant as it stands, so its resources and constant buffer must be
    // filled in first. The kernel state checked at the end has its slots in the order of those
    // resources.
    shader.MakeKernelStates(variant);
    shader.SetConstantBufferLayout(variant);
    // No program is compiled here, so a non-null handle is made up from a number. It must not be
    // dereferenced.
    shader.GetKernelStates()[0].program = reinterpret_cast<ComputeProgramHandle*>(uintptr_t(0x1000));
    // Records name the shader by ID alone, so the commands below depend on this lookup.
    ASSERT_EQ(FindComputeShader(kShaderID), &shader);
    RenderTexture& source = MakeTexture();

    const float scale = 2.5f;
    CommandBufferEncoder encoder;
    encoder.Add(CommandSetComputeParam{.shader = kShaderID, .name = scaleName, .byteCount = 4, .data = reinterpret_cast<const uint8_t*>(&scale)});
    encoder.Add(CommandSetComputeBufferParam{.shader = kShaderID, .kernel = 0, .name = inputName, .buffer = 77});
    encoder.Add(CommandSetComputeTextureParam{.shader = kShaderID, .kernel = 0, .name = sourceName,
                                              .texture = CommandTargetRef{source.GetInstanceID(), -1, -1}});
    encoder.Add(CommandDispatchCompute{.shader = kShaderID, .kernel = 0, .groupsX = 4, .groupsY = 2, .groupsZ = 1});
    // Naming an arguments buffer instead of group counts makes the dispatch indirect, from buffer
    // 9 at offset 16.
    encoder.Add(CommandDispatchCompute{.shader = kShaderID, .kernel = 0, .argsBuffer = 9, .argsOffset = 16});
    // The shader has kernel 0 and no other. This must log an error and leave the 77 bound above as
    // it is, rather than write the 1.
    encoder.Add(CommandSetComputeBufferParam{.shader = kShaderID, .kernel = 3, .name = inputName, .buffer = 1});
    encoder.Add(CommandDispatchCompute{.shader = 999, .kernel = 0, .groupsX = 1, .groupsY = 1, .groupsZ = 1});
    // The counter copies carry the addresses of these two records, so both must stay alive until
    // Execute returns. Their second numbers, 5 and 6, are the ones that show up in the device's
    // copy line.
    const ComputeBufferRecord counted{1u << 1, 5};
    const ComputeBufferRecord arguments{0, 6};
    encoder.Add(CommandCopyCounterValue{.source = uint64_t(uintptr_t(&counted)), .destination = uint64_t(uintptr_t(&arguments)), .offset = 8});
    // Offset 6 isn't a multiple of 4, so this copy is refused with an error and the device sees
    // just the one at offset 8.
    encoder.Add(CommandCopyCounterValue{.source = uint64_t(uintptr_t(&counted)), .destination = uint64_t(uintptr_t(&arguments)), .offset = 6});
    m_Device.ClearLog();
    Execute(encoder);

    float stored = 0.0f;
    // The parameter lies 4 bytes into the 16-byte constant buffer. The bytes are copied out, which
    // needs no float alignment in the buffer.
    std::memcpy(&stored, shader.GetConstantBufferData().data() + 4, sizeof stored);
    EXPECT_EQ(stored, 2.5f) << "the value in its constant buffer";
    const ComputeKernelState& state = shader.GetKernelStates()[0];
    EXPECT_EQ(state.buffers[0], ComputeBufferID(77));
    EXPECT_EQ(state.textures[0], source.GetTextureID());
    EXPECT_EQ(state.textureDimensions[0], source.GetDimension());
    const std::vector<std::string> dispatches = m_Device.LogOf({"DispatchComputeProgram", "DispatchComputeProgramIndirect"});
    ASSERT_EQ(dispatches.size(), 2u) << "an unknown shader dispatches nothing";
    EXPECT_NE(dispatches[0].find(", 4, 2, 1)"), std::string::npos) << dispatches[0];
    EXPECT_NE(dispatches[1].find(", 9, 16)"), std::string::npos) << dispatches[1];
    EXPECT_EQ(log.CountContaining("Kernel index (3) out of range"), 1u);
    EXPECT_EQ(m_Device.LogOf({"CopyComputeBuffer"}), (std::vector<std::string>{"CopyComputeBuffer(5, 6, 8)"}));
    EXPECT_EQ(log.CountContaining("dstOffsetBytes must be a multiple of 4"), 1u);
}

TEST_F(CommandBufferExecuteTest, APluginCustomBlitHandsTheResolvedEndsToThePlugIn)
{
    RenderTexture& source = MakeTexture();
    RenderTexture& destination = MakeTexture();
    s_BlitCalls = 0;
    // The record stores the function's address as a 64-bit integer.
    const uint64_t callback = reinterpret_cast<uintptr_t>(&RecordCustomBlit);
    CommandBufferEncoder encoder;
    encoder.Add(CommandIssuePluginCustomBlit{.callback = callback,
                                             .command = 3,
                                             .source = {.instanceID = source.GetInstanceID(), .type = 0, .nameID = -1},
                                             .destination = {.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1},
                                             .parameter = 4,
                                             .flags = 5});
    // Identical to the first record but for a source that does not resolve, so the call count
    // tells whether it was skipped.
    encoder.Add(CommandIssuePluginCustomBlit{.callback = callback,
                                             .command = 3,
                                             .source = {.instanceID = 0, .type = 0, .nameID = Name("_CBNoSource")},
                                             .destination = {.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1},
                                             .parameter = 4,
                                             .flags = 5});
    Execute(encoder);
    // An assertion that stops the test, because without exactly one call the statics read below
    // would not hold the first record's values.
    ASSERT_EQ(s_BlitCalls, 1);
    EXPECT_EQ(s_BlitEvent, 6);
    EXPECT_EQ(s_Blit.sourceTexture, source.GetTextureID());
    EXPECT_EQ(s_Blit.destination, destination.GetColorSurfaceHandle().object);
    EXPECT_NE(s_Blit.destination, nullptr);
    EXPECT_EQ(s_Blit.command, 3u);
    EXPECT_EQ(s_Blit.parameter, 4u);
    EXPECT_EQ(s_Blit.flags, 5u);
    EXPECT_EQ(log.CountContaining("CommandBuffer: temporary render texture _CBNoSource not found while executing test buffer (Plugin Custom Blit Source)"),
              1u);
}
} // namespace

namespace
{
// The texture a blit's sheet binds as _MainTex, or "none".
std::string MainTexOf(const ShaderPropertySheet& sheet)
{
    // Searches the range of texture properties and compares names as text. The value is found
    // through its offset, not through the property index; a texture with ID 12 gives "tex12".
    for (int32_t i = sheet.GetKindBegin(PropertyKind::Texture); i < sheet.GetKindEnd(PropertyKind::Texture); ++i)
    {
        if (std::strcmp(sheet.GetName(i).GetName(), "_MainTex") == 0)
            return "tex" + std::to_string(sheet.GetTextureValueAt(static_cast<int32_t>(sheet.GetValueOffset(i))).textureID);
    }
    return "none";
}

// Only a source named by its instance ID reaches the material's _MainTex
// (flags 3); the active target a built-in type 1 source falls back to is
// drawn from as it is (flags 1), as is any source of a material without the
// property.
TEST_F(CommandBufferExecuteTest, AMaterialBlitBindsOnlyANamedSourceAsItsMainTexture)
{
    Material* withMainTex = MakeMaterial(MakeShader("Test/BlitWithMainTex", {""}));
    // Setting even a null texture gives the material the property, which a blit needs before it
    // binds a source there. The other material is left without it.
    withMainTex->SetTexture(FastPropertyName::FromName("_MainTex"), nullptr);
    Material* without = MakeMaterial(MakeShader("Test/BlitWithoutMainTex", {""}));
    RenderTexture& named = MakeTexture();
    RenderTexture& active = MakeTexture();
    RenderTexture& destination = MakeTexture();
    // The describer puts a sheet into words for the device's log, where the texture ID can then be
    // searched for. It is set on the class and not on this device, so it has to be taken off at
    // the end.
    RecordingGfxDevice::SetSheetDescriber(&MainTexOf);
    struct Case
    {
        const char* name;
        int32_t sourceID;
        Material* material;
        std::string mainTex;
    } cases[] = {
        {"a source by instance ID", static_cast<int32_t>(named.GetInstanceID()), withMainTex, "tex" + std::to_string(named.GetTextureID())},
        {"the active target of type 1", 0, withMainTex, "none"},
        {"a material without _MainTex", static_cast<int32_t>(named.GetInstanceID()), without, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set anew for every row, since each row ends on the back buffer. This is the texture that
        // a type 1 source with ID 0 falls back to.
        RenderTexture::SetActive(&active, 0, 0, 0, 0);
        buffer->Clear();
        CommandBufferEncoder encoder;
        encoder.Add(CommandBlit{.source = {.instanceID = c.sourceID, .type = 1, .nameID = -1},
                                .destination = {.instanceID = destination.GetInstanceID(), .type = 0, .nameID = -1},
                                .material = c.material->GetInstanceID(),
                                .pass = -1,
                                .scaleX = 1.0f,
                                .scaleY = 1.0f});
        m_Device.ClearLog();
        Execute(encoder);
        const Lines sheets = Of({"SetShaderPropertiesCopied"});
        // Both shaders have one pass, so a blit copies one sheet, and that sheet is the one
        // described.
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_NE(sheets[0].find(c.mainTex), std::string::npos) << sheets[0];
        RenderTexture::SetActive(nullptr, 0, 0, 0, 0);
    }
    RecordingGfxDevice::SetSheetDescriber(nullptr);
}
}
