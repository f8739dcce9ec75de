/*
 * Fills the layer's table of GL entry points for one context level. LoadEntryPoints clears the
 * table, asks the core resolver for the entries marked Direct, then runs kFallbackRules in order
 * through LoadFallbacks, where Passes decides by level and extension whether a rule's name is
 * asked for at all. Loader joins the layer's extension queries with the two resolvers. The table
 * is treated both as a struct of named members and as an array of pointers, which the static
 * assertions below the rules hold together. A name that does not resolve leaves its slot as it
 * was.
 */
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "PlatformLayer/EAGL/EAGL.h"
#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesLayer.h"

namespace
{
// Each entry of GlesEntryPoints.inc carries a load value; LoadEntryPoints asks for the entry's own
// name up front when that value equals Direct.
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
    void* CoreAddress(const char* name) const { return m_Resolver.core(name); }
    void* ExtensionAddress(const char* name) const { return m_Resolver.extension(name); }

private:
    template <typename F>
    static void Store(F& slot, void* address)
    {
        // A failed lookup must not clear a slot. The cast from void* to a function pointer relies
        // on the platform, as any use of dlsym for functions does.
        if (address != nullptr)
            slot = reinterpret_cast<F>(address);
    }

    // Both are held by reference, so a Loader must not outlive the LoadEntryPoints call that made
    // it.
    GlesLayer& m_Layer;
    const GlesProcResolver& m_Resolver;
};

// The test a fallback rule passes before its name is asked for.
enum class Ask : uint8_t
{
    kNone,    // no extension: the level alone decides
    kQueried, // the extension is on (never under "-no-extensions")
    kListed,  // the driver lists it, whatever "-no-extensions" says
};
// How the second extension joins the first. kOrListed is tried after the first one failed; the two
// And values matter only after it passed.
enum class Also : uint8_t
{
    kNothing,
    kOrListed,      // or the driver lists the second extension
    kAndQueried,    // and the second extension is on
    kAndNotQueried, // and the second extension is off
};
// The level is a gate before the extension test: outside its range a rule fails without asking for
// extensions.
enum class Levels : uint8_t
{
    kAny,
    kES,
    kES3,
    kES31ToAEP,
    kCore,
    kCore43To45,
};
// Also picks the resolver: kCore uses the core one, kExtension and kReplace the extension one.
enum class Take : uint8_t
{
    kCore,      // the core name, into a null slot
    kExtension, // the extension name, into a null slot
    kReplace,   // the extension name, over whatever the slot holds
};

// With its defaults a test passes at every level. Each field that is set narrows that, apart from
// kOrListed, which offers a second way to pass.
struct FallbackTest
{
    Ask ask = Ask::kNone;
    const char* extension = nullptr;
    Also also = Also::kNothing;
    const char* second = nullptr;
    Levels levels = Levels::kAny;
    // Only when the test of the last rule without this flag failed: the
    // table's "else".
    bool otherwise = false;
};

constexpr FallbackTest Queried(const char* extension) { return {Ask::kQueried, extension}; }
constexpr FallbackTest Listed(const char* extension) { return {Ask::kListed, extension}; }
constexpr FallbackTest ListedEither(const char* a, const char* b) { return {Ask::kListed, a, Also::kOrListed, b}; }
constexpr FallbackTest QueriedBoth(const char* a, const char* b) { return {Ask::kQueried, a, Also::kAndQueried, b}; }
// Keeps two names for one slot apart. For glUnmapBuffer with both buffer extensions on,
// QueriedBoth takes the OES name and this test fails; with only GL_EXT_map_buffer_range on, this
// one passes and takes the EXT name.
constexpr FallbackTest QueriedWithout(const char* a, const char* b) { return {Ask::kQueried, a, Also::kAndNotQueried, b}; }
// The parameter is a copy, so the wrapped test can be adjusted and returned. Left at its default
// it asks for no extension, as the glTexBuffer rule for desktop levels does.
constexpr FallbackTest AtLevels(Levels levels, FallbackTest test = {})
{
    test.levels = levels;
    return test;
}
// A marked rule depends on its place: a plain rule put between it and its partner would become the
// one it is the else of.
constexpr FallbackTest Otherwise(FallbackTest test)
{
    test.otherwise = true;
    return test;
}

struct FallbackRule
{
    FallbackTest test;
    Take take;
    size_t slot; // index into GlesEntryPoints
    const char* name;
};

