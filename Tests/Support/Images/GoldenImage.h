#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Compares a rendered frame (RGBA8, bottom row first, as GL reads it) with
// a kept PNG: equal in size, at most 0.1 % of pixels with a channel more
// than 2 apart. On a mismatch, or when the PNG is missing, the frame and a
// difference image (off pixels red, others a dim copy) are written as
// "<name>.png" and "<name>-diff.png" into "golden-failures/" under the
// working directory, the build folder under CTest. Promoting the frame is
// copying it over the kept file by hand.
::testing::AssertionResult MatchesGoldenImage(const std::string& goldenPath, const std::string& name, int32_t width, int32_t height,
                                              const std::vector<uint8_t>& rgbaBottomFirst);
