#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/BoxOverlap.h"

namespace
{
// Four unit cubes (half-extent 0.5) at x = 0, 10, 20, 30.
FourBoxes FourCubes()
{
    FourBoxes four = {};
    for (int i = 0; i < 4; ++i)
    {
        four.centerX[i] = 10.0f * i;
        four.extentX[i] = four.extentY[i] = four.extentZ[i] = 0.5f;
    }
    return four;
}

TEST(BoxOverlap, TouchingCountsAndEveryAxisMustOverlap)
{
    const FourBoxes four = FourCubes();
    struct Case
    {
        float box[6];
        bool overlaps;
    };
    const Case cases[] = {
        {{21.0f, 0, 0, 0.5f, 0.5f, 0.5f}, true},      // touches the third cube's face exactly
        {{21.01f, 0, 0, 0.5f, 0.5f, 0.5f}, false},    // just apart
        {{5.0f, 0, 0, 0.5f, 0.5f, 0.5f}, false},      // between two cubes
        {{30.0f, 0.9f, 0, 0.5f, 0.5f, 0.5f}, true},   // overlaps the last one
        {{30.0f, 0, 1.2f, 0.5f, 0.5f, 0.5f}, false},  // x and y overlap, z does not
        {{-2.0f, 0, 0, 1.5f, 0.1f, 0.1f}, true},      // touches from the negative side
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyBoxOverlapsFour(four, c.box, 1), c.overlaps) << c.box[0] << " " << c.box[1] << " " << c.box[2];

    const float list[] = {5.0f, 0, 0, 0.5f, 0.5f, 0.5f, 21.0f, 0, 0, 0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(AnyBoxOverlapsFour(four, list, 2));
    EXPECT_FALSE(AnyBoxOverlapsFour(four, list, 1));
    EXPECT_FALSE(AnyBoxOverlapsFour(four, list + 6, 0));
}
}
