#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformLayer/UIKit/UIImage.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
TEST(UIImage, RGBAPixelsAreEncodedAsAPNGOfTheirSize)
{
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const UIImageRef image = UIImage::imageWithRGBAPixels(3, 2, pixels.data());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size().width, 3.0);
    EXPECT_EQ(image->size().height, 2.0);
    ASSERT_GT(image->pngData().size(), 8u);
    EXPECT_EQ(image->pngData().substr(1, 3), "PNG");
    const UIImageRef decoded = UIImage::imageWithData(image->pngData());
    ASSERT_NE(decoded, nullptr) << "the bytes read back as a PNG of the same size";
    EXPECT_EQ(decoded->size().width, 3.0);
    EXPECT_EQ(decoded->size().height, 2.0);
    // Rows walked from the last one up: the same image as its rows put top down.
    std::vector<uint8_t> upsideDown(pixels.begin() + 12, pixels.end());
    upsideDown.insert(upsideDown.end(), pixels.begin(), pixels.begin() + 12);
    const UIImageRef walked = UIImage::imageWithRGBARows(3, 2, upsideDown.data() + 12, -12);
    ASSERT_NE(walked, nullptr);
    EXPECT_EQ(walked->pngData(), image->pngData());
    EXPECT_EQ(UIImage::imageWithRGBAPixels(0, 2, pixels.data()), nullptr);
    EXPECT_EQ(UIImage::imageWithRGBAPixels(2, 2, nullptr), nullptr);
}

// A file that is not there, a folder and a read that fails give no image
// (and no exception); a PNG file gives its image.
TEST(UIImage, AFileThatCannotBeReadGivesNoImage)
{
    TemporaryFolder folder;
    const UIImageRef image = UIImage::imageWithRGBAPixels(1, 1, std::vector<uint8_t>{1, 2, 3, 4}.data());
    ASSERT_NE(image, nullptr);
    TemporaryFolder::WriteFile(folder.Join("pixel.png"), image->pngData());
    TemporaryFolder::MakeFolder(folder.Join("folder.png"));
    EXPECT_NE(UIImage::imageWithContentsOfFile(folder.Join("pixel.png")), nullptr);
    for (const std::string& path : {folder.Join("absent.png"), folder.Join("folder.png"), std::string("/proc/self/mem")})
        EXPECT_EQ(UIImage::imageWithContentsOfFile(path), nullptr) << path;
}
} // namespace
