/*
 * Compares the engine's three-step CRC-32 (begin, update, finish) with zlib's crc32, for whole
 * inputs and for one input fed in pieces.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/CRC32.h"

namespace
{
uint32_t WholeCRC32(const void* bytes, size_t length) { return CRC32Finish(CRC32Update(CRC32Begin(), bytes, length)); }

uint32_t ZlibCRC32(const void* bytes, size_t length)
{
    return static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}

TEST(CRC32, EqualsZlibOnATableOfInputs)
{
    // The explicit lengths keep zero bytes inside the strings, where a plain literal would end at
    // the first one.
    std::vector<std::string> inputs = {"", "a", "abc", "123456789", "The quick brown fox jumps over the lazy dog",
                                       std::string(1, '\0'), std::string(4, '\xFF'), std::string("\x00\x01\x02\x80", 4)};
    std::string pattern;
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats, and 4099 =
    // 4096 + 3 leaves an uneven tail.
    for (int i = 0; i < 4099; ++i)
        pattern += static_cast<char>((i * 131 + 7) & 0xFF);
    inputs.push_back(pattern);
    for (const std::string& input : inputs)
        EXPECT_EQ(WholeCRC32(input.data(), input.size()), ZlibCRC32(input.data(), input.size())) << "length " << input.size();

    EXPECT_EQ(WholeCRC32("123456789", 9), 0xCBF43926u); // the standard check value
}

TEST(CRC32, UpdatesChainOverPiecesOfOneInput)
{
    const std::string text = "split across several updates";
    uint32_t crc = CRC32Begin();
    crc = CRC32Update(crc, text.data(), 5);
    // An empty piece must leave the running value unchanged.
    crc = CRC32Update(crc, text.data() + 5, 0);
    crc = CRC32Update(crc, text.data() + 5, text.size() - 5);
    EXPECT_EQ(CRC32Finish(crc), ZlibCRC32(text.data(), text.size()));
}
}
