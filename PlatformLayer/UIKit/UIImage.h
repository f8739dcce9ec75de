#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlatformLayer/Foundation/CGGeometry.h"

// An immutable image as a platform service hands it out: PNG bytes and their
// size in points (one pixel a point). Any thread.
class UIImage;
using UIImageRef = std::shared_ptr<const UIImage>;

class UIImage
{
public:
    // Null when the bytes are no PNG image with a readable header.
    static UIImageRef imageWithData(std::string pngBytes);
    // Null when the file cannot be read or holds no PNG image.
    static UIImageRef imageWithContentsOfFile(const std::string& path);
    // An image of 8-bit RGBA pixels, the top row first, encoded as PNG.
    // Null for an empty size.
    static UIImageRef imageWithRGBAPixels(uint32_t width, uint32_t height, const uint8_t* pixels);
    // The same from rows rowStride bytes apart, the top one at topRow (a
    // negative stride walks an image kept bottom row first).
    static UIImageRef imageWithRGBARows(uint32_t width, uint32_t height, const uint8_t* topRow, ptrdiff_t rowStride);

    CGSize size() const { return m_Size; }
    const std::string& pngData() const { return m_PNG; }

    UIImage(std::string pngBytes, CGSize size) : m_PNG(std::move(pngBytes)), m_Size(size) {}

private:
    std::string m_PNG;
    CGSize m_Size;
};

// The image decoded into 8-bit RGBA pixels, the top row first. False for a
// null image, damaged bytes, or an image of more than kUIImageMaxDecodedPixels.
constexpr uint64_t kUIImageMaxDecodedPixels = 64ull * 1024 * 1024;
bool UIImageDecodeRGBA(const UIImage* image, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels);

// The image's PNG bytes; empty for a null image.
std::string UIImagePNGRepresentation(const UIImage* image);
