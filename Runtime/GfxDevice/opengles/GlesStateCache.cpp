/*
 * Mirrors GL's state in the layer's fields, so that a call which would change nothing is dropped
 * before it reaches the driver. A typical setter compares with the field, stores the new value and
 * then calls GL; with m_Caching false it skips the comparison and passes through. ResetState
 * relies on this to bring GL and the fields to known values, and has to run with the context
 * current before the cache can be relied on. Framebuffers and vertex arrays carry their context's
 * handle, which is checked when the name is handed to GL. GL calls that bypass these setters leave
 * the fields stale.
 */
#include <algorithm>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
constexpr uint32_t kComputeShaderCaps = 0x4000;
}

// Name 0 passes unchanged whatever its context, since it means the same in each. A framebuffer 5
// made in context A gives 5 while A is current and kGlesInvalidName while B is.
GLuint GlesLayer::NameForCurrentContext(GlesObjectName object) const
{
    // Contexts share neither framebuffers nor vertex arrays: another
    // context's name reaches GL as a name it rejects, never as a wrong object.
    return object.name != 0 && object.context != m_CurrentContext ? kGlesInvalidName : object.name;
}

void GlesLayer::SetEnabled(GlesEnableCapability capability, bool enabled)
{
    // The capability's number is its bit position, so the table must stay within 32 entries; it
    // has 17.
    const uint32_t bit = 1u << capability;
    if (m_Caching && ((m_EnableBits & bit) != 0) == enabled)
        return;
    if (enabled)
    {
        m_EnableBits |= bit;
        m_Api.glEnable(GetGLEnableCapability(capability));
    }
    else
    {
        m_EnableBits &= ~bit;
        m_Api.glDisable(GetGLEnableCapability(capability));
    }
}

void GlesLayer::Enable(GlesEnableCapability capability)
{
    SetEnabled(capability, true);
}

void GlesLayer::Disable(GlesEnableCapability capability)
{
    SetEnabled(capability, false);
}

void GlesLayer::BindFramebuffer(int32_t index, GlesObjectName framebuffer)
{
    // Only the lowest bit selects the slot, so the index cannot leave the two-element array.
    index &= 1;
    GlesObjectName& cached = m_Framebuffers[index];
    // Compared even with caching off: binding 0 over 0 never reaches GL.
    if ((framebuffer.name == 0 && cached.name == 0) || cached == framebuffer)
        return;
    // Where the translation yields GL_FRAMEBUFFER, GL binds drawing and reading together, so both
    // slots must take the new name or the other one would go stale.
    const GLenum target = GetTranslation().GetFramebufferTarget(index);
    if (target == GL_FRAMEBUFFER)
        m_Framebuffers[0] = m_Framebuffers[1] = framebuffer;
    else
        cached = framebuffer;
    m_Api.glBindFramebuffer(target, NameForCurrentContext(framebuffer));
}

GlesObjectName GlesLayer::GenFramebuffer()
{
    GLuint name = 0;
    m_Api.glGenFramebuffers(1, &name);
    // The name is tagged with the context that made it, because the same number may name a
    // different framebuffer in another context.
    return GlesObjectName{name, m_CurrentContext};
}

void GlesLayer::DeleteFramebuffer(GlesObjectName& framebuffer, GlesObjectName fallback)
{
    if (framebuffer.name == 0 || framebuffer == kGlesUnknownObject)
        return;
    // A fallback equal to the framebuffer being deleted would bind it again, so it becomes no
    // object.
    const GlesObjectName replacement = fallback == framebuffer ? kGlesNoObject : fallback;
    // Slots that hold the framebuffer are moved off it before the delete; otherwise the cache
    // would go on naming a deleted object.
    if (m_Framebuffers[0] == framebuffer)
        BindFramebuffer(0, replacement);
    if (m_Framebuffers[1] == framebuffer)
        BindFramebuffer(1, replacement);
    // Another context's framebuffer turns into kGlesInvalidName here, so the delete cannot hit an
    // object of the current context with the same number.
    const GLuint name = NameForCurrentContext(framebuffer);
    m_Api.glDeleteFramebuffers(1, &name);
    framebuffer = kGlesUnknownObject;
}

