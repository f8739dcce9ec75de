/*
 * Checks how a RuntimeShader settles on its sub-shaders: unsupported ones are removed, LOD limits
 * and the pipeline tag rule others out, and fallback shaders append theirs. The tests build
 * shaders from fake programs, call RemoveUnsupportedSubShaders, SelectSubShaders or
 * ResolveFallback, and then read the state and the log. That order matters, as the active index,
 * the render queue and the prepared flags are results of those calls. The fixture installs the
 * device for the fake programs and resets the process-wide lookup function and LOD limit. Queue
 * parsing and the error list are also tested on their own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Tests/Runtime/Shaders/RuntimeShaders/RuntimeShaderBuilder.h"
#include "Tests/Support/CapturedLog.h"

using namespace Plexform;

namespace
{
// The offset is added to the number of the named queue: Overlay-5 is 4000 - 5 = 3995. The case of
// the name does not matter, and a space may stand in for the sign, as in "Background 5", 1000 + 5.
// A sign without digits fails.
TEST(ParseRenderQueueTest, NamesWithOptionalSignedOffsets)
{
    struct QueueCase
    {
        const char* text;
        bool parsed;
        int32_t queue;
    };
    const QueueCase cases[] = {
        {"Geometry", true, 2000}, {"geometry+1", true, 2001}, {"Overlay-5", true, 3995}, {"Transparent-10", true, 2990},
        {"AlphaTest", true, 2450}, {"Background 5", true, 1005}, {"Geometry+", false, -7}, {"Opaque", false, -7}, {"", false, -7},
    };
    for (const QueueCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        // No parsed case yields -7, so finding it afterwards shows that a failed parse leaves the
        // output untouched.
        int32_t queue = -7;
        EXPECT_EQ(c.parsed, ParseRenderQueue(c.text, queue));
        EXPECT_EQ(c.queue, queue);
    }
}

class RuntimeShaderTest : public RecordingDeviceTest
{
protected:
    // Undoes the global settings that some tests make, then calls the base class, which removes
    // the device and restores the capabilities. Without that call the device installed by the
    // inherited SetUp would stay registered after the fixture is gone.
    void TearDown() override
    {
        SetShaderForParseLookup(nullptr);
        SetGlobalMaximumLOD(INT_MAX);
        RecordingDeviceTest::TearDown();
    }
    // The shader name and instance ID that log messages carry; the queue test looks for both.
    const ShaderMessageTarget m_Target{"Test/Runtime", 31};
};

TEST_F(RuntimeShaderTest, TheActiveSubShadersQueueTagSetsTheRenderQueueAndBadTextsKeep2000)
{
    struct QueueTagCase
    {
        const char* text;
        int32_t queue;
        size_t errors;
    };
    // The sub-shader's own parse and the shader's both report a bad text.
    const QueueTagCase cases[] = {{"Geometry", 2000, 0}, {"geometry+1", 2001, 0}, {"Overlay-5", 3995, 0}, {"Geometry+", 2000, 2}, {"Opaque", 2000, 2}};
    for (const QueueTagCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        RuntimeShader shader;
        shader.AddSubShader(MakeSubShader({MakePass({})}, {{"Queue", c.text}}));
        // A new log for each case, so the error count starts from 0 every time.
        CapturedLog log;
        shader.SelectSubShaders(m_Target);
        EXPECT_EQ(c.queue, shader.GetRenderQueue());
        ASSERT_EQ(c.errors, log.Entries().size());
        if (c.errors != 0)
        {
            EXPECT_EQ("Shader Test/Runtime uses undefined Queue: '" + std::string(c.text) + "'", log.Entries()[0].message);
            EXPECT_EQ(kLogTypeError, log.Entries()[0].type);
            EXPECT_EQ(31, log.Entries()[0].instanceID);
        }
    }
}

// One failing pass without a LightMode tag drops the whole sub-shader, even though its
// ShadowCaster pass is supported. Neither the log nor the removed count shows it, and the next
// sub-shader moves up to index 0.
TEST_F(RuntimeShaderTest, AnUnsupportedPassWithoutLightModeDropsItsSubShaderSilently)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({}, false), MakePass({{"LightMode", "ShadowCaster"}})}));
    shader.AddSubShader(MakeSubShader({MakePass({})}, {{"RenderType", "Fallback"}}));
    CapturedLog log;
    shader.RemoveUnsupportedSubShaders("Test/Runtime");
    ASSERT_EQ(1, shader.GetSubShaderCount());
    EXPECT_EQ(GetShaderTagID("Fallback"), shader.GetSubShader(0)->GetTag(gShaderTagRenderType));
    EXPECT_EQ("", log.Console());
    EXPECT_EQ(0, shader.GetRemovedSubShaderCount());
}

// The two forward passes stand or fall together: ForwardBase is supported but goes because
// ForwardAdd is not. The caster has a name so that it can be recognised as the pass left at index
// 0.
TEST_F(RuntimeShaderTest, AnUnsupportedForwardAddPassTakesForwardBaseWithIt)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({{"LightMode", "ForwardBase"}}), MakePass({{"LightMode", "ForwardAdd"}}, false),
                                       MakePass({{"LightMode", "ShadowCaster"}}, true, "Caster")}));
    CapturedLog log;
    shader.RemoveUnsupportedSubShaders("Test/Runtime");
    ASSERT_EQ(1, shader.GetSubShaderCount());
    const SubShader& left = *shader.GetSubShader(0);
    ASSERT_EQ(1, left.GetPassCount());
    EXPECT_EQ("Caster", left.GetPass(0)->m_Name);
    EXPECT_EQ("", log.Console());

    // With nothing else, the sub-shader loses all its passes and says so.
    RuntimeShader bare;
    bare.AddSubShader(MakeSubShader({MakePass({{"LightMode", "ForwardBase"}}), MakePass({{"LightMode", "ForwardAdd"}}, false)}));
    // The log still in use was empty up to here, so the console holds just this one warning.
    bare.RemoveUnsupportedSubShaders("Test/Bare");
    EXPECT_EQ(0, bare.GetSubShaderCount());
    EXPECT_EQ("WARNING: Shader Unsupported: 'Test/Bare' - All passes removed\n", log.Console());
}

TEST_F(RuntimeShaderTest, SubShadersAboveTheLODLimitAreNeverActive)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({})}, {}, 600));
    shader.AddSubShader(MakeSubShader({MakePass({})}, {{"Queue", "Transparent"}}, 200));
    // A limit of 300 rules out the sub-shader at 600 and leaves the one at 200, whose Transparent
    // queue, 3000, becomes the shader's.
    shader.SetMaximumLOD(300);
    shader.SelectSubShaders(m_Target);
    EXPECT_EQ(1, shader.GetActiveSubShaderIndex());
    EXPECT_EQ(3000, shader.GetRenderQueue());

    shader.SetMaximumLOD(-1);
    // Now 600 and 200 both exceed the limit of 100. The active index is 0 even so and cannot tell
    // that nothing is usable; the -1 for the pass type does.
    SetGlobalMaximumLOD(100);
    shader.SelectSubShaders(m_Target);
    EXPECT_EQ(0, shader.GetActiveSubShaderIndex()); // none usable
    EXPECT_EQ(-1, shader.GetSubShaderIndexForPassType(2));
}

// Sub-shader 0 already serves type 0, so the forward passes of sub-shader 1 are not offered for
// type 2. Sub-shader 1 is still prepared, as its m_HasForwardAdd flag shows.
TEST_F(RuntimeShaderTest, APassTypeIsServedOnlyWithoutAnEarlierTypeServedBefore)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({{"LightMode", "Vertex"}})}));
    shader.AddSubShader(MakeSubShader({MakePass({{"LightMode", "ForwardBase"}}), MakePass({{"LightMode", "ForwardAdd"}})}));
    shader.AddSubShader(MakeSubShader({MakePass({{"LightMode", "Deferred"}})}, {{"RenderPipeline", "Custom"}}));
    shader.SelectSubShaders(m_Target);
    EXPECT_EQ(0, shader.GetActiveSubShaderIndex());
    EXPECT_EQ(0, shader.GetSubShaderIndexForPassType(0));
    EXPECT_EQ(-1, shader.GetSubShaderIndexForPassType(2));
    EXPECT_EQ(-1, shader.GetSubShaderIndexForPassType(4)); // its pipeline is never the active one
    EXPECT_TRUE(shader.HasLitPasses());
    EXPECT_TRUE(shader.GetSubShader(1)->m_HasForwardAdd);
}

// Does not own the shaders: the pointers refer to local variables of the fallback test.
std::map<std::string, RuntimeShader*> s_Shaders;

// Stands in for the shader lookup. An unknown name returns false, while a name stored with a null
// pointer returns true and hands out null; the two lead to different messages in the fallback
// test.
bool FindTestShader(const char* name, dynamic_array<int32_t>*, int32_t, RuntimeShader** outRuntime)
{
    const auto found = s_Shaders.find(name);
    if (found == s_Shaders.end())
        return false;
    *outRuntime = found->second;
    return true;
}

// Sets just the two names, which is what the CopyNames and ResolveFallback calls below are given
// to work with.
SerializedShader ParsedForm(const char* name, const char* fallback)
{
    SerializedShader parsed;
    parsed.m_Name = name;
    parsed.m_FallbackName = fallback;
    return parsed;
}

TEST_F(RuntimeShaderTest, FallbacksAppendTheirWholeChainAndASelfFallbackIsIgnored)
{
    SetShaderForParseLookup(&FindTestShader);
    RuntimeShader last;
    last.AddSubShader(MakeSubShader({MakePass({}, true, "last")}));
    RuntimeShader middle;
    middle.CopyNames(ParsedForm("Middle", "Last"));
    middle.AddSubShader(MakeSubShader({MakePass({}, true, "middle")}, {{"RenderType", "Middle"}}));
    s_Shaders = {{"Last", &last}, {"Middle", &middle}, {"NoRuntime", nullptr}};
    // Resolved before first, so that middle already holds its own sub-shader and the one from
    // last. When first then falls back to middle, it takes over both and ends with three.
    middle.ResolveFallback(ParsedForm("Middle", "Last"), nullptr, 0);

    RuntimeShader first;
    first.CopyNames(ParsedForm("First", "Middle"));
    first.AddSubShader(MakeSubShader({MakePass({}, true, "first")}));
    first.ResolveFallback(ParsedForm("First", "Middle"), nullptr, 0);
    ASSERT_EQ(3, first.GetSubShaderCount());
    EXPECT_EQ("first", first.GetSubShader(0)->GetPass(0)->m_Name);
    EXPECT_EQ("middle", first.GetSubShader(1)->GetPass(0)->m_Name);
    EXPECT_EQ("last", first.GetSubShader(2)->GetPass(0)->m_Name);
    // The copies share the passes.
    EXPECT_EQ(middle.GetSubShader(0)->GetPass(0), first.GetSubShader(1)->GetPass(0));
    // One reference each from last, middle and first.
    EXPECT_EQ(3, last.GetSubShader(0)->GetPass(0)->GetRefCount());
    EXPECT_EQ(GetShaderTagID("Middle"), first.GetSubShader(1)->GetTag(gShaderTagRenderType));

    // Capturing starts here, and the text compared at the end has no line for the self fallback,
    // so that case is silent.
    CapturedLog log;
    RuntimeShader self;
    // CopyNames drops a fallback equal to the shader's own name, so the resolve below finds
    // nothing to append.
    self.CopyNames(ParsedForm("Self", "Self"));
    EXPECT_TRUE(self.GetFallbackName().empty());
    self.ResolveFallback(ParsedForm("Self", "Self"), nullptr, 0);
    EXPECT_EQ(0, self.GetSubShaderCount());

    RuntimeShader missing;
    missing.CopyNames(ParsedForm("Missing", "Nowhere"));
    missing.ResolveFallback(ParsedForm("Missing", "Nowhere"), nullptr, 0);
    RuntimeShader noRuntime;
    noRuntime.CopyNames(ParsedForm("Lacking", "NoRuntime"));
    noRuntime.ResolveFallback(ParsedForm("Lacking", "NoRuntime"), nullptr, 0);
    EXPECT_EQ("Shader 'Missing': fallback shader 'Nowhere' not found\nShader 'Lacking': failed to set fallback shader 'NoRuntime'\n", log.Console());
    // The shaders in the map end with this function, so the entries must not outlive it.
    s_Shaders.clear();
}

// With true, the lookup stays with the active sub-shader and gives 0 if the tag is not there. With
// false, it goes on through the others in order, so PreviewType gives Plane from sub-shader 1 and
// not Sphere from sub-shader 2.
TEST_F(RuntimeShaderTest, FindTagAnswersFromTheActiveOrTheFirstSubShaderThatHasIt)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({})}, {{"RenderType", "Opaque"}}));
    shader.AddSubShader(MakeSubShader({MakePass({})}, {{"RenderType", "Cutout"}, {"PreviewType", "Plane"}}));
    shader.AddSubShader(MakeSubShader({MakePass({})}, {{"PreviewType", "Sphere"}}));
    shader.SelectSubShaders(m_Target);
    EXPECT_EQ(GetShaderTagID("Opaque"), shader.FindTag(gShaderTagRenderType, true));
    EXPECT_EQ(0, shader.FindTag(GetShaderTagID("PreviewType"), true));
    EXPECT_EQ(GetShaderTagID("Plane"), shader.FindTag(GetShaderTagID("PreviewType"), false));
    EXPECT_EQ(0, shader.FindTag(GetShaderTagID("NoSuchTag"), false));
}

TEST_F(RuntimeShaderTest, SubShaderPreparationReadsFlagsShadowCasterAndQueue)
{
    RuntimeShader shader;
    shader.AddSubShader(MakeSubShader({MakePass({{"LightMode", "Always"}}), MakePass({{"LightMode", "ShadowCaster"}})},
                                      {{"ForceNoShadowCasting", "True"}, {"Queue", "AlphaTest+1"}, {"IgnoreProjector", "true"},
                                       {"DisableBatching", "LodFading"}}));
    shader.SelectSubShaders(m_Target);
    const SubShader& prepared = *shader.GetSubShader(0);
    // Bits 0 and 2 make 1 + 4 = 5; the ShadowCaster pass adds no bit of its own.
    EXPECT_EQ(5, prepared.m_PassTypeMask); // only an always pass: bits 0 and 2
    EXPECT_FALSE(prepared.m_HasLitPasses);
    // The index of the caster pass is recorded even though ForceNoShadowCasting turns
    // m_CastsShadows off.
    EXPECT_EQ(1, prepared.m_ShadowCasterPass);
    EXPECT_FALSE(prepared.m_CastsShadows);
    EXPECT_EQ(2451, prepared.m_Queue);
    EXPECT_EQ(2451, shader.GetSubShaderQueue(0));
    // The tag says "true" here and "True" for ForceNoShadowCasting; both spellings count as set.
    EXPECT_TRUE(shader.GetIgnoreProjector());
    EXPECT_EQ(kBatchingDisabledLodFading, shader.GetBatchingMode());
}

// Four adds leave three entries: the second "b" is a duplicate, while "a" as an error and "a" as a
// warning are distinct. Errors sort before warnings and then by message, giving "a", "b" and the
// warning. A line given as 0 is stored as -1.
TEST(ShaderErrorsTest, ErrorsAreKeptOnceInTheirOrder)
{
    ShaderErrors errors;
    errors.AddError("b", 0, false);
    errors.AddError("a", 0, true);
    errors.AddError("a", 0, false);
    errors.AddError("b", 0, false);
    ASSERT_EQ(3u, errors.GetErrors().size());
    auto it = errors.GetErrors().begin();
    EXPECT_EQ("a", it->message);
    EXPECT_FALSE(it->warning);
    EXPECT_EQ(-1, it->line);
    ++it;
    EXPECT_EQ("b", it->message);
    ++it;
    EXPECT_TRUE(it->warning);
}
}
