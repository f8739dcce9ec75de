/*
 * Wraps PNG bytes as an immutable image after checking the signature and the start of the first
 * chunk. The size comes from that header alone; the pixel data behind it is neither decoded nor
 * verified here. Loading from a file goes through the same check.
 */
#include "PlatformLayer/UIKit/UIImage.h"

#include <cstring>
#include <utility>

#include "PlatformLayer/Foundation/FileContents.h"
#include "PlatformLayer/Foundation/PlatformLog.h"

namespace
{
constexpr unsigned char kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk: length, "IHDR", width, height.
constexpr size_t kHeaderBytes = 24;
// The format's own limit on either side.
constexpr uint32_t kMaxPNGSide = 0x7fffffffu;

uint32_t ReadBigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The bytes 00 00 01 00 give 256. The cast to unsigned char keeps a byte of 0x80 or more from
    // being sign-extended over the higher bits.
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
}

UIImageRef UIImage::imageWithData(std::string pngBytes)
{
    // The length test comes first, as the reads below reach up to byte 23.
    if (pngBytes.size() < kHeaderBytes || std::memcmp(pngBytes.data(), kPNGSignature, sizeof(kPNGSignature)) != 0 ||
        pngBytes.compare(12, 4, "IHDR") != 0)
        return nullptr;
    const uint32_t width = ReadBigEndian32(pngBytes, 16);
    const uint32_t height = ReadBigEndian32(pngBytes, 20);
    if (width == 0 || height == 0 || width > kMaxPNGSide || height > kMaxPNGSide)
        return nullptr;
    const CGSize size{static_cast<double>(width), static_cast<double>(height)};
    return std::make_shared<const UIImage>(std::move(pngBytes), size);
}

UIImageRef UIImage::imageWithContentsOfFile(const std::string& path)
{
    FileReadError error;
    std::optional<std::string> bytes = ReadFileContents(path, &error);
    if (!bytes)
    {
        // A missing file just gives null; other read errors are logged too.
        if (!error.missing)
            PlatformLog("UIImage: %s\n", error.message.c_str());
        return nullptr;
    }
    return imageWithData(std::move(*bytes));
}

std::string UIImagePNGRepresentation(const UIImage* image)
{
    return image != nullptr ? image->pngData() : std::string();
}