// Turns a member name into an index: with 8-byte pointers a member at byte offset 24 is slot 3.
// That works only while the struct is nothing but pointer-sized members, and LoadFallbacks
// multiplies the index back into an offset.
#define GLES_SLOT(name) (offsetof(GlesEntryPoints, name) / sizeof(void*))

// In the order the names are asked: a slot an earlier rule filled keeps its
// entry point unless a later rule replaces it.
constexpr FallbackRule kFallbackRules[] = {
    {Queried("GL_ARB_draw_buffers_blend"), Take::kExtension, GLES_SLOT(glBlendFuncSeparatei), "glBlendFuncSeparateiARB"},
    {Queried("GL_ARB_draw_buffers_blend"), Take::kExtension, GLES_SLOT(glBlendEquationi), "glBlendEquationiARB"},
    {Queried("GL_ARB_draw_buffers_blend"), Take::kExtension, GLES_SLOT(glBlendEquationSeparatei), "glBlendEquationSeparateiARB"},
    // Multisampled renderbuffers and render-to-texture: the EXT storage entry
    // point is taken even over the core one.
    {ListedEither("GL_EXT_multisampled_render_to_texture", "GL_EXT_framebuffer_multisample"), Take::kReplace, GLES_SLOT(glRenderbufferStorageMultisample),
     "glRenderbufferStorageMultisampleEXT"},
    {Listed("GL_EXT_multisampled_render_to_texture"), Take::kExtension, GLES_SLOT(glFramebufferTexture2DMultisampleEXT), "glFramebufferTexture2DMultisampleEXT"},
    {Listed("GL_IMG_multisampled_render_to_texture"), Take::kExtension, GLES_SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleIMG"},
    {Listed("GL_IMG_multisampled_render_to_texture"), Take::kExtension, GLES_SLOT(glFramebufferTexture2DMultisampleEXT), "glFramebufferTexture2DMultisampleIMG"},
    {Listed("GL_APPLE_framebuffer_multisample"), Take::kExtension, GLES_SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleAPPLE"},
    {Listed("GL_APPLE_framebuffer_multisample"), Take::kExtension, GLES_SLOT(glResolveMultisampleFramebufferAPPLE), "glResolveMultisampleFramebufferAPPLE"},
    {Listed("GL_NV_framebuffer_multisample"), Take::kExtension, GLES_SLOT(glRenderbufferStorageMultisample), "glRenderbufferStorageMultisampleNV"},
    // Debug output by level: the KHR names on ES, the core names on desktop.
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glDebugMessageControlKHR), "glDebugMessageControlKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glDebugMessageCallbackKHR), "glDebugMessageCallbackKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glDebugMessageInsertKHR), "glDebugMessageInsertKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glObjectLabelKHR), "glObjectLabelKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glGetObjectLabelKHR), "glGetObjectLabelKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glPushDebugGroupKHR), "glPushDebugGroupKHR"},
    {AtLevels(Levels::kES, Listed("GL_KHR_debug")), Take::kExtension, GLES_SLOT(glPopDebugGroupKHR), "glPopDebugGroupKHR"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glDebugMessageControlKHR), "glDebugMessageControl"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glDebugMessageCallbackKHR), "glDebugMessageCallback"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glDebugMessageInsertKHR), "glDebugMessageInsert"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glObjectLabelKHR), "glObjectLabel"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glGetObjectLabelKHR), "glGetObjectLabel"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glPushDebugGroupKHR), "glPushDebugGroup"},
    {AtLevels(Levels::kCore, Listed("GL_KHR_debug")), Take::kCore, GLES_SLOT(glPopDebugGroupKHR), "glPopDebugGroup"},
    {Listed("GL_EXT_debug_marker"), Take::kExtension, GLES_SLOT(glPushGroupMarkerEXT), "glPushGroupMarkerEXT"},
    {Listed("GL_EXT_debug_marker"), Take::kExtension, GLES_SLOT(glPopGroupMarkerEXT), "glPopGroupMarkerEXT"},
    {Listed("GL_EXT_debug_label"), Take::kExtension, GLES_SLOT(glLabelObjectEXT), "glLabelObjectEXT"},
    {Listed("GL_EXT_debug_label"), Take::kExtension, GLES_SLOT(glGetObjectLabelEXT), "glGetObjectLabelEXT"},
    {ListedEither("GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean"), Take::kExtension, GLES_SLOT(glGenQueries), "glGenQueriesEXT"},
    {ListedEither("GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean"), Take::kExtension, GLES_SLOT(glDeleteQueries), "glDeleteQueriesEXT"},
    {ListedEither("GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean"), Take::kExtension, GLES_SLOT(glBeginQuery), "glBeginQueryEXT"},
    {ListedEither("GL_EXT_disjoint_timer_query", "GL_EXT_occlusion_query_boolean"), Take::kExtension, GLES_SLOT(glEndQuery), "glEndQueryEXT"},
    {Listed("GL_EXT_disjoint_timer_query"), Take::kExtension, GLES_SLOT(glGetQueryObjectui64v), "glGetQueryObjectui64vEXT"},
    {Listed("GL_NV_timer_query"), Take::kExtension, GLES_SLOT(glGetQueryObjectui64v), "glGetQueryObjectui64vNV"},
    {AtLevels(Levels::kES31ToAEP, Listed("GL_EXT_texture_buffer")), Take::kExtension, GLES_SLOT(glTexBufferEXT), "glTexBufferEXT"},
    {AtLevels(Levels::kCore43To45), Take::kCore, GLES_SLOT(glTexBufferEXT), "glTexBuffer"},
    {Queried("GL_OES_texture_3D"), Take::kExtension, GLES_SLOT(glTexImage3D), "glTexImage3DOES"},
    {Queried("GL_OES_texture_3D"), Take::kExtension, GLES_SLOT(glTexSubImage3D), "glTexSubImage3DOES"},
    {Queried("GL_OES_vertex_array_object"), Take::kExtension, GLES_SLOT(glBindVertexArray), "glBindVertexArrayOES"},
    {Queried("GL_OES_vertex_array_object"), Take::kExtension, GLES_SLOT(glDeleteVertexArrays), "glDeleteVertexArraysOES"},
    {Queried("GL_OES_vertex_array_object"), Take::kExtension, GLES_SLOT(glGenVertexArrays), "glGenVertexArraysOES"},
    {Queried("GL_EXT_draw_buffers"), Take::kExtension, GLES_SLOT(glDrawBuffers), "glDrawBuffersEXT"},
    {Otherwise(Queried("GL_NV_draw_buffers")), Take::kExtension, GLES_SLOT(glDrawBuffers), "glDrawBuffersNV"},
    {Queried("GL_NV_read_buffer"), Take::kExtension, GLES_SLOT(glReadBuffer), "glReadBufferNV"},
    {Queried("GL_NV_framebuffer_blit"), Take::kExtension, GLES_SLOT(glBlitFramebuffer), "glBlitFramebufferNV"},
    // Same arguments as glInvalidateFramebuffer: target, count, attachments.
    {Queried("GL_EXT_discard_framebuffer"), Take::kExtension, GLES_SLOT(glInvalidateFramebuffer), "glDiscardFramebufferEXT"},
    {Queried("GL_EXT_map_buffer_range"), Take::kExtension, GLES_SLOT(glMapBufferRange), "glMapBufferRangeEXT"},
    {Queried("GL_EXT_map_buffer_range"), Take::kExtension, GLES_SLOT(glFlushMappedBufferRange), "glFlushMappedBufferRangeEXT"},
    {QueriedBoth("GL_EXT_map_buffer_range", "GL_OES_mapbuffer"), Take::kExtension, GLES_SLOT(glUnmapBuffer), "glUnmapBufferOES"},
    {QueriedWithout("GL_EXT_map_buffer_range", "GL_OES_mapbuffer"), Take::kExtension, GLES_SLOT(glUnmapBuffer), "glUnmapBufferEXT"},
    {Queried("GL_OES_mapbuffer"), Take::kExtension, GLES_SLOT(glMapBufferOES), "glMapBufferOES"},
    {Queried("GL_OES_mapbuffer"), Take::kExtension, GLES_SLOT(glUnmapBuffer), "glUnmapBufferOES"},
    {Queried("GL_OES_get_program_binary"), Take::kExtension, GLES_SLOT(glGetProgramBinary), "glGetProgramBinaryOES"},
    {Queried("GL_OES_get_program_binary"), Take::kExtension, GLES_SLOT(glProgramBinary), "glProgramBinaryOES"},
    {Queried("GL_OES_copy_image"), Take::kExtension, GLES_SLOT(glCopyImageSubData), "glCopyImageSubDataOES"},
    {Otherwise(Queried("GL_EXT_copy_image")), Take::kExtension, GLES_SLOT(glCopyImageSubData), "glCopyImageSubDataEXT"},
    {Queried("GL_OES_tessellation_shader"), Take::kExtension, GLES_SLOT(glPatchParameteri), "glPatchParameteriOES"},
    {Otherwise(Queried("GL_EXT_tessellation_shader")), Take::kExtension, GLES_SLOT(glPatchParameteri), "glPatchParameteriEXT"},
    {Queried("GL_OES_draw_elements_base_vertex"), Take::kExtension, GLES_SLOT(glDrawElementsBaseVertex), "glDrawElementsBaseVertexOES"},
    {Queried("GL_OES_draw_elements_base_vertex"), Take::kExtension, GLES_SLOT(glDrawElementsInstancedBaseVertex), "glDrawElementsInstancedBaseVertexOES"},
    {Otherwise(Queried("GL_EXT_draw_elements_base_vertex")), Take::kExtension, GLES_SLOT(glDrawElementsBaseVertex), "glDrawElementsBaseVertexEXT"},
    {Otherwise(Queried("GL_EXT_draw_elements_base_vertex")), Take::kExtension, GLES_SLOT(glDrawElementsInstancedBaseVertex),
     "glDrawElementsInstancedBaseVertexEXT"},
    {Queried("GL_ARB_sparse_texture"), Take::kExtension, GLES_SLOT(glTexPageCommitmentARB), "glTexPageCommitmentARB"},
    {Otherwise(Queried("GL_EXT_sparse_texture")), Take::kExtension, GLES_SLOT(glTexPageCommitmentARB), "glTexPageCommitmentEXT"},
    {Queried("GL_EXT_texture_storage"), Take::kExtension, GLES_SLOT(glTexStorage2D), "glTexStorage2DEXT"},
    {Queried("GL_EXT_texture_storage"), Take::kExtension, GLES_SLOT(glTexStorage3D), "glTexStorage3DEXT"},
    {Queried("GL_KHR_blend_equation_advanced"), Take::kExtension, GLES_SLOT(glBlendBarrierKHR), "glBlendBarrierKHR"},
    {Otherwise(Queried("GL_NV_blend_equation_advanced")), Take::kExtension, GLES_SLOT(glBlendBarrierKHR), "glBlendBarrierNV"},
    {AtLevels(Levels::kES3, Queried("GL_OVR_multiview")), Take::kExtension, GLES_SLOT(glFramebufferTextureMultiviewOVR), "glFramebufferTextureMultiviewOVR"},
    {AtLevels(Levels::kES3, QueriedBoth("GL_OVR_multiview", "GL_OVR_multiview_multisampled_render_to_texture")), Take::kExtension,
     GLES_SLOT(glFramebufferTextureMultisampleMultiviewOVR), "glFramebufferTextureMultisampleMultiviewOVR"},
    {Queried("GL_ARB_direct_state_access"), Take::kCore, GLES_SLOT(glGetTextureParameteriv), "glGetTextureParameteriv"},
};

