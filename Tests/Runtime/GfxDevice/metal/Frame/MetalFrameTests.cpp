/*
 * Renders one triangle through a material on the Metal device and checks the commands this
 * records. The setup writes a small shader with Metal program blobs, loads it from its serialized
 * bytes, and creates the material, vertex buffer and layout. The test then clears, sets the pass,
 * draws, and reads back the encoder's recorded calls, the constants in the scratch buffer and the
 * frame's draw counters. The constant-buffer bindings written into the blobs are the ones the test
 * looks for in those calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Metal/MTLBuffer.h"
#include "PlatformLayer/Metal/MTLLibrary.h"
#include "PlatformLayer/Metal/MTLPipelineState.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/Programs/GpuProgram.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Serialized/SubProgramBlob.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/metal/MetalDeviceTest.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// The OpenGL ES device's frame, on the Metal device: the same material and
// triangle, the shader carrying a Metal variant beside its GLSL one.
namespace
{
constexpr uint32_t kMetalShaderPlatform = 14;

// The default colour is white, so the orange the test sets later can be told apart from a default
// that slipped through.
constexpr const char* kTriangleShader = R"({"name": "Test/FrameTriangle",
    "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
    "subShaders": [{"passes": [{"name": "TRIANGLE", "state": {"zTest": "Always", "zWrite": "Off"}, "variants": [{"glsl": "triangle.glsl"}]}]}]})";
constexpr const char* kGlsl = "#version 300 es\nvoid main() {}\n";
constexpr const char* kMetalSource = "vertex float4 frameVertex() { return 0; }\nfragment half4 frameFragment() { return 0; }\n";

FastPropertyName PropertyNamed(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// A Metal program blob: the source offset, the entry name, then the source.
std::string MetalProgram(const char* entry)
{
    // The first four bytes are kept free for the source's offset, which is known once the name is
    // in and padded.
    std::string blob(4, '\0');
    blob += entry;
    blob += '\0';
    // Pads so that the source starts on a multiple of 4: "frameVertex" ends at 4 + 11 + 1 = 16 and
    // needs none, "frameFragment" ends at 18 and gets 2 bytes.
    while (blob.size() % 4 != 0)
        blob += '\0';
    const uint32_t offset = static_cast<uint32_t>(blob.size());
    std::memcpy(blob.data(), &offset, 4);
    return blob + kMetalSource;
}

std::vector<uint8_t> MetalEntries()
{
    SubProgramBlobSource vertex;
    vertex.programType = kGpuProgramMetalVS;
    vertex.code = MetalProgram("frameVertex");
    vertex.channels = {{kShaderChannelVertex, 0}};
    SubProgramBlobConstantBuffer globals;
    globals.name = "VGlobals";
    globals.size = 128;
    // Two 4x4 float matrices of 64 bytes each, at offsets 0 and 64, fill the 128 bytes.
    globals.parameters = {{"kestu_ObjectToWorld", 0, 4, 4, 1, 0, 0}, {"kestu_MatrixVP", 0, 4, 4, 1, 0, 64}};
    // An empty, unnamed buffer takes the first place; the named one behind it is what the binding
    // of the same name puts at index 1.
    vertex.constantBuffers = {SubProgramBlobConstantBuffer(), globals};
    vertex.bindings = {{"VGlobals", kBlobBindingConstantBuffer, 1, 0}};

    SubProgramBlobSource fragment;
    fragment.programType = kGpuProgramMetalFS;
    fragment.code = MetalProgram("frameFragment");
    SubProgramBlobConstantBuffer colour;
    colour.name = "FGlobals";
    colour.size = 16;
    colour.parameters = {{"_Color", 0, 1, 4, 0, 0, 0}};
    fragment.constantBuffers = {SubProgramBlobConstantBuffer(), colour};
    fragment.bindings = {{"FGlobals", kBlobBindingConstantBuffer, 0, 0}};
    return WriteProgramData({WriteSubProgramBlob(vertex), WriteSubProgramBlob(fragment)});
}

class MetalFrame : public GfxDeviceMetalTest
{
protected:
    // Services, program constructor and script mapper are put in place before the shader is read
    // and awakened, so that loading finds them. A failed ASSERT leaves this method early, with
    // later members still null.
    void SetUp() override
    {
        Make({});
        SetGfxDevice(device);
        InstallGpuProgramServices();
        RegisterGfxDeviceMetal(); // the Metal program constructor
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        // The shader text names this file, so it has to exist in the folder before
        // ParseShaderSource is given that folder.
        TemporaryFolder::WriteFile(m_Folder.Join("triangle.glsl"), kGlsl);
        ShaderSourceBuild build;
        std::string error;
        ASSERT_TRUE(ParseShaderSource(kTriangleShader, m_Folder.Path(), build, error)) << error;
        // The entries say which device runs them: the records name no type.
        for (SerializedSubShader& sub : build.parsedForm.m_SubShaders)
            for (SerializedPass& pass : sub.m_Passes)
                for (SerializedProgram& program : pass.m_Programs)
                    for (SerializedSubProgram& variant : program.m_SubPrograms)
                        variant.m_GpuProgramType = kGpuProgramInvalid;
        build.platforms.push_back({kMetalShaderPlatform, MetalEntries()});
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        m_Shader = NewTestObject<Shader>();
        // The count of bytes read must equal the whole object; a difference means that writer and
        // reader disagree on the layout.
        ASSERT_EQ(ReadObject<StreamReadTransfer>(*m_Shader, bytes), bytes.size());
        m_Shader->AwakeAfterLoadThreaded();
        m_Shader->AwakeAfterLoad(0);
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Material = Material::CreateMaterial(m_Shader, 0);

        Matrix4x4f projection;
        // One unit is one pixel of the 64 by 64 target, so the vertex positions can be read as
        // pixels.
        projection.SetOrtho(0.0f, 64.0f, 0.0f, 64.0f, -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);
        GfxBufferDesc desc{};
        desc.size = sizeof(kClockwise);
        desc.target = kGfxBufferTargetVertex;
        m_Vertices = device->CreateBuffer(desc, kClockwise, 0);
        VertexChannelsInfo layout{};
        layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        m_Declaration = device->GetVertexDeclaration(layout);
    }
    // Goes from users to what they use: the material before its shader, and the global device is
    // unset before Teardown. The null checks cover a SetUp that stopped halfway, since TearDown
    // runs then too.
    void TearDown() override
    {
        if (device != nullptr && m_Vertices != nullptr)
            device->DeleteBuffer(m_Vertices);
        if (m_Material != nullptr)
            Object::DestroyObjectImmediately(m_Material);
        if (m_Shader != nullptr)
            Object::DestroyObjectImmediately(m_Shader);
        Shader::DestroyDefaultRuntimeShader();
        SetGameManager(kManagerSlotScriptMapper, nullptr);
        if (m_Mapper != nullptr)
            Object::DestroyObjectImmediately(m_Mapper);
        RemoveGpuProgramServices();
        RegisterMetalGpuProgramConstructor(nullptr);
        SetGfxDevice(nullptr);
        Teardown();
    }

    // Three xyz positions, clockwise when y points up: bottom left, top, bottom right.
    static constexpr float kClockwise[9] = {8, 8, 0, 32, 56, 0, 56, 8, 0};

    TemporaryFolder m_Folder;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    ShaderPassContext m_Context;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
};
} // namespace

TEST_F(MetalFrame, AMaterialsTriangleRecordsItsPassAndDraw)
{
    m_Material->SetColor(PropertyNamed("_Color"), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    Target(Color(64, 64), Depth(64, 64));
    device->GetFrameStats().ResetFrameStats();
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);
    device->SetWorldMatrix(Matrix4x4f::identity);
    // Returns the mask of vertex channels the pass reads, which the draw has to be given.
    const uint32_t channels = m_Material->SetPass(0, m_Context, 0);
    ASSERT_TRUE(device->IsShaderActive(kShaderVertex)) << "the pass reached the device as Metal programs";
    ASSERT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_EQ(1u << kShaderChannelVertex, channels);
    // Three floats of 4 bytes give the stride of 12.
    const VertexStreamSource streams[1] = {{m_Vertices, 12, 0}};
    DrawBuffersRange range{};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, streams, 1, &range, 1, m_Declaration, channels);

    // The pass opened by the clear, then the draw's constants, states and stream.
    std::vector<std::string> calls;
    // Sampler calls are left out, so the list below holds the order of the other states.
    for (const MTLRecordedCall& call : Log())
        if (call.selector.find("SamplerState") == std::string::npos)
            calls.push_back(call.selector);
    // The first two calls come from the clear. Of the two vertex buffers, the first carries the
    // constants and is set ahead of the pipeline; the second is the triangle's stream, bound last
    // before the draw.
    const std::vector<std::string> expected = {
        "renderCommandEncoderWithDescriptor:", "setViewport:", "setVertexBuffer:offset:atIndex:", "setFragmentBuffer:offset:atIndex:",
        "setRenderPipelineState:", "setDepthStencilState:", "setStencilReferenceValue:", "setCullMode:", "setFrontFacingWinding:",
        "setDepthBias:slopeScale:clamp:", "setTriangleFillMode:", "setVertexBuffer:offset:atIndex:",
        "drawPrimitives:vertexStart:vertexCount:instanceCount:"};
    EXPECT_EQ(expected, calls);

    const MTLRecordedCall* colour = Last("setFragmentBuffer:offset:atIndex:");
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(0.0, colour->values.at(1)) << "the fragment constants at their binding";
    const auto* scratch = static_cast<const MTLBuffer*>(colour->objects.at(0).get());
    float written[4] = {};
    // The constants sit at the offset recorded with the call, which need not be the start of the
    // buffer.
    std::memcpy(written, static_cast<const uint8_t*>(scratch->contents()) + static_cast<size_t>(colour->values.at(0)), sizeof(written));
    EXPECT_EQ(1.0f, written[0]);
    EXPECT_EQ(0.5f, written[1]);
    EXPECT_EQ(0.0f, written[2]);
    EXPECT_EQ(1.0f, written[3]);
    // Searches from the front, because the last call with this selector binds the vertex stream.
    const auto vertexConstants = std::find_if(Log().begin(), Log().end(), [](const MTLRecordedCall& call) { return call.selector == "setVertexBuffer:offset:atIndex:"; });
    ASSERT_NE(Log().end(), vertexConstants);
    EXPECT_EQ(1.0, vertexConstants->values.at(1)) << "the vertex constants at their binding";

    const auto* pipeline = static_cast<const MTLRenderPipelineState*>(Last("setRenderPipelineState:")->objects.at(0).get());
    EXPECT_EQ("frameVertex", static_cast<const MTLFunction*>(pipeline->descriptor().vertexFunction.get())->name());
    EXPECT_EQ("frameFragment", static_cast<const MTLFunction*>(pipeline->descriptor().fragmentFunction.get())->name());
    const MTLRecordedCall* draw = Last("drawPrimitives:vertexStart:vertexCount:instanceCount:");
    EXPECT_EQ((std::vector<double>{3, 0, 3, 1}), draw->values); // triangles (3), from vertex 0, 3 vertices, 1 instance
    device->EndFrame();

    // The clear became a load action of the pass and counts as no draw, which leaves one call with
    // 3 vertices.
    const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.draws.calls, 1);
    EXPECT_EQ(stats.draws.tris, 1);
    EXPECT_EQ(stats.draws.verts, 3);
}