GLuint GlesLayer::CreateRenderbuffer(int32_t samples, GLenum internalFormat, int32_t width, int32_t height)
{
    GLuint name = 0;
    m_Api.glGenRenderbuffers(1, &name);
    m_Api.glBindRenderbuffer(GL_RENDERBUFFER, name);
    // A count of 0 or 1 means no multisampling. The entry point is tested too, so a context
    // without it gets plain storage even when several samples are asked for.
    if (samples >= 2 && GetGraphicsCaps().hasMultisampledRenderTextures && m_Api.glRenderbufferStorageMultisample != nullptr)
        m_Api.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        m_Api.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    // The renderbuffer binding is not cached, so it is put back to 0 after use.
    m_Api.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GlesLayer::DeleteRenderbuffer(GLuint& renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == kGlesInvalidName)
        return;
    m_Api.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    m_Api.glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kGlesInvalidName;
}

void GlesLayer::BindVertexArray(GlesObjectName vertexArray)
{
    // Two names of 0 count as equal even if their contexts differ, since both mean no vertex
    // array.
    if (m_Caching && ((vertexArray.name == 0 && m_VertexArray.name == 0) || m_VertexArray == vertexArray))
        return;
    m_VertexArray = vertexArray;
    m_Api.glBindVertexArray(NameForCurrentContext(vertexArray));
}

GlesObjectName GlesLayer::GenVertexArray()
{
    GLuint name = 0;
    m_Api.glGenVertexArrays(1, &name);
    return GlesObjectName{name, m_CurrentContext};
}

bool GlesLayer::IsVertexArray(GlesObjectName vertexArray)
{
    return m_Api.glIsVertexArray(NameForCurrentContext(vertexArray)) == GL_TRUE;
}

// Enabling and describing an attribute are cached apart: one that was disabled and comes back with
// the same buffer and layout costs only the enable call. Indices from kGlesMaxVertexAttributes up
// are ignored.
void GlesLayer::SetVertexAttribute(uint32_t index, GLuint buffer, uint32_t format, uint32_t components, uint32_t stride, uint64_t offset)
{
    if (index >= static_cast<uint32_t>(kGlesMaxVertexAttributes))
        return;
    const uint32_t bit = 1u << index;
    if (!m_Caching || (m_EnabledAttributes & bit) == 0)
    {
        m_Api.glEnableVertexAttribArray(index);
        m_EnabledAttributes |= bit;
    }
    const VertexAttribute entry{buffer, static_cast<uint16_t>(format), static_cast<uint8_t>(components), stride, offset};
    if (m_Caching && m_VertexAttributes[index] == entry)
        return;
    m_VertexAttributes[index] = entry;
    // GL records the buffer bound to the array target when the pointer is set, so this bind must
    // come before the pointer call.
    BindBuffer(kGlesBufferArray, buffer);
    const GlesVertexFormat& vertexFormat = GetTranslation().GetVertexFormat(format);
    // With a buffer bound, GL reads the pointer argument as a byte offset into it.
    const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
    if (vertexFormat.kind == kGlesVertexInteger)
        m_Api.glVertexAttribIPointer(index, static_cast<GLint>(components), vertexFormat.type, static_cast<GLsizei>(stride), pointer);
    else
        m_Api.glVertexAttribPointer(index, static_cast<GLint>(components), vertexFormat.type, vertexFormat.kind == kGlesVertexNormalized,
                                    static_cast<GLsizei>(stride), pointer);
}

// Keeps the attribute's cached layout, so that SetVertexAttribute can enable it again without
// describing it anew.
void GlesLayer::DisableVertexAttribute(uint32_t index)
{
    if (index >= static_cast<uint32_t>(kGlesMaxVertexAttributes))
        return;
    const uint32_t bit = 1u << index;
    if (m_Caching && (m_EnabledAttributes & bit) == 0)
        return;
    m_EnabledAttributes &= ~bit;
    m_Api.glDisableVertexAttribArray(index);
}

