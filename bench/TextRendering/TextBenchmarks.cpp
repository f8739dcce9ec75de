/*
 * Measures two text steps, filling a glyph atlas and laying out a long text, each once through the
 * font runtime and once as a bare FreeType loop. Both sides of a pair take their input from the
 * same helper, AtlasCharacters or LayoutText, and report items per second, so their figures can be
 * set side by side. Opening the font and setting its size stay outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "bench/Support/BenchFont.h"
#include "bench/Support/BenchObjectModel.h"

namespace
{
constexpr int32_t kAtlasGlyphs = 512;
constexpr int32_t kAtlasSize = 32;
constexpr int32_t kLayoutCharacters = 10000;
constexpr int32_t kLayoutSize = 16;

// The first 512 codes from '!' on that DejaVu Sans has a glyph for.
std::vector<uint16_t> AtlasCharacters()
{
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Face(library, kBenchDejaVuSans, 0, &face);
    std::vector<uint16_t> codes;
    // The bound on the code keeps each value within 16 bits and ends the search when the font has
    // too few glyphs; the result is then shorter than 512, which is why callers count with
    // codes.size().
    for (uint32_t code = 0x21; codes.size() < static_cast<size_t>(kAtlasGlyphs) && code < 0xFFFF; ++code)
        if (FT_Get_Char_Index(face, code) != 0)
            codes.push_back(static_cast<uint16_t>(code));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return codes;
}

// 512 distinct glyphs at size 32 rendered and packed into an emptied atlas
// (already grown to hold them).
void AtlasFillKestu(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the font and its grown atlas carry over between those calls.
    static BenchFont bench(kAtlasSize);
    const std::vector<uint16_t> codes = AtlasCharacters();
    TextRendering::FontImpl& impl = bench.font->GetImpl();
    // Warm-up: the atlas grows to its size once.
    impl.CacheFontForText(codes.data(), static_cast<int32_t>(codes.size()), 0, 0, nullptr, 1.0f);
    for (auto _ : state)
    {
        // Emptying the atlas and the device log is kept out of the measured time; only the
        // rendering and packing below count.
        state.PauseTiming();
        bench.font->RebuildDynamicTexture();
        bench.device.ClearLog();
        state.ResumeTiming();
        const bool placed = impl.CacheFontForText(codes.data(), static_cast<int32_t>(codes.size()), 0, 0, nullptr, 1.0f);
        benchmark::DoNotOptimize(placed);
    }
    // Packs both dimensions into one number, the height in the last four decimal digits: 1024 by
    // 512 reads as 10240512.
    state.counters["atlas"] = static_cast<double>(impl.m_TexWidth) * 10000 + impl.m_TexHeight;
    state.counters["glyphs"] = static_cast<double>(impl.GetCharacterCache().size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}

// The peer: FreeType's own loop over the same characters at the same size,
// FT_Load_Char and FT_Render_Glyph, each image copied into a plain buffer.
void AtlasFillFreeTypeLoop(benchmark::State& state)
{
    const std::vector<uint16_t> codes = AtlasCharacters();
    const std::vector<char> data = ReadBenchDejaVu();
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    // FreeType does not copy a memory font, so data has to outlive the face; it is released only
    // after FT_Done_Face at the end.
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()), 0, &face);
    // The size is in 1/64 points, and at 72 dpi a point is a pixel: 32 * 64 = 2048 gives 32
    // pixels. The width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, kAtlasSize * 64, 72, 72);
    std::vector<uint8_t> buffer(1024 * 1024);
    for (auto _ : state)
    {
        size_t at = 0;
        for (uint16_t code : codes)
        {
            if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
            {
                // A row that would not fit starts again at the front, overwriting earlier images.
                // The buffer only receives the copies, so its size needs no relation to the glyph
                // total.
                if (at + bitmap.width > buffer.size())
                    at = 0;
                // The pitch is the signed distance between rows and may differ from the width.
                // Casting the unsigned row first keeps the product signed, so a negative pitch
                // also steps correctly.
                std::memcpy(buffer.data() + at, bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
                at += bitmap.width;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}

// 10000 characters of words, spaces and line breaks.
std::vector<uint16_t> LayoutText()
{
    static const char* const kWords[] = {"AVA",   "Tower", "quick", "brown", "fox",  "jumps", "over",  "the",     "lazy",
                                         "dog,",  "WAVE",  "Yacht", "To",    "Tea.", "LATE",  "office", "Kerning", "y'all"};
    std::vector<uint16_t> text;
    size_t word = 0;
    int32_t column = 0;
    while (text.size() < static_cast<size_t>(kLayoutCharacters))
    {
        for (const char* c = kWords[word++ % (sizeof(kWords) / sizeof(kWords[0]))]; *c != 0; ++c)
            text.push_back(static_cast<uint8_t>(*c));
        // Each word counts as 6 columns whatever its length, so the twelfth brings the count to 72
        // and ends the line. Every full line therefore holds 12 words.
        column += 6;
        text.push_back(column > 70 ? '\n' : ' ');
        if (column > 70)
            column = 0;
    }
    // The last word may run past the limit; cutting it gives both layout benchmarks exactly 10000
    // characters.
    text.resize(kLayoutCharacters);
    return text;
}

// The layout of the text with kerning, its glyphs already in the atlas.
void LayoutKestu(benchmark::State& state)
{
    static BenchFont bench(kLayoutSize);
    TextRendering::FontImpl& impl = bench.font->GetImpl();
    TextRendering::ReadFaceKerning(impl, 32, 0x17F);
    const std::vector<uint16_t> text = LayoutText();
    // Four vertices for each character, and four more. The buffer is made once and reused, so its
    // allocation is not timed.
    std::vector<UIVertex> vertices(text.size() * 4 + 4, DefaultUIVertex());
    TextRendering::TextLayoutSettings settings;
    impl.CacheFontForText(text.data(), static_cast<int32_t>(text.size()), 0, 0, nullptr, 1.0f);
    float width = 0.0f;
    for (auto _ : state)
    {
        // A new generator in each iteration makes its construction part of the measured work,
        // along with Generate and Layout.
        TextRendering::TextMeshGenerator generator(text.data(), static_cast<int32_t>(text.size()), impl, settings, vertices.data(),
                                                   static_cast<int32_t>(vertices.size()));
        generator.Generate();
        generator.Layout();
        width = generator.GetTextRect().width;
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["kerning pairs"] = static_cast<double>(impl.m_KerningValues.entries.size());
    state.counters["width"] = width;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The peer: FreeType's own loop over the same text at the same size: the
// character's glyph index, its metrics (the glyph loaded without a bitmap),
// the kerning with the previous glyph and the pen advance.
void LayoutFreeTypeLoop(benchmark::State& state)
{
    const std::vector<uint16_t> text = LayoutText();
    const std::vector<char> data = ReadBenchDejaVu();
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()), 0, &face);
    FT_Set_Char_Size(face, 0, kLayoutSize * 64, 72, 72);
    FT_Pos widest = 0;
    for (auto _ : state)
    {
        FT_Pos x = 0;
        // Glyph index 0 is FreeType's missing glyph, so 0 can also mean that there is no previous
        // glyph. Resetting it at a line break keeps kerning from reaching across lines.
        FT_UInt previous = 0;
        for (uint16_t code : text)
        {
            if (code == '\n')
            {
                widest = std::max(widest, x);
                x = 0;
                previous = 0;
                continue;
            }
            const FT_UInt glyph = FT_Get_Char_Index(face, code);
            if (previous != 0 && glyph != 0)
            {
                FT_Vector kerning;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
                x += kerning.x;
            }
            // The advance is in 1/64 pixels like the default kerning, so both add to the pen
            // directly. A glyph that fails to load moves the pen by nothing.
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                x += face->glyph->advance.x;
            previous = glyph;
        }
        benchmark::DoNotOptimize(x);
    }
    // Turns 1/64 pixels into pixels: 6400 becomes 100.
    state.counters["width"] = static_cast<double>(widest) / 64.0;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
} // namespace

BENCHMARK(AtlasFillKestu)->Name("Text/AtlasFill/Kestu")->Unit(benchmark::kMillisecond);
BENCHMARK(AtlasFillFreeTypeLoop)->Name("Text/AtlasFill/FreeTypeLoop")->Unit(benchmark::kMillisecond);
// Layout is reported in microseconds, the atlas fill above in milliseconds.
BENCHMARK(LayoutKestu)->Name("Text/Layout/Kestu")->Unit(benchmark::kMicrosecond);
BENCHMARK(LayoutFreeTypeLoop)->Name("Text/Layout/FreeTypeLoop")->Unit(benchmark::kMicrosecond);
