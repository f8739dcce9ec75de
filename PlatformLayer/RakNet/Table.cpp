#include "PlatformLayer/RakNet/Table.h"

#include <cstring>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/StringCompressor.h"

namespace RakNet
{
namespace
{
constexpr uint32_t kMaxCellText = 65535;
// Bounds on what a reply may announce before it sizes anything.
constexpr uint32_t kMaxColumns = 256;
constexpr uint32_t kMaxRows = 65536;
} // namespace

void Cell::Serialize(BitStream& stream, ColumnType type) const
{
    stream.WriteBit(isEmpty);
    if (isEmpty)
        return;
    switch (type)
    {
    case NUMERIC:
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        stream.WriteBigEndian(bits);
        break;
    }
    case STRING:
        StringCompressor::Instance().EncodeString(text.data(), text.size(), kMaxCellText, stream);
        break;
    case BINARY:
        stream.WriteBigEndian(static_cast<uint32_t>(text.size()));
        stream.Write(text.data(), text.size());
        break;
    }
}

bool Cell::Deserialize(BitStream& stream, ColumnType type)
{
    *this = Cell{};
    bool empty = true;
    if (!stream.ReadBit(empty))
        return false;
    if (empty)
        return true;
    isEmpty = false;
    switch (type)
    {
    case NUMERIC:
    {
        uint64_t bits = 0;
        if (!stream.ReadBigEndian(bits))
            return false;
        std::memcpy(&number, &bits, sizeof number);
        return true;
    }
    case STRING:
        return StringCompressor::Instance().DecodeString(text, kMaxCellText, stream);
    case BINARY:
    {
        uint32_t length = 0;
        if (!stream.ReadBigEndian(length) || length > stream.GetNumberOfUnreadBits() / 8)
            return false;
        text.resize(length);
        return stream.Read(text.data(), length);
    }
    }
    return false;
}

int Table::ColumnIndex(const char* name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Table::Serialize(BitStream& stream) const
{
    stream.WriteBigEndian(static_cast<uint32_t>(columns.size()));
    for (const Column& column : columns)
    {
        StringCompressor::Instance().EncodeString(column.name.data(), column.name.size(), kMaxColumnName, stream);
        stream.WriteBigEndian(static_cast<uint8_t>(column.type));
    }
    stream.WriteBigEndian(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.WriteBigEndian(row.id);
        for (size_t c = 0; c < columns.size(); ++c)
            (c < row.cells.size() ? row.cells[c] : Cell{}).Serialize(stream, columns[c].type);
    }
}

bool Table::Deserialize(BitStream& stream)
{
    auto fail = [this] {
        columns.clear();
        rows.clear();
        return false;
    };
    columns.clear();
    rows.clear();
    uint32_t columnCount = 0;
    if (!stream.ReadBigEndian(columnCount) || columnCount > kMaxColumns)
        return fail();
    columns.resize(columnCount);
    for (Column& column : columns)
    {
        uint8_t type = 0;
        if (!StringCompressor::Instance().DecodeString(column.name, kMaxColumnName, stream) || !stream.ReadBigEndian(type) || type > BINARY)
            return fail();
        column.type = static_cast<ColumnType>(type);
    }
    uint32_t rowCount = 0;
    if (!stream.ReadBigEndian(rowCount) || rowCount > kMaxRows)
        return fail();
    for (uint32_t r = 0; r < rowCount; ++r)
    {
        Row row;
        if (!stream.ReadBigEndian(row.id))
            return fail();
        row.cells.resize(columnCount);
        for (uint32_t c = 0; c < columnCount; ++c)
            if (!row.cells[c].Deserialize(stream, columns[c].type))
                return fail();
        rows.push_back(std::move(row));
    }
    return true;
}
} // namespace RakNet
