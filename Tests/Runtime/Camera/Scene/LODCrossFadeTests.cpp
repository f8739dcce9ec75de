/*
 * Checks CalculateLODCrossFade with bit masks of LOD levels, the renderer's own first and the
 * visible ones second, plus a fade for the lower level.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/Scene/LODCrossFade.h"

namespace
{
TEST(LODCrossFade, OneVisibleLevelFadesOutByTheNegatedFade)
{
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 1, 0.3f), -0.3f);
    // Negating -0.2 would give a positive 0.2, but the result stops at 0.
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 1, -0.2f), 0.0f);
}

TEST(LODCrossFade, ARendererInEveryVisibleLevelOrMoreThanTwoLevelsDoNotFade)
{
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(3, 3, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 7, 0.3f), 0.0f);
}

TEST(LODCrossFade, TheLowerLevelTakesTheFadeAndTheHigherItsComplement)
{
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 3, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(2, 3, 0.3f), 0.7f);
}

TEST(LODCrossFade, TheFadeIsKeptOffZeroAHalfAndOne)
{
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 3, 0.0f), 0.001f);
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(2, 3, 0.5f), 0.501f);
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 3, 0.5f), 0.499f);
    EXPECT_FLOAT_EQ(CalculateLODCrossFade(1, 3, 1.0f), 0.999f);
    // A tolerance is needed because subtracting from 1 leaves a rounding error that is large
    // relative to 0.001.
    EXPECT_NEAR(CalculateLODCrossFade(2, 3, 1.0f), 0.001f, 1e-6f);
}
} // namespace
