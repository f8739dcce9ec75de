#include <gtest/gtest.h>

#include "Runtime/Shaders/ShaderTags.h"

using namespace Plexform;

TEST(ShaderTags, BuiltinNamesHoldTheirIdsAfterStartUp)
{
    EXPECT_EQ(gShaderTagLightMode, 1);
    EXPECT_EQ(gShaderTagVertex, 4);
    EXPECT_EQ(gShaderTagQueue, 8);
    EXPECT_EQ(gShaderTagRenderPipeline, 17);
    const int32_t lightModes[kShaderLightModeCount] = {18, 4, 5, 6, 19, 20, 21, 22, 2, 3, 23, 24, 25, 26};
    for (int32_t i = 0; i < kShaderLightModeCount; ++i)
        EXPECT_EQ(gLightModeTagIDs[i], lightModes[i]) << i;

    EXPECT_EQ(GetShaderTagID("LIGHTMODE"), 1);
    EXPECT_EQ(GetShaderTagID("lightmode"), 1);
    EXPECT_EQ(GetShaderTagID("LightMode"), 1);
    EXPECT_EQ(GetShaderTagName(1), "LIGHTMODE");
    // The text registered first, although "VERTEX" found the same entry.
    EXPECT_EQ(GetShaderTagName(4), "Vertex");
    EXPECT_EQ(GetShaderTagName(26), "NEVEREXECUTED");
    EXPECT_EQ(GetShaderTagName(0), "");
    EXPECT_EQ(GetShaderTagID(""), 0);
    EXPECT_EQ(GetShaderTagID(core::string()), 0);
}

TEST(ShaderTags, NewNamesTakeTheNextIdsFromTwentySeven)
{
    EXPECT_EQ(GetShaderTagName(27), "<unknown tag>"); // not yet handed out
    EXPECT_EQ(GetShaderTagID("Opaque"), 27);
    EXPECT_EQ(GetShaderTagID("OPAQUE"), 27);
    EXPECT_EQ(GetShaderTagID(core::string("Transparent")), 28);
    EXPECT_EQ(GetShaderTagName(28), "Transparent");
    EXPECT_EQ(GetShaderTagName(-5), "<unknown tag>");

    // Only A to Z fold: bytes above 127 compare as they are.
    const int32_t upper = GetShaderTagID("\xC4QUEUE");
    const int32_t lower = GetShaderTagID("\xE4QUEUE");
    EXPECT_NE(upper, lower);
    EXPECT_EQ(GetShaderTagID("\xC4queue"), upper);
    // A prefix is a name of its own.
    EXPECT_NE(GetShaderTagID("QUEUEX"), gShaderTagQueue);
}
