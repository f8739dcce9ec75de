/*
 * Fills the shared and the GLES capability records from the context's version, its extensions and
 * its integer limits. InitGraphicsCapsGLES first settles the level, then passes one
 * GlesCapsContext through the Fill functions, which write their answers into the same two records.
 * Later steps read what earlier ones wrote, above all the bits of shaderCaps, so their order
 * matters. Features that a level has in its core are taken from the level alone, and others from
 * extensions. The "force-clamped" argument turns probing off, which holds many features to what
 * the level itself guarantees.
 */
#include "Runtime/GfxDevice/opengles/GlesCaps.h"

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/CommandLine/CommandLine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/GfxDevice/opengles/GlesCapsContext.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
GraphicsCapsGLES* s_CapsGLES = nullptr;

// Shader capability bits each level starts from.
uint32_t StartShaderCaps(int32_t level)
{
    // The tests run upwards and rely on the level constants ascending. The result is only a start:
    // later steps add bits, and those that go through SetBits can also take a bit away.
    if (level <= kGfxLevelES2)
        return 0xE3;
    if (level == kGfxLevelES3)
        return 0xFF7;
    if (level <= kGfxLevelES31AEP)
        return 0xCFF7;
    if (level <= kGfxLevelCore40)
        return 0x201FFF;
    if (level <= kGfxLevelCore42)
        return 0x233FFF;
    return 0x23FFFF;
}

// Clears as well as sets, so a bit from StartShaderCaps does not survive when the driver's limits
// contradict it.
void SetBits(uint32_t& bits, uint32_t mask, bool set)
{
    bits = set ? bits | mask : bits & ~mask;
}

const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The level the driver can run, from its reported version.
int32_t DetectLevel(int32_t requested, int32_t major, int32_t minor)
{
    // The result is an upper bound, since the caller keeps the lower of this and the requested
    // level. A driver reporting 3.1 gives kGfxLevelCore45 here, which leaves a requested ES level
    // as it was, while 3.0 lowers a request for ES 3.1 to kGfxLevelES3.
    if (requested <= kGfxLevelES31AEP)
        return major == 2 ? kGfxLevelES2 : (major == 3 && minor == 0) ? kGfxLevelES3 : kGfxLevelCore45;
    // Adds the minor version to the 4.0 constant, so the 4.x levels must be consecutive: 4.3 gives
    // kGfxLevelCore43.
    if (major == 4)
        return minor + kGfxLevelCore40;
    if (major == 3)
        return minor < 3 ? kGfxLevelCore32 : kGfxLevelCore33;
    return kGfxLevelCore45;
}

// At most four blank-separated words; the fourth is the rest of the text.
int SplitVersionWords(const char* text, core::string words[4])
{
    // "OpenGL ES 3.2 build 7 beta" splits into "OpenGL", "ES", "3.2" and "build 7 beta". Empty or
    // blank text gives 0 words.
    int count = 0;
    const char* cursor = text;
    while (count < 4)
    {
        while (*cursor == ' ')
            ++cursor;
        if (*cursor == '\0')
            break;
        if (count == 3)
        {
            words[count++] = core::string(cursor);
            break;
        }
        const char* end = cursor;
        while (*end != '\0' && *end != ' ')
            ++end;
        words[count++] = core::string(cursor, static_cast<size_t>(end - cursor));
        cursor = end;
    }
    return count;
}

void ReadTexts(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    caps.vendorString = OrEmpty(c.layer.GetString(0));
    caps.rendererString = OrEmpty(c.layer.GetString(1));
    const core::string version(OrEmpty(c.layer.GetString(2)));
    caps.driverLibraryString = version;
    caps.driverVersionString = "n/a";
    // Stays 0 unless the version text starts with the words "OpenGL" and "ES", so a desktop driver
    // is told by 0.
    c.gles.glesVersionMajor = 0;
    core::string words[4];
    const int count = SplitVersionWords(version.c_str(), words);
    if (count >= 3 && words[0] == "OpenGL" && words[1] == "ES")
    {
        // atoi stops at the dot, so "3.2" gives 3. This is the driver's own version and can be
        // higher than the level in use.
        c.gles.glesVersionMajor = std::atoi(words[2].c_str());
        if (count == 4)
            caps.driverVersionString = words[3];
    }
    // A text such as "4.5.0" lacks the prefix and becomes "OpenGL 4.5.0"; one that already starts
    // with the word is kept.
    if (count >= 1 && words[0] == "OpenGL")
        caps.fixedVersionString = version;
    else
        caps.fixedVersionString = core::string("OpenGL ") + version;
    caps.usesClipDepthMinusOneToOne = true;
}

