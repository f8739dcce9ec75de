/*
 * Turns a pass's parsed render settings into device state objects and finds the fitting ones when
 * the pass is applied. Each setting is a constant or a property id; Convert fills them in, and
 * CollectStatePropertyIDs has to run after it to list the ids. The values of those ids are stored
 * with each entry, so EnsureStateEntry can build entries ahead and FindStateEntry can choose among
 * them without creating any. The stencil reference stays outside the entries and is evaluated
 * whenever the states are applied.
 */
#include "Runtime/Shaders/PassRenderState.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Ranges of the evaluated values.
constexpr int32_t kMaxBlendFactor = 10;
constexpr int32_t kMaxBlendOp = 35;
constexpr int32_t kMaxColorMask = 15;
constexpr int32_t kMaxCompare = 8;
constexpr int32_t kMaxCull = 2;
constexpr int32_t kMaxStencilOp = 7;
// Up to this many ids the state key's buffer stays on the stack.
constexpr size_t kStackStateKeyValues = 499;

// The name decides: with a valid property id the parsed number is dropped and val becomes 0, so
// val has a meaning only for constants.
ShaderStateValue StateValueOf(const SerializedShaderFloatValue& parsed)
{
    ShaderStateValue value;
    value.id = parsed.name;
    value.val = value.id.IsValid() ? 0.0f : parsed.val;
    return value;
}

// Toward zero; NaN and values beyond int32 are pinned first, so the
// conversion is always defined.
int32_t TruncateStateValue(float value)
{
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Truncates first, then clamps to 0 through maximum. With a maximum of 8, 7.9 gives 7, -3 gives 0
// and 40 gives 8.
uint8_t ClampedStateByte(float value, int32_t maximum)
{
    const int32_t truncated = TruncateStateValue(value);
    return static_cast<uint8_t>(truncated < 0 ? 0 : truncated > maximum ? maximum : truncated);
}

// False for constants, whose id is invalid, and for ids that carry a built-in tag bit.
bool IsPlainPropertyID(FastPropertyName id)
{
    return id.IsValid() && (static_cast<uint32_t>(id.index) & FastPropertyName::kBuiltinTagMask) == 0;
}

// Keeps the order of first appearance, which later fixes the order of the stored values.
void AppendOnce(dynamic_array<int32_t>& ids, int32_t id)
{
    for (int32_t existing : ids)
    {
        if (existing == id)
            return;
    }
    ids.push_back(id);
}
} // namespace

// A setting bound to a property makes the face non-default even if it evaluates to the default
// number, so the answer does not depend on any sheet.
bool ShaderStencilFaceValues::IsDefault() const
{
    return comp.IsConstant() && comp.val == 8.0f && pass.IsConstant() && pass.val == 0.0f && fail.IsConstant() && fail.val == 0.0f &&
           zFail.IsConstant() && zFail.val == 0.0f;
}

float EvaluateStateValue(const ShaderStateValue& value, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet)
{
    // Constants return before the lookup, so the sheets matter only for settings bound to a
    // property.
    if (value.IsConstant())
        return value.val;
    return *static_cast<const float*>(FindFloatValue(materialSheet, contextSheet, value.id).value);
}

PassRenderState::PassRenderState() : m_Entries(kMemDynamicArray), m_StatePropertyIDs(kMemDynamicArray)
{
}

