/*
 * Builds three small textures whose pixels come from arithmetic and registers them with a
 * serialized file writer, two as streamed textures and one as an ordinary object. A texture is
 * created at its size first, then filled, then given its sampler settings, and the streamed pair
 * is marked unreadable just before being handed over. The fill functions write into CPU memory
 * with the size and texel layout built in, so they must change together with the sizes and formats
 * passed at creation.
 */
#include "Tests/Tools/Content/StreamedTextureFixtures.h"

#include <cmath>
#include <vector>

#include "Runtime/GfxDevice/Formats/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
Texture2D* MakeTexture(const char* name, int width, int height, TextureFormat format, bool mips)
{
    Texture2D* texture = CreateTexture2DObject(kMemBaseObject, 32);
    texture->SetName(name);
    texture->InitTexture(width, height, format, mips ? kTextureInitMipmap : 0, 1, -1);
    return texture;
}

// Two-tone squares of 8 texels, the mip chain averaged from them.
void FillChecker(Texture2D& texture)
{
    uint8_t* pixels = texture.GetTextureData()->GetData();
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            const bool light = ((x / 8) + (y / 8)) % 2 == 0;
            // Rows are 64 texels of 4 bytes with no padding: texel (9, 2) is at (2 * 64 + 9) * 4 =
            // 548, and 1 + 0 is odd, so it is dark.
            uint8_t* texel = pixels + (y * 64 + x) * 4;
            texel[0] = light ? 230 : 40;
            texel[1] = light ? 220 : 60;
            texel[2] = light ? 200 : 90;
            texel[3] = 255;
        }
    }
    // The smaller levels are computed from level 0, so this has to come after the loop.
    texture.RebuildMipMap();
}

// A soft round spot: full in the middle, fading to nothing at the edge.
void FillSpark(Texture2D& texture)
{
    uint8_t* pixels = texture.GetTextureData()->GetData();
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            // Texel centres are measured from the spot's centre, so x = 0 gives -0.96875 and x =
            // 31 gives +0.96875, which keeps the spot symmetric.
            const double dx = (x + 0.5 - 16.0) / 16.0, dy = (y + 0.5 - 16.0) / 16.0;
            // Corners lie farther than 1 from the centre; the clamp stops their negative value
            // from turning positive when squared.
            const double falloff = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
            pixels[y * 32 + x] = static_cast<uint8_t>(std::lround(255.0 * falloff * falloff));
        }
    }
}

// A horizontal ramp from deep blue to warm orange.
void FillGradient(Texture2D& texture)
{
    uint8_t* pixels = texture.GetTextureData()->GetData();
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* texel = pixels + (y * 100 + x) * 3;
            // Dividing by 99, the last x, reaches both ends exactly: 20, 40, 160 at x = 0 and 255,
            // 140, 20 at x = 99.
            texel[0] = static_cast<uint8_t>(20 + x * 235 / 99);
            texel[1] = static_cast<uint8_t>(40 + x * 100 / 99);
            texel[2] = static_cast<uint8_t>(160 - x * 140 / 99);
        }
    }
}
} // namespace

std::vector<Texture2D*> AddStreamedTextureFixtures(SerializedFileWriter& writer)
{
    Texture2D* checker = MakeTexture("Checker", 64, 64, kTexFormatRGBA32, true);
    Texture2D* spark = MakeTexture("Spark", 32, 32, kTexFormatAlpha8, false);
    Texture2D* gradient = MakeTexture("Gradient", 100, 4, kTexFormatRGB24, false);
    FillChecker(*checker);
    FillSpark(*spark);
    FillGradient(*gradient);
    checker->SetWrapMode(kTexWrapRepeat);
    checker->SetFilterMode(kTexFilterTrilinear);
    spark->SetWrapMode(kTexWrapClamp);
    gradient->SetWrapMode(kTexWrapClamp);
    // Streamed textures keep no CPU copy once uploaded.
    checker->SetIsReadable(false);
    spark->SetIsReadable(false);
    writer.AddStreamedTexture(kFirstFixtureTextureLocalIdentifier, *checker);
    writer.AddStreamedTexture(kFirstFixtureTextureLocalIdentifier + 1, *spark);
    writer.AddObject(kFirstFixtureTextureLocalIdentifier + 2, *gradient);
    return {checker, spark, gradient};
}
