/*
 * Converts engine state values into GL enumerations through constant tables, and back from GL to
 * engine numbers where reflection needs it. The free GetGL functions hold no state: most go
 * through one bounds-checked lookup, and the Translate functions build on them to turn a whole
 * state description into a record of ready GL values. GlesTranslation holds the tables that vary
 * with the context, so Fill has to run before its vertex format, label and sampler type queries
 * give useful answers. The texture format table is filled by a separate call and is not touched by
 * Fill.
 */
#include "Runtime/GfxDevice/opengles/GlesTranslation.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/GfxDevice/opengles/GlesContextLevel.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"

namespace
{
// The bound N is deduced from the table, so it cannot drift from the table's size. The index is
// unsigned, so a negative engine value arrives as a huge number and also takes entry 0; wrap mode
// 9, for instance, reads as GL_REPEAT.
template <typename T, size_t N>
T Lookup(const T (&table)[N], uint32_t index)
{
    return index < N ? table[index] : table[0];
}

constexpr GLenum kBlendFactors[kBlendModeCount] = {
    GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA,
};
// The position is the engine's blend operation: 0 to 4 are the basic equations, 5 to 20 the logic
// operations, 21 to 35 the advanced equations. An entry inserted in the middle shifts all later
// ones, and a list that is too short still compiles, with zeros at its end.
constexpr GLenum kBlendEquations[kBlendOpCount] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
    GL_CLEAR, GL_SET, GL_COPY, GL_COPY_INVERTED, GL_NOOP, GL_INVERT, GL_AND, GL_NAND,
    GL_OR, GL_NOR, GL_XOR, GL_EQUIV, GL_AND_REVERSE, GL_AND_INVERTED, GL_OR_REVERSE, GL_OR_INVERTED,
    GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR,
    GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR,
    GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR,
};
// GL_ALWAYS stands at both ends: entry 0 is also what an out-of-range function gets, so such a
// test passes everything.
constexpr GLenum kCompareFunctions[kFuncCount] = {
    GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};
// GL_INCR and GL_DECR clamp at the ends of the stencil range, while the two _WRAP entries wrap
// around. The fallback entry, GL_KEEP, leaves the stencil value unchanged.
constexpr GLenum kStencilOps[kStencilOpCount] = {
    GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP,
};
constexpr GLenum kPrimitives[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
constexpr GLenum kShaderTypes[kGlesStageCount] = {
    GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER,
};
// Dimensions 2 to 7.
constexpr GLenum kTextureTargets[6] = {
    GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER,
};
constexpr GLenum kWrapModes[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE_EXT};
// Filters 1 and 2 are the same here because magnification never reads a smaller mip level.
constexpr GLenum kMagFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
constexpr GLenum kMinFiltersNoMips[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
// Filter 1 interpolates within the nearest mip level; only filter 2 also blends between two
// levels.
constexpr GLenum kMinFiltersMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
constexpr GLenum kSwizzles[6] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
constexpr GLenum kSRGBDecodes[2] = {GL_SKIP_DECODE_EXT, GL_DECODE_EXT};
constexpr GLenum kBufferTargets[kGlesBufferTargetCount] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, GL_COPY_READ_BUFFER, GL_DISPATCH_INDIRECT_BUFFER,
    GL_DRAW_INDIRECT_BUFFER, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER,
};
constexpr GLenum kEnableCapabilities[kGlesEnableCapabilityCount] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_TEXTURE_CUBE_MAP_SEAMLESS,
    GL_PROGRAM_POINT_SIZE,
};
constexpr GLbitfield kBufferBits[4] = {
    GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
};
// Selection 1 keeps the current read buffer; its entry is never passed to GL.
constexpr GLenum kReadBuffers[kGlesReadBufferCount] = {
    GL_NONE, GL_NONE, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
};