void PassRenderState::Convert(const SerializedShaderState& parsed)
{
    culling = StateValueOf(parsed.culling);
    offsetFactor = StateValueOf(parsed.offsetFactor);
    offsetUnits = StateValueOf(parsed.offsetUnits);
    // Shadow casters drop the stock constant offset of 1 and 1; offsets from
    // properties are kept.
    if (offsetFactor.IsConstant() && offsetUnits.IsConstant() && offsetFactor.val == 1.0f && offsetUnits.val == 1.0f)
    {
        // Reached only when both offsets are the constant 1. A pair of 1 and 2 is kept, and so is
        // a property that happens to evaluate to 1.
        auto mode = parsed.m_Tags.tags.find(Plexform::gShaderTagLightMode);
        if (mode != parsed.m_Tags.tags.end() && mode->second == Plexform::gShaderTagShadowCaster)
        {
            offsetFactor.val = 0.0f;
            offsetUnits.val = 0.0f;
        }
    }
    separateBlend = parsed.rtSeparateBlend;
    // The methods that read the blend settings use this same count, so targets past the first are
    // not looked at without separate blending.
    const int targets = separateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < targets; ++i)
    {
        const SerializedShaderRTBlendState& from = parsed.rtBlend[i];
        ShaderTargetBlendValues& to = blend[i];
        to.srcBlend = StateValueOf(from.srcBlend);
        to.destBlend = StateValueOf(from.destBlend);
        to.srcBlendAlpha = StateValueOf(from.srcBlendAlpha);
        to.destBlendAlpha = StateValueOf(from.destBlendAlpha);
        to.blendOp = StateValueOf(from.blendOp);
        to.blendOpAlpha = StateValueOf(from.blendOpAlpha);
        to.colMask = StateValueOf(from.colMask);
    }
    alphaToMask = StateValueOf(parsed.alphaToMask);
    zTest = StateValueOf(parsed.zTest);
    zWrite = StateValueOf(parsed.zWrite);
    stencilRef = StateValueOf(parsed.stencilRef);
    stencilReadMask = StateValueOf(parsed.stencilReadMask);
    stencilWriteMask = StateValueOf(parsed.stencilWriteMask);
    // The two arrays run in parallel, so their faces must stay in the same order.
    const SerializedStencilOp* const faces[] = {&parsed.stencilOp, &parsed.stencilOpFront, &parsed.stencilOpBack};
    ShaderStencilFaceValues* const targetFaces[] = {&stencilOp, &stencilOpFront, &stencilOpBack};
    for (int i = 0; i < 3; ++i)
    {
        targetFaces[i]->comp = StateValueOf(faces[i]->comp);
        targetFaces[i]->pass = StateValueOf(faces[i]->pass);
        targetFaces[i]->fail = StateValueOf(faces[i]->fail);
        targetFaces[i]->zFail = StateValueOf(faces[i]->zFail);
    }
}

void PassRenderState::CollectStatePropertyIDs(const ShaderPropertySheet* defaultProperties, dynamic_array<int32_t>& shaderIDs)
{
    // Starting from empty lets the pass be collected again; shaderIDs, in contrast, only gains
    // ids.
    m_StatePropertyIDs.clear();
    m_NamesUndeclaredProperties = false;
    auto visit = [&](const ShaderStateValue& value) {
        if (!IsPlainPropertyID(value.id))
            return;
        AppendOnce(m_StatePropertyIDs, value.id.index);
        // Without a default sheet every plain id counts as undeclared. One such id is enough to
        // make ApplyPass build the states anew at each apply.
        if (defaultProperties == nullptr || defaultProperties->FindPropertyIndex(value.id, PropertyKind::Float) < 0)
            m_NamesUndeclaredProperties = true;
    };
    // The visiting order sets the order of the ids and with it the layout of each entry's values.
    // stencilRef is not visited: it is no part of the state objects, so materials that differ only
    // in the reference can share an entry.
    const int targets = separateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < targets; ++i)
    {
        for (const ShaderStateValue* value : {&blend[i].srcBlend, &blend[i].destBlend, &blend[i].srcBlendAlpha, &blend[i].destBlendAlpha,
                                              &blend[i].colMask, &blend[i].blendOp, &blend[i].blendOpAlpha})
            visit(*value);
    }
    visit(alphaToMask);
    for (const ShaderStateValue* value : {&zWrite, &zTest, &culling, &offsetUnits, &offsetFactor, &stencilReadMask, &stencilWriteMask})
        visit(*value);
    for (const ShaderStencilFaceValues* face : {&stencilOp, &stencilOpFront, &stencilOpBack})
    {
        for (const ShaderStateValue* value : {&face->comp, &face->pass, &face->fail, &face->zFail})
            visit(*value);
    }
    // Merges this pass into the shader's list: ids 7 and 9 added to a list of 9 and 4 give 9, 4,
    // 7.
    for (int32_t id : m_StatePropertyIDs)
        AppendOnce(shaderIDs, id);
}

