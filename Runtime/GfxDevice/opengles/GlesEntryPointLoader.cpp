#include <dlfcn.h>

#include <mutex>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
constexpr bool Direct = true;
constexpr bool Fallback = false;

// The fallback rules of the table. A vendor-suffixed name is asked of the
// platform's loader only once the context lists its extension: the loader
// answers every name with a stub. Rules the table applies whatever the
// extensions say (the multisample, debug, marker and query names) therefore
// still ask the driver's own list, even under "-no-extensions".
class Loader
{
public:
    Loader(GlesLayer& layer, const GlesProcResolver& resolver) : m_Layer(layer), m_Resolver(resolver) {}

    bool Has(const char* extension) const { return m_Layer.QueryExtension(extension); }
    bool Lists(const char* extension) const { return m_Layer.DriverListsExtension(extension); }

    // Writes a null slot when the name resolves.
    template <typename F>
    void Core(F& slot, const char* name) const
    {
        if (slot == nullptr)
            Store(slot, m_Resolver.core(name));
    }
    template <typename F>
    void Extension(F& slot, const char* name) const
    {
        if (slot == nullptr)
            Store(slot, m_Resolver.extension(name));
    }
    // Writes the slot whatever it holds when the name resolves.
    template <typename F>
    void ReplaceWithExtension(F& slot, const char* name) const
    {
        if (void* address = m_Resolver.extension(name))
            Store(slot, address);
    }

private:
    template <typename F>
    static void Store(F& slot, void* address)
    {
        if (address != nullptr)
            slot = reinterpret_cast<F>(address);
    }

    GlesLayer& m_Layer;
    const GlesProcResolver& m_Resolver;
};