void FindVendor(GlesCapsContext& c)
{
    GraphicsCapsGLES& gles = c.gles;
    gles.isPowerVR = c.RendererHas("PowerVR");
    gles.isMali = c.RendererHas("Mali");
    gles.isAdreno = c.RendererHas("Adreno");
    gles.isTegra = c.RendererHas("Tegra");
    gles.isIntel = c.RendererHas("Intel");
    gles.isNVIDIA = c.RendererHas("NVIDIA");
    gles.isAMD = c.RendererHas("AMD") || c.RendererHas("ATI");
    // Matched against the vendor text, unlike the others, which look at the renderer text.
    gles.isVivante = std::strstr(c.caps.vendorString.c_str(), "Vivante") != nullptr;
    if (c.ES2())
    {
        static const char* const kLegacyGPUs[] = {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX",
                                                  "Adreno (TM) 2", "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV", "Bluestacks"};
        // The entries are partial names, so "Adreno (TM) 2" stands for a whole series, such as
        // "Adreno (TM) 225". One match is enough to set the flag.
        for (const char* name : kLegacyGPUs)
            gles.isLegacyGPU = gles.isLegacyGPU || c.RendererHas(name);
    }
    // Every device is treated as tile-based: attachments that are not loaded
    // are cleared rather than left with old contents.
    gles.isPowerVR = true;
    gles.invalidateOnLoad = gles.isAdreno;
    // Must follow the assignment of isPowerVR above, which makes this true on every device;
    // invalidateOnLoad still depends on a real Adreno match.
    gles.clearOnLoad = gles.isPowerVR || gles.isMali;
    gles.reserved52 = true;
}

bool ProbeMultisampledRenderToTexture(const GlesCapsContext& c)
{
    return c.probing && (c.Ext("GL_EXT_multisampled_render_to_texture") || c.Ext("GL_IMG_multisampled_render_to_texture"));
}

bool ProbeTextureStorage(const GlesCapsContext& c, int32_t level)
{
    // The level is a parameter because FillTextures asks twice: for the context's own level and
    // for kGfxLevelES2.
    if (IsGfxLevelBetween(level, kGfxLevelCore42, kGfxLevelCore45))
        return true;
    // ES 3 has texture storage in its core, so it needs no extension; without probing, the
    // remaining levels report none.
    if (IsGfxLevelES3(level) || !c.probing)
        return IsGfxLevelES3(level);
    if (c.Ext("GL_ARB_texture_storage"))
        return true;
    if (!c.Ext("GL_EXT_texture_storage"))
        return false;
    // At the ES 2 level the EXT extension alone is not enough: it also takes the max-level
    // extension or a driver whose own version is above 2. An ES 3.0 driver run at the ES 2 level
    // passes through the last test, which needs ReadTexts to have run.
    if (level != kGfxLevelES2 || c.Ext("GL_APPLE_texture_max_level"))
        return true;
    return c.gles.glesVersionMajor > 2;
}

bool ProbeDrawBuffers(const GlesCapsContext& c)
{
    if (c.Between(kGfxLevelES3, kGfxLevelCore45))
        return true;
    if (!c.ES2())
        return false;
    // The NV route needs both extensions: one lets a shader write to several buffers, the other
    // supplies the attachment points beyond the first.
    return c.Ext("WEBGL_draw_buffers") || (c.Ext("GL_NV_draw_buffers") && c.Ext("GL_NV_fbo_color_attachments"));
}

bool ProbeDisjointTimer(const GlesCapsContext& c, bool clamped)
{
    // These GPUs are refused even when they report the extension. Callers that have already
    // checked probing pass false for clamped.
    if (c.gles.isNVIDIA || c.gles.isTegra || c.gles.isAdreno || clamped)
        return false;
    return c.Ext("GL_EXT_disjoint_timer_query");
}

GLint Integer(const GlesCapsContext& c, GLenum name)
{
    return c.layer.GetInteger(name);
}

