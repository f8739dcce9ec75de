#pragma once
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/TextRendering/DynamicFont.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

// The bytes of DejaVu Sans, the font every dynamic-font test renders.
inline const std::vector<char>& DejaVuSansData()
{
    static const std::vector<char> data = [] {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return data;
}

// Makes the font a dynamic DejaVu Sans at the size with the atlas texture,
// loaded and with its atlas built. With cpuImage the atlas is written into
// the texture's pixels, else uploaded to the device.
inline void SetUpDejaVu(TextRendering::Font& font, Texture2D& atlas, int32_t size, bool cpuImage)
{
    GetGraphicsCaps().glyphAtlasUsesCPUImage = cpuImage;
    font.SetName("DejaVu");
    font.m_FontSize = size;
    TextRendering::FontImpl& impl = font.GetImpl();
    impl.m_ConvertCase = kDynamicFontConvertCase;
    const std::vector<char>& data = DejaVuSansData();
    EXPECT_FALSE(data.empty()) << "DejaVu Sans is missing (fonts-dejavu-core)";
    impl.m_FontData.assign(data.data(), data.data() + data.size());
    impl.m_FontNames.push_back(core::string("DejaVu Sans", kMemString));
    font.m_Texture = PPtr<Texture>(atlas.GetInstanceID());
    font.AwakeAfterLoad(1);
    // The descent a font asset keeps from when it was made.
    float ascent = 0.0f, lineHeight = 0.0f;
    TextRendering::GetFaceLineMetrics(impl, impl.m_FontNames, size, ascent, lineHeight, &impl.m_Descent);
}

// Fonts made for a test on the recording device, destroyed with it.
template <class Base>
class TextTestOn : public TextureTestOn<Base>
{
protected:
    ~TextTestOn() override
    {
        for (InstanceID id : m_Fonts)
            if (Object* font = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(font);
    }

    // A reset font, not awake; under the instance ID when one is given.
    TextRendering::Font& MakeFont(InstanceID id = kInstanceIDNone)
    {
        TextRendering::Font* font = static_cast<TextRendering::Font*>(
            Object::CreateFromType(TextRendering::Font::GetTypeRecordStatic(), id, kMemBaseObject, kCreateObjectDefault));
        font->Reset();
        m_Fonts.push_back(font->GetInstanceID());
        return *font;
    }

    TextRendering::Font& MakeDejaVu(int32_t size = 16, bool cpuImage = true, InstanceID id = kInstanceIDNone)
    {
        TextRendering::Font& font = MakeFont(id);
        SetUpDejaVu(font, *this->Make(), size, cpuImage);
        return font;
    }

    // Values that depend on how this FreeType renders are kept for the
    // version they were taken with.
    static constexpr const char* kGoldenFreeTypeVersion = "2.12.1";
    static bool IsGoldenFreeType() { return TextRendering::GetFreeTypeVersion() == core::string(kGoldenFreeTypeVersion); }

private:
    std::vector<InstanceID> m_Fonts;
};

using TextTest = TextTestOn<::testing::Test>;

// The text as the layout takes it.
inline std::vector<uint16_t> UTF16(const char* text)
{
    std::vector<uint16_t> characters;
    for (const char* c = text; *c != 0; ++c)
        characters.push_back(static_cast<uint8_t>(*c));
    return characters;
}

// Compares text with a kept file. On a mismatch, or when the file is
// missing, the text is written as "golden-failures/<file name>" under the
// working directory (the build folder under CTest); promoting it is copying
// it over the kept file by hand.
inline ::testing::AssertionResult MatchesGoldenText(const std::string& goldenPath, const std::string& actual)
{
    std::ifstream in(goldenPath, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in && kept == actual)
        return ::testing::AssertionSuccess();
    const std::filesystem::path failures = std::filesystem::current_path() / "golden-failures";
    std::filesystem::create_directories(failures);
    const std::filesystem::path written = failures / std::filesystem::path(goldenPath).filename();
    std::ofstream(written, std::ios::binary) << actual;
    if (!in)
        return ::testing::AssertionFailure() << "no kept file at " << goldenPath << "; the text is " << written.string();
    std::istringstream a(kept), b(actual);
    std::string keptLine, actualLine;
    int line = 1;
    while (std::getline(a, keptLine) && std::getline(b, actualLine) && keptLine == actualLine)
        ++line;
    return ::testing::AssertionFailure() << "differs from " << goldenPath << " at line " << line << ":\n  kept:   " << keptLine
                                         << "\n  actual: " << actualLine << "\nthe text is " << written.string();
}

#define SKIP_UNLESS_GOLDEN_FREETYPE()                                                                                        \
    do                                                                                                                       \
    {                                                                                                                        \
        if (!IsGoldenFreeType())                                                                                             \
            GTEST_SKIP() << "values taken with FreeType " << kGoldenFreeTypeVersion << ", this is "                          \
                         << TextRendering::GetFreeTypeVersion().c_str();                                                     \
    } while (false)

// A float's bytes for a hand-laid layout.
inline int32_t FloatBits(float value)
{
    return std::bit_cast<int32_t>(value);
}
