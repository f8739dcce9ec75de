#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a PNG file (8-bit RGBA) of the size, every pixel the colour
// (0xRRGGBBAA).
std::string MakeTestPNG(uint32_t width, uint32_t height, uint32_t rgba);

// A PNG written through libpng's row interface: any colour type and bit
// depth, a palette and transparency chunk, a gamma chunk, interlacing.
struct TestPNGLayout
{
    int colorType = 2; // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;      // RGB triples, for colour type 3
    std::vector<uint8_t> transparency; // the tRNS chunk's alpha values (palette images)
    double gamma = 0.0;                // written when not 0
};
// samples: the rows top first, packed as PNG stores them (16-bit samples
// big-endian).
std::string EncodeTestPNG(uint32_t width, uint32_t height, const TestPNGLayout& layout, const std::vector<uint8_t>& samples);

// A PNG file's pixels as 8-bit RGBA, top row first; false when it cannot be read.
bool ReadTestPNGFile(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels);