struct SamplerTypeDimension
{
    GLenum type;
    int32_t dimension;
};
// Shadow, multisample and integer variants share the dimension of their plain sampler. The rows
// are grouped by dimension, not by GL value, so the list cannot be binary searched as it stands;
// Fill sorts it.
constexpr SamplerTypeDimension kSamplerTypes[] = {
    {GL_SAMPLER_2D, 2}, {GL_SAMPLER_2D_SHADOW, 2}, {GL_SAMPLER_2D_MULTISAMPLE, 2}, {GL_INT_SAMPLER_2D, 2},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, 2}, {GL_UNSIGNED_INT_SAMPLER_2D, 2}, {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, 2},
    {GL_SAMPLER_3D, 3}, {GL_INT_SAMPLER_3D, 3}, {GL_UNSIGNED_INT_SAMPLER_3D, 3},
    {GL_SAMPLER_CUBE, 4}, {GL_SAMPLER_CUBE_SHADOW, 4}, {GL_INT_SAMPLER_CUBE, 4}, {GL_UNSIGNED_INT_SAMPLER_CUBE, 4},
    {GL_SAMPLER_2D_ARRAY, 5},
    {GL_SAMPLER_CUBE_MAP_ARRAY, 6},
    {GL_SAMPLER_BUFFER, 7}, {GL_INT_SAMPLER_BUFFER, 7}, {GL_UNSIGNED_INT_SAMPLER_BUFFER, 7},
};

// The number repeats GlesTranslation::kSamplerTypeCount, which is private and out of reach here.
// Change both together: Fill writes one slot per row, and a longer list would run past
// m_SamplerTypes.
static_assert(std::size(kSamplerTypes) == 19, "the layer's sampler-type map holds every listed type");

constexpr GLenum kObjectLabels[kGlesObjectLabelKindCount] = {
    GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT, GL_QUERY_OBJECT_EXT,
    GL_TRANSFORM_FEEDBACK, GL_SAMPLER, GL_TEXTURE, GL_RENDERBUFFER, GL_FRAMEBUFFER,
};

// Works on the engine operations, not on their GL values. One half is enough to set a bit, and
// both bits can be set: max for colour with add for alpha gives 1, min for colour with an advanced
// alpha operation gives 3.
uint16_t EquationKind(uint32_t colorOp, uint32_t alphaOp)
{
    const auto isMinMax = [](uint32_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    const auto isAdvanced = [](uint32_t op) { return op >= kBlendOpAdvancedFirst && op <= kBlendOpAdvancedLast; };
    uint16_t kind = 0;
    if (isMinMax(colorOp) || isMinMax(alphaOp))
        kind |= kGlesBlendEquationMinMax;
    if (isAdvanced(colorOp) || isAdvanced(alphaOp))
        kind |= kGlesBlendEquationAdvanced;
    return kind;
}
} // namespace

GLenum GetGLBlendFactor(uint32_t mode) { return Lookup(kBlendFactors, mode); }
GLenum GetGLBlendEquation(uint32_t op) { return Lookup(kBlendEquations, op); }
GLenum GetGLCompareFunction(uint32_t function) { return Lookup(kCompareFunctions, function); }
GLenum GetGLStencilOp(uint32_t op) { return Lookup(kStencilOps, op); }
GLenum GetGLPrimitive(uint32_t topology) { return Lookup(kPrimitives, topology); }
GLenum GetGLShaderType(uint32_t stage) { return Lookup(kShaderTypes, stage); }
GLenum GetGLTextureTarget(int32_t dimension)
{
    // The range is tested before the subtraction, and a miss gives 0 rather than the first entry,
    // so an unsupported dimension is not mistaken for a 2D texture. Dimension 4 reads entry 2,
    // GL_TEXTURE_CUBE_MAP.
    return dimension >= 2 && dimension <= 7 ? kTextureTargets[dimension - 2] : 0;
}
GLenum GetGLWrapMode(uint32_t mode, bool hasMirrorOnce)
{
    // The mode is replaced before the lookup, so the mirror-once enumeration is never returned for
    // a device without it; mode 3 then gives GL_MIRRORED_REPEAT.
    if (mode == 3 && !hasMirrorOnce)
        mode = 2;
    return Lookup(kWrapModes, mode);
}
GLenum GetGLMagFilter(uint32_t filter) { return Lookup(kMagFilters, filter); }
GLenum GetGLMinFilter(uint32_t filter, bool hasMipLevels)
{
    // A texture without its mip levels is incomplete in GL under a mipmap filter, so the choice of
    // table matters for correctness and not just for quality.
    return hasMipLevels ? Lookup(kMinFiltersMips, filter) : Lookup(kMinFiltersNoMips, filter);
}
GLenum GetGLSwizzle(uint32_t channel) { return Lookup(kSwizzles, channel); }
GLenum GetGLSRGBDecode(uint32_t decode) { return Lookup(kSRGBDecodes, decode); }
GLenum GetGLBufferTarget(uint32_t target) { return Lookup(kBufferTargets, target); }
GLenum GetGLEnableCapability(uint32_t capability) { return Lookup(kEnableCapabilities, capability); }
GLbitfield GetGLBufferBits(uint32_t selection) { return Lookup(kBufferBits, selection); }
GLenum GetGLReadBuffer(uint32_t selection) { return Lookup(kReadBuffers, selection); }

