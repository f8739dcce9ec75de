/*
 * Writes a string as a 16-bit count and one Huffman code per byte, with shorter codes for the
 * bytes expected most often. The constructor turns fixed weights into code lengths and those into
 * codes; encoding and decoding then only read the tables. The tables are not sent, so both ends
 * must build identical ones: any change to a weight, the tie rule or the code assignment makes
 * strings unreadable to a peer without it.
 */
#include "PlatformLayer/RakNet/StringCompressor.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "PlatformLayer/RakNet/BitStream.h"

namespace RakNet
{
namespace
{
// Language table 0: relative byte frequencies of short game texts (names,
// chat, level and player names). Bytes not listed weigh 1.
void FillLanguageTable0(uint32_t (&weights)[256])
{
    std::fill(std::begin(weights), std::end(weights), 1u);
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz";
    for (int i = 0; kLetters[i] != 0; ++i)
    {
        // Weights fall in steps along the list: 'e' gets 40 * 26 = 1040 and 'E' 156, while 'z'
        // gets 40 and 'Z' 6.
        const uint32_t w = 26 - i;
        weights[static_cast<uint8_t>(kLetters[i])] = 40 * w;
        weights[static_cast<uint8_t>(kLetters[i] - 'a' + 'A')] = 6 * w;
    }
    for (char c = '0'; c <= '9'; ++c)
        weights[static_cast<uint8_t>(c)] = 60;
    weights[static_cast<uint8_t>(' ')] = 1200;
    for (const char c : std::string_view(".,:;-_!?'\"()/"))
        weights[static_cast<uint8_t>(c)] = 30;
    // Has to come after the assignments above, as it only lifts what is still below 8, such as '#'
    // from 1 or 'Z' from 6.
    for (int c = 0x21; c < 0x7F; ++c)
        weights[c] = std::max(weights[c], 8u);
    // Lead and continuation bytes of UTF-8 sequences.
    for (int c = 0x80; c < 0x100; ++c)
        weights[c] = c < 0xC0 ? 4 : (c < 0xF0 ? 3 : 1);
}

// Code lengths of a Huffman tree over the weights; ties go to the lower node
// index, so the table comes out the same on every machine.
void HuffmanLengths(const uint32_t (&weights)[256], uint8_t (&lengths)[256])
{
    struct Node
    {
        uint64_t weight;
        int parent;
    };
    std::vector<Node> nodes;
    // Nodes 0 to 255 are the bytes themselves; joining them into one tree takes 255 more, 511 in
    // all. A parent of -1 marks a node not yet joined, and in the end the root.
    nodes.reserve(511);
    for (uint32_t w : weights)
        nodes.push_back({w, -1});
    std::vector<int> open(256);
    for (int i = 0; i < 256; ++i)
        open[i] = i;
    // Comparing indexes on equal weight leaves no two nodes equivalent, so the result does not
    // depend on how std::sort treats ties.
    auto lighter = [&](int a, int b) { return nodes[a].weight != nodes[b].weight ? nodes[a].weight < nodes[b].weight : a < b; };
    while (open.size() > 1)
    {
        // The two lightest nodes are joined each round. Weights 1, 1, 2 first give a node of
        // weight 2, which then joins the third symbol; the lengths come out as 2, 2, 1.
        std::sort(open.begin(), open.end(), lighter);
        const int a = open[0], b = open[1];
        const int parent = static_cast<int>(nodes.size());
        nodes.push_back({nodes[a].weight + nodes[b].weight, -1});
        nodes[a].parent = nodes[b].parent = parent;
        open.erase(open.begin(), open.begin() + 2);
        open.push_back(parent);
    }
    for (int s = 0; s < 256; ++s)
    {
        int depth = 0;
        // The number of steps up to the root is the length of the byte's code.
        for (int n = s; nodes[n].parent >= 0; n = nodes[n].parent)
            ++depth;
        lengths[s] = static_cast<uint8_t>(depth);
    }
}
} // namespace

StringCompressor& StringCompressor::Instance()
{
    // Built on first use, and just once even if several threads arrive together.
    static StringCompressor instance;
    return instance;
}

StringCompressor::StringCompressor()
{
    uint32_t weights[256];
    FillLanguageTable0(weights);
    uint8_t lengths[256];
    HuffmanLengths(weights, lengths);

    // The codes are canonical: those of one length are consecutive numbers given in byte order.
    // Decoding therefore needs only the first code, first index and count of each length.
    for (int s = 0; s < 256; ++s)
        ++m_CountOfLength[lengths[s]];
    uint32_t code = 0;
    uint32_t index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len)
    {
        // No byte has length 0 (256 symbols), so length 1 starts at 0.
        code = (code + m_CountOfLength[len - 1]) << 1;
        // Lengths 2, 2, 1 for symbols 0, 1, 2 give symbol 2 the code 0; length 2 then starts at (0
        // + 1) << 1 = 2, so symbols 0 and 1 get 10 and 11 in binary.
        m_FirstCode[len] = code;
        m_FirstIndex[len] = index;
        uint32_t next = code;
        for (int s = 0; s < 256; ++s)
        {
            if (lengths[s] != len)
                continue;
            m_Codes[s] = {next++, static_cast<uint8_t>(len)};
            m_SymbolsByCode[index++] = static_cast<uint8_t>(s);
        }
    }
}

