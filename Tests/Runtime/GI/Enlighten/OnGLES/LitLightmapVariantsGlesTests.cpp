/*
 * Walks three passes of one shader and, for each pairing of a lightmap keyword set with one of the
 * pass's other keyword sets, applies the pass and inspects the vertex program it hands back. The
 * wanted keywords travel through the global pass context: each case overwrites them there,
 * ApplyPass reads that context, and the chosen program's own keyword set is compared with the
 * request. The tables give 18 cases for FORWARD and 6 each for DEFERRED and PREPASS_FINAL, 30 in
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PassApplication.h"
#include "Runtime/Shaders/ShaderKeywordMap.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Tests/Support/GfxDevice/OpenGLES/Content/GlesContentTest.h"

// Every lightmap variant of the lit shader's passes that light with an
// indirect term compiles on Mesa's OpenGL ES and is the one chosen for its
// keywords (a variant that fails to build would be passed over for one
// without the lightmaps; skipped where no EGL display can be made).
namespace lit_lightmap_variants_gles
{
using LitLightmapVariants = GlesContentTest;

// Tests each index the keyword map knows, so the names come out in map order, not in the order
// they were enabled; an empty set gives "none" to keep the failure message readable.
std::string KeywordNames(const ShaderKeywordSet& set)
{
    std::string names;
    for (int32_t i = 0; i < ShaderKeywordMap::GetCount(); ++i)
        if (set.IsEnabled(i))
            names += std::string(names.empty() ? "" : " ") + ShaderKeywordMap::GetName(i);
    return names.empty() ? "none" : names;
}

TEST_F(LitLightmapVariants, EachLightmapVariantOfTheBaseAndDeferredPassesBuildsAndIsChosen)
{
    if (!Ready())
        GTEST_SKIP() << "no EGL display";
    // The deferred pass is kept only where the device shades deferred.
    GetGraphicsCaps().hasDeferredShading = true;
    Shader* shader = ReadContentShader("Kestu-Lit.json");
    ASSERT_NE(shader, nullptr);
    struct PassCase
    {
        const char* name;
        std::vector<std::vector<const char*>> others; // the pass's other keyword sets
    };
    // An empty inner list stands for the lightmap keywords on their own.
    const PassCase passes[] = {
        {"FORWARD",
         {{}, {"VERTEXLIGHT_ON"}, {"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"SHADOWS_SCREEN"}, {"SHADOWS_SCREEN", "SHADOWS_SOFT"}}},
        {"DEFERRED", {{}, {"KESTU_HDR_ON"}}},
        {"PREPASS_FINAL", {{}, {"KESTU_HDR_ON"}}},
    };
    const std::vector<const char*> lightmaps[] = {{"LIGHTMAP_ON"}, {"DYNAMICLIGHTMAP_ON"}, {"LIGHTMAP_ON", "DYNAMICLIGHTMAP_ON"}};
    ShaderPassContext& context = GetGlobalPassContext();
    const ShaderKeywordSet saved = context.keywords;
    for (const PassCase& pass : passes)
    {
        const Plexform::SubShader& subShader = *shader->GetRuntimeShader()->GetSubShader(0);
        int32_t index = 0;
        // The count is tested first, so GetPass is never asked for an index past the end; a name
        // that isn't found leaves index equal to the count, which the assert below turns into a
        // failure.
        while (index < subShader.GetPassCount() && subShader.GetPass(index)->m_Name != pass.name)
            ++index;
        ASSERT_LT(index, subShader.GetPassCount()) << pass.name;
        Plexform::Pass& runtimePass = *subShader.GetPass(index);
        for (const std::vector<const char*>& maps : lightmaps)
        {
            for (const std::vector<const char*>& others : pass.others)
            {
                ShaderKeywordSet wanted;
                std::string names = pass.name;
                // Merges both lists into one set: {LIGHTMAP_ON} with {SHADOWS_DEPTH, SHADOWS_SOFT}
                // enables three keywords and traces as "FORWARD LIGHTMAP_ON SHADOWS_DEPTH
                // SHADOWS_SOFT".
                for (const std::vector<const char*>* list : {&maps, &others})
                    for (const char* name : *list)
                    {
                        wanted.Enable(ShaderKeywordMap::Create(name));
                        names += std::string(" ") + name;
                    }
                SCOPED_TRACE(names);
                context.keywords = wanted;
                // Starts out null for each case, so a program left from the previous case can't
                // satisfy the checks below.
                ShaderSubProgram* programs[kShaderStageCount] = {};
                const uint32_t channels =
                    ApplyPass(runtimePass, 0, shader->GetRuntimeShader()->GetDefaultProperties(), context, shader, index, programs);
                EXPECT_NE(channels, kApplyPassNothingToDraw);
                ASSERT_NE(programs[kShaderVertex], nullptr);
                EXPECT_TRUE(programs[kShaderVertex]->IsUsable());
                // Being usable is not enough: with both lightmap keywords wanted, a working
                // program that has LIGHTMAP_ON alone fails here, as the sets must match exactly.
                EXPECT_TRUE(programs[kShaderVertex]->GetKeywords() == wanted)
                    << "a variant without the keywords was chosen: " << KeywordNames(programs[kShaderVertex]->GetKeywords());
            }
        }
    }
    context.keywords = saved;
}
} // namespace lit_lightmap_variants_gles
