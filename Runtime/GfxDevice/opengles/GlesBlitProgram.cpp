/*
 * Draws a texture over the current viewport with one indexed triangle and a small GLSL program
 * generated for the context level. Create builds the program, the triangle's buffers and the
 * render states, and has to succeed before a blit. Blit and BlitToRect both reduce their job to an
 * offset and scale in texture coordinates and hand it to BlitWithScaleOffset, which sets the GL
 * state and draws. Destroy gives the GL names back and resets the object, after which Create can
 * run again.
 */
#include "Runtime/GfxDevice/opengles/GlesBlitProgram.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"
#include "Runtime/GfxDevice/opengles/GlesTextureName.h"

namespace
{
// One triangle over clip space -1..1 (x, y, u, v); texture coordinates run
// 0..1 inside it.
constexpr float kTriangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
constexpr uint16_t kTriangleIndices[3] = {0, 1, 2};

// GLSL wants #version ahead of any other code, so both builders put this string first. ES2 gets an
// empty line and with it the language's default version.
const char* VersionLine(int32_t level)
{
    if (level == kGfxLevelES2)
        return "";
    return IsGfxLevelES(level) ? "#version 300 es" : "#version 150";
}

const char* Definitions(int32_t level)
{
    // The macros let one shader body serve both GLSL dialects. DECLARE_FRAG_COLOR stays undefined
    // for ES2, where gl_FragColor is built in; the fragment source tests for it before declaring
    // an output of its own.
    if (level == kGfxLevelES2)
        return "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n#define VARYING_OUT varying\n#define FRAG_COLOR gl_FragColor\n"
               "#define SAMPLE_TEXTURE_2D texture2D\n";
    return "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n#define DECLARE_FRAG_COLOR out vec4 fragColor\n"
           "#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n";
}

void DeleteShaders(GlesLayer& layer, GLuint& vertex, GLuint& fragment)
{
    layer.DeleteShader(vertex);
    layer.DeleteShader(fragment);
}
} // namespace

core::string GlesBlitProgram::BuildVertexSource(int32_t level)
{
    // The attribute packs two pairs: xy is already in clip space, zw is the texture coordinate,
    // which is scaled first and then offset. With offset 0.25 and scale 0.5, coordinate 1 becomes
    // 0.75.
    return FormatString("%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\nuniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\n"
                        "void main()\n{\n    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
                        "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n",
                        VersionLine(level), Definitions(level));
}

core::string GlesBlitProgram::BuildFragmentSource(int32_t level, int32_t alphaMode, bool convertToSRGB)
{
    // step gives 0 below 0.00313 and 1 from there on, so mix selects the linear or the power curve
    // per channel: 0.002 becomes 0.02584, 0.5 becomes about 0.735. Alpha is not converted.
    const char* function = convertToSRGB ? "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 - vec3(0.055), "
                                           "step(vec3(0.003130), c));\n}\n"
                                         : "";
    const char* output;
    if (convertToSRGB)
        output = alphaMode == 0 ? "vec4(LinearToSRGB(c.rgb), 1.0)" : "vec4(LinearToSRGB(c.rgb), c.a)";
    else
        output = alphaMode == 0 ? "vec4(c.rgb, 1.0)" : "c";
    return FormatString("%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n#endif\n"
                        "uniform sampler2D tex;\n%svoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n",
                        VersionLine(level), Definitions(level), function, output);
}

bool GlesBlitProgram::Create(GfxDevice& device, int32_t alphaMode, bool convertToSRGB)
{
    // The arguments are not compared with those of the existing program, so a different alpha mode
    // or conversion needs Destroy first.
    if (m_Program != 0)
        return true;
    GlesLayer& layer = *GetCurrentGlesLayer();
    const GlesEntryPoints& api = layer.GetEntryPoints();
    const int32_t level = GetGraphicsCaps().gles.contextLevel;

    const core::string vertexSource = BuildVertexSource(level);
    const core::string fragmentSource = BuildFragmentSource(level, alphaMode, convertToSRGB);
    GLuint vertex = layer.CompileShader(kGlesStageVertex, vertexSource.c_str());
    GLuint fragment = layer.CompileShader(kGlesStageFragment, fragmentSource.c_str());
    // A stage that does not compile fails the program: a program name alone
    // says nothing about whether it can draw.
    const bool vertexCompiled = layer.CheckShader(vertex);
    const bool fragmentCompiled = layer.CheckShader(fragment);
    if (!vertexCompiled || !fragmentCompiled)
    {
        DeleteShaders(layer, vertex, fragment);
        return false;
    }
    GLuint program = layer.CreateProgram(vertex, 0, 0, 0, fragment);
    // An attribute location takes effect when the program is linked, so it has to be set before
    // LinkProgram. BlitWithScaleOffset feeds the triangle to this same location 0.
    api.glBindAttribLocation(program, 0, "vertex");
    layer.LinkProgram(program);
    DeleteShaders(layer, vertex, fragment);
    if (program == 0 || !layer.CheckProgram(program))
        return false;
    // Stored after the link check, so IsCreated stays false when Create fails.
    m_Program = program;

    m_TextureLocation = api.glGetUniformLocation(m_Program, "tex");
    m_UVOffsetAndScaleLocation = api.glGetUniformLocation(m_Program, "uvOffsetAndScale");
    m_VertexBuffer = layer.CreateBuffer(kGlesBufferArray, sizeof(kTriangle), kTriangle, GL_STATIC_DRAW);
    m_IndexBuffer = layer.CreateBuffer(kGlesBufferElementArray, sizeof(kTriangleIndices), kTriangleIndices, GL_STATIC_DRAW);

    m_DepthState = device.CreateDepthState(GfxDepthState{});
    m_StencilState = device.CreateStencilState(DeviceStateGLES::DefaultStencilDescription());
    m_BlendState = device.CreateBlendState(DeviceStateGLES::DefaultBlendDescription());
    m_RasterState = device.CreateRasterState(GfxRasterState{});
    return true;
}

