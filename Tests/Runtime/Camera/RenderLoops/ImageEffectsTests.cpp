/*
 * Checks RenderImageEffects by running lists of fake filters and comparing the reads and writes
 * they log with an expected chain. Each fake filter carries its number in the owner pointer, and
 * RecordFilter turns a callback into an entry of the shared s_Calls, which has to be emptied
 * before each run. The fixture supplies a copy shader, a render texture pool and graphics settings
 * with HDR on. Plain copies pass through no filter, so they are counted separately from the
 * recorded passes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/ImageEffects.h"
#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/RenderLoops/BlitTestSupport.h"

namespace
{
// One filter call: what it read and wrote ("back buffer" for null), and
// whether the texture it read is a floating-point one.
struct FilterCall
{
    int filter;
    std::string source;
    std::string destination;
    bool hdrSource;
};
std::vector<FilterCall> s_Calls;

std::string NameOf(Object* texture) { return texture != nullptr ? std::string(texture->GetName()) : "back buffer"; }

// Filter n records its call; the owner stands for the filter's number.
void RecordFilter(Object* owner, Object* source, Object* destination)
{
    // The downcast is unchecked, so a filter in these tests may only be given a render texture or
    // null as its source.
    const RenderTexture* input = static_cast<RenderTexture*>(source);
    s_Calls.push_back(FilterCall{static_cast<int>(reinterpret_cast<intptr_t>(owner)), NameOf(source), NameOf(destination),
                                 input != nullptr && IsFloatRenderTextureFormat(static_cast<RenderTextureFormat>(input->GetColorFormat()))});
}

ImageFilter Filter(int number, bool transformsToLDR = false)
{
    // The number is stored as the pointer's value: Filter(3) has an owner of address 3, which
    // RecordFilter casts back to 3. It points at no object, so nothing may dereference it.
    return ImageFilter{reinterpret_cast<Object*>(static_cast<intptr_t>(number)), &RecordFilter, transformsToLDR, false};
}

class ImageEffectsTest : public BlitTest
{
protected:
    void SetUp() override
    {
        BlitTest::SetUp();
        s_Calls.clear();
        MapShader("Hidden/BlitCopy");
        // The pool is shared and may already exist; m_MadePool makes TearDown destroy only one
        // that was made here.
        if (GetRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_MadePool = true;
        }
        // HDR temporaries where the chain keeps HDR.
        m_Settings = NewTestObject<GraphicsSettings>();
        m_Settings->Reset();
        for (int32_t tier = 0; tier < kGraphicsTierCount; ++tier)
            m_Settings->GetTierSettings(tier).useHDR = true;
        SetGameManager(kManagerSlotGraphicsSettings, m_Settings);
    }
    void TearDown() override
    {
        SetGameManager(kManagerSlotGraphicsSettings, nullptr);
        Object::DestroyObjectImmediately(m_Settings);
        if (m_MadePool)
            DestroyRenderTexturePool();
        if (Material* copy = GetBlitCopyMaterial(false))
            Object::DestroyObjectImmediately(copy);
        BlitTest::TearDown();
    }
    RenderTexture& Named(const char* name, int32_t colorFormat = 0)
    {
        RenderTexture& texture = MakeTexture(colorFormat);
        texture.SetName(name);
        return texture;
    }
    void Run(std::vector<ImageFilter> filters, RenderTexture* source, RenderTexture* destination)
    {
        dynamic_array<ImageFilter> list(kMemTempAlloc);
        for (const ImageFilter& filter : filters)
            list.push_back(filter);
        // Cleared after the textures and the list are made, so that the log holds the render
        // alone.
        m_Device.ClearLog();
        RenderImageEffects(list, GetGlobalPassContext(), source, destination);
    }

private:
    GraphicsSettings* m_Settings = nullptr;
    bool m_MadePool = false;
};

TEST_F(ImageEffectsTest, TheChainRunsFromSourceToDestinationThroughTemporaries)
{
    struct Case
    {
        const char* name;
        std::vector<ImageFilter> filters;
        bool sourceIsDestination;
        int32_t sourceFormat;
        size_t copies;
        std::vector<std::string> calls;  // "n: source -> destination [hdr]"
    };
    // The rows with three filters use format 2, a float format, for the source. When filter 1
    // converts to LDR, only its own read is marked hdr, since the temporary it writes is no longer
    // float; without that, all three reads are. Both temporaries have the same name, so a row
    // fixes the order and the formats but not which temporary is used.
    const Case cases[] = {
        {"no filters: one copy", {}, false, 0, 1, {}},
        {"no filters onto itself: nothing", {}, true, 0, 0, {}},
        {"one after-everything filter: straight through", {Filter(1)}, false, 0, 0, {"1: Current -> Final"}},
        {"one opaque filter: reads a copy", {Filter(1)}, true, 0, 1, {"1: ImageEffects Temp -> Current"}},
        {"three filters, the first to LDR",
         {Filter(1, true), Filter(2), Filter(3)},
         false,
         2,
         0,
         {"1: Current -> ImageEffects Temp hdr", "2: ImageEffects Temp -> ImageEffects Temp", "3: ImageEffects Temp -> Final"}},
        {"three HDR filters",
         {Filter(1), Filter(2), Filter(3)},
         false,
         2,
         0,
         {"1: Current -> ImageEffects Temp hdr", "2: ImageEffects Temp -> ImageEffects Temp hdr", "3: ImageEffects Temp -> Final hdr"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_Calls.clear();
        RenderTexture& source = Named("Current", c.sourceFormat);
        // For an in-place run both references name one texture, so a filter would read what it is
        // writing. The row with one filter therefore expects a copy into a temporary first.
        RenderTexture& destination = c.sourceIsDestination ? source : Named("Final");
        Run(c.filters, &source, &destination);
        std::vector<std::string> calls;
        for (const FilterCall& call : s_Calls)
            calls.push_back(std::to_string(call.filter) + ": " + call.source + " -> " + call.destination + (call.hdrSource ? " hdr" : ""));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(DrawnPasses().size(), c.copies);
    }
}

TEST_F(ImageEffectsTest, ARefusedTemporaryEndsTheChainAndTheImageStillReachesTheTarget)
{
    // From the back buffer without a current camera the pool cannot size a
    // temporary.
    RenderTexture& destination = Named("Final");
    Run({Filter(1), Filter(2), Filter(3)}, nullptr, &destination);
    EXPECT_TRUE(s_Calls.empty()) << "no filter writes the back buffer mid-chain";
    // One message for the whole chain, although three filters were dropped.
    EXPECT_EQ(log.CountContaining("Image effects skipped"), 1u);
    EXPECT_EQ(m_Device.LogOf({"GrabIntoRenderTexture"}).size(), 1u) << "the screen is copied into the target";
}
} // namespace
