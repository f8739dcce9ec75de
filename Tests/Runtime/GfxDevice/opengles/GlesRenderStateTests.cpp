/*
 * Checks how DeviceStateGLES turns depth, blend, raster and stencil descriptions into shared state
 * objects and sends GL just the calls by which a new object differs from the current state. A test
 * creates an object from a description, sets it, and compares the calls that a trace on a real
 * context recorded. Taking the calls also empties the trace, so each expectation covers the steps
 * since the last one. The steps within a test build on each other, and reordering them changes the
 * expected calls.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Tests/Runtime/GfxDevice/opengles/GlesTraceHelpers.h"
#include "Tests/Support/GfxDevice/OpenGLES/GlesTestContext.h"

namespace
{
using Calls = std::vector<std::string>;

class GlesRenderStateTest : public GlesContextTest
{
protected:
    void SetUp() override
    {
        GlesContextTest::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so it has to be
        // checked again here before the layer is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state.reset(new DeviceStateGLES(layer));
        // Puts the default objects and GL's matching state in place, which the first expectation
        // of each test counts on.
        state->ResetStateObjects(contexts);
    }

    std::unique_ptr<DeviceStateGLES> state;
    GfxDevice::RenderState base{};
};

TEST_F(GlesRenderStateTest, OneDescriptionGivesOneObject)
{
    const GfxDepthState depth{1, kFuncLess};
    // Equal descriptions give the same pointer, so two states can be compared by address. The
    // objects belong to the device state, and callers hold plain pointers.
    EXPECT_EQ(state->CreateDepthState(depth), state->CreateDepthState(depth));
    EXPECT_NE(state->CreateDepthState(depth), state->CreateDepthState(GfxDepthState{0, kFuncLess}));
    const GfxBlendState blend = DeviceStateGLES::DefaultBlendDescription();
    EXPECT_EQ(state->CreateBlendState(blend), state->GetBlendState()) << "the default is the same object";
    EXPECT_EQ(state->CreateRasterState(GfxRasterState{kCullFront, 2, 1.5f}), state->CreateRasterState(GfxRasterState{kCullFront, 2, 1.5f}));
}

TEST_F(GlesRenderStateTest, OnlyWhatDiffersReachesGL)
{
    GlesCallTrace trace(layer);
    DeviceDepthStateGLES* depth = state->CreateDepthState(GfxDepthState{1, kFuncLess});
    state->SetDepthState(depth, GlesRenderTargetFacts{});
    // The reset left GL at less-or-equal with depth writes off, so both calls are needed here. The
    // later change from writes on to writes off keeps the function and sends the mask alone.
    EXPECT_EQ(TakeCalls(trace), (Calls{"glDepthFunc(" + std::to_string(GL_LESS) + ")", "glDepthMask(1)"}));
    state->SetDepthState(depth, GlesRenderTargetFacts{});
    EXPECT_TRUE(TakeCalls(trace).empty());
    state->SetDepthState(state->CreateDepthState(GfxDepthState{0, kFuncLess}), GlesRenderTargetFacts{});
    EXPECT_EQ(TakeCalls(trace), Calls{"glDepthMask(0)"});
    GlesRenderTargetFacts noDepth;
    noDepth.depthWithoutStorage = true;
    // The render target's facts can overrule the object passed in: the flag makes the setter
    // install the default depth object instead.
    state->SetDepthState(depth, noDepth);
    EXPECT_EQ(state->GetDepthState(), state->GetDefaultDepthState()) << "a depth surface without storage takes the default";
    trace.Clear();

    GfxBlendState alpha = DeviceStateGLES::DefaultBlendDescription();
    alpha.targets[0].srcBlend = kBlendSrcAlpha;
    alpha.targets[0].dstBlend = kBlendOneMinusSrcAlpha;
    state->SetBlendState(state->CreateBlendState(alpha), GlesRenderTargetFacts{});
    EXPECT_EQ(TakeCallNames(trace), (Calls{"glEnable", "glColorMask", "glBlendFuncSeparate", "glBlendEquationSeparate"}))
        << "blending turned on sends the whole target; alpha to coverage is off already";
    alpha.targets[0].blendOp = kBlendOpMultiply;
    // The caps are read when the state is set, so changing them here steers the next
    // SetBlendState. The blend factors are unchanged and the multiply equation is held back, which
    // leaves nothing to send.
    GetGraphicsCaps().hasBlendAdvanced = false;
    state->SetBlendState(state->CreateBlendState(alpha), GlesRenderTargetFacts{});
    EXPECT_TRUE(TakeCalls(trace).empty()) << "an advanced equation without advanced blending leaves the equation";
    GetGraphicsCaps().hasBlendAdvanced = true;
    alpha.targets[0].blendOp = kBlendOpAdd;
    // The alpha equation is an advanced one and the colour equation is not. One glBlendEquation
    // call with the colour equation, GL_FUNC_ADD, goes out, and the alpha equation is not sent.
    alpha.targets[0].blendOpAlpha = kBlendOpMultiply;
    state->SetBlendState(state->CreateBlendState(alpha), GlesRenderTargetFacts{});
    EXPECT_EQ(TakeCalls(trace), Calls{"glBlendEquation(" + std::to_string(GL_FUNC_ADD) + ")"}) << "advanced: the colour equation alone";

    GlesRenderTargetFacts noColor;
    noColor.colorWithoutStorage = true;
    // The blend object is the same as before, but the facts differ, so a variant with zero write
    // masks on all its targets becomes current.
    state->SetBlendState(state->CreateBlendState(alpha), noColor);
    for (const GfxBlendTarget& target : state->GetBlendState()->sourceState.targets)
        EXPECT_EQ(target.writeMask, 0) << "a first colour surface without storage masks every write";
    DrainErrors();
}

TEST_F(GlesRenderStateTest, RasterStatesAddTheGlobalBiasAndTheForcedCullMode)
{
    GlesCallTrace trace(layer);
    DeviceRasterStateGLES* biased = state->CreateRasterState(GfxRasterState{kCullBack, 1, 0.0f});
    base.forceCullMode = kCullUnknown;
    base.globalDepthBias = 0.5f;
    // The cull mode is back-facing already after the reset, so only the offset and its enable are
    // sent.
    state->SetRasterState(biased, base);
    EXPECT_EQ(TakeCalls(trace), (Calls{"glPolygonOffset(0, 1)", "glEnable(" + std::to_string(GL_POLYGON_OFFSET_FILL) + ")"}))
        << "1 + 0.5 is truncated to 1";
    EXPECT_EQ(state->GetRasterState()->sourceState.depthBias, 1);

    base.globalDepthBias = 0.0f;
    base.forceCullMode = kCullFront;
    // With the global bias at 0 the sum is 1 again, as GL already has it, so only the forced cull
    // mode shows up. The forced mode goes into another object, and "biased" itself keeps
    // kCullBack.
    state->SetRasterState(biased, base);
    EXPECT_EQ(state->GetRasterState()->sourceState.cullMode, kCullFront);
    EXPECT_EQ(TakeCalls(trace), Calls{"glCullFace(" + std::to_string(GL_FRONT) + ")"});
    // kCullUnknown means that no cull mode is forced.
    base.forceCullMode = kCullUnknown;
    state->SetRasterState(biased, base);
    EXPECT_EQ(state->GetRasterState(), biased) << "the object's own cull mode again";
    EXPECT_EQ(TakeCalls(trace), Calls{"glCullFace(" + std::to_string(GL_BACK) + ")"});
    state->SetRasterState(nullptr, base);
    EXPECT_TRUE(TakeCalls(trace).empty()) << "null sets the current object";
}

TEST_F(GlesRenderStateTest, StencilObjectsAndReferences)
{
    GlesCallTrace trace(layer);
    const DeviceStencilStateGLES* stencil = state->CreateStencilState(DeviceStateGLES::DefaultStencilDescription());
    state->SetStencilState(stencil, 0);
    EXPECT_FALSE(TakeCalls(trace).empty()) << "the reset forgot the reference";
    state->SetStencilState(stencil, 0);
    EXPECT_TRUE(TakeCalls(trace).empty());
    // A new reference alone resends the function and operation for both faces and the write mask:
    // 2 + 2 + 1 = 5 calls.
    state->SetStencilState(stencil, 2);
    EXPECT_EQ(TakeCallNames(trace).size(), 5u) << "the stencil test is off already";
    // The default write mask is 255 already, so asking for 255 gives back the same object and
    // asking for 1 gives another.
    EXPECT_EQ(state->WithStencilWriteMask(stencil, 255), stencil);
    EXPECT_NE(state->WithStencilWriteMask(stencil, 1), stencil);
}
// A reset leaves GL testing less-or-equal, which the default depth object
// (write off, always passing) does not say: the first depth object after it
// sends its function whenever GL's differs, the default one included.
TEST_F(GlesRenderStateTest, AfterAResetTheFirstDepthObjectSendsWhatGLDoesNotHave)
{
    // useDefault passes null instead of an object made from the description. The calls are those
    // expected on top of less-or-equal with writes off: {1, kFuncLess} differs in both and sends
    // two, {0, kFuncLEqual} differs in neither and sends none.
    struct Case
    {
        const char* name;
        GfxDepthState description;
        bool useDefault;
        Calls calls;
    };
    const std::string always = "glDepthFunc(" + std::to_string(GL_ALWAYS) + ")";
    const std::vector<Case> cases = {
        {"always, no writes (overlay canvases)", {0, kFuncAlways}, false, {always}},
        {"the default object", {0, kFuncDisabled}, true, {always}},
        {"less or equal, no writes", {0, kFuncLEqual}, false, {}},
        {"less or equal with writes", {1, kFuncLEqual}, false, {"glDepthMask(1)"}},
        {"less with writes", {1, kFuncLess}, false, {"glDepthFunc(" + std::to_string(GL_LESS) + ")", "glDepthMask(1)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Away from the default first, as a frame's draws leave it.
        state->SetDepthState(state->CreateDepthState(GfxDepthState{1, kFuncGreater}), GlesRenderTargetFacts{});
        // The reset comes before the trace is created, so its own calls are not among those
        // compared.
        state->ResetStateObjects(contexts);
        GlesCallTrace trace(layer);
        state->SetDepthState(c.useDefault ? nullptr : state->CreateDepthState(c.description), GlesRenderTargetFacts{});
        EXPECT_EQ(TakeCalls(trace), c.calls);
        state->SetDepthState(c.useDefault ? nullptr : state->CreateDepthState(c.description), GlesRenderTargetFacts{});
        EXPECT_TRUE(TakeCalls(trace).empty()) << "set again, nothing differs";
    }
    DrainErrors();
}
} // namespace
