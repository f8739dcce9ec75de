#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/opengles/GlesLimits.h"
#include "Runtime/GfxDevice/opengles/GlesTextureFormats.h"
#include "Runtime/GfxDevice/opengles/GlesTypes.h"

// The layer's own small enumerations, and the tables that turn engine values
// into GL enumerations. Fixed tables are indexed by the engine value; a value
// outside a table (a corrupt state description) gives the table's first
// entry rather than reading past it.

// Capabilities of Enable and Disable.
enum GlesEnableCapability : int32_t
{
    kGlesBlend = 0,
    kGlesCullFace,
    kGlesDebugOutput,
    kGlesDebugOutputSynchronous,
    kGlesDepthTest,
    kGlesDither,
    kGlesFramebufferSRGB,
    kGlesLineSmooth,
    kGlesMultisample,
    kGlesPolygonOffsetFill,
    kGlesPolygonOffsetLine,
    kGlesRasterizerDiscard,
    kGlesSampleAlphaToCoverage,
    kGlesScissorTest,
    kGlesStencilTest,
    kGlesTextureCubeMapSeamless,
    kGlesProgramPointSize,
};
static_assert(kGlesProgramPointSize + 1 == kGlesEnableCapabilityCount, "one bit per capability of the enable table");

enum GlesBufferTarget : int32_t
{
    kGlesBufferElementArray = 0,
    kGlesBufferArray,
    kGlesBufferCopyWrite,
    kGlesBufferCopyRead,
    kGlesBufferDispatchIndirect,
    kGlesBufferDrawIndirect,
    kGlesBufferUniform,
    kGlesBufferTransformFeedback,
    kGlesBufferShaderStorage,
    kGlesBufferAtomicCounter,
    kGlesBufferTargetCount,
};

// Engine shader stages as the layer numbers them (GL types by the stage table).
enum GlesShaderStage : int32_t
{
    kGlesStageVertex = 0,
    kGlesStageHull,
    kGlesStageDomain,
    kGlesStageGeometry,
    kGlesStageFragment,
    kGlesStageCompute,
    kGlesStageCount,
};

enum GlesVertexFormatKind : uint8_t
{
    kGlesVertexFloat = 0,
    kGlesVertexInteger = 1, // set up with glVertexAttribIPointer
    kGlesVertexNormalized = 2,
};
struct GlesVertexFormat
{
    GLenum type;
    GlesVertexFormatKind kind;
};

enum GlesObjectLabelKind : int32_t
{
    kGlesLabelBuffer = 0,
    kGlesLabelShader,
    kGlesLabelProgram,
    kGlesLabelVertexArray,
    kGlesLabelQuery,
    kGlesLabelTransformFeedback,
    kGlesLabelSampler,
    kGlesLabelTexture,
    kGlesLabelRenderbuffer,
    kGlesLabelFramebuffer,
};

// Which buffers a blit copies.
enum GlesBufferBits : int32_t
{
    kGlesBufferBitsColor = 0,
    kGlesBufferBitsDepth = 1,
    kGlesBufferBitsStencil = 2,
    kGlesBufferBitsColorDepth = 3,
};
// Which read buffer a blit reads: none, the current one, the back buffer,
// or colour attachment 0 to 7.
enum GlesReadBuffer : int32_t
{
    kGlesReadBufferNone = 0,
    kGlesReadBufferKeep = 1,
    kGlesReadBufferBack = 2,
    kGlesReadBufferColor0 = 3,
    kGlesReadBufferCount = 11,
};

