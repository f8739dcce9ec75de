/*
 * Checks rational time arithmetic mostly through CMTimeCompare, which judges the value and not the
 * stored fields, so 28/10 may equal a result kept in another timescale.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "PlatformLayer/AVFoundation/CMTime.h"

namespace
{
TEST(CMTimeTest, ExactArithmetic)
{
    const CMTime a = CMTimeMake(7, 10);
    EXPECT_EQ(CMTimeCompare(CMTimeMultiply(a, 4), CMTimeMake(28, 10)), 0);
    EXPECT_EQ(CMTimeCompare(CMTimeMultiplyByRatio(CMTimeMake(20, 10), 1, 2), CMTimeMake(1, 1)), 0);
    // One third is the larger by a hair: 1 x 1000000 against 333333 x 3 = 999999.
    EXPECT_EQ(CMTimeCompare(CMTimeMake(1, 3), CMTimeMake(333333, 1000000)), 1);
    EXPECT_EQ(CMTimeCompare(CMTimeAdd(CMTimeMake(1, 3), CMTimeMake(1, 6)), CMTimeMake(1, 2)), 0);
    // An invalid time still has a place in the order: below zero and equal to itself.
    EXPECT_EQ(CMTimeCompare(kCMTimeInvalid, kCMTimeZero), -1);
    EXPECT_EQ(CMTimeCompare(kCMTimeInvalid, kCMTimeInvalid), 0);
    // Whole seconds: a timescale of 1 rounds to the nearest second.
    const CMTime seek = CMTimeMakeWithSeconds(2.6, 1);
    EXPECT_EQ(seek.value, 3);
    EXPECT_EQ(seek.timescale, 1);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(CMTimeMakeWithSeconds(7.25, 600)), 7.25);
    EXPECT_TRUE(std::isnan(CMTimeGetSeconds(kCMTimeInvalid)));
    // Large values keep exact through 128-bit intermediates.
    const CMTime big = CMTimeMake(INT64_MAX / 3, 1000000000);
    EXPECT_EQ(CMTimeMultiplyByRatio(big, 3, 3).value, INT64_MAX / 3);
}
} // namespace