void GlesLayer::SetPatchVertices(int32_t count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    // Stored before the call, like the other cached values; ResetState sets -1, so the first real
    // count is always sent.
    m_PatchVertices = count;
    m_Api.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// Records are compared by address, not by content, so a record must not change while it is the
// applied one. The reference is compared too, because it is part of both glStencilFuncSeparate
// calls.
void GlesLayer::SetStencilState(const DeviceStencilStateGLES* record, int32_t reference)
{
    // Compared even with caching off (as the Part has it); ResetState forgets the record.
    if (record == m_StencilRecord && reference == m_StencilReference)
        return;
    m_StencilRecord = record;
    m_StencilReference = reference;
    // A null record is remembered but leaves GL's stencil state as it is; the next real record
    // differs from null and is sent in full.
    if (record == nullptr)
        return;
    const GfxStencilState& description = record->sourceState;
    SetEnabled(kGlesStencilTest, description.stencilEnable != 0);
    m_Api.glStencilFuncSeparate(GL_FRONT, record->frontFunc, reference, description.readMask);
    m_Api.glStencilOpSeparate(GL_FRONT, record->frontFail, record->frontZFail, record->frontPass);
    m_Api.glStencilFuncSeparate(GL_BACK, record->backFunc, reference, description.readMask);
    m_Api.glStencilOpSeparate(GL_BACK, record->backFail, record->backZFail, record->backPass);
    m_Api.glStencilMask(description.writeMask);
}

void GlesLayer::SetPolygonMode(bool wireframe)
{
    // Without the capability neither GL nor the cached mode is touched.
    if (!GetGraphicsCaps().gles.hasPolygonMode)
        return;
    if (m_Caching && (m_PolygonMode != 0) == wireframe)
        return;
    m_PolygonMode = wireframe ? 1 : 0;
    // The line offset follows the mode, so that depth offset also applies to polygons drawn as
    // lines.
    SetEnabled(kGlesPolygonOffsetLine, wireframe);
    m_Api.glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

void GlesLayer::SetCullMode(int32_t mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    // Mode 2 culls back faces, 1 culls front faces and 0 turns culling off. Another value is
    // cached but changes nothing in GL.
    if (mode == 2 || mode == 1)
    {
        m_Api.glCullFace(mode == 2 ? GL_BACK : GL_FRONT);
        Enable(kGlesCullFace);
    }
    else if (mode == 0)
        Disable(kGlesCullFace);
}

void GlesLayer::SetClipDistances(uint32_t mask)
{
    if (!GetGraphicsCaps().gles.hasClipDistance)
        return;
    if (m_Caching && m_ClipDistances == mask)
        return;
    // Covers the planes that are on now or will be, so the loop can stop after the highest of
    // them. From 0b0011 to 0b0110 this is 0b0111: plane 0 is disabled, plane 1 is skipped as
    // unchanged and plane 2 is enabled.
    const uint32_t either = m_ClipDistances | mask;
    // The position is tested first, because shifting a 32-bit value by 32 is undefined.
    for (uint32_t position = 0; position < 32 && (either >> position) != 0; ++position)
    {
        const uint32_t bit = 1u << position;
        if (((m_ClipDistances ^ mask) & bit) == 0)
            continue;
        if ((mask & bit) != 0)
            m_Api.glEnable(GL_CLIP_DISTANCE0 + position);
        else
            m_Api.glDisable(GL_CLIP_DISTANCE0 + position);
    }
    m_ClipDistances = mask;
}

void GlesLayer::BindBuffer(int32_t target, GLuint buffer)
{
    // Targets outside the single-binding table are ignored, which also keeps the array index in
    // range.
    if (target < 0 || target >= kGlesSingleBufferTargetCount)
        return;
    if (m_Caching && m_Buffers[target] == buffer)
        return;
    m_Buffers[target] = buffer;
    m_Api.glBindBuffer(GetGLBufferTarget(static_cast<uint32_t>(target)), buffer);
}

GLuint GlesLayer::CreateBuffer(int32_t target, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint name = 0;
    m_Api.glGenBuffers(1, &name);
    // Bound through the cache rather than directly, so m_Buffers stays true; the new buffer is
    // still bound on return.
    BindBuffer(target, name);
    m_Api.glBufferData(GetGLBufferTarget(static_cast<uint32_t>(target)), size, data, usage);
    return name;
}

void GlesLayer::DeleteBuffer(GLuint& buffer)
{
    if (buffer == 0 || buffer == kGlesInvalidName)
        return;
    // GL unbinds a deleted buffer from the current context's targets.
    for (GLuint& bound : m_Buffers)
        if (bound == buffer)
            bound = 0;
    // GL may give the name to a new buffer. An entry that kept it would compare equal to that
    // buffer's layout, and the needed pointer call would be skipped.
    for (VertexAttribute& attribute : m_VertexAttributes)
        if (attribute.buffer == buffer)
            attribute.buffer = kGlesInvalidName;
    // Indexed points are unbound explicitly, so that no point keeps a name
    // GL may hand out again.
    const auto unbindPoints = [this, buffer](GLuint* points, int count, GLenum target) {
        // Searches the cached points only, and calls GL just for those that held the buffer.
        for (int i = 0; i < count; ++i)
            if (points[i] == buffer)
            {
                points[i] = 0;
                m_Api.glBindBufferBase(target, static_cast<GLuint>(i), 0);
            }
    };
    unbindPoints(m_UniformBuffers, kGlesMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    unbindPoints(m_TransformFeedbackBuffers, kGlesMaxTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindPoints(m_StorageBuffers, kGlesMaxStorageBufferBindings, GL_SHADER_STORAGE_BUFFER);
    unbindPoints(m_AtomicCounterBuffers, kGlesMaxAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER);
    // Comes after the loops above, which need the name to find its bindings; then the caller's
    // variable is overwritten.
    m_Api.glDeleteBuffers(1, &buffer);
    buffer = kGlesInvalidName;
}

void GlesLayer::ActivateTextureUnit(int32_t unit)
{
    if (m_Caching && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    m_Api.glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// Each unit remembers one texture with its target. The target is compared as well, because GL
// keeps a separate binding per target: the same name under another target is not the same binding.
void GlesLayer::BindTexture(int32_t unit, GLuint texture, GLenum target)
{
    if (unit < 0 || unit >= kGlesMaxTextureUnits)
        return;
    TextureBinding& binding = m_Textures[unit];
    if (m_Caching && binding.name == texture && binding.target == target)
        return;
    // glBindTexture acts on the active unit, so the unit has to be selected first.
    ActivateTextureUnit(unit);
    m_Api.glBindTexture(target, texture);
    binding = TextureBinding{texture, target};
}

void GlesLayer::BindSampler(int32_t unit, GLuint sampler)
{
    // The entry point may be null where the context has no sampler objects; the call then does
    // nothing.
    if (unit < 0 || unit >= kGlesMaxTextureUnits || m_Api.glBindSampler == nullptr)
        return;
    if (m_Caching && m_Samplers[unit] == sampler)
        return;
    m_Samplers[unit] = sampler;
    m_Api.glBindSampler(static_cast<GLuint>(unit), sampler);
}

// ResetState passes the constant straight to glDepthFunc, so it must equal GL's own value.
static_assert(kGlesResetDepthFunction == GL_LEQUAL);

// Brings GL and the cache into agreement whatever came before. Caching goes off first so that
// setters do not skip calls on old values, and back on as the last step. Where a field gets a
// value that no real object has, the next bind cannot be mistaken for a repeat.
void GlesLayer::ResetState(GlesContextDefaults& contexts)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const int32_t level = gles.contextLevel;

    const uint64_t platformContext = EAGLContext::CurrentContextHandle();
    // With no current platform context, the handle from before is kept.
    if (platformContext != kGlesNoContext)
        m_CurrentContext = platformContext;
    m_Caching = false;
    // Cleared along with the calls below, so the bits end up holding just what this method
    // enables.
    m_EnableBits = 0;

    Disable(kGlesDepthTest);
    Disable(kGlesBlend);
    Disable(kGlesSampleAlphaToCoverage);
    Disable(kGlesStencilTest);
    Disable(kGlesPolygonOffsetFill);
    Disable(kGlesScissorTest);
    Enable(kGlesDither);
    if (IsGfxLevelCore(level) && caps.hasMultisampledRenderTextures)
        Enable(kGlesMultisample);
    // Cube maps filter across faces on every desktop core context.
    if (gles.isDesktopContext)
        Enable(kGlesTextureCubeMapSeamless);

    // Depth writes end up off while the depth test ends up on.
    m_Api.glDepthMask(GL_FALSE);
    Enable(kGlesDepthTest);
    m_Api.glDepthFunc(kGlesResetDepthFunction);
    m_Api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_Api.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    m_Api.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    m_Api.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 255);
    m_Api.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
    m_Api.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 255);
    m_Api.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    m_Api.glStencilMask(255);
    // GL's stencil state is back at its defaults, so the next stencil
    // record must reach GL, even the one applied last.
    m_StencilRecord = nullptr;
    m_StencilReference = -1;

    // Back faces are culled, and the next call makes clockwise triangles the front ones.
    SetCullMode(2);
    m_Api.glFrontFace(GL_CW);
    SetPolygonMode(false);
    SetClipDistances(0);

    // Stays within both the driver's units and the cached array: with 16 units reported, 0 to 15
    // are reset; with 80, 0 to 31.
    const int32_t units = std::min(caps.maxTexUnits, kGlesMaxTextureUnits);
    // All slots are forgotten, also those past the units in use; the loop below then stores 0 in
    // each slot it binds.
    for (GLuint& sampler : m_Samplers)
        sampler = kGlesInvalidName;
    if (gles.hasSamplerObjects)
        for (int32_t unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    // The binds below go straight to GL and leave this value in the cache, so the first BindBuffer
    // on each target is sent, even for buffer 0.
    for (GLuint& buffer : m_Buffers)
        buffer = kGlesInvalidName;
    m_Api.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_Api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (gles.hasDrawIndirect)
        m_Api.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, 0);
    if (gles.hasCopyBuffer)
    {
        m_Api.glBindBuffer(GL_COPY_READ_BUFFER, 0);
        m_Api.glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    // Limited by the driver's count as well as the array, because GL raises an error for a binding
    // index beyond its maximum.
    if (gles.hasUniformBuffers)
        for (int32_t i = 0; i < std::min(gles.maxUniformBufferBindings, kGlesMaxUniformBufferBindings); ++i)
        {
            m_UniformBuffers[i] = kGlesInvalidName;
            m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), 0);
        }
    m_PatchVertices = -1;
    // Storage, atomic counter and dispatch targets are touched only if the compute bit is set,
    // since a context without compute may reject them.
    if ((caps.shaderCaps & kComputeShaderCaps) != 0)
    {
        for (int32_t i = 0; i < std::min(gles.maxStorageBufferBindings, kGlesMaxStorageBufferBindings); ++i)
        {
            m_StorageBuffers[i] = kGlesInvalidName;
            m_Api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(i), 0);
        }
        for (int32_t i = 0; i < std::min(gles.maxAtomicCounterBufferBindings, kGlesMaxAtomicCounterBindings); ++i)
        {
            m_AtomicCounterBuffers[i] = kGlesInvalidName;
            m_Api.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, static_cast<GLuint>(i), 0);
        }
        m_Api.glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    }

    // Here the cache can hold 0 at once, since the call below makes GL agree.
    m_CurrentProgram = 0;
    m_ProgramHasTessellation = 0;
    m_Api.glUseProgram(0);

    // Highest unit first, so that unit 0 is left active.
    m_ActiveTextureUnit = -1;
    for (int32_t unit = units - 1; unit >= 0; --unit)
    {
        m_Textures[unit].name = 0;
        BindTexture(unit, 0, GL_TEXTURE_2D);
    }

    // Plain OpenGL ES 2 does not know the row length setting.
    if (level >= kGfxLevelES3)
        m_Api.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Rows are packed without padding. With GL's default of 4, a row of 5 bytes would take up 8.
    m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_Api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Forgets both slots, so that a framebuffer bound before the reset cannot make the binds below
    // look like repeats.
    m_Framebuffers[0] = m_Framebuffers[1] = kGlesUnknownObject;
    BindFramebuffer(0, contexts.GetDefaultFramebuffer());
    BindFramebuffer(1, kGlesNoObject);

    if (gles.hasVertexArrayObjects)
    {
        // Bound before the attributes are disabled, because the enable flags belong to the vertex
        // array bound at that moment.
        m_DefaultVertexArray = contexts.GetDefaultVertexArray();
        m_VertexArray = kGlesUnknownObject;
        BindVertexArray(m_DefaultVertexArray);
    }
    else
        m_DefaultVertexArray = kGlesNoObject;

    for (int32_t i = 0; i < std::min(gles.maxVertexAttributes, kGlesMaxVertexAttributes); ++i)
        DisableVertexAttribute(static_cast<uint32_t>(i));
    m_EnabledAttributes = 0;
    // Clears the whole array, including entries beyond the driver's count that the loop above did
    // not reach.
    for (VertexAttribute& attribute : m_VertexAttributes)
        attribute = VertexAttribute{};

    // From here on the setters may skip calls, as the fields now describe GL.
    m_Caching = true;
}