// Fixed tables.
GLenum GetGLBlendFactor(uint32_t mode);
GLenum GetGLBlendEquation(uint32_t op);
GLenum GetGLCompareFunction(uint32_t function);
GLenum GetGLStencilOp(uint32_t op);
// 0 for quads, which GL cannot draw.
GLenum GetGLPrimitive(uint32_t topology);
GLenum GetGLShaderType(uint32_t stage);
// The stage of a GL shader type, -1 for none.
int32_t GetShaderStageOfGLType(GLenum type);
// Dimensions 2 to 7; 0 for others.
GLenum GetGLTextureTarget(int32_t dimension);
// Mirror-once falls back to mirror when the device has no mirror-once wrap.
GLenum GetGLWrapMode(uint32_t mode, bool hasMirrorOnce);
GLenum GetGLMagFilter(uint32_t filter);
GLenum GetGLMinFilter(uint32_t filter, bool hasMipLevels);
GLenum GetGLSwizzle(uint32_t channel);
GLenum GetGLSRGBDecode(uint32_t decode);
GLenum GetGLBufferTarget(uint32_t target);
GLenum GetGLEnableCapability(uint32_t capability);
GLbitfield GetGLBufferBits(uint32_t selection);
GLenum GetGLReadBuffer(uint32_t selection);

// The state objects of the back end: the engine description first (so the
// record is the device's state object), then the converted GL values.
struct GlesBlendTargetGL
{
    uint16_t srcFactor;
    uint16_t dstFactor;
    uint16_t srcAlphaFactor;
    uint16_t dstAlphaFactor;
    uint16_t colorEquation;
    uint16_t alphaEquation;
    uint16_t equationKind; // GlesBlendEquationKind bits
};
enum GlesBlendEquationKind : uint16_t
{
    kGlesBlendEquationMinMax = 1,   // min or max: needs the minimum and maximum blend capability
    kGlesBlendEquationAdvanced = 2, // an advanced equation: needs advanced blending
};
struct DeviceBlendStateGLES : DeviceBlendState
{
    GlesBlendTargetGL targets[kMaxSupportedRenderTargets];
    uint8_t blendingNeeded;
};
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t depthFunc;
};
struct DeviceStencilStateGLES : DeviceStencilState
{
    uint16_t frontFunc;
    uint16_t frontPass;
    uint16_t frontFail;
    uint16_t frontZFail;
    uint16_t backFunc;
    uint16_t backPass;
    uint16_t backFail;
    uint16_t backZFail;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// Description in, record out.
void TranslateBlendState(const GfxBlendState& description, DeviceBlendStateGLES& record);
void TranslateDepthState(const GfxDepthState& description, DeviceDepthStateGLES& record);
void TranslateStencilState(const GfxStencilState& description, DeviceStencilStateGLES& record);

// The tables of one layer that depend on the capabilities and the level.
class GlesTranslation
{
public:
    GlesTranslation();

    // At the layer's initialisation, after the capabilities.
    void Fill(int32_t level, bool separateReadDrawFramebuffers);
    void FillTextureFormats(const GlesTextureFormatConditions& conditions) { FillGlesTextureFormats(conditions, m_TextureFormats); }
    // A format outside the table reads as row 0 (no GL equivalent).
    const GlesTextureFormat& GetTextureFormat(GraphicsFormat format) const
    {
        return m_TextureFormats[format < kGraphicsFormatCount ? format : 0];
    }

    // Index 0 draw, 1 read.
    GLenum GetFramebufferTarget(int32_t index) const { return m_FramebufferTargets[index & 1]; }
    // 2 to 7 for the six standard targets, -1 for any other.
    int32_t GetTargetDimension(GLenum target) const;
    // The GL targets a dimension accepts: only the standard one.
    int32_t GetTargetCount(int32_t dimension) const;
    GLenum GetTarget(int32_t dimension, int32_t index) const;
    // A format outside the table reads as 32-bit float.
    const GlesVertexFormat& GetVertexFormat(uint32_t format) const;
    GLenum GetObjectLabelIdentifier(uint32_t kind) const;
    // The texture dimension of a GLSL sampler type, -1 when it is none.
    int32_t GetSamplerTypeDimension(GLenum type) const;

private:
    struct SamplerType
    {
        GLenum type;
        int32_t dimension;
    };
    static constexpr int kSamplerTypeCount = 19;

    GLenum m_FramebufferTargets[2];
    SamplerType m_SamplerTypes[kSamplerTypeCount]; // sorted by type
    int32_t m_SamplerTypeCount;
    GlesVertexFormat m_VertexFormats[kGlesVertexFormatCount];
    GLenum m_ObjectLabels[kGlesObjectLabelKindCount];
    GlesTextureFormat m_TextureFormats[kGraphicsFormatCount];
};