void PassRenderState::EvaluateDescriptions(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet,
                                           PassStateDescriptions& out) const
{
    auto eval = [&](const ShaderStateValue& value) { return EvaluateStateValue(value, materialSheet, contextSheet); };

    // Fields not written below stay 0, such as the stencil operations of a face left at its
    // default.
    std::memset(&out, 0, sizeof(out));
    // Every target first gets plain overwriting with all channels on; without separate blending,
    // targets past the first keep this.
    for (GfxBlendTarget& target : out.blend.targets)
    {
        target.writeMask = 15;
        target.srcBlend = kBlendOne;
        target.dstBlend = kBlendZero;
        target.srcBlendAlpha = kBlendOne;
        target.dstBlendAlpha = kBlendZero;
    }
    out.blend.flags = separateBlend ? kBlendSeparateTargets : 0u;
    const int targets = separateBlend ? kMaxSupportedRenderTargets : 1;
    for (int i = 0; i < targets; ++i)
    {
        const ShaderTargetBlendValues& from = blend[i];
        GfxBlendTarget& to = out.blend.targets[i];
        to.srcBlend = ClampedStateByte(eval(from.srcBlend), kMaxBlendFactor);
        to.dstBlend = ClampedStateByte(eval(from.destBlend), kMaxBlendFactor);
        to.srcBlendAlpha = ClampedStateByte(eval(from.srcBlendAlpha), kMaxBlendFactor);
        to.dstBlendAlpha = ClampedStateByte(eval(from.destBlendAlpha), kMaxBlendFactor);
        to.blendOp = ClampedStateByte(eval(from.blendOp), kMaxBlendOp);
        to.blendOpAlpha = ClampedStateByte(eval(from.blendOpAlpha), kMaxBlendOp);
        to.writeMask = ClampedStateByte(eval(from.colMask), kMaxColorMask);
    }
    // Any value other than 0 switches it on, fractions and negative numbers included; the depth
    // write below follows the same rule.
    if (eval(alphaToMask) != 0.0f)
        out.blend.flags |= kBlendAlphaToCoverage;

    out.depth.depthWrite = eval(zWrite) != 0.0f ? 1 : 0;
    out.depth.depthFunc = ClampedStateByte(eval(zTest), kMaxCompare);

    // Clamped once and kept, because the stencil faces below are chosen by the same cull mode.
    const uint8_t cull = ClampedStateByte(eval(culling), kMaxCull);
    out.raster.cullMode = cull;
    // The constant bias is cut to an integer, 1.9 becoming 1, while the slope factor keeps its
    // fraction.
    out.raster.depthBias = TruncateStateValue(eval(offsetUnits));
    out.raster.slopeScaledDepthBias = eval(offsetFactor);

    GfxStencilState& stencil = out.stencil;
    // The masks keep their low eight bits instead of being clamped: 255 stays 255, 256 becomes 0
    // and -1 becomes 255.
    stencil.readMask = static_cast<uint8_t>(TruncateStateValue(eval(stencilReadMask)));
    stencil.writeMask = static_cast<uint8_t>(TruncateStateValue(eval(stencilWriteMask)));
    // A face that is not written must let every pixel through, which the zeroed description would
    // not say by itself.
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
    // A general face stands in for the faces the cull mode keeps.
    const ShaderStencilFaceValues* front = &stencilOpFront;
    const ShaderStencilFaceValues* back = &stencilOpBack;
    // Mode 0 uses the general face for both sides, 1 for the back and 2 for the front. The other
    // side keeps its own settings, and a default general face replaces nothing.
    if (!stencilOp.IsDefault())
    {
        if (cull == 0)
            front = back = &stencilOp;
        else if (cull == 1)
            back = &stencilOp;
        else
            front = &stencilOp;
    }
    // The stencil test is enabled only if at least one chosen face is not default. The function
    // and operations are clamped to their ranges, unlike the masks.
    auto write = [&](const ShaderStencilFaceValues& face, uint8_t& func, uint8_t& pass, uint8_t& fail, uint8_t& zFail) {
        if (face.IsDefault())
            return;
        func = ClampedStateByte(eval(face.comp), kMaxCompare);
        pass = ClampedStateByte(eval(face.pass), kMaxStencilOp);
        fail = ClampedStateByte(eval(face.fail), kMaxStencilOp);
        zFail = ClampedStateByte(eval(face.zFail), kMaxStencilOp);
        stencil.stencilEnable = 1;
    };
    write(*front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront, stencil.stencilZFailOpFront);
    write(*back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack, stencil.stencilZFailOpBack);
}

void PassRenderState::CreateStateObjects(GfxDevice& device, const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet,
                                         PassStateEntry& out) const
{
    PassStateDescriptions descriptions;
    EvaluateDescriptions(materialSheet, contextSheet, descriptions);
    out.blend = device.CreateBlendState(descriptions.blend);
    out.depth = device.CreateDepthState(descriptions.depth);
    out.raster = device.CreateRasterState(descriptions.raster);
    out.stencil = device.CreateStencilState(descriptions.stencil);
    // Read from the same sheets as the descriptions, so the stored values match the objects
    // created above.
    CurrentValues(materialSheet, contextSheet, out.values);
}

// Gives one float per id, so the arrays of one pass have equal length and can be compared position
// by position.
void PassRenderState::CurrentValues(const ShaderPropertySheet* materialSheet, const ShaderPropertySheet* contextSheet,
                                    dynamic_array<float>& out) const
{
    out.clear();
    for (int32_t id : m_StatePropertyIDs)
        out.push_back(*static_cast<const float*>(FindFloatValue(materialSheet, contextSheet, FastPropertyName(id)).value));
}

