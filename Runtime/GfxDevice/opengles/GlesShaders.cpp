/*
 * Compiles shaders, links programs, reports GL's logs when either step fails, and tracks the
 * program in use. Compiling and linking return no result of their own: CheckShader and
 * CheckProgram read the status afterwards, and on failure they log, delete the object and
 * overwrite the caller's name with kGlesInvalidName. UseProgram, DeleteProgram and ApplyProgram
 * share the cached program name and its tessellation flag, which must follow what GL has bound.
 */
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
constexpr uint32_t kTessellationShaderCaps = 0x20000;

// Indexed by the stage number GetShaderStageOfGLType returns, so the order must follow that
// numbering.
const char* const kStageNames[kGlesStageCount] = {
    "vertex shader",
    "tessellation control shader",
    "tessellation evaluation shader",
    "geometry evaluation shader",
    "fragment evaluation shader",
    "compute evaluation shader",
};

// A zero-terminated buffer of GL's text of the given length.
dynamic_array<char> TextBuffer(GLint length)
{
    dynamic_array<char> buffer(kMemTempAlloc);
    // The extra zeroed byte keeps the text terminated whatever GL writes within the given length:
    // a length of 5 gives 6 bytes.
    buffer.resize_initialized(static_cast<size_t>(length) + 1, '\0');
    return buffer;
}
} // namespace

GLuint GlesLayer::CompileShader(int32_t stage, const char* source)
{
    const GLuint shader = m_Api.glCreateShader(GetGLShaderType(static_cast<uint32_t>(stage)));
    // The null length array makes GL read the source up to its terminating zero, so the text must
    // have one.
    m_Api.glShaderSource(shader, 1, &source, nullptr);
    m_Api.glCompileShader(shader);
    return shader;
}

void GlesLayer::ReportShaderFailure(GLuint shader)
{
    GLint logLength = 0;
    m_Api.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // Without a log the source is not printed either; this one error is the whole report.
    if (logLength <= 0)
    {
        LogMessageWithLocation("GLSL compilation failed, no infolog provided", 0, "", __LINE__, kLogModeError);
        return;
    }
    dynamic_array<char> log = TextBuffer(logLength);
    m_Api.glGetShaderInfoLog(shader, logLength, nullptr, log.data());

    GLint sourceLength = 0;
    m_Api.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
    if (sourceLength >= 1)
    {
        dynamic_array<char> source = TextBuffer(sourceLength);
        m_Api.glGetShaderSource(shader, sourceLength, nullptr, source.data());
        GLint type = 0;
        m_Api.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
        const int32_t stage = GetShaderStageOfGLType(static_cast<GLenum>(type));
        PrintConsoleMessage("-------- Shader compilation failed\n");
        PrintLongConsoleMessage(source.data());
        PrintConsoleMessage("-------- failed compiling:\n");
        // A GL type that maps to no stage gives a negative number, which must not index the table.
        PrintLongConsoleMessage(stage >= 0 ? kStageNames[stage] : "unknown shader");
    }
    PrintConsoleMessage("%s\n", log.data());
}

// Takes the name by reference because a failed shader is deleted here and the caller's variable
// becomes kGlesInvalidName. The log has to be read before the delete, as it goes with the object.
bool GlesLayer::CheckShader(GLuint& shader)
{
    GLint status = 0;
    m_Api.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    ReportShaderFailure(shader);
    DeleteShader(shader);
    return false;
}

void GlesLayer::DeleteShader(GLuint& shader)
{
    // Both values mean there is nothing to delete, so a second call with the same variable does
    // nothing.
    if (shader == 0 || shader == kGlesInvalidName)
        return;
    m_Api.glDeleteShader(shader);
    shader = kGlesInvalidName;
}

// Attaches the stages but does not link; LinkProgram is a separate step, so settings that take
// effect at link time can still be made.
GLuint GlesLayer::CreateProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment)
{
    const GLuint program = m_Api.glCreateProgram();
    // GL honours this hint at the next link, so it has to be set before LinkProgram.
    if (GetGraphicsCaps().gles.hasProgramBinary)
        m_Api.glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    // A name of 0 stands for a stage the program does not have.
    for (GLuint shader : {vertex, hull, domain, geometry, fragment})
        if (shader != 0)
            m_Api.glAttachShader(program, shader);
    return program;
}

GLuint GlesLayer::CreateProgramObject()
{
    return m_Api.glCreateProgram();
}

// Links at once, unlike CreateProgram; the result still has to be read with CheckProgram.
GLuint GlesLayer::CreateComputeProgram(GLuint shader)
{
    const GLuint program = m_Api.glCreateProgram();
    m_Api.glAttachShader(program, shader);
    m_Api.glLinkProgram(program);
    return program;
}

void GlesLayer::LinkProgram(GLuint program)
{
    m_Api.glLinkProgram(program);
}

bool GlesLayer::CheckProgram(GLuint& program)
{
    GLint status = 0;
    m_Api.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint logLength = 0;
    m_Api.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        dynamic_array<char> log = TextBuffer(logLength);
        m_Api.glGetProgramInfoLog(program, logLength, nullptr, log.data());
        LogMessageWithLocation(FormatString("-------- GLSL link error: %s\n\n", log.data()), 0, "", __LINE__, kLogModeError);
    }
    else
        LogMessageWithLocation("-------- GLSL link failed, no info log provided.", 0, "", __LINE__, kLogModeError);
    DeleteProgram(program);
    return false;
}

void GlesLayer::DeleteProgram(GLuint& program)
{
    if (program == 0 || program == kGlesInvalidName)
        return;
    // GL may hand the name out again: the cache must not think it is in use.
    if (program == m_CurrentProgram)
    {
        m_CurrentProgram = 0;
        m_ProgramHasTessellation = 0;
        // GL only marks a program for deletion while it is in use, so it is unbound first to let
        // the delete take effect.
        m_Api.glUseProgram(0);
    }
    m_Api.glDeleteProgram(program);
    program = kGlesInvalidName;
}

// The tessellation flag is stored together with the name, so a skipped call leaves the flag of the
// earlier call in place.
void GlesLayer::UseProgram(GLuint program, bool hasTessellation)
{
    if (m_Caching && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_ProgramHasTessellation = hasTessellation ? 1 : 0;
    m_Api.glUseProgram(program);
}

void ApplyProgram(DeviceStateGLES& state, GLuint program, bool hasTessellation, int32_t patchVertices, uint32_t clipDistanceMask)
{
    GlesLayer& layer = *GetCurrentGlesLayer();
    // Compared here as well, so a program already in use is not sent again even while the layer's
    // caching is off.
    if (layer.GetCurrentProgram() != program)
        layer.UseProgram(program, hasTessellation);
    if (hasTessellation && (GetGraphicsCaps().shaderCaps & kTessellationShaderCaps) != 0)
        layer.SetPatchVertices(patchVertices);
    layer.SetClipDistances(clipDistanceMask);
    // Set even when the program did not change, so each call makes the transforms count as out of
    // date.
    state.transformDirty = true;
}
