/*
 * Follows shaders from a JSON description through loading to the run-time shader and checks what
 * the build made of them. Read leaves a shader listed but not yet built, and Load also runs
 * AwakeAfterLoad, which resolves fallbacks, use passes and dependencies by name. Shaders referred
 * to must therefore be read before the one that names them. Cases about shaders that cannot run
 * install an error shader first, since its run-time shader is the default that broken ones take
 * over. Results are judged by pass names, shared passes, console text and the count of loaded-data
 * errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"
#include "Tests/Runtime/Shaders/ShaderObject/ShaderObjectTestSupport.h"

namespace
{
int32_t Tag(const char* name)
{
    return Plexform::GetShaderTagID(name);
}

// The pass names of sub-shader n.
std::vector<std::string> PassNames(const Shader& shader, int32_t n)
{
    std::vector<std::string> names;
    // The sub-shader is used unchecked, so n must be below the sub-shader count.
    const Plexform::SubShader* subShader = shader.GetRuntimeShader()->GetSubShader(n);
    for (int32_t i = 0; i < subShader->GetPassCount(); ++i)
        names.emplace_back(subShader->GetPass(i)->m_Name.c_str());
    return names;
}
} // namespace

TEST_F(ShaderObjectTest, LoadingBuildsTheRuntimeShaderAndFreesTheParsedForm)
{
    Shader* shader = Load(OneSubShader("Test/Plain", NormalPass("P1") + "," + NormalPass("P2")));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    EXPECT_FALSE(shader->UsesDefaultRuntimeShader());
    // The parsed form and the program data serve the build only and are gone once the run-time
    // shader exists.
    EXPECT_EQ(shader->GetParsedForm(), nullptr);
    EXPECT_TRUE(shader->GetProgramData().empty());
    EXPECT_STREQ(shader->GetName(), "Test/Plain");
    ASSERT_EQ(shader->GetRuntimeShader()->GetSubShaderCount(), 1);
    EXPECT_EQ(PassNames(*shader, 0), (std::vector<std::string>{"P1", "P2"}));
    const Plexform::Pass* pass = shader->GetRuntimeShader()->GetSubShader(0)->GetPass(0);
    // The one GLSL text yields a vertex and a fragment program.
    EXPECT_NE(pass->GetPrograms().programs[kShaderVertex], nullptr);
    EXPECT_NE(pass->GetPrograms().programs[kShaderFragment], nullptr);
    // The state entry of key 0 exists from the start.
    EXPECT_EQ(pass->GetRenderState().GetEntries().size(), 1u);
}

TEST_F(ShaderObjectTest, FallbacksAppendTheWholeChainAndNeverTheShaderItself)
{
    // C and B are only read and listed, never awakened: building A finds them by name and follows
    // the chain from A to B to C, which gives three sub-shaders in that order.
    Read(OneSubShader("Test/C", NormalPass("C1")));
    Read(OneSubShader("Test/B", NormalPass("B1"), ", \"fallback\": \"Test/C\""));
    Shader* a = Load(OneSubShader("Test/A", NormalPass("A1"), ", \"fallback\": \"Test/B\""));
    ASSERT_EQ(a->GetRuntimeShader()->GetSubShaderCount(), 3);
    EXPECT_EQ(PassNames(*a, 0), std::vector<std::string>{"A1"});
    EXPECT_EQ(PassNames(*a, 1), std::vector<std::string>{"B1"});
    EXPECT_EQ(PassNames(*a, 2), std::vector<std::string>{"C1"});

    CapturedLog log;
    // A shader naming itself as fallback gains no second sub-shader. The name is cleared and the
    // console says nothing about a fallback.
    Shader* self = Load(OneSubShader("Test/Self", NormalPass("S1"), ", \"fallback\": \"Test/Self\""));
    EXPECT_EQ(self->GetRuntimeShader()->GetSubShaderCount(), 1);
    EXPECT_TRUE(self->GetRuntimeShader()->GetFallbackName().empty());
    EXPECT_EQ(log.Console().find("fallback"), std::string::npos) << log.Console();
}

TEST_F(ShaderObjectTest, AUsePassTakesTheNamedPassOfTheOtherShader)
{
    // BAR appears twice on purpose: a use pass takes each pass of that name, not just the first.
    Read(OneSubShader("Hidden/Foo", NormalPass("BAR") + "," + NormalPass("BAZ") + "," + NormalPass("BAR")));
    struct Case
    {
        const char* useName;
        size_t usedPasses; // 0: the sub-shader is dropped
    };
    // The last slash parts the shader from the pass, so "Hidden/Foo/BAR" means BAR in
    // "Hidden/Foo". An unknown pass, a missing slash, an empty shader name and an unknown shader
    // all end the same way: the sub-shader goes, along with its valid OWN pass.
    const Case cases[] = {{"Hidden/Foo/BAR", 2}, {"Hidden/Foo/BAZ", 1}, {"Hidden/Foo/QUX", 0}, {"NoSlash", 0}, {"/Leading", 0}, {"Missing/BAR", 0}};
    int n = 0;
    for (const Case& c : cases)
    {
        // A second sub-shader keeps the shader alive when the first is dropped.
        const std::string json = "{\"name\": \"Test/Use" + std::to_string(n++) + "\", \"subShaders\": [{\"passes\": [" + NormalPass("OWN") +
                                 ", {\"type\": \"use\", \"use\": \"" + c.useName + "\"}]}, {\"passes\": [" + NormalPass("SPARE") + "]}]}";
        Shader* shader = Load(json);
        // Without a used pass only the SPARE sub-shader is left, and it moves up to index 0.
        const int32_t expectedSubShaders = c.usedPasses > 0 ? 2 : 1;
        ASSERT_EQ(shader->GetRuntimeShader()->GetSubShaderCount(), expectedSubShaders) << c.useName;
        if (c.usedPasses > 0)
        {
            const Plexform::SubShader* subShader = shader->GetRuntimeShader()->GetSubShader(0);
            // OWN plus the passes taken over: three for BAR, two for BAZ.
            ASSERT_EQ(subShader->GetPassCount(), static_cast<int32_t>(1 + c.usedPasses)) << c.useName;
            // Shared with the shader that owns it, not copied.
            EXPECT_GE(subShader->GetPass(1)->GetRefCount(), 2) << c.useName;
        }
        else
        {
            EXPECT_EQ(PassNames(*shader, 0), std::vector<std::string>{"SPARE"}) << c.useName;
        }
    }
}

TEST_F(ShaderObjectTest, AUseNameLongerThan255BytesIsKeptWhole)
{
    // 7 + 300 = 307 bytes for the shader name alone, so both the whole use name and its shader
    // part are longer than 255.
    const std::string longShader = "Hidden/" + std::string(300, 'L');
    Read(OneSubShader(longShader, NormalPass("BAR")));
    Shader* shader = Load(OneSubShader("Test/LongUse", "{\"type\": \"use\", \"use\": \"" + longShader + "/BAR\"}"));
    ASSERT_EQ(shader->GetRuntimeShader()->GetSubShaderCount(), 1);
    EXPECT_EQ(PassNames(*shader, 0), std::vector<std::string>{"BAR"});
    core::string shaderName, passName;
    // The split is also called directly, so that a shortened name would show up here and not just
    // as a failed lookup.
    ASSERT_TRUE(SplitUsePassName(core::string((longShader + "/BAR").c_str()), shaderName, passName));
    EXPECT_EQ(shaderName.size(), longShader.size());
    EXPECT_EQ(passName, "BAR");
}

TEST_F(ShaderObjectTest, GrabAndDeferredPasses)
{
    // Set before loading, because the passes are chosen while the shader is built.
    GetGraphicsCaps().hasDeferredShading = false;
    const std::string passes = "{\"type\": \"grab\", \"name\": \"GRAB\", \"texture\": \"_Behind\"}, {\"type\": \"grab\"}," +
                               NormalPass("DEF", "ok.glsl", ", \"tags\": {\"LightMode\": \"Deferred\"}") + "," + NormalPass("FWD");
    Shader* shader = Load(OneSubShader("Test/Grab", passes));
    const Plexform::SubShader* subShader = shader->GetRuntimeShader()->GetSubShader(0);
    // DEF is missing because deferred shading is off. The second grab pass stays, with an empty
    // name.
    ASSERT_EQ(PassNames(*shader, 0), (std::vector<std::string>{"GRAB", "", "FWD"}));
    EXPECT_EQ(subShader->GetPass(0)->m_Kind, Plexform::kPassGrab);
    FastPropertyName behind;
    behind.Init("_Behind");
    // The pass stores the index of the property name, not its text; -1 means that no texture name
    // was given.
    EXPECT_EQ(subShader->GetPass(0)->m_GrabTextureName, behind.index);
    EXPECT_EQ(subShader->GetPass(1)->m_GrabTextureName, -1);

    // With deferred shading on, the same kind of pass is kept.
    GetGraphicsCaps().hasDeferredShading = true;
    Shader* withDeferred = Load(OneSubShader("Test/Grab2", NormalPass("DEF", "ok.glsl", ", \"tags\": {\"LightMode\": \"Deferred\"}")));
    EXPECT_EQ(PassNames(*withDeferred, 0), std::vector<std::string>{"DEF"});
}

TEST_F(ShaderObjectTest, ShadowCastersAndTheLightingFlag)
{
    // Constant offsets of 1 and 1 on a shadow caster are reset to 0 during the build. In the other
    // description the factor comes from a property, and then both offsets stay as written.
    const std::string caster = ", \"tags\": {\"LightMode\": \"ShadowCaster\"}, \"state\": {\"offsetFactor\": 1, \"offsetUnits\": 1}";
    const std::string fromProperty = ", \"tags\": {\"LightMode\": \"ShadowCaster\"}, \"state\": {\"offsetFactor\": \"_Factor\", \"offsetUnits\": 1}";
    Shader* shader = Load(OneSubShader("Test/Caster", NormalPass("LIT", "ok.glsl", ", \"state\": {\"lighting\": true}") + "," +
                                                          NormalPass("CAST", "ok.glsl", caster) + "," + NormalPass("CAST2", "ok.glsl", fromProperty)));
    const Plexform::SubShader* subShader = shader->GetRuntimeShader()->GetSubShader(0);
    // The pass has lighting on and no LightMode of its own, so the build tags it Vertex.
    EXPECT_EQ(subShader->GetPass(0)->GetTag(Plexform::gShaderTagLightMode), Tag("Vertex"));
    const PassRenderState& stock = subShader->GetPass(1)->GetRenderState();
    EXPECT_EQ(stock.offsetFactor.val, 0.0f);
    EXPECT_EQ(stock.offsetUnits.val, 0.0f);
    const PassRenderState& kept = subShader->GetPass(2)->GetRenderState();
    EXPECT_FALSE(kept.offsetFactor.IsConstant());
    EXPECT_EQ(kept.offsetUnits.val, 1.0f);

    int32_t index = -1;
    // Two passes are shadow casters; the first one, at index 1, is returned, and the call without
    // arguments gives the same pass.
    EXPECT_EQ(shader->GetShadowCasterPass(0, index), subShader->GetPass(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shader->GetShadowCasterPass(), subShader->GetPass(1));
}

TEST_F(ShaderObjectTest, ASubShaderWithoutItsOwnCasterGetsTheShaderWideOne)
{
    // The first sub-shader has no caster; the only one is the second pass of the second
    // sub-shader.
    const std::string json = "{\"name\": \"Test/WideCaster\", \"subShaders\": [{\"lod\": 100, \"passes\": [" + NormalPass("PLAIN") +
                             "]}, {\"passes\": [" + NormalPass("X") + "," +
                             NormalPass("CAST", "ok.glsl", ", \"tags\": {\"LightMode\": \"ShadowCaster\"}") + "]}]}";
    Shader* shader = Load(json);
    int32_t index = -1;
    const Plexform::Pass* caster = shader->GetShadowCasterPass(0, index);
    EXPECT_EQ(caster, shader->GetRuntimeShader()->GetSubShader(1)->GetPass(1));
    // The index counts within the sub-shader that owns the caster, not within the one asked about.
    EXPECT_EQ(index, 1);
    // A sub-shader that casts no shadows has none.
    Shader* none = Load("{\"name\": \"Test/NoCast\", \"subShaders\": [{\"tags\": {\"ForceNoShadowCasting\": \"true\"}, \"passes\": [" +
                        NormalPass("CAST", "ok.glsl", ", \"tags\": {\"LightMode\": \"ShadowCaster\"}") + "]}]}");
    EXPECT_EQ(none->GetShadowCasterPass(0, index), nullptr);
    // The index still held 1 from the call above, so the 0 was written by this call even though it
    // found no pass.
    EXPECT_EQ(index, 0);
}

TEST_F(ShaderObjectTest, AShaderThatCannotRunFallsBackToTheErrorShader)
{
    // Must come first: a shader that cannot run takes the default run-time shader during its own
    // after-load step.
    Shader* error = InstallErrorShader();
    ASSERT_NE(Shader::GetDefaultRuntimeShader(), nullptr);
    // The default is the error shader's own run-time shader, not a copy.
    EXPECT_EQ(error->GetRuntimeShader(), Shader::GetDefaultRuntimeShader());
    struct Case
    {
        const char* extra;
        bool errorPrinted;
    };
    // The flag silences the message about unsuitable sub-shaders only; the line about setting the
    // default shader is expected in both cases.
    const Case cases[] = {{"", true}, {", \"disableNoSubshadersMessage\": true", false}};
    int n = 0;
    for (const Case& c : cases)
    {
        CapturedLog log;
        log.SetSuppressConsole(true);
        Shader* shader = Load(OneSubShader("Test/Broken" + std::to_string(n++), NormalPass("BAD", "bad.glsl"), c.extra));
        EXPECT_TRUE(shader->UsesDefaultRuntimeShader());
        const std::string console = log.Console();
        EXPECT_EQ(console.find("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)") != std::string::npos,
                  c.errorPrinted)
            << console;
        EXPECT_NE(console.find("Unsupported: '" + std::string(shader->GetName()) + "' - Setting to default shader."), std::string::npos)
            << console;
        // A second after-load call does nothing.
        CapturedLog again;
        again.SetSuppressConsole(true);
        // The shader is already on the default, so a repeated call must neither print the messages
        // again nor change that.
        shader->AwakeAfterLoad(0);
        EXPECT_TRUE(again.Console().empty()) << again.Console();
        EXPECT_TRUE(shader->UsesDefaultRuntimeShader());
    }
}

// A stored shader that nothing here can run came from a data file: the run
// reports damaged data. One made in memory, or one that asks for no message,
// counts nothing.
TEST_F(ShaderObjectTest, AStoredShaderThatCannotRunCountsAsDamagedData)
{
    InstallErrorShader();
    struct Case
    {
        bool stored;
        const char* extra;
        uint32_t counted;
    };
    const Case cases[] = {{true, "", 1}, {false, "", 0}, {true, ", \"disableNoSubshadersMessage\": true", 0}};
    int n = 0;
    for (const Case& c : cases)
    {
        CapturedLog log;
        log.SetSuppressConsole(true);
        // Read and not Load: whether the shader counts as stored has to be set before
        // AwakeAfterLoad finds out that it cannot run.
        Shader* shader = Read(OneSubShader("Test/Unrunnable" + std::to_string(n++), NormalPass("BAD", "bad.glsl"), c.extra));
        Object::SetIsPersistent(shader, c.stored);
        // The counter is a running total, so only the difference across this one call is compared.
        const uint32_t before = GetLoadedDataErrorCount();
        shader->AwakeAfterLoad(0);
        EXPECT_TRUE(shader->UsesDefaultRuntimeShader()) << n;
        EXPECT_EQ(GetLoadedDataErrorCount() - before, c.counted) << n;
        // Undone so that TearDown destroys an ordinary in-memory object.
        Object::SetIsPersistent(shader, false);
    }
}

TEST_F(ShaderObjectTest, DependenciesOfBakedAndUnbakedShaders)
{
    Shader* b = Read(OneSubShader("Test/DepB", NormalPass("B1")));
    Shader* c = Read(OneSubShader("Test/DepC", NormalPass("C1")));
    // Not baked: each shader found while building, once, in the order found.
    Shader* unbaked = Read("{\"name\": \"Test/Unbaked\", \"fallback\": \"Test/DepB\", \"dependencies\": [{\"from\": \"X\", \"to\": \"Test/DepC\"},"
                           " {\"from\": \"Y\", \"to\": \"Test/DepB\"}], \"subShaders\": [{\"passes\": [" +
                           NormalPass("U") + ", {\"type\": \"use\", \"use\": \"Test/DepC/C1\"}]}]}");
    // DepC is met in the use pass and again in the dependency list, DepB in that list and as the
    // fallback, yet each is recorded once.
    unbaked->AwakeAfterLoad(0);
    ASSERT_EQ(unbaked->GetDependencies().size(), 2u);
    EXPECT_EQ(unbaked->GetDependencies()[0].GetInstanceID(), c->GetInstanceID()); // the use pass comes first
    EXPECT_EQ(unbaked->GetDependencies()[1].GetInstanceID(), b->GetInstanceID());

    // Baked: only its own list is searched, and the list stays as it is.
    Shader* baked = Read(OneSubShader("Test/Baked", NormalPass("K1") + ", {\"type\": \"use\", \"use\": \"Test/DepC/C1\"}"), false);
    // The baked flag and the list have to be in place before AwakeAfterLoad, which does the
    // searching. DepB is listed, but the use pass needs DepC.
    baked->SetBaked(true);
    baked->GetDependencies().push_back(PPtr<Shader>(b));
    baked->AwakeAfterLoad(0);
    // Test/DepC is not in its list: the use pass finds nothing, the shader
    // has no sub-shader left and takes the default (none here).
    EXPECT_EQ(baked->GetRuntimeShader(), nullptr);
    ASSERT_EQ(baked->GetDependencies().size(), 1u);
    EXPECT_EQ(baked->GetDependencies()[0].GetInstanceID(), b->GetInstanceID());

    Shader* bakedWithC = Read(OneSubShader("Test/Baked2", NormalPass("K1") + ", {\"type\": \"use\", \"use\": \"Test/DepC/C1\"}"), false);
    bakedWithC->SetBaked(true);
    // The same passes as before with DepC in the list: now the use pass finds C1, and the list
    // still has its one entry.
    bakedWithC->GetDependencies().push_back(PPtr<Shader>(c));
    bakedWithC->AwakeAfterLoad(0);
    ASSERT_NE(bakedWithC->GetRuntimeShader(), nullptr);
    EXPECT_EQ(PassNames(*bakedWithC, 0), (std::vector<std::string>{"K1", "C1"}));
    EXPECT_EQ(bakedWithC->GetDependencies().size(), 1u);
}

TEST_F(ShaderObjectTest, TheRepairQueuesSkipDestroyedShadersAndResetOthers)
{
    // Resetting a shader puts it on the default run-time shader, so one has to exist.
    InstallErrorShader();
    Shader* kept = Load(OneSubShader("Test/Kept", NormalPass("K")));
    Shader* reset = Load(OneSubShader("Test/Reset", NormalPass("R")));
    Shader* gone = Load(OneSubShader("Test/Gone", NormalPass("G")));
    // The doomed shader goes into both queues, so each of them holds an entry whose shader no
    // longer exists when the queues are processed.
    Shader::QueueForReset(reset);
    Shader::QueueForReset(gone);
    Shader::QueueForRecheck(kept);
    Shader::QueueForRecheck(gone);
    Object::DestroyObjectImmediately(gone);
    Shader::ProcessRepairQueues();
    EXPECT_TRUE(reset->UsesDefaultRuntimeShader());
    // A recheck leaves a shader that can run on its own run-time shader.
    EXPECT_FALSE(kept->UsesDefaultRuntimeShader());
    // Both queues end up empty, the entries of the destroyed shader included.
    EXPECT_TRUE(GetShadersPendingRecheck().empty());
    EXPECT_TRUE(GetShadersPendingErrorShader().empty());
    // A shader on the default run-time shader is left alone.
    Shader::QueueForReset(reset);
    Shader::ProcessRepairQueues();
    EXPECT_TRUE(reset->UsesDefaultRuntimeShader());
}

TEST_F(ShaderObjectTest, SubShadersAreFoundByTagValue)
{
    Shader* shader = Load("{\"name\": \"Test/Tags\", \"subShaders\": [{\"tags\": {\"RenderType\": \"Opaque\"}, \"passes\": [" + NormalPass("A") +
                          "]}, {\"tags\": {\"RenderType\": \"Transparent\"}, \"passes\": [" + NormalPass("B") + "]}]}");
    // The result is the index of the sub-shader whose tag has the value, or -1 when none has it,
    // as for Cutout.
    EXPECT_EQ(shader->FindSubShaderWithTagValue(Tag("RenderType"), Tag("Transparent")), 1);
    EXPECT_EQ(shader->FindSubShaderWithTagValue(Tag("RenderType"), Tag("Opaque")), 0);
    EXPECT_EQ(shader->FindSubShaderWithTagValue(Tag("RenderType"), Tag("Cutout")), -1);
    // Finding sub-shader 1 did not make it the active one.
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
}
