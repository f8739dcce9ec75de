#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;

// Packs text into a bit stream with a fixed Huffman code per language table;
// only table 0 exists. Every byte value has a code, so any UTF-8 (or binary)
// text round-trips. Wire form: the byte count as a big-endian uint16, then
// the code of each byte.
class StringCompressor
{
public:
    static constexpr int kLanguageCount = 1;

    static StringCompressor& Instance();

    // Writes at most maxChars - 1 bytes of the text (the rest is cut off): the
    // limit is the size of a C buffer with its terminator.
    // Answers false, writing nothing, for an unknown language table.
    bool EncodeString(const char* text, size_t length, uint32_t maxChars, BitStream& output, int languageId = 0) const;
    // Answers false for an unknown table, a byte count of maxChars or more or a
    // stream that ends early; output is then empty.
    bool DecodeString(std::string& output, uint32_t maxChars, BitStream& input, int languageId = 0) const;

private:
    StringCompressor();

    // Canonical code: codes of one length are consecutive, in symbol order.
    struct Code
    {
        uint32_t bits = 0;
        uint8_t length = 0;
    };
    static constexpr int kMaxCodeLength = 32;
    Code m_Codes[256];
    // Per length: first code value, its index into m_SymbolsByCode, count.
    uint32_t m_FirstCode[kMaxCodeLength + 1] = {};
    uint32_t m_FirstIndex[kMaxCodeLength + 1] = {};
    uint32_t m_CountOfLength[kMaxCodeLength + 1] = {};
    uint8_t m_SymbolsByCode[256] = {};
};
} // namespace RakNet
