/*
 * Ties the back end to a GL context: it has the entry points loaded, the capabilities and
 * translation tables filled, and answers queries about strings, integers, extensions and errors.
 * Init runs the set-up in a fixed order, since later steps read what earlier ones produced. The
 * queries check their m_Api slots and give an empty answer when one is null; Submit does not check
 * and needs a loaded table. One file-level pointer names the current layer without owning it.
 */
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

#include <cstring>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
GlesLayer* s_CurrentLayer = nullptr;

const char* GLErrorName(GLenum error)
{
    switch (error)
    {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM: enum argument out of range";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE: Numeric argument out of range";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION: Operation illegal in current state";
    case 1283:
        return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case 1284:
        return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default:
        return "Unknown error";
    }
}

void ReportGLError(const char* text, GLenum error, const char* file, int32_t line)
{
    const char* name = GLErrorName(error);
    if (text == nullptr)
    {
        LogMessageWithLocation(name, 0, file, line, kLogModeAssert);
        return;
    }
    core::string message(text);
    message += ": ";
    message += name;
    LogMessageWithLocation(message, 0, file, line, kLogModeAssert);
}

// The legacy per-format tables from the usage words just filled.
void FillFormatSupportTables(GraphicsCaps& caps)
{
    for (uint32_t format = 0; format < kTextureFormatCount; ++format)
        caps.supportsTextureFormat[format] = caps.IsFormatSampleSupported(kTextureFormatToGraphicsFormat[format].linear, 0);
    for (uint32_t format = 0; format < kRenderTextureFormatCount; ++format)
    {
        // Only the linear variant is asked, so these tables say nothing about an sRGB counterpart.
        const GraphicsFormat linear = kRenderTextureFormatToGraphicsFormat[format].linear;
        caps.supportsRenderTextureFormat[format] = caps.IsFormatUsageSupported(linear, 0, 0);
        caps.supportsRandomWriteFormat[format] = caps.IsFormatRandomWriteSupported(linear, 0);
    }
}
} // namespace

GlesLayer* GetCurrentGlesLayer()
{
    return s_CurrentLayer;
}

void SetCurrentGlesLayer(GlesLayer* layer)
{
    s_CurrentLayer = layer;
}

// Makes no GL call. Value-initialising m_Api nulls every slot, and -1 for the patch size and
// texture unit marks them as not yet known. m_Translation is owned here; m_TranslationRead is a
// const view of the same object, which GetTranslation hands out.
GlesLayer::GlesLayer()
    : m_Api(), m_Translation(KESTU_NEW(GlesTranslation, kMemGfxDevice)()), m_TranslationRead(m_Translation), m_CurrentProgram(0),
      m_ProgramHasTessellation(0), m_Framebuffers{kGlesNoObject, kGlesNoObject}, m_Buffers(), m_UniformBuffers(), m_TransformFeedbackBuffers(),
      m_StorageBuffers(), m_AtomicCounterBuffers(), m_VertexArray(kGlesNoObject), m_DefaultVertexArray(kGlesNoObject), m_VertexAttributes(),
      m_EnabledAttributes(0), m_CullMode(0), m_PatchVertices(-1), m_StencilRecord(nullptr), m_StencilReference(0), m_EnableBits(0),
      m_PolygonMode(0), m_ClipDistances(0), m_ActiveTextureUnit(-1), m_Textures(), m_Samplers(), m_CurrentContext(kGlesNoContext),
      m_Caching(false), m_Level(0), m_NoExtensions(false)
{
    for (TextureBinding& binding : m_Textures)
        binding = TextureBinding{0, GL_TEXTURE_2D};
    for (GLuint& sampler : m_Samplers)
        sampler = kGlesInvalidName;
}

GlesLayer::~GlesLayer()
{
    // Another layer may have become current since; clearing the pointer only when it is this one
    // keeps that layer in place.
    if (s_CurrentLayer == this)
        s_CurrentLayer = nullptr;
    KESTU_DELETE(m_Translation, kMemGfxDevice);
}

void GlesLayer::Init(int32_t level, const GlesProcResolver& resolver)
{
    m_CurrentContext = EAGLContext::CurrentContextHandle();
    s_CurrentLayer = this;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.contextLevel = level;
    caps.gles.contextLevel = level;
    // The capability pass below queries GL through this table, so the table must be loaded first.
    LoadEntryPoints(level, resolver);
    InitGraphicsCapsGLES(*this, caps, level);
    m_Translation->Fill(level, caps.gles.hasSeparateReadDrawFramebuffers);
    const GraphicsCapsGLES& gles = caps.gles;
    // Takes gles.contextLevel, not the level argument, because the capability pass may have
    // lowered it. The sRGB condition is true only for ES 2 with sRGB textures. The values are
    // positional, so they must follow the member order of GlesTextureFormatConditions.
    m_Translation->FillTextureFormats(GlesTextureFormatConditions{gles.contextLevel, gles.hasTextureStorage,
                                                                  caps.hasSRGBTextures && gles.contextLevel == kGfxLevelES2,
                                                                  gles.hasTextureSwizzle, gles.hasDepthNonlinear, gles.hasDepth24,
                                                                  gles.hasPackedDepthStencil, gles.isVivante});
    for (TextureBinding& binding : m_Textures)
        binding.target = GL_TEXTURE_2D;
    FillFormatSupportTables(caps);
}

