/*
 * Renders on an OpenGL ES device and reads the pixels back, so viewport, projection, vertex data
 * and shader are tested together. The fixture registers the program constructors, then a shader
 * mapper, then the error and clear shaders, and opens a device frame; TearDown ends the frame and
 * clears the mapper's slot before destroying the mapper. Read turns a shader's JSON text into a
 * live object by way of its serialized bytes. The tests set a viewport, draw, read the target and
 * compare pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/BuiltinTempTextures.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Drawing/GraphicsHelper.h"
#include "Runtime/Graphics/Geometry/MeshVertexFormat.h"
#include "Runtime/Serialize/TransferFunctions/StreamReadTransfer.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesDeviceTest.h"
#include "Tests/Support/Images/GoldenImage.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/ShaderWriter/ShaderSource.h"

// The graphics helper's clears and screen quads on Mesa's OpenGL ES: the
// game's own clear shader and a shader that shows texture coordinates as
// colours.
namespace
{
constexpr int32_t kSize = 64;

// One text holds both stages, told apart by the VERTEX and FRAGMENT defines. u becomes red and v
// green, so a pixel tells the coordinate it was given.
constexpr const char* kCoordinatesProgram = R"(#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
in highp vec2 xlv_TEXCOORD0;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    fragColor = vec4(xlv_TEXCOORD0, 0.0, 1.0);
}
#endif
)";

// The glsl file is named relative to the folder given to Read, so the program has to be written
// there first.
constexpr const char* kCoordinatesShader = R"({"name": "Test/Coordinates",
    "subShaders": [{"passes": [{"name": "COORDINATES", "state": {"zTest": 8, "zWrite": 0, "culling": 0}, "variants": [{"glsl": "coordinates.glsl"}]}]}]})";

class GraphicsHelperGles : public GlesDeviceTest
{
protected:
    GraphicsHelperGles() : GlesDeviceTest(kGfxRendererOpenGLES3x, 3, kSize, kSize) {}

    void SetUp() override
    {
        GlesDeviceTest::SetUp();
        // After a skipped or failed base set-up the members stay null, and TearDown tests them for
        // that.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterGlslGpuProgramsGLES();
        StaticMeshVertexFormat::InitializeAll();
        // Needed before the first Read, which enters the shader in this mapper.
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGameManager(kManagerSlotScriptMapper, m_Mapper);
        const std::string content = std::string(KESTU_SOURCE_DIR) + "/Content/Shaders";
        m_ErrorShader = Read(TemporaryFolder::ReadFile(content + "/Internal-ErrorShader.json"), content);
        UseAsErrorShader(m_ErrorShader);
        m_ClearShader = Read(TemporaryFolder::ReadFile(content + "/Internal-Clear.json"), content);
        m_ClearShader->AwakeAfterLoad(0);
        ASSERT_TRUE(m_ClearShader->IsSupported());
        UseAsClearShader(m_ClearShader);
        device->DynamicVBOEndFrame(DynamicVBO::NextMainThreadFrame());
        device->BeginFrame();
    }
    void TearDown() override
    {
        // The mapper is null if SetUp returned early, and then there is no frame to end.
        if (device != nullptr && m_Mapper != nullptr)
            device->EndFrame();
        UseAsClearShader(nullptr);
        for (Shader* shader : {m_ClearShader, m_Coordinates})
        {
            if (shader != nullptr)
                Object::DestroyObjectImmediately(shader);
        }
        Shader::DestroyDefaultRuntimeShader();
        UseAsErrorShader(nullptr);
        if (m_ErrorShader != nullptr)
            Object::DestroyObjectImmediately(m_ErrorShader);
        if (m_Mapper != nullptr)
        {
            SetGameManager(kManagerSlotScriptMapper, nullptr);
            Object::DestroyObjectImmediately(m_Mapper);
        }
        GlesDeviceTest::TearDown();
    }

    // The shader goes the way of a stored one: source to bytes, bytes to object, then the threaded
    // part of waking. AwakeAfterLoad is left to the caller.
    Shader* Read(const std::string& json, const std::string& folder)
    {
        ShaderSourceBuild build;
        std::string error;
        EXPECT_TRUE(ParseShaderSource(json, folder, build, error)) << error;
        const std::vector<uint8_t> bytes = WriteShaderSourceObject(build);
        Shader* shader = NewTestObject<Shader>();
        // Reading has to use up all the bytes; a difference means that writer and reader disagree
        // on the layout.
        EXPECT_EQ(ReadObject<StreamReadTransfer>(*shader, bytes), bytes.size());
        shader->AwakeAfterLoadThreaded();
        m_Mapper->m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), core::string(shader->GetName()));
        // The index has to be rebuilt after the entry is added, or lookups by name would not know
        // the new shader.
        m_Mapper->m_Shaders.RebuildNameIndex();
        return shader;
    }

    // Four bytes a pixel, with row 0 at the bottom: (36, 0) starts at byte 144 and (4, 1) at (64 +
    // 4) * 4 = 272.
    static std::vector<uint8_t> Pixel(const std::vector<uint8_t>& frame, int32_t x, int32_t y)
    {
        const size_t at = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return std::vector<uint8_t>(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    }

    TemporaryFolder m_Folder;
    ScriptMapper* m_Mapper = nullptr;
    Shader* m_ErrorShader = nullptr;
    Shader* m_ClearShader = nullptr;
    Shader* m_Coordinates = nullptr;
    ShaderPassContext m_Context;
};

TEST_F(GraphicsHelperGles, AShaderClearOfASubRectangleClearsExactlyThatRectangle)
{
    device->SetViewport({0, 0, kSize, kSize});
    GraphicsHelper::Clear(kGfxClearAll, ColorRGBAf(0, 0, 1, 1), 1.0f, 0, m_Context);
    // Covers x 8 to 39 and y 16 to 39. OpenGL's own clear pays no heed to the viewport, so using
    // it here would turn the whole target green.
    const RectInt inside = {8, 16, 32, 24};
    device->SetViewport(inside);
    GraphicsHelper::Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0, m_Context);
    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);

    const std::vector<uint8_t> green = {0, 255, 0, 255};
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    int wrong = 0;
    for (int32_t y = 0; y < kSize; ++y)
    {
        for (int32_t x = 0; x < kSize; ++x)
        {
            const bool in = x >= inside.x && x < inside.x + inside.width && y >= inside.y && y < inside.y + inside.height;
            // The count grows for mismatches alone, and just the first four are printed, so a
            // wholly wrong frame does not flood the output.
            if (Pixel(frame, x, y) != (in ? green : blue) && ++wrong <= 4)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (in ? "inside" : "outside");
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GraphicsHelperGles, ScreenQuadsShowTheirTextureCoordinatesFlippedOrNot)
{
    TemporaryFolder::WriteFile(m_Folder.Join("coordinates.glsl"), kCoordinatesProgram);
    m_Coordinates = Read(kCoordinatesShader, m_Folder.Path());
    m_Coordinates->AwakeAfterLoad(0);
    ASSERT_TRUE(m_Coordinates->IsSupported());
    device->SetViewport({0, 0, kSize, kSize});
    device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // With this projection the unit square fills whatever viewport is set, and the quad's z of 0.1
    // lies within the depth range.
    SetUnitOrthoProjection(*device, -1.0f, 100.0f);
    device->SetWorldMatrix(Matrix4x4f::identity);
    Plexform::RuntimeShader* runtime = m_Coordinates->GetRuntimeShader();
    const uint32_t channels = ApplyPass(*runtime->GetSubShader(0)->GetPass(0), 0, runtime->GetDefaultProperties(), m_Context, m_Coordinates, 0, nullptr);
    ASSERT_EQ(channels & (kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0), kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0);
    // Left half upright, right half flipped, both over the whole coordinate square.
    for (int half = 0; half < 2; ++half)
    {
        // The halves start at 0 * 64 / 2 = 0 and 1 * 64 / 2 = 32, each 32 wide.
        device->SetViewport({half * kSize / 2, 0, kSize / 2, kSize});
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(GraphicsHelper::FillScreenQuad(*device, half == 1, Rectf(0, 0, 1, 1), chunk));
        GraphicsHelper::DrawScreenQuad(*device, channels, chunk);
    }
    const std::vector<uint8_t> frame = ReadTarget(kSize, kSize);
    EXPECT_TRUE(MatchesGoldenImage(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Graphics/Drawing/OnGLES/Golden/ScreenQuads.png", "ScreenQuads",
                                   kSize, kSize, frame));
    // Bottom rows: v near 0 upright, near 1 flipped; top rows the other way.
    EXPECT_LT(Pixel(frame, 4, 0)[1], 8);
    // Values are taken at pixel centres: in row 0, v is 0.5 / 64, about 2 of 255 upright and 253
    // flipped, so the limits of 8 and 247 leave room for rounding. Column 36 is the fifth of the
    // right half.
    EXPECT_GT(Pixel(frame, 36, 0)[1], 247);
    EXPECT_GT(Pixel(frame, 4, kSize - 1)[1], 247);
    EXPECT_LT(Pixel(frame, 36, kSize - 1)[1], 8);
}
} // namespace
