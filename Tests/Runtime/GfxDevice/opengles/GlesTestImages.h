#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/Images/TestPNG.h"

// Writes a rendered read-back (RGBA8, bottom row first) as a PNG into the
// folder KESTU_TEST_IMAGE_DIR names, so that a person can look at it;
// nothing without the variable.
inline void KeepRenderedImage(const char* name, int32_t width, int32_t height, const std::vector<uint8_t>& pixels)
{
    const char* folder = std::getenv("KESTU_TEST_IMAGE_DIR");
    if (folder == nullptr)
        return;
    std::vector<uint8_t> rows(pixels.size());
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(&pixels[static_cast<size_t>(y) * rowBytes], rowBytes, &rows[static_cast<size_t>(height - 1 - y) * rowBytes]);
    TestPNGLayout layout;
    layout.colorType = 6; // RGBA
    std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
        << EncodeTestPNG(static_cast<uint32_t>(width), static_cast<uint32_t>(height), layout, rows);
}
