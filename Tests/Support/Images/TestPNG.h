#pragma once
#include <cstdint>
#include <string>

// The bytes of a PNG file (8-bit RGBA) of the size, every pixel the colour
// (0xRRGGBBAA).
std::string MakeTestPNG(uint32_t width, uint32_t height, uint32_t rgba);
