#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace RakNet
{
class BitStream;

enum ColumnType : uint8_t
{
    NUMERIC = 0,
    STRING = 1,
    BINARY = 2,
};

// One value of a table: a number, a text or raw bytes, or empty. Wire form:
// a bit set when empty; else numeric as the IEEE double's 64 bits
// big-endian, text through the string compressor (limit 65535), bytes as a
// u32 length and the bytes.
struct Cell
{
    bool isEmpty = true;
    double number = 0.0;
    std::string text; // the text, or the raw bytes

    static Cell Number(double value) { return {false, value, {}}; }
    static Cell Text(std::string value) { return {false, 0.0, std::move(value)}; }
    static Cell Bytes(const void* data, size_t length)
    {
        return {false, 0.0, std::string(static_cast<const char*>(data), length)};
    }

    void Serialize(BitStream& stream, ColumnType type) const;
    bool Deserialize(BitStream& stream, ColumnType type);
};

// One cell of a row update: column name (at most 63 characters on the
// wire), its type, the value.
struct CellUpdate
{
    std::string columnName;
    ColumnType columnType = NUMERIC;
    Cell cell;
};

// The rows a table-database server answers a query with. Wire form: u32
// column count; each column as its name (limit 64) and u8 type; u32 row
// count; each row as u32 identifier and one cell per column.
struct Table
{
    struct Column
    {
        std::string name;
        ColumnType type = NUMERIC;
    };
    struct Row
    {
        uint32_t id = 0;
        std::vector<Cell> cells;
    };

    std::vector<Column> columns;
    std::vector<Row> rows;

    int ColumnIndex(const char* name) const;
    void Serialize(BitStream& stream) const;
    // False, leaving the table empty, on a short or inconsistent stream.
    bool Deserialize(BitStream& stream);
};

inline constexpr uint32_t kMaxColumnName = 64;
inline constexpr uint32_t kMaxTableName = 32;
inline constexpr uint32_t kMaxTablePassword = 32;
} // namespace RakNet