// Inverse of GetGLShaderType, except that an unknown type gives -1 instead of falling back to the
// vertex stage.
int32_t GetShaderStageOfGLType(GLenum type)
{
    for (int32_t stage = 0; stage < kGlesStageCount; ++stage)
        if (kShaderTypes[stage] == type)
            return stage;
    return -1;
}

void TranslateBlendState(const GfxBlendState& description, DeviceBlendStateGLES& record)
{
    record.sourceState = description;
    // Separate targets force blending on whatever their factors are. The assignment also resets a
    // reused record, since the loop below only ever raises the flag.
    record.blendingNeeded = (description.flags & kBlendSeparateTargets) != 0 ? 1 : 0;
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        const GfxBlendTarget& source = description.targets[i];
        GlesBlendTargetGL& target = record.targets[i];
        // The narrowing casts lose nothing: the factors and equations in the tables all fit in 16
        // bits.
        target.srcFactor = static_cast<uint16_t>(GetGLBlendFactor(source.srcBlend));
        target.dstFactor = static_cast<uint16_t>(GetGLBlendFactor(source.dstBlend));
        target.srcAlphaFactor = static_cast<uint16_t>(GetGLBlendFactor(source.srcBlendAlpha));
        target.dstAlphaFactor = static_cast<uint16_t>(GetGLBlendFactor(source.dstBlendAlpha));
        target.colorEquation = static_cast<uint16_t>(GetGLBlendEquation(source.blendOp));
        target.alphaEquation = static_cast<uint16_t>(GetGLBlendEquation(source.blendOpAlpha));
        target.equationKind = EquationKind(source.blendOp, source.blendOpAlpha);
        // One, zero and add give source * 1 + destination * 0, which is the source itself, so
        // blending can stay off. A single target that differs, such as GL_SRC_ALPHA with
        // GL_ONE_MINUS_SRC_ALPHA, turns the flag on for the whole record.
        const bool replaces = target.srcFactor == GL_ONE && target.dstFactor == GL_ZERO && target.srcAlphaFactor == GL_ONE &&
                              target.dstAlphaFactor == GL_ZERO && target.colorEquation == GL_FUNC_ADD && target.alphaEquation == GL_FUNC_ADD;
        if (!replaces)
            record.blendingNeeded = 1;
    }
}

void TranslateDepthState(const GfxDepthState& description, DeviceDepthStateGLES& record)
{
    record.sourceState = description;
    record.depthFunc = static_cast<uint16_t>(GetGLCompareFunction(description.depthFunc));
}

// Front and back faces are converted independently. The fields run pass, fail, depth fail, whereas
// glStencilOpSeparate takes stencil fail, depth fail, pass, so pass them by name and not by
// position.
void TranslateStencilState(const GfxStencilState& description, DeviceStencilStateGLES& record)
{
    record.sourceState = description;
    record.frontFunc = static_cast<uint16_t>(GetGLCompareFunction(description.stencilFuncFront));
    record.frontPass = static_cast<uint16_t>(GetGLStencilOp(description.stencilPassOpFront));
    record.frontFail = static_cast<uint16_t>(GetGLStencilOp(description.stencilFailOpFront));
    record.frontZFail = static_cast<uint16_t>(GetGLStencilOp(description.stencilZFailOpFront));
    record.backFunc = static_cast<uint16_t>(GetGLCompareFunction(description.stencilFuncBack));
    record.backPass = static_cast<uint16_t>(GetGLStencilOp(description.stencilPassOpBack));
    record.backFail = static_cast<uint16_t>(GetGLStencilOp(description.stencilFailOpBack));
    record.backZFail = static_cast<uint16_t>(GetGLStencilOp(description.stencilZFailOpBack));
}

// Until Fill runs, the sampler count of 0 makes each sampler type lookup return -1, and both
// framebuffer targets are already the valid GL_FRAMEBUFFER.
GlesTranslation::GlesTranslation()
    : m_FramebufferTargets{GL_FRAMEBUFFER, GL_FRAMEBUFFER}, m_SamplerTypes(), m_SamplerTypeCount(0), m_VertexFormats(), m_ObjectLabels(), m_TextureFormats()
{
}

