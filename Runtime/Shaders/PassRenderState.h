#pragma once
// A pass's render state at run time: every blend, depth, raster and stencil
// setting as a constant or the property that supplies it, and the device
// state objects made from it per material state key.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceStates.h"
#include "Runtime/GfxDevice/Programs/FastPropertyName.h"

class GfxDevice;
class ShaderPropertySheet;
struct SerializedShaderState;

// A constant (id -1) or the float property of the id.
struct ShaderStateValue
{
    float val = 0.0f;
    FastPropertyName id;

    ShaderStateValue() = default;
    explicit ShaderStateValue(float constant) : val(constant) {}
    bool IsConstant() const { return !id.IsValid(); }
};

struct ShaderStencilFaceValues
{
    ShaderStateValue comp{8.0f}, pass, fail, zFail;
    // Comparison "always" and the three operations "keep", all constant.
    bool IsDefault() const;
};

struct ShaderTargetBlendValues
{
    ShaderStateValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha, colMask;
};

// The device objects of one value set.
struct PassStateEntry
{
    uint32_t key = 0;
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
    // The values of the pass's state property ids this entry was made from:
    // entries are told apart by them as well as by the key, which is only a hash.
    dynamic_array<float> values{kMemShader};
};

// The four device descriptions of a value set.
struct PassStateDescriptions
{
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
};

class PassRenderState
{
public:
    PassRenderState();

    // The pass's state from its parsed form. A shadow caster whose offset
    // factor and units are both the constant 1 gets 0 and 0; without
    // separate blending only target 0 is taken.
    void Convert(const SerializedShaderState& parsed);

    // Fills the pass's state property ids (each once) and the undeclared
    // flag (an id with no float property among the defaults), and adds the
    // ids shaderIDs lacks. Main thread, while building.
    void CollectStatePropertyIDs(const ShaderPropertySheet* defaultProperties, dynamic_array<int32_t>& shaderIDs);

    // The descriptions of the values as the sheets give them.
    void EvaluateDescriptions(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, PassStateDescriptions& out) const;
    // The device's objects for the values; out.key is left as it was.
    void CreateStateObjects(GfxDevice& device, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet,
                            PassStateEntry& out) const;
    // Adds the entry of the key and these values when missing.
    const PassStateEntry& EnsureStateEntry(GfxDevice& device, uint32_t key, const ShaderPropertySheet* materialSheet,
                                           const ShaderPropertySheet* contextSheet);
    // The entry of the key whose values the sheets give; the first entry of
    // the key when none has them; the first entry (key 0) when the key has
    // none. Null only before any entry exists.
    const PassStateEntry* FindStateEntry(uint32_t key, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet) const;

    // Blend, depth and raster, then the stencil with its reference (the
    // stencil value truncated). With stencilOwnedByLoop the render loop's
    // own stencil state stays and only the reference goes to the device.
    void ApplyRenderStates(GfxDevice& device, const PassStateEntry& entry, const ShaderPropertySheet* materialSheet,
                           const ShaderPropertySheet* contextSheet, bool stencilOwnedByLoop) const;

    const dynamic_array<PassStateEntry>& GetEntries() const { return m_Entries; }
    const dynamic_array<int32_t>& GetStatePropertyIDs() const { return m_StatePropertyIDs; }
    bool NamesUndeclaredProperties() const { return m_NamesUndeclaredProperties; }

    ShaderStateValue stencilRef;
    ShaderTargetBlendValues blend[kMaxSupportedRenderTargets];
    ShaderStateValue alphaToMask;
    bool separateBlend = false;
    ShaderStateValue zWrite, zTest, culling, offsetUnits, offsetFactor;
    ShaderStateValue stencilReadMask{255.0f}, stencilWriteMask{255.0f};
    ShaderStencilFaceValues stencilOp, stencilOpFront, stencilOpBack;

private:
    // The values of the pass's state property ids, in their order.
    void CurrentValues(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet, dynamic_array<float>& out) const;

    dynamic_array<PassStateEntry> m_Entries;
    dynamic_array<int32_t> m_StatePropertyIDs;
    bool m_NamesUndeclaredProperties = false;
};

// The material's state key: 0 without ids, else XXH32 (seed 0x8F37154B)
// of the float value of each id in order.
uint32_t ComputeStateKey(const dynamic_array<int32_t>& statePropertyIDs, const ShaderPropertySheet* materialSheet,
                         const ShaderPropertySheet* contextSheet);
// A value as the sheets give it: its constant, or the float property (0 when
// absent).
float EvaluateStateValue(const ShaderStateValue& value, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet);
