/*
 * Checks how a PassRenderState turns parsed shader state and property sheet values into device
 * state descriptions, cached entries and device calls. A shared fixture makes a recording device
 * the global one and owns two sheets, material and context, which supply values for state fields
 * bound to a property name. Tests either convert a parsed state or fill the fields by hand, then
 * describe the result and compare numbers. Those for the cache collect property ids, hash the
 * current values into a key and look entries up by it. The last test reads the device's log to
 * check the calls and their order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/XXHash.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace
{
FastPropertyName Property(const char* name)
{
    FastPropertyName id;
    id.Init(name);
    return id;
}

// Only the id is set, so val keeps its default and the number has to come from a sheet when the
// state is evaluated.
ShaderStateValue FromProperty(const char* name)
{
    ShaderStateValue value;
    value.id = Property(name);
    return value;
}

// Parsed counterpart of FromProperty, for tests that go through Convert instead of filling a
// PassRenderState directly.
SerializedShaderFloatValue ParsedFromProperty(const char* name)
{
    SerializedShaderFloatValue value;
    value.name = Property(name);
    return value;
}

class PassRenderStateTest : public ::testing::Test
{
protected:
    PassRenderStateTest()
        : material(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader)), context(KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader)),
          m_Previous(GetGfxDevicePtr())
    {
        // The previous device was already saved by the initializer list, which runs before this
        // body. Swapping first would save the test device itself.
        SetGfxDevice(&device);
    }
    ~PassRenderStateTest() override
    {
        // Restored before the members are destroyed, because the global pointer would otherwise
        // outlive the device it points to.
        SetGfxDevice(m_Previous);
        material->Release();
        context->Release();
    }

    // Evaluates afresh on each call, so a test can change a sheet and describe the same state
    // again. The material goes first and the context second, which is the search order.
    PassStateDescriptions Describe(const PassRenderState& state) const
    {
        PassStateDescriptions out;
        state.EvaluateDescriptions(material, context, out);
        return out;
    }

    RecordingGfxDevice device;
    ShaderPropertySheet* material;
    ShaderPropertySheet* context;

private:
    GfxDevice* m_Previous;
};
} // namespace

TEST_F(PassRenderStateTest, AShadowCastersStockOffsetsBecomeZero)
{
    struct Case
    {
        bool shadowCaster;
        bool fromProperty;
        float factor, units;
    };
    // The reset needs the tag and two constant values of 1. Row one meets this and gives 0, 0. In
    // row two the factor comes from a property, so the units stay 1 and the factor's 0 is just the
    // unset val. Row three has no tag and keeps 1, 1.
    const Case cases[] = {{true, false, 0.0f, 0.0f}, {true, true, 0.0f, 1.0f}, {false, false, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SerializedShaderState parsed;
        parsed.offsetFactor = c.fromProperty ? ParsedFromProperty("_OffsetFactor") : SerializedShaderFloatValue(1.0f);
        parsed.offsetUnits = SerializedShaderFloatValue(1.0f);
        if (c.shadowCaster)
            parsed.m_Tags.tags[Plexform::gShaderTagLightMode] = Plexform::GetShaderTagID("ShadowCaster");
        PassRenderState state;
        state.Convert(parsed);
        EXPECT_EQ(state.offsetFactor.val, c.factor) << c.shadowCaster << c.fromProperty;
        // Tells the two zeros apart: a reset offset is still a constant, while a bound one still
        // refers to its property.
        EXPECT_EQ(state.offsetFactor.IsConstant(), !c.fromProperty);
        EXPECT_EQ(state.offsetUnits.val, c.units) << c.shadowCaster << c.fromProperty;
    }
}

TEST_F(PassRenderStateTest, WithoutSeparateBlendingOnlyTargetZeroIsConverted)
{
    SerializedShaderState parsed;
    parsed.rtBlend[0].srcBlend = SerializedShaderFloatValue(5.0f);
    parsed.rtBlend[1].srcBlend = SerializedShaderFloatValue(7.0f);
    for (bool separate : {false, true})
    {
        parsed.rtSeparateBlend = separate;
        PassRenderState state;
        state.Convert(parsed);
        EXPECT_EQ(state.blend[0].srcBlend.val, 5.0f);
        // The parsed 7 for target 1 is dropped when blending is not separate, leaving val at 0.
        // The description below still reports 1 there, so it does not come from that val.
        EXPECT_EQ(state.blend[1].srcBlend.val, separate ? 7.0f : 0.0f) << separate;
        const PassStateDescriptions described = Describe(state);
        EXPECT_EQ(described.blend.flags & kBlendSeparateTargets, separate ? 1u : 0u);
        // An unconverted target keeps the device's defaults.
        EXPECT_EQ(described.blend.targets[1].srcBlend, separate ? 7 : 1) << separate;
        EXPECT_EQ(described.blend.targets[1].dstBlend, 0) << separate;
    }
}

TEST_F(PassRenderStateTest, PropertyValuesAreTruncatedAndClamped)
{
    struct Case
    {
        float value;
        uint8_t factor, op, mask, compare, cull;
    };
    // One property feeds all the fields, so each row shows every range at once. 12.7 truncates to
    // 12, which fits the blend op and the mask but is capped to 10 for the factor, 8 for the
    // compare function and 2 for culling. 2.9 gives 2, so nothing is rounded. 1e30 does not fit an
    // int, where a plain C++ conversion is undefined, yet it must still give the upper limits.
    const Case cases[] = {
        {12.7f, 10, 12, 12, 8, 2}, {-3.0f, 0, 0, 0, 0, 0}, {2.9f, 2, 2, 2, 2, 2}, {40.0f, 10, 35, 15, 8, 2}, {1e30f, 10, 35, 15, 8, 2},
    };
    PassRenderState state;
    state.blend[0].srcBlend = FromProperty("_StateValue");
    state.blend[0].blendOp = FromProperty("_StateValue");
    state.blend[0].colMask = FromProperty("_StateValue");
    state.zTest = FromProperty("_StateValue");
    state.culling = FromProperty("_StateValue");
    state.offsetUnits = FromProperty("_StateValue");
    state.stencilReadMask = FromProperty("_StateValue");
    for (const Case& c : cases)
    {
        material->SetFloat(Property("_StateValue"), 0, c.value);
        const PassStateDescriptions described = Describe(state);
        EXPECT_EQ(described.blend.targets[0].srcBlend, c.factor) << c.value;
        EXPECT_EQ(described.blend.targets[0].blendOp, c.op) << c.value;
        EXPECT_EQ(described.blend.targets[0].writeMask, c.mask) << c.value;
        EXPECT_EQ(described.depth.depthFunc, c.compare) << c.value;
        EXPECT_EQ(described.raster.cullMode, c.cull) << c.value;
    }
    // Depth bias and the masks are truncated without clamping.
    material->SetFloat(Property("_StateValue"), 0, 300.9f);
    EXPECT_EQ(Describe(state).raster.depthBias, 300);
    // 300 does not fit in eight bits, so the mask keeps 300 - 256 = 44.
    EXPECT_EQ(Describe(state).stencil.readMask, static_cast<uint8_t>(300));
    material->SetFloat(Property("_StateValue"), 0, -2.5f);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(Describe(state).raster.depthBias, -2);
}

TEST_F(PassRenderStateTest, AMissingPropertyReadsZeroAndTheContextIsSearchedSecond)
{
    PassRenderState state;
    state.blend[0].destBlend = FromProperty("_NoSuchBlend");
    state.zWrite = FromProperty("_ContextZWrite");
    // Neither sheet holds the names yet, so both fields read 0 instead of failing.
    EXPECT_EQ(Describe(state).blend.targets[0].dstBlend, 0);
    EXPECT_EQ(Describe(state).depth.depthWrite, 0);
    context->SetFloat(Property("_ContextZWrite"), 0, 1.0f);
    context->SetFloat(Property("_NoSuchBlend"), 0, 6.0f);
    EXPECT_EQ(Describe(state).depth.depthWrite, 1);
    // The context already holds 6 for this name, so reading 3 shows that the material takes
    // precedence.
    material->SetFloat(Property("_NoSuchBlend"), 0, 3.0f);
    EXPECT_EQ(Describe(state).blend.targets[0].dstBlend, 3);
}

TEST_F(PassRenderStateTest, TheGeneralStencilFaceStandsInForTheKeptFaces)
{
    // Each face gets its own compare value (3, 5, 6), so the result tells which one was used.
    ShaderStencilFaceValues general;
    general.comp = ShaderStateValue(3.0f);
    general.pass = ShaderStateValue(2.0f);
    ShaderStencilFaceValues front;
    front.comp = ShaderStateValue(5.0f);
    ShaderStencilFaceValues back;
    back.comp = ShaderStateValue(6.0f);
    struct Case
    {
        float cull;
        bool withGeneral;
        uint8_t frontFunc, backFunc, frontPass;
    };
    // The general face replaces whichever faces are not culled, and a culled face keeps its own
    // values. With cull 1 the front stays at 5 and the back becomes 3.
    const Case cases[] = {
        {0, true, 3, 3, 2}, // culling off: both faces
        {1, true, 5, 3, 0}, // front culled: the back slot
        {2, true, 3, 6, 2}, // back culled: the front slot
        {0, false, 5, 6, 0},
    };
    for (const Case& c : cases)
    {
        PassRenderState state;
        state.culling = ShaderStateValue(c.cull);
        if (c.withGeneral)
            state.stencilOp = general;
        state.stencilOpFront = front;
        state.stencilOpBack = back;
        const GfxStencilState stencil = Describe(state).stencil;
        EXPECT_EQ(stencil.stencilEnable, 1) << c.cull;
        EXPECT_EQ(stencil.stencilFuncFront, c.frontFunc) << c.cull << c.withGeneral;
        EXPECT_EQ(stencil.stencilFuncBack, c.backFunc) << c.cull << c.withGeneral;
        // The pass operation shows that the face is replaced as a whole: 2 arrives together with
        // compare 3, while a front face left alone keeps its default 0.
        EXPECT_EQ(stencil.stencilPassOpFront, c.frontPass) << c.cull << c.withGeneral;
    }
    // Culling off with only a general face: both faces take it.
    PassRenderState onlyGeneral;
    onlyGeneral.culling = ShaderStateValue(0.0f);
    onlyGeneral.stencilOp = general;
    const GfxStencilState both = Describe(onlyGeneral).stencil;
    EXPECT_EQ(both.stencilEnable, 1);
    EXPECT_EQ(both.stencilFuncFront, 3);
    EXPECT_EQ(both.stencilFuncBack, 3);
    EXPECT_EQ(both.stencilPassOpBack, 2);
    // All faces default: stencil stays off, masks full.
    const GfxStencilState off = Describe(PassRenderState()).stencil;
    EXPECT_EQ(off.stencilEnable, 0);
    EXPECT_EQ(off.readMask, 255);
    EXPECT_EQ(off.writeMask, 255);
    EXPECT_EQ(off.stencilFuncFront, kFuncAlways);
}

TEST_F(PassRenderStateTest, StateIdsAreCollectedOnceAndUndeclaredOnesAreMarked)
{
    // Plays the part of the declared properties: a name absent from this sheet counts as
    // undeclared.
    ShaderPropertySheet* defaults = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    defaults->SetFloat(Property("_SrcBlend"), 0, 1.0f);
    PassRenderState state;
    state.blend[0].srcBlend = FromProperty("_SrcBlend");
    // Uses the same property a second time, which must not produce a second id.
    state.blend[0].srcBlendAlpha = FromProperty("_SrcBlend");
    state.zTest = ShaderStateValue(4.0f);
    state.blend[3].destBlend = FromProperty("_UnusedTarget"); // separate blending off: not visited
    dynamic_array<int32_t> shaderIDs(kMemTempAlloc);
    // An unrelated id is already in the list, so the later size of 2 shows that collecting appends
    // to it and does not clear it.
    shaderIDs.push_back(Property("_Other").index);
    state.CollectStatePropertyIDs(defaults, shaderIDs);
    ASSERT_EQ(state.GetStatePropertyIDs().size(), 1u);
    EXPECT_EQ(state.GetStatePropertyIDs()[0], Property("_SrcBlend").index);
    EXPECT_FALSE(state.NamesUndeclaredProperties());
    EXPECT_EQ(shaderIDs.size(), 2u);

    state.stencilOpBack.zFail = FromProperty("_Undeclared");
    // Collecting again must not repeat _SrcBlend in either list. Just _Undeclared is new, giving 2
    // state ids and 3 shader ids, and it is collected even though the defaults lack it.
    state.CollectStatePropertyIDs(defaults, shaderIDs);
    EXPECT_EQ(state.GetStatePropertyIDs().size(), 2u);
    EXPECT_TRUE(state.NamesUndeclaredProperties());
    EXPECT_EQ(shaderIDs.size(), 3u);
    defaults->Release();
}

TEST_F(PassRenderStateTest, TheStateKeyHashesTheValuesInOrder)
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    // With no ids the key is plain 0.
    EXPECT_EQ(ComputeStateKey(ids, material, context), 0u);
    ids.push_back(Property("_KeyA").index);
    ids.push_back(Property("_KeyB").index);
    material->SetFloat(Property("_KeyA"), 0, 2.0f);
    context->SetFloat(Property("_KeyB"), 0, 5.0f);
    const float values[] = {2.0f, 5.0f};
    // The expected key is the hash of the floats packed in id order, wherever each was found: 2
    // from the material, then 5 from the context. The seed is part of the result, so changing it
    // changes the keys.
    EXPECT_EQ(ComputeStateKey(ids, material, context), XXHash32(values, sizeof(values), 0x8F37154Bu));
    // Many ids leave the stack buffer for the heap with the same result.
    dynamic_array<int32_t> many(kMemTempAlloc);
    std::vector<float> manyValues;
    for (int i = 0; i < 600; ++i)
    {
        // Alternates the two ids, so repeated ids must each add their value to the hash: 600
        // floats, not two.
        many.push_back(ids[i % 2]);
        manyValues.push_back(values[i % 2]);
    }
    EXPECT_EQ(ComputeStateKey(many, material, context), XXHash32(manyValues.data(), manyValues.size() * sizeof(float), 0x8F37154Bu));
}

TEST_F(PassRenderStateTest, EqualValuesShareAnEntryAndACollisionKeepsTwo)
{
    PassRenderState state;
    state.blend[0].srcBlend = FromProperty("_EntryBlend");
    dynamic_array<int32_t> shaderIDs(kMemTempAlloc);
    // The key is built from the collected ids, so this has to come first; with an empty list both
    // sheets would get key 0. A null defaults sheet is accepted.
    state.CollectStatePropertyIDs(nullptr, shaderIDs);
    ShaderPropertySheet* other = KESTU_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    material->SetFloat(Property("_EntryBlend"), 0, 5.0f);
    other->SetFloat(Property("_EntryBlend"), 0, 5.0f);

    const uint32_t key = ComputeStateKey(state.GetStatePropertyIDs(), material, context);
    const PassStateEntry& first = state.EnsureStateEntry(device, key, material, context);
    // A different sheet with the same value 5 yields the same key, and the addresses show that the
    // existing entry is returned.
    const PassStateEntry& same = state.EnsureStateEntry(device, ComputeStateKey(state.GetStatePropertyIDs(), other, context), other, context);
    EXPECT_EQ(&first, &same);
    EXPECT_EQ(state.GetEntries().size(), 1u);

    // Another value set forced onto the same key gets its own entry, and
    // each set finds its own.
    other->SetFloat(Property("_EntryBlend"), 0, 7.0f);
    // The key was computed for 5 but is passed with a sheet holding 7, so a matching key alone
    // must not be enough to reuse an entry.
    state.EnsureStateEntry(device, key, other, context);
    ASSERT_EQ(state.GetEntries().size(), 2u);
    EXPECT_EQ(state.FindStateEntry(key, material, context)->blend->sourceState.targets[0].srcBlend, 5);
    EXPECT_EQ(state.FindStateEntry(key, other, context)->blend->sourceState.targets[0].srcBlend, 7);
    // A key without an entry takes the first entry.
    EXPECT_EQ(state.FindStateEntry(key + 1, other, context), &state.GetEntries()[0]);
    other->Release();
}

TEST_F(PassRenderStateTest, RenderStatesAreSetInOrderWithTheTruncatedReference)
{
    PassRenderState state;
    state.stencilRef = FromProperty("_Ref");
    material->SetFloat(Property("_Ref"), 0, 3.9f);
    // No ids were collected here, and 0 is the key ComputeStateKey gives for an empty list.
    const PassStateEntry& entry = state.EnsureStateEntry(device, 0, material, context);
    // Drops whatever was recorded while the entry was made, so the count of four covers
    // ApplyRenderStates alone.
    device.ClearLog();
    state.ApplyRenderStates(device, entry, material, context, false);
    const std::vector<std::string> log = device.GetLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].rfind("SetBlendState(", 0), 0u);
    EXPECT_EQ(log[1].rfind("SetDepthState(", 0), 0u);
    EXPECT_EQ(log[2].rfind("SetRasterState(", 0), 0u);
    EXPECT_EQ(log[3].rfind("SetStencilState(", 0), 0u);
    // The reference is the last argument of the call, with 3.9 truncated to 3.
    EXPECT_NE(log[3].find(", 3)"), std::string::npos) << log[3];
    device.ClearLog();
    // While a loop owns the stencil only the reference goes to the device.
    state.ApplyRenderStates(device, entry, material, context, true);
    const std::vector<std::string> owned = device.GetLog();
    ASSERT_EQ(owned.size(), 4u);
    // The other three calls still happen; just the fourth changes form.
    EXPECT_EQ(owned[3], "SetStencilRefOnly(3)");
}
