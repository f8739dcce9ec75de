#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A baseline JPEG of 8-bit RGB pixels, rows top first.
std::string EncodeTestJPEG(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb, int quality = 95);