bool StringCompressor::EncodeString(const char* text, size_t length, uint32_t maxChars, BitStream& output, int languageId) const
{
    if (languageId < 0 || languageId >= kLanguageCount)
        return false;
    // The limit counts a terminator, as in a C buffer of maxChars bytes.
    const size_t count = maxChars == 0 ? 0 : std::min<size_t>({length, maxChars - 1, 0xFFFFu});
    // This is the count after cutting, so the reader expects exactly the codes that follow: 8
    // bytes of text with maxChars 5 are sent as 4. The cap of 0xFFFF keeps it within the 16-bit
    // field.
    output.WriteBigEndian(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const Code& c = m_Codes[static_cast<uint8_t>(text[i])];
        // The highest bit goes first, because DecodeString shifts each new bit in from the right.
        for (int b = c.length - 1; b >= 0; --b)
            output.WriteBit((c.bits >> b) & 1);
    }
    return true;
}

bool StringCompressor::DecodeString(std::string& output, uint32_t maxChars, BitStream& input, int languageId) const
{
    output.clear();
    if (languageId < 0 || languageId >= kLanguageCount)
        return false;
    const uint32_t start = input.GetReadOffset();
    uint16_t count = 0;
    if (!input.ReadBigEndian(count))
        return false;
    // Mirrors the encoder's limit, which leaves room for a terminator. The read offset goes back
    // to the start, so the caller finds the stream as it was.
    if (count >= maxChars)
    {
        input.SetReadOffset(start);
        return false;
    }
    output.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
    {
        uint32_t code = 0;
        int len = 0;
        for (;;)
        {
            bool bit = false;
            // The length is tested before the bit is read, which also keeps len within the tables
            // indexed below.
            if (++len > kMaxCodeLength || !input.ReadBit(bit))
            {
                output.clear();
                input.SetReadOffset(start);
                return false;
            }
            code = (code << 1) | (bit ? 1u : 0u);
            // The code is complete once it falls among those of its length; one below the first
            // wraps to a huge value and fails as well. In the example of lengths 2, 2, 1, the bits
            // 11 fail at length 1 (1 - 0 is not below 1) and match at length 2 (3 - 2 = 1 is below
            // 2), giving index 1 + 1 = 2, symbol 1.
            if (code - m_FirstCode[len] < m_CountOfLength[len])
                break;
        }
        output.push_back(static_cast<char>(m_SymbolsByCode[m_FirstIndex[len] + (code - m_FirstCode[len])]));
    }
    return true;
}
} // namespace RakNet