#undef GLES_SLOT

bool InLevels(Levels levels, int32_t level)
{
    switch (levels)
    {
    case Levels::kES: return IsGfxLevelES(level);
    case Levels::kES3: return IsGfxLevelES3(level);
    case Levels::kES31ToAEP: return IsGfxLevelBetween(level, kGfxLevelES31, kGfxLevelES31AEP);
    case Levels::kCore: return IsGfxLevelCore(level);
    case Levels::kCore43To45: return IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45);
    case Levels::kAny: break;
    }
    return true;
}

bool Passes(const FallbackTest& test, const Loader& load, int32_t level)
{
    if (!InLevels(test.levels, level))
        return false;
    // The first extension is asked in the way the rule names, while the second has a fixed way:
    // Lists for kOrListed, Has for the And values.
    const auto ask = [&load, &test](const char* extension) { return test.ask == Ask::kListed ? load.Lists(extension) : load.Has(extension); };
    // Only an either-or test survives a missing first extension. For
    // glRenderbufferStorageMultisample with just GL_EXT_framebuffer_multisample listed, the first
    // lookup fails and the second one makes the rule pass.
    if (test.ask != Ask::kNone && !ask(test.extension))
        return test.also == Also::kOrListed && load.Lists(test.second);
    switch (test.also)
    {
    case Also::kAndQueried: return load.Has(test.second);
    case Also::kAndNotQueried: return !load.Has(test.second);
    default: return true;
    }
}

