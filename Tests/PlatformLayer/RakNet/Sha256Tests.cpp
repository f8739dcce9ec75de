/*
 * Compares SHA-256 and HMAC-SHA-256 results with published digests, written as lowercase hex so
 * that a failure prints readable text. Hex and Bytes convert between strings and the byte types
 * that the functions use.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/RakNet/Sha256.h"

namespace
{
std::string Hex(const RakNet::Sha256Digest& digest)
{
    // The high four bits come first, so the byte 0xE3 becomes "e3".
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : digest)
        out += {kDigits[b >> 4], kDigits[b & 15]};
    return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
} // namespace

TEST(Sha256, PublishedVectors)
{
    struct Case
    {
        std::string message;
        const char* digest;
    };
    // The lengths cover different paddings. 56 bytes leave no room in one 64-byte block for the
    // marker and the length, so a second block is needed, and 1000 bytes span many blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(RakNet::Sha256(Bytes(c.message), c.message.size())), c.digest) << c.message.size();
}

TEST(Sha256, HmacPublishedVectors)
{
    // The key has 4 bytes, so it is shorter than a 64-byte block and is padded.
    const std::string key = "Jefe", data = "what do ya want for nothing?";
    EXPECT_EQ(Hex(RakNet::HmacSha256(Bytes(key), key.size(), Bytes(data), data.size())),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than the block is hashed first.
    const std::string longKey(131, '\xaa'), text = "Test Using Larger Than Block-Size Key - Hash Key First";
    EXPECT_EQ(Hex(RakNet::HmacSha256(Bytes(longKey), longKey.size(), Bytes(text), text.size())),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}