// Call it after CollectStatePropertyIDs, since the ids decide what is compared. The returned
// reference points into m_Entries and may become invalid when a later call adds an entry.
const PassStateEntry& PassRenderState::EnsureStateEntry(GfxDevice& device, uint32_t key, const ShaderPropertySheet* materialSheet,
                                                        const ShaderPropertySheet* contextSheet)
{
    dynamic_array<float> values(kMemTempAlloc);
    CurrentValues(materialSheet, contextSheet, values);
    for (const PassStateEntry& entry : m_Entries)
    {
        // Values compared bit for bit, as the key hashes them.
        if (entry.key == key && entry.values.size() == values.size() &&
            (values.empty() || std::memcmp(entry.values.data(), values.data(), values.size() * sizeof(float)) == 0))
            return entry;
    }
    PassStateEntry& entry = m_Entries.emplace_back();
    CreateStateObjects(device, materialSheet, contextSheet, entry);
    // CreateStateObjects does not write the key, so it is set here; without it the entry would
    // keep key 0 and not be found under its own.
    entry.key = key;
    return entry;
}

const PassStateEntry* PassRenderState::FindStateEntry(uint32_t key, const ShaderPropertySheet* materialSheet,
                                                      const ShaderPropertySheet* contextSheet) const
{
    const PassStateEntry* first = nullptr;
    int matches = 0;
    // Counts the entries under the key and remembers the first. In the usual case of a single
    // match no property is read, and that entry is returned on the key alone.
    for (const PassStateEntry& entry : m_Entries)
    {
        if (entry.key != key)
            continue;
        if (first == nullptr)
            first = &entry;
        ++matches;
    }
    if (matches > 1)
    {
        // Only a key shared by different values costs the comparison.
        dynamic_array<float> values(kMemTempAlloc);
        CurrentValues(materialSheet, contextSheet, values);
        for (const PassStateEntry& entry : m_Entries)
        {
            // The bitwise comparison treats 0.0 and -0.0 as different, and a NaN as equal to one
            // with the same bits, just as in EnsureStateEntry.
            if (entry.key == key && entry.values.size() == values.size() &&
                (values.empty() || std::memcmp(entry.values.data(), values.data(), values.size() * sizeof(float)) == 0))
                return &entry;
        }
    }
    if (first != nullptr)
        return first;
    return m_Entries.empty() ? nullptr : &m_Entries[0];
}

void PassRenderState::ApplyRenderStates(GfxDevice& device, const PassStateEntry& entry, const ShaderPropertySheet* materialSheet,
                                        const ShaderPropertySheet* contextSheet, bool stencilOwnedByLoop) const
{
    device.SetBlendState(entry.blend);
    device.SetDepthState(entry.depth);
    device.SetRasterState(entry.raster);
    // Evaluated at each apply, so a changed reference takes effect without a new entry. A value of
    // 2.7 is sent as 2.
    const int32_t reference = TruncateStateValue(EvaluateStateValue(stencilRef, materialSheet, contextSheet));
    // In the loop's case the entry's stencil object goes unused; blend, depth and raster above are
    // set either way.
    if (stencilOwnedByLoop)
        device.SetStencilRefOnly(reference);
    else
        device.SetStencilState(entry.stencil, reference);
}

// Every pass whose entries are looked up by this key must have its ids in the list, otherwise a
// change to one of them would leave the key the same.
uint32_t ComputeStateKey(const dynamic_array<int32_t>& statePropertyIDs, const ShaderPropertySheet* materialSheet,
                         const ShaderPropertySheet* contextSheet)
{
    // Key 0 is also the default key of an entry.
    if (statePropertyIDs.empty())
        return 0;
    float stackValues[kStackStateKeyValues];
    dynamic_array<float> heapValues(kMemTempAlloc);
    float* values = stackValues;
    // 499 ids still fit on the stack; from 500 on the temporary heap array is used. It is declared
    // outside this block so that its memory lasts until the hash is done.
    if (statePropertyIDs.size() > kStackStateKeyValues)
    {
        heapValues.resize_uninitialized(statePropertyIDs.size());
        values = heapValues.data();
    }
    // Fills every slot that is hashed, so the uninitialised buffer does not reach the key. Three
    // ids give 12 hashed bytes, and the same values in another order normally give another key.
    for (size_t i = 0; i < statePropertyIDs.size(); ++i)
        values[i] = *static_cast<const float*>(FindFloatValue(materialSheet, contextSheet, FastPropertyName(statePropertyIDs[i])).value);
    return XXHash32(values, statePropertyIDs.size() * sizeof(float), kStringHashSeed);
}
