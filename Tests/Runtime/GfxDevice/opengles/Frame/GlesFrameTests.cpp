/*
 * Draws through the OpenGL ES device with shaders that take the whole route from JSON source to
 * serialized bytes to a loaded object. SetUp builds the script mapper, the error shader, the test
 * shader and its material in that order, since each relies on the ones before. A test then begins
 * a frame, applies the pass and draws; applying the pass also yields the vertex channels that the
 * draw needs. Results are judged by the pixels read back, the frame statistics or the traced GL
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/GfxBuffer.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/GfxDevice/opengles/GlesCallTrace.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestShaders.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// A whole frame through the OpenGL ES device on Mesa: a shader made by the
// shader writer and loaded as the player loads it, a material over it, and
// a triangle drawn with the material's pass.
namespace
{
constexpr int32_t kSize = 64;

// Depth testing always passes and depth is not written, so the picture depends on the geometry and
// the colour alone.
constexpr const char* kTriangleShader = R"({"name": "Test/FrameTriangle",
    "properties": [{"name": "_Color", "type": "Color", "default": [1, 1, 1, 1]}],
    "subShaders": [{"passes": [{"name": "TRIANGLE", "state": {"zTest": "Always", "zWrite": "Off"}, "variants": [{"glsl": "triangle.glsl"}]}]}]})";

constexpr const char* kErrorShader =
    R"({"name": "Hidden/InternalErrorShader", "subShaders": [{"passes": [{"name": "ERROR", "variants": [{"glsl": "triangle.glsl"}]}]}]})";

FastPropertyName PropertyNamed(const char* text)
{
    FastPropertyName name;
    name.Init(text);
    return name;
}

// The pointers start out null and TearDown tests them, because GoogleTest runs TearDown even after
// SetUp was skipped or failed part way.
class GlesFrame : public GlesDeviceTest
{
protected:
    GlesFrame() : GlesDeviceTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        // The base class may have skipped the test or failed, and a return inside it does not end
        // this function. Without the check the code below would use a device that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGlslGpuProgramsGLES();
        // Written before the first Read, because both shader sources name this file and are parsed
        // against the folder.
        TemporaryFolder::WriteFile(m_Folder.Join("triangle.glsl"), kGlesWorldViewProjectionColorProgram);
        m_Mapper = NewTestObject<ScriptMapper>();
        // The mapper must exist before Read is called, which enters each shader's name in it.
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        m_ErrorShader = Read(kErrorShader);
        UseAsErrorShader(m_ErrorShader);
        m_Shader = Read(kTriangleShader);
        m_Shader->AwakeAfterLoad(0);
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Material = Material::CreateMaterial(m_Shader, 0);

        // Pixel coordinates of the target, the engine's clockwise front faces.
        Matrix4x4f projection;
        // Maps 0 to 64 onto the target in both directions, so vertex positions are pixel
        // positions: the vertex (32, 56) lies in the middle, 8 pixels below the top.
        projection.SetOrtho(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f::identity);

        GfxBufferDesc desc{};
        desc.size = sizeof(kClockwise);
        desc.target = kGfxBufferTargetVertex;
        m_Vertices = device->CreateBuffer(desc, kClockwise, 0);
        VertexChannelsInfo layout{};
        // Positions only: stream 0, offset 0, three floats for each vertex.
        layout[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
        m_Declaration = device->GetVertexDeclaration(layout);
    }
    // Takes things down in reverse order of use: the material before its shader, the shaders
    // before the mapper that lists them, and the device last, in the base class.
    void TearDown() override
    {
        if (device != nullptr && m_Vertices != nullptr)
            device->DeleteBuffer(m_Vertices);
        if (m_Material != nullptr)
            Object::DestroyObjectImmediately(m_Material);
        for (Shader* shader : {m_Shader, m_ErrorShader})
        {
            // The error shader is left out here because it is still set as the error shader; it is
            // destroyed below, once that setting has been cleared.
            if (shader != nullptr && shader != m_ErrorShader)
                Object::DestroyObjectImmediately(shader);
        }
        Shader::DestroyDefaultRuntimeShader();
        UseAsErrorShader(nullptr);
        if (m_ErrorShader != nullptr)
            Object::DestroyObjectImmediately(m_ErrorShader);
        if (m_Mapper != nullptr)
        {
            // The slot is emptied before the mapper is destroyed, so that nobody can reach a
            // deleted manager through it.
            SetGameManager(kManagerSlotScriptMapper, nullptr);
            Object::DestroyObjectImmediately(m_Mapper);
        }
        GlesDeviceTest::TearDown();
    }

    // Takes a shader from JSON to a loaded object. The caller owns the result and still has to
    // call AwakeAfterLoad where the test needs it, as SetUp does for the triangle shader.
    Shader* Read(const char* json)
    {
        ShaderSourceBuild build;
        std::string error;
        EXPECT_TRUE(ParseShaderSource(json, m_Folder.Path(), build, error)) << error;
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        Shader* shader = NewTestObject<Shader>();
        // The reader must consume exactly the bytes the writer made. A smaller count would mean
        // that the two disagree about the layout.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size());
        shader->AwakeAfterLoadThreaded();
        m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
        // The name was put straight into the mapper's table, so the index over the names has to be
        // rebuilt to include it.
        m_Mapper->m_Shaders.RebuildNameIndex();
        return shader;
    }

    // Needs a SetPass beforehand, which fills `m_Channels` and puts the program on the device. The
    // stride of 12 bytes is three floats, and there are no indices: the three vertices are drawn
    // in order.
    void DrawTriangle()
    {
        const VertexStreamSource streams[1] = {{m_Vertices, 12, 0}};
        DrawBuffersRange range{};
        range.topology = kPrimitiveTriangles;
        range.vertexCount = 3;
        device->DrawBuffers(nullptr, streams, 1, &range, 1, m_Declaration, m_Channels);
    }
    void SetPass() { m_Channels = m_Material->SetPass(0, m_Context, 0); }

    // Bottom left, top middle, bottom right: clockwise on the screen.
    static constexpr float kClockwise[9] = {8, 8, 0, 32, 56, 0, 56, 8, 0};

    TemporaryFolder m_Folder;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_ErrorShader = nullptr;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    ShaderPassContext m_Context;
    GfxBuffer* m_Vertices = nullptr;
    VertexDeclaration* m_Declaration = nullptr;
    uint32_t m_Channels = 0;
};

// The location of the world matrix in the program the pass applied.
GLint WorldMatrixLocation(GfxDeviceGLES& device)
{
    // Having no program gives -1, the value GL also returns for a uniform it does not find, so
    // callers can test for both with one comparison.
    const GlslGpuProgramGLES* program = device.GetCurrentProgram();
    if (program == nullptr)
        return -1;
    return device.GetLayer().GetEntryPoints().glGetUniformLocation(program->GetProgramName(), "hlslcc_mtx4x4kestu_ObjectToWorld");
}
} // namespace

TEST_F(GlesFrame, AMaterialsTriangleMatchesTheKeptFrame)
{
    m_Material->SetColor(PropertyNamed("_Color"), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    // Resets the counters so that the numbers checked below belong to this one triangle.
    device->GetFrameStats().ResetFrameStats();
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);
    device->SetWorldMatrix(Matrix4x4f::identity);
    SetPass();
    ASSERT_NE(device->GetCurrentProgram(), nullptr) << "the pass reached the device as a GLSL program";
    DrawTriangle();
    // Read while the frame is still open, before EndFrame can hand the target on.
    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    device->EndFrame();

    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/GfxDevice/opengles/Golden/ClockwiseTriangle.png",
                                   "ClockwiseTriangle", kSize, kSize, frame));
    const GfxDeviceStats::DrawStats& stats = device->GetFrameStats().GetDrawStats();
    EXPECT_EQ(stats.draws.calls, 1);
    EXPECT_EQ(stats.draws.tris, 1);
    EXPECT_EQ(stats.draws.verts, 3);
}

TEST_F(GlesFrame, OnlyAChangedWorldMatrixIsUploaded)
{
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // The first draw sends all matrices and makes the program current, which the location lookup
    // below depends on.
    SetPass();
    DrawTriangle();
    const GLint world = WorldMatrixLocation(*device);
    ASSERT_GE(world, 0);
    // The matrix goes up as four vectors of four floats. At location 3, for example, the text
    // searched for is "glUniform4fv(3, 4, ".
    const std::string upload = "glUniform4fv(" + std::to_string(world) + ", 4, ";

    // Started after the first draw, so the uploads of that draw are not in the trace.
    GlesCallTrace trace(device->GetLayer());
    Matrix4x4f moved = Matrix4x4f::identity;
    moved.SetTranslate(Vector3f(4.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(moved);
    DrawTriangle();
    EXPECT_TRUE(HasCallStartingWith(TakeCalls(trace), upload)) << "a new world matrix reaches the program";

    // Draws again with nothing changed. TakeCalls has already removed the earlier calls, so an
    // upload found now could come only from this draw.
    DrawTriangle();
    EXPECT_FALSE(HasCallStartingWith(TakeCalls(trace), upload)) << "an unchanged one does not";
    device->EndFrame();
}

namespace
{
// The text shader of the built-in font, as kestu-content reads it.
TEST_F(GlesFrame, TheTextShaderBuildsAndItsPassReachesTheDevice)
{
    ShaderSourceBuild build;
    std::string error;
    // Reads the shader from the source tree, so the shipped file itself is tested. The steps are
    // those of the fixture's Read, except that the shader is not entered in the mapper.
    ASSERT_TRUE(ReadShaderSource(std::string(KESTU_SOURCE_DIR) + "/Content/Shaders/Font.json", build, error)) << error;
    const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
    Shader* text = NewTestObject<Shader>();
    EXPECT_EQ(ReadObject<StreamReadTransfer>(*text, bytes), bytes.size());
    text->AwakeAfterLoadThreaded();
    // Follows the threaded half of the loading, in the same order as for the triangle shader, and
    // comes before asking whether the shader is supported.
    text->AwakeAfterLoad(0);
    EXPECT_STREQ(text->GetName(), "GUI/Text Shader");
    EXPECT_TRUE(text->IsSupported());
    Material* material = Material::CreateMaterial(text, 0);
    device->BeginFrame();
    material->SetPass(0, m_Context, 0);
    EXPECT_NE(device->GetCurrentProgram(), nullptr) << "the text program compiled and linked";
    device->EndFrame();
    // The fixture does not know these two objects, so the test destroys them itself, the material
    // before the shader it uses.
    Object::DestroyObjectImmediately(material);
    Object::DestroyObjectImmediately(text);
}
} // namespace

