/*
 * Encodes strings into a BitStream with StringCompressor and reads them back, checking the length
 * limit, the saving on plain English and the refusal of bad input. RoundTrip does the encode and
 * decode for the tests that expect success.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/StringCompressor.h"

using RakNet::BitStream;
using RakNet::StringCompressor;

namespace
{
std::string RoundTrip(const std::string& text, uint32_t limit = 4096)
{
    BitStream s;
    EXPECT_TRUE(StringCompressor::Instance().EncodeString(text.data(), text.size(), limit, s));
    // The old content must be replaced, not appended to.
    std::string back = "stale";
    EXPECT_TRUE(StringCompressor::Instance().DecodeString(back, limit, s));
    // The decoder must consume exactly what the encoder wrote, or whatever follows in the same
    // stream would be misread.
    EXPECT_EQ(s.GetNumberOfUnreadBits(), 0u);
    return back;
}
} // namespace

TEST(StringCompressor, RoundTripsTextsUpToTheLimit)
{
    // A limit of 4096 holds 4095 characters and the terminator.
    std::string all;
    // 7 is odd, so the values 3, 10, 17 and so on run through all 256 bytes, zero included, before
    // they repeat.
    for (int i = 0; i < 4095; ++i)
        all.push_back(static_cast<char>(i * 7 + 3));
    // The split literal after \x9F keeps the following e from being read as another hex digit.
    const std::string cases[] = {
        "",
        "Player 1",
        "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE",
        std::string(4095, 'e'),
        all,
    };
    for (const std::string& text : cases)
        EXPECT_EQ(RoundTrip(text), text);
}

TEST(StringCompressor, CommonTextIsSmallerThanItsBytes)
{
    const std::string text = "the quick brown fox jumps over the lazy dog";
    BitStream s;
    StringCompressor::Instance().EncodeString(text.data(), text.size(), 4096, s);
    EXPECT_LT(s.GetNumberOfBitsUsed(), 16 + text.size() * 8);
}

TEST(StringCompressor, CutsAtTheLimitAndRefusesLongerOnRead)
{
    EXPECT_EQ(RoundTrip(std::string(4096, 'x')).size(), 4095u);
    EXPECT_EQ(RoundTrip(std::string(5000, 'x')).size(), 4095u);

    BitStream s;
    StringCompressor::Instance().EncodeString("abcdef", 6, 4096, s);
    std::string back;
    // A limit of 6 holds five characters and the terminator, so six are refused, and the read
    // position stays at the start.
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(back, 6, s));
    EXPECT_EQ(s.GetReadOffset(), 0u);
}

TEST(StringCompressor, TruncatedOrUnknownTableFails)
{
    BitStream full;
    StringCompressor::Instance().EncodeString("hello world", 11, 4096, full);
    BitStream cut(full.GetData(), full.GetNumberOfBytesUsed() - 2);
    std::string back = "x";
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(back, 4096, cut));
    EXPECT_TRUE(back.empty());

    BitStream s;
    // An unknown table must fail before anything is written to the stream.
    EXPECT_FALSE(StringCompressor::Instance().EncodeString("a", 1, 4096, s, 1));
    EXPECT_EQ(s.GetNumberOfBitsUsed(), 0u);
    EXPECT_FALSE(StringCompressor::Instance().DecodeString(back, 4096, full, 3));
}