void GlesTranslation::Fill(int32_t level, bool separateReadDrawFramebuffers)
{
    // Kept sorted by GL type, for the binary search of reflection.
    m_SamplerTypeCount = 0;
    // An insertion sort: each row goes in front of the first stored type that is not smaller. With
    // 5 and 9 stored, 7 finds the slot of 9, moves 9 up by one and takes its place.
    for (const SamplerTypeDimension& entry : kSamplerTypes)
    {
        SamplerType* end = m_SamplerTypes + m_SamplerTypeCount;
        SamplerType* at = std::lower_bound(m_SamplerTypes, end, entry.type, [](const SamplerType& a, GLenum type) { return a.type < type; });
        // The ranges overlap and move upwards, so the copy has to run from the back. The slot at
        // end exists because fewer than 19 entries are stored at this point; when the new type is
        // the largest, nothing moves.
        std::move_backward(at, end, end + 1);
        *at = SamplerType{entry.type, entry.dimension};
        ++m_SamplerTypeCount;
    }

    // The OES extension's half-float enumeration has a different value from the core one, so the
    // two cannot be swapped.
    const GLenum halfFloat = level == kGfxLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    // Indexed by the vertex format. The GL type alone does not identify a row: GL_UNSIGNED_BYTE is
    // normalized in rows 2 and 3, where 255 reads as 1.0, and an integer in row 7, where it stays
    // 255.
    const GlesVertexFormat vertexFormats[kGlesVertexFormatCount] = {
        {GL_FLOAT, kGlesVertexFloat},          {halfFloat, kGlesVertexFloat},         {GL_UNSIGNED_BYTE, kGlesVertexNormalized},
        {GL_UNSIGNED_BYTE, kGlesVertexNormalized}, {GL_BYTE, kGlesVertexNormalized}, {GL_UNSIGNED_SHORT, kGlesVertexNormalized},
        {GL_SHORT, kGlesVertexNormalized},     {GL_UNSIGNED_BYTE, kGlesVertexInteger}, {GL_BYTE, kGlesVertexInteger},
        {GL_UNSIGNED_SHORT, kGlesVertexInteger}, {GL_SHORT, kGlesVertexInteger},      {GL_UNSIGNED_INT, kGlesVertexInteger},
        {GL_INT, kGlesVertexInteger},
    };
    std::copy(std::begin(vertexFormats), std::end(vertexFormats), m_VertexFormats);
    std::copy(std::begin(kObjectLabels), std::end(kObjectLabels), m_ObjectLabels);

    // Without separate binding points both indices name the same target, so binding for reading
    // then also replaces the framebuffer being drawn to.
    m_FramebufferTargets[0] = separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferTargets[1] = separateReadDrawFramebuffers ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

int32_t GlesTranslation::GetTargetDimension(GLenum target) const
{
    for (int32_t i = 0; i < 6; ++i)
        if (kTextureTargets[i] == target)
            return i + 2;
    // Reached for individual cube faces too, since the table holds only GL_TEXTURE_CUBE_MAP
    // itself.
    return -1;
}

int32_t GlesTranslation::GetTargetCount(int32_t dimension) const
{
    return dimension >= 2 && dimension <= 7 ? 1 : 0;
}

// Pairs with GetTargetCount, which gives the number of valid indices. Index 0 of dimension 5 is
// GL_TEXTURE_2D_ARRAY; index 1 gives 0.
GLenum GlesTranslation::GetTarget(int32_t dimension, int32_t index) const
{
    return index == 0 ? GetGLTextureTarget(dimension) : 0;
}

// The reference points into this object's table, so it must not outlive the object, and a later
// Fill rewrites what it refers to.
const GlesVertexFormat& GlesTranslation::GetVertexFormat(uint32_t format) const
{
    return m_VertexFormats[format < kGlesVertexFormatCount ? format : 0];
}

GLenum GlesTranslation::GetObjectLabelIdentifier(uint32_t kind) const
{
    return m_ObjectLabels[kind < kGlesObjectLabelKindCount ? kind : 0];
}

int32_t GlesTranslation::GetSamplerTypeDimension(GLenum type) const
{
    const SamplerType* end = m_SamplerTypes + m_SamplerTypeCount;
    const SamplerType* at = std::lower_bound(m_SamplerTypes, end, type, [](const SamplerType& a, GLenum t) { return a.type < t; });
    // lower_bound gives the next larger entry when the type is absent, hence the equality test;
    // the end test comes first so that the slot past the last entry is not read. A non-sampler
    // uniform type such as GL_FLOAT_VEC4 gives -1.
    return at != end && at->type == type ? at->dimension : -1;
}