void PrintDriver(const GlesCapsContext& c)
{
    PrintConsoleMessage("Renderer: %s\n", c.caps.rendererString.c_str());
    PrintConsoleMessage("Vendor:   %s\n", c.caps.vendorString.c_str());
    PrintConsoleMessage("Version:  %s\n", c.caps.driverLibraryString.c_str());
    PrintConsoleMessage("GLES:     %d\n", c.gles.glesVersionMajor);
    const core::string extensions = c.layer.GetExtensionString();
    if (extensions.empty())
        PrintConsoleMessage("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLongConsoleMessage(extensions.c_str());
}

void FillCompute(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    // Core from desktop 4.3 and ES 3.1. Below those levels all three extensions are needed, since
    // compute shaders here also depend on image access and storage buffers.
    const bool compute = c.Between(kGfxLevelCore43, kGfxLevelCore45) || c.Between(kGfxLevelES31, kGfxLevelES31AEP) ||
                         (c.probing && c.Ext("GL_ARB_compute_shader") && c.Ext("GL_ARB_shader_image_load_store") &&
                          c.Ext("GL_ARB_shader_storage_buffer_object"));
    if (compute)
        caps.shaderCaps |= 0x4000;
    // Returns before the queries below, whose names a context without compute would reject with a
    // GL error. maxRandomWrites then keeps the 0 set by InitGraphicsCapsGLES.
    if ((caps.shaderCaps & 0x4000) == 0)
        return;
    gles.maxStorageBufferBindings = std::min(Integer(c, GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), kGlesMaxStorageBufferBindings);
    gles.maxAtomicCounterBufferBindings = std::min(Integer(c, GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), kGlesMaxAtomicCounterBindings);
    // A random-write target may be a buffer or an image, so the smaller limit counts: 8 storage
    // bindings and 4 image units give 4.
    caps.maxRandomWrites = std::min(gles.maxStorageBufferBindings, Integer(c, GL_MAX_IMAGE_UNITS));
    // With no usable slot the bit is removed even if the level started with it, and
    // FillDerivedFlags then reports no random writes.
    SetBits(caps.shaderCaps, 0x8000, caps.maxRandomWrites >= 1);
}

void FillMultisampling(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    // False whenever probing is off, so a clamped ES 2 context ends without multisampling.
    const bool renderToTexture = ProbeMultisampledRenderToTexture(c);
    caps.hasMultiSampleAutoResolve = renderToTexture;
    if (c.Between(kGfxLevelES3, kGfxLevelCore45))
        caps.hasMultisampledRenderTextures = true;
    else if (!c.probing || renderToTexture)
        caps.hasMultisampledRenderTextures = renderToTexture;
    else if (c.Ext("GL_ARB_framebuffer_object") || c.Ext("GL_APPLE_framebuffer_multisample"))
        caps.hasMultisampledRenderTextures = true;
    else if (c.Ext("GL_NV_framebuffer_multisample"))
        caps.hasMultisampledRenderTextures = c.Ext("GL_NV_framebuffer_blit");
    else
        caps.hasMultisampledRenderTextures = false;

    // One sample means no multisampling. Returning here avoids asking an ES 2 context for a limit
    // it does not define.
    if (!caps.hasMultisampledRenderTextures && !caps.hasMultiSampleAutoResolve)
    {
        c.gles.maxSamples = 1;
        return;
    }
    // The IMG extension has its own enum for the limit.
    c.gles.maxSamples = Integer(c, c.Ext("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
    // A limit of 0 contradicts the extensions, so both features are withdrawn and maxSamples goes
    // back to 1, a count that can be used as it is.
    if (c.gles.maxSamples == 0)
    {
        caps.hasMultisampledRenderTextures = false;
        caps.hasMultiSampleAutoResolve = false;
        c.gles.maxSamples = 1;
    }
}

void FillTextures(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    gles.hasSRGBDecode = c.Probe("GL_EXT_texture_sRGB_decode");
    gles.hasSRGBWriteControl = false;
    // ES 2 needs both extensions, because the first does not cover the PVRTC compressed formats.
    caps.hasSRGBTextures = !c.ES2() || (c.Ext("GL_EXT_sRGB") && c.Ext("GL_EXT_pvrtc_sRGB"));
    caps.hasMipLevelBias = c.Desktop();
    caps.hasMipMaxLevel = !c.ES2() || c.Probe("GL_APPLE_texture_max_level");
    gles.hasBaseMipLevel = !c.ES2();
    // ES 2 without the extension gets the lower value: it allows such sizes only with clamped
    // coordinates and no mipmaps.
    caps.npotTextures = !c.ES2() ? 2 : c.Probe("GL_OES_texture_npot") ? 2 : 1;
    caps.hasMirrorOnce = c.Between(kGfxLevelCore44, kGfxLevelCore45) || c.Probe("GL_ARB_texture_mirror_clamp_to_edge") ||
                         c.Probe("GL_EXT_texture_mirror_clamp") || c.Probe("GL_ATI_texture_mirror_once");
    gles.hasTextureStorage = ProbeTextureStorage(c, c.level);
    caps.hasSparseTextures = c.Probe("GL_ARB_sparse_texture") || c.Probe("GL_EXT_sparse_texture");
    gles.hasTextureBuffer =
        c.Between(kGfxLevelCore43, kGfxLevelCore45) || (c.Between(kGfxLevelES31, kGfxLevelES31AEP) && c.Probe("GL_EXT_texture_buffer"));
    gles.hasTextureStorageES2 = c.ES2() && ProbeTextureStorage(c, kGfxLevelES2);
    // Checked before the level, so these GPUs lose swizzling even in a 3.3 context that has it in
    // core. "Radeon HD 4850", for one, matches the third name.
    if (c.RendererHas("Radeon HD 2") || c.RendererHas("Radeon HD 3") || c.RendererHas("Radeon HD 4"))
        gles.hasTextureSwizzle = false;
    else
        gles.hasTextureSwizzle = c.Between(kGfxLevelCore33, kGfxLevelCore45) || c.ES3() || c.Probe("GL_ARB_texture_swizzle") ||
                                 c.Probe("GL_EXT_texture_swizzle");
    gles.isESLevel = !c.Desktop();
    caps.has3DTexture = !c.ES2() || c.Ext("GL_OES_texture_3D");

    if (!c.ES2() && !gles.isVivante)
        caps.shaderCaps |= 0x400;
    if (c.Between(kGfxLevelCore40, kGfxLevelCore45) || c.Probe("GL_ARB_texture_cube_map_array"))
        caps.shaderCaps |= 0x2000;

    gles.hasDirectStateAccess = c.level == kGfxLevelCore45 || c.Probe("GL_EXT_direct_state_access") || c.Probe("GL_ARB_direct_state_access");
    const bool copyImage = c.Between(kGfxLevelCore43, kGfxLevelCore45) || c.level == kGfxLevelES31AEP || c.Probe("GL_ARB_copy_image") ||
                           c.Probe("GL_OES_copy_image") || c.Probe("GL_EXT_copy_image");
    // All or nothing: the five low bits are set together or not at all.
    caps.copyTextureSupport = copyImage ? 31 : 0;
    caps.hasHalfFloatFilter = !c.ES2() || c.Ext("GL_OES_texture_half_float_linear") || c.Ext("GL_ARB_texture_float");
    // Unlike half floats above, filtering 32-bit float textures is not core in ES 3, so ES
    // contexts need an extension at every level.
    caps.hasFloatFilter = c.Desktop() || c.Ext("GL_OES_texture_float_linear") || c.Ext("GL_ARB_texture_float");
    // The command-line argument changes this flag only; isESLevel above keeps following the real
    // level.
    gles.isDesktopContext = c.Desktop() || HasCommandLineArgument("force-desktop-glcontext");
    gles.hasSamplerObjects = c.Between(kGfxLevelCore33, kGfxLevelCore45) || c.ES3() || c.Probe("GL_ARB_sampler_objects");
    gles.hasInternalFormatQuery = c.Between(kGfxLevelCore43, kGfxLevelCore45) || c.Probe("GL_ARB_internalformat_query2");
}

void FillLimits(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    // Cut to the engine's own constant, so a driver that offers more units reports no more than
    // kGlesMaxTextureUnits.
    caps.maxTexUnits = std::min(Integer(c, GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), kGlesMaxTextureUnits);
    c.gles.hasVertexTextures = Integer(c, GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0 ? 1 : 0;
    caps.maxTextureSize = Integer(c, GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = Integer(c, GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // Reads the array-texture bit that FillTextures may have added, so it has to run after it.
    // Without the bit the limit is not asked for and 1 slice is reported.
    caps.maxTextureArraySlices = (caps.shaderCaps & 0x400) != 0 ? Integer(c, GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    const bool anisotropic = c.Probe("GL_EXT_texture_filter_anisotropic") || c.Probe("WEBKIT_EXT_texture_filter_anisotropic");
    // The limit exists only with an extension. The fallback of 1 means plain filtering, so
    // hasAnisoFilter comes out false.
    caps.maxAnisoLevel = anisotropic ? Integer(c, GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT) : 1;
    caps.hasAnisoFilter = caps.maxAnisoLevel > 1;
}

void FillDepthAndFramebuffers(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    if (c.ES())
    {
        // Only a back buffer of exactly 5, 6 and 5 bits gets the hint; an 8-8-8 one gives 0.
        const GlesFramebufferBits bits = c.layer.QueryFramebufferBits();
        gles.backBufferFormatHint = bits.red == 5 && bits.green == 6 && bits.blue == 5 ? 4 : 0;
    }
    // Both inputs come from FillTextures.
    caps.hasRenderTo3D = caps.has3DTexture && (caps.shaderCaps & 0x400) != 0;
    // A cube map's faces are framebuffer attachments at every level: point
    // lights draw their shadows into them.
    caps.hasRenderToCubemap = true;
    // Each mip level of a render texture can be an attachment (OpenGL ES 3,
    // or ES 2 with the extension): reflection probes draw their blurred
    // levels into them.
    caps.hasMipmappedRenderTextures = !c.ES2() || c.Ext("GL_OES_fbo_render_mipmap");
    // Narrow on purpose of the test: it takes the ES 2 level, an Adreno GPU and a missing
    // extension together.
    gles.lacksDepthCubeMaps = c.ES2() && gles.isAdreno && !c.Ext("GL_OES_depth_texture_cube_map");
    if (!c.ES2() || c.Ext("GL_OES_depth_texture") || c.Ext("GL_GOOGLE_depth_texture") || c.Ext("WEBGL_depth_texture") ||
        c.Ext("GL_WEBGL_depth_texture"))
        caps.hasNativeDepthTexture = true;
    else
        caps.hasNativeDepthTexture = c.Ext("GL_ARB_depth_texture");
    gles.hasPackedDepthStencil =
        !c.ES2() || c.Ext("GL_OES_packed_depth_stencil") || c.Ext("GL_EXT_packed_depth_stencil");
    // Any one missing part is enough to refuse. An ES 2 Adreno without depth cube maps reports
    // false even if it has depth textures and the packed format.
    caps.hasDepthStencilTexture = caps.hasNativeDepthTexture && !gles.lacksDepthCubeMaps && gles.hasPackedDepthStencil;
    gles.hasInvalidateFramebuffer = c.Between(kGfxLevelCore43, kGfxLevelCore45) || c.ES3() || c.Probe("GL_ARB_invalidate_subdata") ||
                                    c.Probe("GL_EXT_discard_framebuffer");

    if (c.Desktop())
        gles.hasFramebufferBlit = gles.hasSeparateReadDrawFramebuffers = true;
    else if (c.ES3() || !c.probing)
    {
        gles.hasFramebufferBlit = c.ES3();
        gles.hasSeparateReadDrawFramebuffers = c.ES3() || c.Ext("GL_APPLE_framebuffer_multisample");
    }
    else if (c.Ext("GL_NV_framebuffer_blit") && c.Ext("GL_NV_read_buffer"))
        gles.hasFramebufferBlit = gles.hasSeparateReadDrawFramebuffers = true;
    else
    {
        // The APPLE extension splits the read and draw targets for resolving but brings no general
        // blit, so the second flag can be true while the first is false.
        gles.hasFramebufferBlit = c.Ext("GL_ARB_framebuffer_blit");
        gles.hasSeparateReadDrawFramebuffers = gles.hasFramebufferBlit || c.Ext("GL_APPLE_framebuffer_multisample");
    }
    gles.hasFramebufferBlitScaled = c.Probe("GL_EXT_framebuffer_multisample_blit_scaled");
    // Intel and AMD desktop drivers count as lacking the compatibility even when they report the
    // extension.
    gles.desktopWithoutES2Compatibility = c.Desktop() && (!c.Ext("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    gles.hasDrawBuffers = ProbeDrawBuffers(c);
    gles.hasDepth24 = !c.ES2() || c.Ext("GL_OES_depth24");
}

void FillRenderTargets(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    int32_t targets = 1;
    // The attachment limit is asked for only where several draw buffers work; otherwise the count
    // stays 1. The clamp also turns a reported 0 into 1.
    if (gles.hasDrawBuffers)
        targets = std::clamp(Integer(c, GL_MAX_COLOR_ATTACHMENTS), 1, kMaxSupportedRenderTargets);
    caps.maxMRTs = targets;
    // With 4 targets this bit is set and the next one is cleared, even on desktop levels, whose
    // start value holds both.
    SetBits(caps.shaderCaps, 0x10, targets >= 4);
    SetBits(caps.shaderCaps, 0x200000, targets >= 8);
    caps.npotRenderTextures = caps.npotTextures;
    caps.usesOpenGLES20 = c.ES2();
    gles.es2CompatibleNotIntel =
        c.ES() || ((c.Between(kGfxLevelCore41, kGfxLevelCore45) || c.Probe("GL_ARB_ES2_compatibility")) && !gles.isIntel);
    gles.reserved43 = false;
    // GL_FRAMEBUFFER binds the read and the draw framebuffer at once. Only Vivante GPUs with
    // separate targets bind the draw side alone.
    gles.drawFramebufferTarget = gles.hasSeparateReadDrawFramebuffers && gles.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    // Desktop GL gained the float version of this call with 4.1 or the ES 2 compatibility
    // extension; before that it has only the double one.
    gles.hasClearDepthf = c.Between(kGfxLevelCore41, kGfxLevelCore45) || c.ES() || c.Probe("GL_ARB_ES2_compatibility");
    caps.maxRenderTextureSize = Integer(c, GL_MAX_RENDERBUFFER_SIZE);
    // Depth-compare sampling is core from OpenGL ES 3 and in desktop core
    // contexts; OpenGL ES 2 has it through the extension.
    caps.hasNativeShadowMap = c.ES3() || c.Desktop() || c.Ext("GL_EXT_shadow_samplers");
    // Every context renders into textures; a shadow map needs a depth
    // texture or depth-compare sampling.
    caps.hasRenderToTexture = true;
    // FillDepthAndFramebuffers has to have set hasNativeDepthTexture by now.
    caps.hasShadows = caps.hasNativeDepthTexture || caps.hasNativeShadowMap;
    caps.usesLimitedGLES = c.level >= 1 && c.level <= 4;
    gles.reserved41 = false;
}

void FillBuffersAndShaders(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    caps.vertexFormatDimensionMask[0] = 15;
    // Half floats are the one format that depends on the context: allowed in all dimensions or in
    // none.
    caps.vertexFormatDimensionMask[1] = c.Desktop() || c.ES3() || c.Probe("GL_OES_vertex_half_float") ? 15 : 0;
    for (int format = 2; format < kGraphicsCapsVertexFormatCount; ++format)
        caps.vertexFormatDimensionMask[format] = 15;

    gles.hasMapBuffer = c.Desktop() || c.Probe("GL_OES_mapbuffer") || c.Probe("GL_ARB_vertex_buffer_object");
    gles.hasMapBufferRange = c.Desktop() || c.ES3() || c.Probe("GL_EXT_map_buffer_range") || c.Probe("GL_ARB_map_buffer_range");
    gles.hasCopyBuffer = c.Desktop() || c.ES3() || c.Probe("GL_ARB_copy_buffer");
    gles.hasVertexArrayObjects = c.Between(kGfxLevelES31, kGfxLevelCore45);
    const GfxDeviceServices& services = GetGfxDeviceServices();
    // Without the service the generation counts as 0 and gives tier 0. Generation 17 is still tier
    // 0, and 18 is the first with tier 1.
    const int generation = services.deviceGeneration != nullptr ? services.deviceGeneration() : 0;
    caps.graphicsTierIndex = generation > 17 ? 1 : 0;
    gles.hasES3Compatibility = c.Desktop() && c.Ext("GL_ARB_ES3_compatibility");
    gles.hasES31Compatibility = c.Desktop() && c.Ext("GL_ARB_ES3_1_compatibility");

    if (c.ES2())
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        if (c.layer.GetEntryPoints().glGetShaderPrecisionFormat != nullptr)
            c.layer.GetEntryPoints().glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        // High precision is optional in ES 2 fragment shaders, and a driver without it answers
        // with zeros. The variables start at zero, so a missing entry point also counts as no
        // support.
        gles.hasFragmentHighPrecision = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    else
        gles.hasFragmentHighPrecision = true;
    gles.hasShaderTextureLod = !c.ES2() || c.Ext("GL_EXT_shader_texture_lod");
    gles.hasFenceSync = !c.ES2();
    if (c.ES3() && c.probing)
    {
        gles.hasMultiview = c.Ext("GL_OVR_multiview");
        caps.hasMultiviewAutoResolve = c.Ext("GL_OVR_multiview_multisampled_render_to_texture");
    }
    gles.isVivanteTarget = gles.isVivante;
    gles.hasTextureMaxLevel = !c.ES2() || c.Probe("GL_APPLE_texture_max_level");

    // GPU program types, by the level in the shared record.
    gles.shaderProgramTypeCount = 0;
    // Appends without a bounds check, so shaderProgramTypes must have room for all the types one
    // level can collect.
    const auto append = [&gles](int32_t type) { gles.shaderProgramTypes[gles.shaderProgramTypeCount++] = type; };
    // The tests are not exclusive: a higher level also collects the types of the lower ones of its
    // family. kGfxLevelCore43 gives 6, 7, 8 in that order, and kGfxLevelCore41 stops after 7.
    const int32_t level = caps.contextLevel;
    if (level == kGfxLevelES2)
        append(5);
    if (IsGfxLevelES3(level))
        append(4);
    if (IsGfxLevelBetween(level, kGfxLevelES31, kGfxLevelES31AEP))
        append(3);
    if (level == kGfxLevelES31AEP)
        append(2);
    if (IsGfxLevelCore(level))
        append(6);
    if (IsGfxLevelBetween(level, kGfxLevelCore41, kGfxLevelCore45))
        append(7);
    if (IsGfxLevelBetween(level, kGfxLevelCore43, kGfxLevelCore45))
        append(8);
    gles.hasProgramBinary = false;
    gles.requestRetrievableBinary = false;

    // At kGfxLevelES31AEP the extensions count even without probing; at the other ES levels they
    // count only with it.
    const bool geometry = c.Desktop() || ((c.level == kGfxLevelES31AEP || c.probing) &&
                                          (c.Ext("GL_ARB_geometry_shader4") || c.Ext("GL_OES_geometry_shader") || c.Ext("GL_EXT_geometry_shader")));
    if (geometry)
        caps.shaderCaps |= 0x1000;
    gles.enableProgramPointSize = !c.ES2();
    const bool tessellation =
        c.Between(kGfxLevelCore40, kGfxLevelCore45) ||
        ((c.level == kGfxLevelES31AEP || c.probing) &&
         (c.Ext("GL_ARB_tessellation_shader") || c.Ext("GL_OES_tessellation_shader") || c.Ext("GL_EXT_tessellation_shader")));
    if (tessellation)
        caps.shaderCaps |= 0x30000;

    // ES 2 has no transform feedback. The other levels have at least one buffer, and the limit for
    // more is defined only from desktop 4.0 or with the extension.
    if (c.ES2())
        gles.maxTransformFeedbackBuffers = 0;
    else if (c.Between(kGfxLevelCore40, kGfxLevelCore45) || c.Probe("GL_ARB_transform_feedback3"))
        gles.maxTransformFeedbackBuffers = std::min(Integer(c, GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), kGlesMaxTransformFeedbackBindings);
    else
        gles.maxTransformFeedbackBuffers = 1;

    caps.hasGPUSkinning = false;
    gles.minPooledBufferSize = kGlesMinPooledBufferSize;
    // ES 2 states its limit in vectors of four components, so 128 vectors become 512 components,
    // the unit the other levels report.
    gles.maxVertexUniformComponents = c.ES2() ? Integer(c, GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : Integer(c, GL_MAX_VERTEX_UNIFORM_COMPONENTS);

    gles.hasUniformBuffers = c.Desktop() || c.ES3() || c.Probe("GL_ARB_uniform_buffer_object");
    // The limits are asked for only where uniform buffers exist, since the names are unknown to
    // other contexts.
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = Integer(c, GL_MAX_UNIFORM_BLOCK_SIZE);
        gles.maxUniformBufferBindings = std::min(Integer(c, GL_MAX_UNIFORM_BUFFER_BINDINGS), kGlesMaxUniformBufferBindings);
    }
    // On desktop and ES 3 instancing follows uniform buffers; on ES 2 any one of the draw
    // extensions will do.
    const bool instancing = (c.Desktop() || c.ES3()) ? gles.hasUniformBuffers
                                                     : c.probing && (c.Ext("GL_NV_draw_instanced") || c.Ext("GL_EXT_draw_instanced") ||
                                                                     c.Ext("GL_ARB_draw_instanced") || c.Ext("ANGLE_instanced_arrays"));
    // Written with SetBits because the ES 3 and desktop start values already hold the bit, which
    // has to go when the test fails.
    SetBits(caps.shaderCaps, 0x800, instancing);
}

void FillBlendingAndQueries(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    GraphicsCapsGLES& gles = c.gles;
    gles.maxVertexAttributes = std::min(Integer(c, GL_MAX_VERTEX_ATTRIBS), kGlesMaxVertexAttributes);
    gles.bindBuffersToOwnTargets = gles.isMali;
    caps.hasSeparateMRTBlend = c.Between(kGfxLevelCore40, kGfxLevelCore45) || (c.Desktop() && c.Ext("GL_ARB_draw_buffers_blend"));
    caps.hasBlendMinMax = !c.ES2() || c.Ext("GL_EXT_blend_minmax");
    caps.hasBlendAdvanced = (c.level == kGfxLevelES31AEP || c.probing) &&
                            (c.Ext("GL_KHR_blend_equation_advanced") || c.Ext("GL_NV_blend_equation_advanced"));
    caps.hasBlendAdvancedCoherent = c.Probe("GL_KHR_blend_equation_advanced_coherent") || c.Probe("GL_NV_blend_equation_advanced_coherent");
    gles.hasPolygonMode = c.Desktop();
    // Timer queries are core from desktop 3.3. Everything below, ES included, needs probing and an
    // extension.
    if (c.Between(kGfxLevelCore33, kGfxLevelCore45))
        caps.hasTimerQuery = true;
    else
        caps.hasTimerQuery = c.probing && (c.Ext("GL_ARB_timer_query") || c.Ext("GL_NV_timer_query") || ProbeDisjointTimer(c, false));
    // Kept apart from hasTimerQuery because disjoint queries need their own handling: a result is
    // void if the GPU's timing was interrupted.
    gles.hasDisjointTimerQuery = ProbeDisjointTimer(c, gles.forceClamped);
    gles.hasClipDistance = c.Desktop() || c.Probe("GL_EXT_clip_cull_distance");
}

// The shared flags that follow from the bits and tables filled above.
void FillDerivedFlags(GlesCapsContext& c)
{
    GraphicsCaps& caps = c.caps;
    // These flags copy the final state of the bits, so nothing may change shaderCaps after this
    // point without updating them too.
    caps.has2DArrayTexture = (caps.shaderCaps & 0x400) != 0;
    caps.hasCubemapArrayTexture = (caps.shaderCaps & 0x2000) != 0;
    caps.hasRandomWrite = (caps.shaderCaps & 0x8000) != 0;
    // sRGB framebuffers are part of every ES 3 and desktop core context;
    // linear rendering needs them together with sRGB textures.
    caps.hasSRGBFramebuffers = !c.ES2();
    caps.hasLinearRendering = caps.hasSRGBFramebuffers && caps.hasSRGBTextures;
}
} // namespace

GraphicsCapsGLES* GetGraphicsCapsGLES()
{
    // Null until InitGraphicsCapsGLES has run. The pointer leads into the GraphicsCaps given to
    // the latest call and does not own it, so that record must outlive its users.
    return s_CapsGLES;
}

// The level goes in as the wanted one and comes back as the one in use, which can be lower but not
// higher.
void InitGraphicsCapsGLES(GlesLayer& layer, GraphicsCaps& caps, int32_t& level)
{
    // Starts from a fresh record, so nothing from an earlier context survives a second call.
    caps.gles = GraphicsCapsGLES();
    s_CapsGLES = &caps.gles;
    GraphicsCapsGLES& gles = caps.gles;

    int32_t detected = kGfxLevelES2;
    // ES 2 does not know the version queries, so 2.0 is written down instead of asked for.
    if (level == kGfxLevelES2)
    {
        gles.glVersionMajor = 2;
        gles.glVersionMinor = 0;
    }
    else
    {
        gles.glVersionMajor = layer.GetInteger(GL_MAJOR_VERSION);
        gles.glVersionMinor = layer.GetInteger(GL_MINOR_VERSION);
        detected = DetectLevel(level, gles.glVersionMajor, gles.glVersionMinor);
    }
    level = std::min(level, detected);
    caps.contextLevel = level;
    gles.contextLevel = level;

    caps.defaultStreamChannels = kDefaultVertexStreamChannels;
    caps.shaderCaps = StartShaderCaps(level);
    gles.forceClamped = HasCommandLineArgument("force-clamped");
    GlesCapsContext c{layer, caps, gles, level, !gles.forceClamped};

    // The texts come first: FindVendor searches the renderer and vendor strings they fill.
    ReadTexts(c);
    FindVendor(c);

    const GfxDeviceServices& services = GetGfxDeviceServices();
    // Without an estimator the memory size keeps the value the caller had in it.
    if (services.estimateGraphicsMemoryMB != nullptr)
        caps.videoMemoryMB = static_cast<float>(services.estimateGraphicsMemoryMB());
    caps.hasStereoRendering = c.Desktop() && layer.GetInteger(GL_STEREO) == 1;
    gles.useKHRDebug = false;
    gles.useKHRDebugGroups = false;
    gles.hasDebugLabels = c.Ext("GL_EXT_debug_label");
    gles.hasDepthNonlinear = c.Probe("GL_NV_depth_nonlinear");
    gles.hasCoverageSample = c.Probe("GL_NV_coverage_sample");
    caps.maxRandomWrites = 0;

    FillCompute(c);
    gles.hasDrawIndirect = c.Between(kGfxLevelCore40, kGfxLevelCore45) || c.Between(kGfxLevelES31, kGfxLevelES31AEP) ||
                           c.Probe("GL_ARB_draw_indirect");
    gles.hasDrawBaseVertex = c.Desktop() || c.Probe("GL_EXT_draw_elements_base_vertex") || c.Probe("GL_OES_draw_elements_base_vertex") ||
                             c.Probe("GL_ARB_draw_elements_base_vertex");
    PrintDriver(c);
    gles.bufferCopyMode = c.Desktop() || c.ES3() || c.Probe("GL_ARB_copy_buffer") ? 2 : 1;

    FillMultisampling(c);
    // From here each step leans on earlier ones: FillTextures supplies the array and 3D texture
    // support that the next two read, and FillDepthAndFramebuffers supplies the draw-buffer and
    // target flags for FillRenderTargets.
    FillTextures(c);
    FillLimits(c);
    FillDepthAndFramebuffers(c);
    FillRenderTargets(c);
    FillBuffersAndShaders(c);
    FillBlendingAndQueries(c);
    FillDerivedFlags(c);
    FillFormatUsageGLES(c);
}