void LoadFallbacks(GlesEntryPoints& api, const Loader& load, int32_t level)
{
    // Tracks whether the test passed, not whether the name resolved: with GL_EXT_draw_buffers on,
    // the GL_NV_draw_buffers rule is skipped even if glDrawBuffersEXT was not found.
    bool lastPassed = false;
    for (const FallbackRule& rule : kFallbackRules)
    {
        if (rule.test.otherwise && lastPassed)
            continue;
        const bool passed = Passes(rule.test, load, level);
        // An else rule leaves the flag alone so that several in a row share one condition. The two
        // GL_EXT_draw_elements_base_vertex rules both hang on the last
        // GL_OES_draw_elements_base_vertex rule.
        if (!rule.test.otherwise)
            lastPassed = passed;
        if (!passed)
            continue;
        void* slot = nullptr;
        // The members are function pointers of different types, so the slot's bytes are copied out
        // and in instead of being read through a void* of the wrong type.
        std::memcpy(&slot, reinterpret_cast<const char*>(&api) + rule.slot * sizeof(void*), sizeof(void*));
        void* address = nullptr;
        // For kExtension and kCore a filled slot skips the lookup and address stays null, which
        // makes the write below a no-op.
        if (rule.take == Take::kReplace || slot == nullptr)
            address = rule.take == Take::kCore ? load.CoreAddress(rule.name) : load.ExtensionAddress(rule.name);
        // This also covers kReplace: if glRenderbufferStorageMultisampleEXT does not resolve, an
        // entry point already in the slot stays.
        if (address != nullptr)
            std::memcpy(reinterpret_cast<char*>(&api) + rule.slot * sizeof(void*), &address, sizeof(void*));
    }
}
} // namespace

