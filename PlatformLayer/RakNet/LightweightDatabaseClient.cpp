/*
 * Builds each request as one bit stream and sends it through the attached peer. All three requests
 * share Header for the part up to the password and then append their own fields in the order the
 * server reads them. Arguments are checked before anything is written, so a refused call sends
 * nothing. The return value covers only the sending; whether the server accepted the request is
 * not known here.
 */
#include "PlatformLayer/RakNet/LightweightDatabaseClient.h"

#include <cstring>

#include "PlatformLayer/RakNet/BitStream.h"
#include "PlatformLayer/RakNet/MessageIdentifiers.h"
#include "PlatformLayer/RakNet/RakPeer.h"
#include "PlatformLayer/RakNet/StringCompressor.h"

namespace RakNet
{
namespace
{
// A null text is encoded like an empty one, so callers may pass null names.
void WriteText(BitStream& stream, const char* text, uint32_t limit)
{
    const char* safe = text != nullptr ? text : "";
    StringCompressor::Instance().EncodeString(safe, std::strlen(safe), limit, stream);
}

BitStream Header(uint8_t id, const uint8_t* versionTag, const char* tableName, const char* password)
{
    BitStream message;
    message.WriteBigEndian(id);
    // Removal passes null and gets no tag bytes at all, not zeros, so the table name then follows
    // the identifier directly.
    if (versionTag != nullptr)
        message.WriteBits(versionTag, 24, false);
    WriteText(message, tableName, kMaxTableName);
    // Null and empty passwords both count as none: a single 0 bit is written and no text. That bit
    // is not padded, so the fields after it need not start on a byte boundary.
    const bool hasPassword = password != nullptr && password[0] != 0;
    message.WriteBit(hasPassword);
    if (hasPassword)
        WriteText(message, password, kMaxTablePassword);
    return message;
}
} // namespace

bool LightweightDatabaseClient::QueryTable(const VersionTag& versionTag, const char* tableName, const char* password,
                                           const std::vector<uint32_t>& rowIds, const SystemAddress& server)
{
    // The row count travels in one byte; without this limit 256 IDs would be announced as 0.
    if (m_Peer == nullptr || rowIds.size() > 255)
        return false;
    BitStream message = Header(ID_DATABASE_QUERY_REQUEST, versionTag, tableName, password);
    // These two zero counts have to be present even though no columns or filters are sent, because
    // the row-ID count comes after them.
    message.WriteBigEndian(uint8_t{0});
    message.WriteBigEndian(uint8_t{0});
    message.WriteBigEndian(static_cast<uint8_t>(rowIds.size()));
    for (uint32_t id : rowIds)
        message.WriteBigEndian(id);
    return m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::UpdateRow(const VersionTag& versionTag, const char* tableName, const char* password, RowUpdateMode mode,
                                          bool hasRowId, uint32_t rowId, const CellUpdate* cells, uint8_t cellCount,
                                          const SystemAddress& server)
{
    // A null cells pointer is fine as long as the count is 0.
    if (m_Peer == nullptr || (cellCount > 0 && cells == nullptr))
        return false;
    BitStream message = Header(ID_DATABASE_UPDATE_ROW, versionTag, tableName, password);
    message.WriteBigEndian(static_cast<uint8_t>(mode));
    message.WriteBit(hasRowId);
    // Without hasRowId the rowId argument is ignored and takes no space in the message.
    if (hasRowId)
        message.WriteBigEndian(rowId);
    message.WriteBigEndian(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        WriteText(message, cells[i].columnName.c_str(), kMaxColumnName);
        // The type goes ahead of the cell and is also what Serialize encodes it by, so both must
        // come from the same columnType.
        message.WriteBigEndian(static_cast<uint8_t>(cells[i].columnType));
        cells[i].cell.Serialize(message, cells[i].columnType);
    }
    return m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}

bool LightweightDatabaseClient::RemoveRow(const char* tableName, const char* password, uint32_t rowId, const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return false;
    BitStream message = Header(ID_DATABASE_REMOVE_ROW, nullptr, tableName, password);
    message.WriteBigEndian(rowId);
    return m_Peer->Send(message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server, false);
}
} // namespace RakNet
