#pragma once
#include <cstdint>
#include <string>

// Builds archive bytes field by field, every integer big-endian, every string
// followed by its zero byte. The writer lays archives out with it; tests use
// it to lay out bytes straight from the format's tables.
class BigEndianBytes
{
public:
    BigEndianBytes& U8(uint8_t value)
    {
        bytes.push_back(static_cast<char>(value));
        return *this;
    }
    BigEndianBytes& U16(uint16_t value) { return Put(value, 2); }
    BigEndianBytes& U32(uint32_t value) { return Put(value, 4); }
    BigEndianBytes& U64(uint64_t value) { return Put(value, 8); }
    BigEndianBytes& String(const std::string& text)
    {
        bytes.append(text);
        bytes.push_back('\0');
        return *this;
    }
    BigEndianBytes& Raw(const std::string& data)
    {
        bytes.append(data);
        return *this;
    }
    BigEndianBytes& Zeros(size_t count)
    {
        bytes.append(count, '\0');
        return *this;
    }
    size_t Size() const { return bytes.size(); }
    // Overwrites a u32 at an earlier position.
    void PatchU32(size_t position, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[position + i] = static_cast<char>(value >> (8 * (3 - i)));
    }

    std::string bytes;

private:
    BigEndianBytes& Put(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        return *this;
    }
};
