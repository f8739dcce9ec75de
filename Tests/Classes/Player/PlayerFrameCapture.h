#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Plays a bundle with a built player and reads back the frames it captured.

// One captured frame, bottom row first (as GL reads it and the kept images
// are compared).
struct PlayerFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Runs the player command (the binary and its own options) on the bundle for
// frameCount frames with the extra options, capturing the frames numbered in
// captures into out, in that order. Fails with the player's output when it
// does not exit 0 or a frame is missing.
::testing::AssertionResult CapturePlayerFrames(const std::vector<std::string>& player, const std::string& bundle, int32_t frameCount,
                                               const std::vector<int32_t>& captures, std::vector<PlayerFrame>& out,
                                               const std::vector<std::string>& extra = {});
