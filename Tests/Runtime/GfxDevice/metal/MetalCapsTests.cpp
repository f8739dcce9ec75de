/*
 * Builds Metal devices from made-up profiles and checks the capability record that InitMetalCaps
 * fills from them. One test walks a table in which name, feature sets, OS version and sample-count
 * support vary, and compares the fields that depend on them. The other uses a single profile and
 * pins values expected to be constant, plus a few that follow from its feature sets. In both, the
 * profile is installed just long enough to create the device, and InitMetalCaps runs after it is
 * removed.
 */
#include <gtest/gtest.h>

#include "PlatformLayer/Metal/MTLDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"

namespace
{
// Rows are filled by position, and the neighbouring bools convert silently, so a field added or
// moved here means updating each row in the same order.
struct CapsProfileCase
{
    const char* label;
    const char* name;
    std::vector<uint32_t> featureSets;
    int32_t osVersion;
    // When false, the device does not offer the sample-count query, and the expected mask is the
    // full one.
    bool answersSampleCount;
    // Expected
    bool apple, amd, intel, nvidia;
    bool astc;
    // Bit n stands for n samples, so bit 32 needs the 64-bit type.
    uint64_t sampleMask;
    bool memoryless, multisampledBinding, stencilSwap;
};

constexpr uint64_t kAllSampleBits = 0x1FFFFFFFEull; // bits 1 to 32
// 2 + 4 + 16 = 0x16, matching the counts 1, 2 and 4 given to each profile.
constexpr uint64_t kSamples124 = (1ull << 1) | (1ull << 2) | (1ull << 4);

// OS versions are major * 10000 + minor * 100 + patch, so 80002 is 8.0.2 and 90300 is 9.3. Only
// the row with no feature sets expects ASTC to be missing, and only the one with set 7 expects
// multisampled binding. Both 100000 rows expect memoryless surfaces.
const CapsProfileCase kProfiles[] = {
    {"apple lower case on 9.3", "apple a9 gpu", {1, 4}, 90300, true, true, false, false, false, true, kSamples124, false, false, false},
    {"APPLE upper case, no family 2", "APPLE A7", {}, 90000, true, true, false, false, false, false, kSamples124, false, false, false},
    {"no vendor word, no sample query", "Simulated GPU", {1}, 100000, false, false, false, false, false, true, kAllSampleBits, true, false, false},
    {"10.0 with family 3b", "Intel Sim", {1, 4, 7}, 100000, true, false, false, true, false, true, kSamples124, true, true, false},
    {"8.0.2 swaps stencil", "NVIDIA Sim", {1}, 80002, true, false, false, false, true, true, kSamples124, false, false, true},
    {"8.1.0 does not", "AMD Sim", {1}, 80100, true, false, true, false, false, true, kSamples124, false, false, false},
};

TEST(MetalCapsTest, ProfilesFillTheRecord)
{
    for (const CapsProfileCase& c : kProfiles)
    {
        SCOPED_TRACE(c.label);
        MTLDeviceProfile profile;
        profile.name = c.name;
        profile.featureSets = c.featureSets;
        profile.osVersion = c.osVersion;
        // Set for the row without the query as well, which shows that the full mask there does not
        // come from these counts.
        profile.sampleCounts = {1, 2, 4};
        if (c.answersSampleCount)
            profile.selectors = {"supportsTextureSampleCount:"};
        MTLInstallDeviceProfile(&profile);
        MTLRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
        // Removed at once so the profile does not carry over to later tests.
        MTLInstallDeviceProfile(nullptr);

        GraphicsCaps caps;
        InitMetalCaps(caps, *device);
        EXPECT_EQ(c.apple, caps.metal.isApple);
        EXPECT_EQ(c.amd, caps.metal.isAMD);
        EXPECT_EQ(c.intel, caps.metal.isIntel);
        EXPECT_EQ(c.nvidia, caps.metal.isNVIDIA);
        // The ASTC formats are expected to be switched on or off together; the streamed number
        // tells which one differs.
        for (int format = 48; format <= 59; ++format)
            EXPECT_EQ(c.astc, caps.supportsTextureFormat[format]) << format;
        EXPECT_EQ(c.sampleMask, caps.msaaSampleCountsLinear[0]);
        EXPECT_EQ(c.sampleMask, caps.msaaSampleCountsSRGB[25]);
        EXPECT_EQ(c.sampleMask, caps.msaaSampleCountsDepth[2]);
        EXPECT_EQ(c.memoryless, caps.hasMemorylessSurfaces);
        EXPECT_EQ(c.multisampledBinding, caps.hasMultisampledTextureSampling);
        EXPECT_EQ(c.stencilSwap, caps.metal.swapsStencilOnInvertedWinding);
        // The name is kept as given: "apple a9 gpu" stays lower case although vendor matching
        // ignores case.
        EXPECT_EQ(c.name, std::string(caps.rendererString.c_str()));
    }
}

TEST(MetalCapsTest, FixedValuesAreTheSameOnEveryDevice)
{
    MTLDeviceProfile profile;
    // Set 4 without 7 is family 3 without 3b, which the last four checks rely on.
    profile.featureSets = {1, 4};
    MTLInstallDeviceProfile(&profile);
    MTLRef<MTLDevice> device = MTLCreateSystemDefaultDevice();
    MTLInstallDeviceProfile(nullptr);
    GraphicsCaps caps;
    InitMetalCaps(caps, *device);

    EXPECT_EQ(0xCFF7u, caps.shaderCaps);
    EXPECT_STREQ("Apple", caps.vendorString.c_str());
    EXPECT_STREQ("Metal", caps.fixedVersionString.c_str());
    EXPECT_TRUE(caps.usesReverseZ);
    EXPECT_TRUE(caps.hasLinearRendering);
    EXPECT_EQ(0x86u, caps.defaultStreamChannels);
    EXPECT_EQ(2048, caps.maxTextureArraySlices);
    EXPECT_EQ(8, caps.maxRandomWrites);
    EXPECT_EQ(31u, caps.copyTextureSupport);
    // Indexed by format number: 1 to 8 and 13 are supported, 0 and 9 to 12 are not. The loop bound
    // must equal the array's length.
    const bool expected[] = {false, true, true, true, true, true, true, true, true, false, false, false, false, true};
    for (int format = 0; format < 14; ++format)
        EXPECT_EQ(expected[format], caps.supportsTextureFormat[format]) << format;
    EXPECT_FALSE(caps.supportsTextureFormat[24]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[7]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[25]);
    // 14 is binary 1110 and 15 is 1111, so the two entries differ only in the lowest bit.
    EXPECT_EQ(14, caps.vertexFormatDimensionMask[1]);
    EXPECT_EQ(15, caps.vertexFormatDimensionMask[11]);
    // Family 3 without 3b: depth resolve and indirect draws, no store-and-resolve.
    EXPECT_TRUE(caps.metal.hasIndirectDraws);
    EXPECT_TRUE(caps.metal.hasMultisampleDepthResolve);
    EXPECT_FALSE(caps.metal.hasStoreAndResolve);
    EXPECT_FALSE(caps.metal.clearsResolveFlagsOnSwitch);
}
} // namespace
