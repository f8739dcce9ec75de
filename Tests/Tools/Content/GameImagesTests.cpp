/*
 * Makes the game's images in memory and checks their sizes, borders, transparency and
 * repeatability, with no file or device involved. The tests look images up by name with Find and
 * read texels with At. Most checks use alpha alone, because the shapes are carried by their
 * transparency.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Tools/Content/GameImages.h"

namespace game_images_tests
{
// The pointer leads into the vector passed in, so that vector must outlive it and stay unchanged.
// An unknown name gives null.
const GameImage* Find(const std::vector<GameImage>& images, const std::string& name)
{
    for (const GameImage& image : images)
        if (image.name == name)
            return &image;
    return nullptr;
}

// Texels are stored row by row: (16, 24) in a 32-wide image is index 24 * 32 + 16 = 784. Both
// coordinates must lie inside the image.
ColorRGBA32 At(const GameImage& image, int32_t x, int32_t y) { return image.pixels[static_cast<size_t>(y * image.width + x)]; }

TEST(GameImages, EachImageHasItsSizeAndRoundShapesLeaveTheirCornersClear)
{
    const std::vector<GameImage> images = MakeGameImages();
    struct Case
    {
        const char* name;
        int32_t width, height, border;
    };
    const Case cases[] = {{"ParticleDot", 32, 32, 0}, {"Panel", 64, 64, 16},      {"Button", 64, 32, 12},     {"IconShield", 32, 32, 0},
                          {"IconBurst", 32, 32, 0},  {"IconEightWay", 32, 32, 0}, {"IconTriple", 32, 32, 0}, {"IconMagnet", 32, 32, 0},
                          {"IconExtraLife", 32, 32, 0}, {"IconGem", 32, 32, 0}};
    // A new image needs a row in the table, or this count fails.
    EXPECT_EQ(images.size(), std::size(cases));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GameImage* image = Find(images, c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->border, c.border);
        ASSERT_EQ(image->pixels.size(), static_cast<size_t>(c.width * c.height));
        for (int32_t x : {0, c.width - 1})
            for (int32_t y : {0, c.height - 1})
                EXPECT_EQ(At(*image, x, y).a, 0) << "corner " << x << ", " << y;
        int32_t opaque = 0;
        // Faint texels, with an alpha of 60 or less, do not count as shown. For a 32 by 32 image
        // the bound is 1024 / 40 = 25, so at least 26 texels must be clearly visible.
        for (const ColorRGBA32& texel : image->pixels)
            opaque += texel.a > 60 ? 1 : 0;
        EXPECT_GT(opaque, c.width * c.height / 40) << "something shows";
    }
}

TEST(GameImages, TheSlicedImagesStretchTheirMiddleWithoutSeamsAndTheDotFadesOut)
{
    const std::vector<GameImage> images = MakeGameImages();
    // Between the borders every row (and every column) of a sliced image
    // repeats, so stretching the middle changes nothing but its size.
    for (const char* name : {"Panel", "Button"})
    {
        SCOPED_TRACE(name);
        const GameImage& image = *Find(images, name);
        const int32_t b = image.border;
        // Rows are compared for the panel alone, and only in alpha: with a height of 64 and a
        // border of 16, rows 16 to 47 must match row 32.
        for (int32_t y = b; y < image.height - b; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                if (name == std::string("Panel"))
                    EXPECT_EQ(At(image, x, y).a, At(image, x, image.height / 2).a) << x << ", " << y;
        // Columns are compared for both images, in red and alpha. For the button, 64 wide with a
        // border of 12, columns 12 to 51 must match column 32.
        for (int32_t x = b; x < image.width - b; ++x)
            for (int32_t y = 0; y < image.height; ++y)
            {
                const ColorRGBA32 got = At(image, x, y), middle = At(image, image.width / 2, y);
                EXPECT_EQ(got.r, middle.r) << x << ", " << y;
                EXPECT_EQ(got.a, middle.a) << x << ", " << y;
            }
    }
    const GameImage& dot = *Find(images, "ParticleDot");
    EXPECT_GT(At(dot, 16, 16).a, 220);
    // The centre of a 32-wide image lies between texels 15 and 16, so these two should be nearly
    // alike; 20 is the leeway.
    EXPECT_LT(At(dot, 16, 16).a, At(dot, 15, 15).a + 20);
    EXPECT_GT(At(dot, 16, 16).a, At(dot, 16, 24).a);
    // The edge row must be fully clear, or the dot would show a cut-off rim.
    EXPECT_EQ(At(dot, 16, 31).a, 0);
    EXPECT_EQ(At(dot, 16, 16).r, 255) << "white, so the particle colour tints it";
}

TEST(GameImages, TheIconsDifferAndRepeatExactly)
{
    const std::vector<GameImage> images = MakeGameImages();
    // The set keeps one copy of equal alpha planes, so its size is the number of distinct glyphs.
    // Colour is left out: two icons that differ only in tint would count as one.
    std::set<std::vector<uint8_t>> alphas;
    int icons = 0;
    for (const GameImage& image : images)
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (image.name.rfind("Icon", 0) != 0)
            continue;
        ++icons;
        std::vector<uint8_t> alpha;
        for (const ColorRGBA32& texel : image.pixels)
            alpha.push_back(texel.a);
        alphas.insert(alpha);
    }
    EXPECT_EQ(icons, 7) << "six power-ups and the pickups' gem";
    EXPECT_EQ(alphas.size(), 7u) << "every icon its own glyph";
    const std::vector<GameImage> again = MakeGameImages();
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t p = 0; p < images[i].pixels.size(); ++p)
            ASSERT_EQ(images[i].pixels[p].a, again[i].pixels[p].a) << images[i].name;
}
} // namespace game_images_tests