void LoadFallbacks(GlesEntryPoints& api, const Loader& load, int32_t level)
{
    if (load.Has("GL_ARB_draw_buffers_blend"))
    {
        load.Extension(api.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        load.Extension(api.glBlendEquationi, "glBlendEquationiARB");
        load.Extension(api.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }

    // Multisampled renderbuffers and render-to-texture: the EXT storage entry
    // point is taken even over the core one.
    if (load.Lists("GL_EXT_multisampled_render_to_texture") || load.Lists("GL_EXT_framebuffer_multisample"))
        load.ReplaceWithExtension(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    if (load.Lists("GL_EXT_multisampled_render_to_texture"))
        load.Extension(api.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    if (load.Lists("GL_IMG_multisampled_render_to_texture"))
    {
        load.Extension(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
        load.Extension(api.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG");
    }
    if (load.Lists("GL_APPLE_framebuffer_multisample"))
    {
        load.Extension(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
        load.Extension(api.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    }
    if (load.Lists("GL_NV_framebuffer_multisample"))
        load.Extension(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");

    // Debug output by level: the KHR names on ES, the core names on desktop.
    if (load.Lists("GL_KHR_debug"))
    {
        if (IsGfxLevelES(level))
        {
            load.Extension(api.glDebugMessageControlKHR, "glDebugMessageControlKHR");
            load.Extension(api.glDebugMessageCallbackKHR, "glDebugMessageCallbackKHR");
            load.Extension(api.glDebugMessageInsertKHR, "glDebugMessageInsertKHR");
            load.Extension(api.glObjectLabelKHR, "glObjectLabelKHR");
            load.Extension(api.glGetObjectLabelKHR, "glGetObjectLabelKHR");
            load.Extension(api.glPushDebugGroupKHR, "glPushDebugGroupKHR");
            load.Extension(api.glPopDebugGroupKHR, "glPopDebugGroupKHR");
        }
        else if (IsGfxLevelCore(level))
        {
            load.Core(api.glDebugMessageControlKHR, "glDebugMessageControl");
            load.Core(api.glDebugMessageCallbackKHR, "glDebugMessageCallback");
            load.Core(api.glDebugMessageInsertKHR, "glDebugMessageInsert");
            load.Core(api.glObjectLabelKHR, "glObjectLabel");
            load.Core(api.glGetObjectLabelKHR, "glGetObjectLabel");
            load.Core(api.glPushDebugGroupKHR, "glPushDebugGroup");
            load.Core(api.glPopDebugGroupKHR, "glPopDebugGroup");
        }
    }
    if (load.Lists("GL_EXT_debug_marker"))
    {
        load.Extension(api.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
        load.Extension(api.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    }
    if (load.Lists("GL_EXT_debug_label"))
    {
        load.Extension(api.glLabelObjectEXT, "glLabelObjectEXT");
        load.Extension(api.glGetObjectLabelEXT, "glGetObjectLabelEXT");
    }

    if (load.Lists("GL_EXT_disjoint_timer_query") || load.Lists("GL_EXT_occlusion_query_boolean"))
    {
        load.Extension(api.glGenQueries, "glGenQueriesEXT");
        load.Extension(api.glDeleteQueries, "glDeleteQueriesEXT");
        load.Extension(api.glBeginQuery, "glBeginQueryEXT");
        load.Extension(api.glEndQuery, "glEndQueryEXT");
    }
    if (load.Lists("GL_EXT_disjoint_timer_query"))
        load.Extension(api.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    if (load.Lists("GL_NV_timer_query"))
        load.Extension(api.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");

    if (IsGfxLevelBetween(level, kGfxLevelES31, kGfxLevelES31AEP) && load.Lists("GL_EXT_texture_buffer"))
        load.Extension(api.glTexBufferEXT, "glTexBufferEXT");
    if (IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45))
        load.Core(api.glTexBufferEXT, "glTexBuffer");

    if (load.Has("GL_OES_texture_3D"))
    {
        load.Extension(api.glTexImage3D, "glTexImage3DOES");
        load.Extension(api.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (load.Has("GL_OES_vertex_array_object"))
    {
        load.Extension(api.glBindVertexArray, "glBindVertexArrayOES");
        load.Extension(api.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        load.Extension(api.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (load.Has("GL_EXT_draw_buffers"))
        load.Extension(api.glDrawBuffers, "glDrawBuffersEXT");
    else if (load.Has("GL_NV_draw_buffers"))
        load.Extension(api.glDrawBuffers, "glDrawBuffersNV");
    if (load.Has("GL_NV_read_buffer"))
        load.Extension(api.glReadBuffer, "glReadBufferNV");
    if (load.Has("GL_NV_framebuffer_blit"))
        load.Extension(api.glBlitFramebuffer, "glBlitFramebufferNV");
    // Same arguments as glInvalidateFramebuffer: target, count, attachments.
    if (load.Has("GL_EXT_discard_framebuffer"))
        load.Extension(api.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (load.Has("GL_EXT_map_buffer_range"))
    {
        load.Extension(api.glMapBufferRange, "glMapBufferRangeEXT");
        load.Extension(api.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        load.Extension(api.glUnmapBuffer, load.Has("GL_OES_mapbuffer") ? "glUnmapBufferOES" : "glUnmapBufferEXT");
    }
    if (load.Has("GL_OES_mapbuffer"))
    {
        load.Extension(api.glMapBufferOES, "glMapBufferOES");
        load.Extension(api.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (load.Has("GL_OES_get_program_binary"))
    {
        load.Extension(api.glGetProgramBinary, "glGetProgramBinaryOES");
        load.Extension(api.glProgramBinary, "glProgramBinaryOES");
    }
    if (load.Has("GL_OES_copy_image"))
        load.Extension(api.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (load.Has("GL_EXT_copy_image"))
        load.Extension(api.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (load.Has("GL_OES_tessellation_shader"))
        load.Extension(api.glPatchParameteri, "glPatchParameteriOES");
    else if (load.Has("GL_EXT_tessellation_shader"))
        load.Extension(api.glPatchParameteri, "glPatchParameteriEXT");
    if (load.Has("GL_OES_draw_elements_base_vertex"))
    {
        load.Extension(api.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        load.Extension(api.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (load.Has("GL_EXT_draw_elements_base_vertex"))
    {
        load.Extension(api.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        load.Extension(api.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (load.Has("GL_ARB_sparse_texture"))
        load.Extension(api.glTexPageCommitmentARB, "glTexPageCommitmentARB");
    else if (load.Has("GL_EXT_sparse_texture"))
        load.Extension(api.glTexPageCommitmentARB, "glTexPageCommitmentEXT");
    if (load.Has("GL_EXT_texture_storage"))
    {
        load.Extension(api.glTexStorage2D, "glTexStorage2DEXT");
        load.Extension(api.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (load.Has("GL_KHR_blend_equation_advanced"))
        load.Extension(api.glBlendBarrierKHR, "glBlendBarrierKHR");
    else if (load.Has("GL_NV_blend_equation_advanced"))
        load.Extension(api.glBlendBarrierKHR, "glBlendBarrierNV");
    if (IsGfxLevelES3(level) && load.Has("GL_OVR_multiview"))
    {
        load.Extension(api.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR");
        if (load.Has("GL_OVR_multiview_multisampled_render_to_texture"))
            load.Extension(api.glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR");
    }
    if (load.Has("GL_ARB_direct_state_access"))
        load.Core(api.glGetTextureParameteriv, "glGetTextureParameteriv");
}
} // namespace

const char* const kGlesEntryPointNames[] = {
#define GLES_ENTRY(ret, name, params, load) #name,
#define GLES_EMPTY(slot) "",
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
};
static_assert(sizeof(kGlesEntryPointNames) / sizeof(kGlesEntryPointNames[0]) == kGlesEntryPointCount, "one name per slot");
static_assert(sizeof(GlesEntryPoints) == kGlesEntryPointCount * sizeof(void*), "the table holds one pointer per slot");

void* GetGlesProcAddress(const char* name)
{
    static std::once_flag once;
    static void* image = nullptr;
    std::call_once(once, [] { image = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    return image != nullptr ? dlsym(image, name) : nullptr;
}

GlesProcResolver GetDefaultGlesProcResolver()
{
    return GlesProcResolver{&GetGlesProcAddress, &EAGLGetProcAddress};
}

void GlesLayer::LoadEntryPoints(int32_t level, const GlesProcResolver& resolver)
{
    m_Level = level;
    m_NoExtensions = HasCommandLineArgument("no-extensions");
    m_Api = GlesEntryPoints();
    const Loader load(*this, resolver);
#define GLES_ENTRY(ret, name, params, when) \
    if (when == Direct)                     \
        load.Core(m_Api.name, #name);
#define GLES_EMPTY(slot)
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
    LoadFallbacks(m_Api, load, level);
}