bool GlesLayer::DriverListsExtension(const char* name) const
{
    // ES 2 has no glGetStringi, so its single extension text is searched. Other levels are walked
    // name by name, and strcmp wants the whole name: "GL_EXT_texture" does not match
    // "GL_EXT_texture_rg".
    if (m_Level == kGfxLevelES2)
    {
        const char* text = GetString(3);
        return EAGLListHasName(text, name);
    }
    if (m_Api.glGetStringi == nullptr || m_Api.glGetIntegerv == nullptr || name == nullptr)
        return false;
    const GLint count = GetInteger(GL_NUM_EXTENSIONS);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* extension = m_Api.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
            return true;
    }
    return false;
}

bool GlesLayer::QueryExtension(const char* name) const
{
    return !m_NoExtensions && DriverListsExtension(name);
}

core::string GlesLayer::GetExtensionString() const
{
    if (m_Level == kGfxLevelES2)
    {
        const char* text = GetString(3);
        return core::string(text != nullptr ? text : "");
    }
    core::string result;
    if (m_Api.glGetStringi == nullptr)
        return result;
    const GLint count = GetInteger(GL_NUM_EXTENSIONS);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* extension = m_Api.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        // The blank goes in front, so names "A" and "B" give " A B"; a null name adds the blank
        // alone.
        result += " ";
        if (extension != nullptr)
            result += reinterpret_cast<const char*>(extension);
    }
    return result;
}

const char* GlesLayer::GetString(int32_t index) const
{
    if (m_Api.glGetString == nullptr)
        return nullptr;
    // GL_VENDOR, GL_RENDERER, GL_VERSION and GL_EXTENSIONS are consecutive, 0x1F00 to 0x1F03, so
    // index 3 gives GL_EXTENSIONS. The index must stay within 0 to 3.
    return reinterpret_cast<const char*>(m_Api.glGetString(GL_VENDOR + static_cast<GLenum>(index)));
}

GLint GlesLayer::GetInteger(GLenum name) const
{
    // Stays 0 when the function is missing or GL rejects the name, and the extension loops then
    // run zero times. There is room for one value, so names that return several must not be asked
    // for here.
    GLint value = 0;
    if (m_Api.glGetIntegerv != nullptr)
        m_Api.glGetIntegerv(name, &value);
    return value;
}

bool GlesLayer::CheckError(const char* text, const char* file, int32_t line)
{
    if (m_Api.glGetError == nullptr)
        return true;
    int32_t reported = 0;
    // GL may hold more than one error flag, and each glGetError call returns and clears one, so
    // the loop runs until GL_NO_ERROR.
    for (;;)
    {
        const GLenum error = m_Api.glGetError();
        if (error == GL_NO_ERROR)
            return reported == 0;
        ReportGLError(text, error, file, line);
        // The cap ends the loop if errors never stop coming. The count is raised before the
        // comparison: with a limit of 10, the eleventh error is still logged, then 11 > 10 stops.
        if (++reported > kGlesMaxReportedErrors)
        {
            PrintConsoleMessage("GLES: error count exceeds %i, stop reporting errors\n", kGlesMaxReportedErrors);
            return false;
        }
    }
}

bool GlesLayer::SetCurrentContext(uint64_t context)
{
    if (context == kGlesNoContext)
        return false;
    m_CurrentContext = context;
    return true;
}

void GlesLayer::ObjectLabel(int32_t kind, GLuint name, GLsizei length, const char* label)
{
    if (!GetGraphicsCaps().gles.hasDebugLabels || m_Api.glLabelObjectEXT == nullptr)
        return;
    m_Api.glLabelObjectEXT(GetTranslation().GetObjectLabelIdentifier(static_cast<uint32_t>(kind)), name, length, label);
}

// On the early return neither length nor label is written, so the caller must give them values
// beforehand.
void GlesLayer::GetObjectLabel(int32_t kind, GLuint name, GLsizei bufferSize, GLsizei* length, char* label)
{
    if (!GetGraphicsCaps().gles.hasDebugLabels || m_Api.glGetObjectLabelEXT == nullptr)
        return;
    m_Api.glGetObjectLabelEXT(GetTranslation().GetObjectLabelIdentifier(static_cast<uint32_t>(kind)), name, bufferSize, length, label);
}

void GlesLayer::InsertDebugMarker(const char*)
{
}

void GlesLayer::Submit(int32_t mode)
{
    // glFlush sends the queued commands on without waiting; glFinish blocks until they have
    // completed.
    if (mode == 0)
        m_Api.glFlush();
    else if (mode == 1)
        m_Api.glFinish();
}
