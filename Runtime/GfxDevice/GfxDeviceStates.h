#pragma once
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceLimits.h"

// Values of the state descriptions' fields. Back ends translate them through
// tables indexed by these numbers, so the orders are fixed.
enum CompareFunction : uint8_t
{
    kFuncDisabled = 0, // the test passes always
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9,
};
enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendModeCount = 11,
};
// Add, subtract, reverse subtract, min and max; 5 to 20 the logical
// operations; 21 to 35 the advanced equations (multiply first).
enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpLogicalFirst = 5,
    kBlendOpLogicalLast = 20,
    kBlendOpMultiply = 21,
    kBlendOpAdvancedFirst = 21,
    kBlendOpAdvancedLast = 35,
    kBlendOpCount = 36,
};
enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

// Descriptions of the fixed-function state objects. They are compared and
// cached byte by byte, so every reserved byte stays zero.

// One render target's blending.
struct GfxBlendTarget
{
    uint8_t writeMask;            // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend;
    uint8_t dstBlend;
    uint8_t srcBlendAlpha;
    uint8_t dstBlendAlpha;
    uint8_t blendOp;
    uint8_t blendOpAlpha;
    uint8_t reserved;
};

enum GfxBlendFlags : uint32_t
{
    kBlendSeparateTargets = 1, // each render target blends by its own entry
    kBlendAlphaToCoverage = 2,
};

struct GfxBlendState
{
    GfxBlendTarget targets[kMaxSupportedRenderTargets];
    uint32_t flags;
};

struct GfxDepthState
{
    uint8_t depthWrite; // 0 or 1
    uint8_t depthFunc;  // compare function, 0 disabled
};

struct GfxStencilState
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t reserved;
    uint8_t stencilFuncFront;
    uint8_t stencilPassOpFront;
    uint8_t stencilFailOpFront;
    uint8_t stencilZFailOpFront;
    uint8_t stencilFuncBack;
    uint8_t stencilPassOpBack;
    uint8_t stencilFailOpBack;
    uint8_t stencilZFailOpBack;
};

struct GfxRasterState
{
    int32_t cullMode;         // CullMode
    int32_t depthBias;
    float slopeScaledDepthBias;
};

static_assert(sizeof(GfxBlendState) == 68, "blend descriptions are keyed by their 68 bytes");
static_assert(sizeof(GfxDepthState) == 2, "depth descriptions are keyed by their 2 bytes");
static_assert(sizeof(GfxStencilState) == 12, "stencil descriptions are keyed by their 12 bytes");
static_assert(sizeof(GfxRasterState) == 12, "raster descriptions are keyed by their 12 bytes");

// The state objects a device hands out: the description first; back ends
// derive their own records with the converted values.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};
