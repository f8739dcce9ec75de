#pragma once
// A pass's render state as stored: every setting is a constant or the name of
// the material property that supplies it.
#include <cstdint>
#include <map>

#include "Runtime/Shaders/Serialized/SerializedShaderTraits.h"

constexpr int kSerializedShaderStateVersion = 2;
// Render targets with a blend state of their own.
constexpr int kShaderRenderTargetCount = 8;

struct SerializedShaderFloatValue
{
    DECLARE_SERIALIZE(SerializedShaderFloatValue)
    SerializedShaderFloatValue() = default;
    explicit SerializedShaderFloatValue(float value) : val(value) {}
    float val = 0.0f;
    FastPropertyName name;
};

struct SerializedShaderVectorValue
{
    DECLARE_SERIALIZE(SerializedShaderVectorValue)
    SerializedShaderFloatValue x, y, z, w;
    FastPropertyName name;
};

struct SerializedStencilOp
{
    DECLARE_SERIALIZE(SerializedStencilOp)
    SerializedShaderFloatValue pass, fail, zFail, comp;
};

struct SerializedShaderRTBlendState
{
    DECLARE_SERIALIZE(SerializedShaderRTBlendState)
    SerializedShaderFloatValue srcBlend{1.0f};
    SerializedShaderFloatValue destBlend{0.0f};
    SerializedShaderFloatValue srcBlendAlpha{1.0f};
    SerializedShaderFloatValue destBlendAlpha{0.0f};
    SerializedShaderFloatValue blendOp{0.0f};
    SerializedShaderFloatValue blendOpAlpha{0.0f};
    SerializedShaderFloatValue colMask{15.0f};
};

// Tags held as tag ids, stored as their first-registered texts sorted by name.
struct SerializedTagMap
{
    DECLARE_SERIALIZE(SerializedTagMap)
    std::map<int32_t, int32_t> tags;
};

// In memory in the runtime order; the transfer writes the stored order.
struct SerializedShaderState
{
    DECLARE_SERIALIZE(SerializedShaderState)
    core::string m_Name;
    SerializedShaderFloatValue zTest, zWrite, culling, offsetFactor, offsetUnits, alphaToMask;
    SerializedShaderRTBlendState rtBlend[kShaderRenderTargetCount];
    SerializedStencilOp stencilOp, stencilOpFront, stencilOpBack;
    SerializedShaderFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    SerializedShaderFloatValue fogStart, fogEnd, fogDensity;
    SerializedShaderVectorValue fogColor;
    int32_t fogMode = 0;
    int32_t gpuProgramID = 0;
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;
    bool lighting = false;
    bool rtSeparateBlend = false;
};
