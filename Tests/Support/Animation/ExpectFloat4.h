#pragma once
#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Math/Float4.h"

namespace gaitrix
{
namespace testing
{
// All four lanes within the tolerance.
inline void ExpectNear(const float4& actual, const float4& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
} // namespace testing
} // namespace gaitrix
