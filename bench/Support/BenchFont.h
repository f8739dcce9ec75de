#pragma once
#include <cstdint>
#include <vector>

#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

class Texture2D;
namespace TextRendering
{
class Font;
}

// DejaVu Sans from Debian, the game's font.
inline constexpr const char* kBenchDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::vector<char> ReadBenchDejaVu();

// A dynamic DejaVu Sans font with its atlas texture written on the CPU image
// path (a recording device receives the texture), on the object model of
// the bench binary. Main thread.
struct BenchFont
{
    RecordingGfxDevice device;
    Texture2D* atlas = nullptr;
    TextRendering::Font* font = nullptr;

    explicit BenchFont(int32_t size);
};