// Built from the same list that LoadEntryPoints expands. GLES_EMPTY adds an element too, so names
// after a gap keep their slot's index.
const char* const kGlesEntryPointNames[] = {
#define GLES_ENTRY(ret, name, params, load) #name,
#define GLES_EMPTY(slot) "",
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
};
static_assert(sizeof(kGlesEntryPointNames) / sizeof(kGlesEntryPointNames[0]) == kGlesEntryPointCount, "one name per slot");
// GLES_SLOT and the byte offsets in LoadFallbacks depend on this: padding or a member of another
// size would shift the slots behind it.
static_assert(sizeof(GlesEntryPoints) == kGlesEntryPointCount * sizeof(void*), "the table holds one pointer per slot");

void* GetGlesProcAddress(const char* name)
{
    static std::once_flag once;
    static void* image = nullptr;
    // A null path makes dlopen return the handle of the running program, whose symbols and loaded
    // libraries dlsym then searches. call_once opens it a single time even when threads arrive
    // together, and the handle stays open for later calls.
    std::call_once(once, [] { image = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    return image != nullptr ? dlsym(image, name) : nullptr;
}

// Core names are looked up in the running image, extension names through EAGL. Since the latter
// can return an address for a name the context lacks, the rules that use it test an extension
// first.
GlesProcResolver GetDefaultGlesProcResolver()
{
    return GlesProcResolver{&GetGlesProcAddress, &EAGLGetProcAddress};
}

void GlesLayer::LoadEntryPoints(int32_t level, const GlesProcResolver& resolver)
{
    m_Level = level;
    // The argument is read before the fallback rules run, because kQueried tests must fail when it
    // is present.
    m_NoExtensions = HasCommandLineArgument("no-extensions");
    // Starts from empty slots, since Core and most rules write only into null ones: addresses from
    // an earlier call would otherwise survive a second one.
    m_Api = GlesEntryPoints();
    const Loader load(*this, resolver);
// Each entry becomes one statement that uses its name twice, as the member to fill and as the
// symbol to ask for.
#define GLES_ENTRY(ret, name, params, when) \
    if (when == Direct)                     \
        load.Core(m_Api.name, #name);
#define GLES_EMPTY(slot)
#include "Runtime/GfxDevice/opengles/GlesEntryPoints.inc"
#undef GLES_ENTRY
#undef GLES_EMPTY
    // Must follow the direct pass: the rules look at which slots are still null, so running them
    // first would let an extension name take a slot that the core name fills.
    LoadFallbacks(m_Api, load, level);
}