void GlesBlitProgram::Destroy()
{
    // Without a current layer there is nothing to delete through, and the reset below just drops
    // the names.
    GlesLayer* layer = GetCurrentGlesLayer();
    if (layer != nullptr)
    {
        layer->DeleteProgram(m_Program);
        layer->DeleteBuffer(m_VertexBuffer);
        layer->DeleteBuffer(m_IndexBuffer);
    }
    // The state objects belong to the device.
    *this = GlesBlitProgram();
}

void GlesBlitProgram::Blit(GfxDevice& device, TextureID texture)
{
    static constexpr float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    BlitWithScaleOffset(device, texture, kWhole);
}

void GlesBlitProgram::BlitWithScaleOffset(GfxDevice& device, TextureID texture, const float uvOffsetAndScale[4])
{
    GlesLayer& layer = *GetCurrentGlesLayer();
    const GlesEntryPoints& api = layer.GetEntryPoints();
    if (DeviceStateGLES* state = GetCurrentDeviceStateGLES())
        ApplyProgram(*state, m_Program, false, 0, 0);
    else
        layer.UseProgram(m_Program, false);
    layer.SetVertexAttribute(0, m_VertexBuffer, 0, 4, 0, 0);
    layer.BindElementArrayBuffer(m_IndexBuffer);

    const GlesTextureName* native = static_cast<const GlesTextureName*>(TextureIdMap::QueryNativeTexture(texture));
    if (native != nullptr)
        layer.BindTexture(0, native->name, native->target);
    else
        layer.BindTexture(0, 0, GL_TEXTURE_2D);
    // A sampler object left on unit 0 would override the texture's own filter and wrap settings.
    if (GetGraphicsCaps().gles.hasSamplerObjects)
        layer.BindSampler(0, 0);

    // glUniform calls act on the program in use, so they must follow the program switch above. The
    // value 0 is the texture unit bound just before.
    api.glUniform1i(m_TextureLocation, 0);
    api.glUniform4fv(m_UVOffsetAndScaleLocation, 1, uvOffsetAndScale);

    device.SetBlendState(m_BlendState);
    device.SetDepthState(m_DepthState);
    device.SetStencilState(m_StencilState, 0);
    device.SetRasterState(m_RasterState);

    layer.DrawElements(kPrimitiveTriangles, 0, 3, 0, 1);
    layer.BindElementArrayBuffer(0);
}

void GlesBlitProgram::BlitToRect(GfxDevice& device, int32_t textureWidth, int32_t textureHeight, TextureID texture, int32_t sourceX,
                                 int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, const RectInt& destination)
{
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    // Pixels become fractions of the texture, so its width and height must not be zero. A 256 x
    // 128 texture with source 64, 32, 128, 64 gives offset 0.25, 0.25 and scale 0.5, 0.5; the far
    // corner of the viewport then samples at 0.75, 0.75, which is pixel 192, 96.
    const float uvOffsetAndScale[4] = {static_cast<float>(sourceX) / width, static_cast<float>(sourceY) / height,
                                       static_cast<float>(sourceWidth) / width, static_cast<float>(sourceHeight) / height};
    const RectInt viewport = device.GetViewport();
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt scissor = device.GetScissorRect();

    device.SetViewport(destination);
    // A scissor rectangle left on could cut into the destination. If it was off before, it is
    // still off after the blit, hence the one-sided restore below.
    device.DisableScissor();
    BlitWithScaleOffset(device, texture, uvOffsetAndScale);

    device.SetViewport(viewport);
    if (scissorWasOn)
        device.SetScissorRect(scissor);
}
