#pragma once
#include <cstdint>
#include <vector>

#include "PlatformLayer/RakNet/PluginInterface.h"
#include "PlatformLayer/RakNet/Table.h"

namespace RakNet
{
enum RowUpdateMode : uint8_t
{
    RUM_UPDATE_EXISTING_ROW = 0,
    RUM_UPDATE_OR_ADD_ROW = 1,
    RUM_ADD_NEW_ROW = 2,
};

// Speaks to a table-database server: queries a table, adds or updates a row,
// removes one. Every message goes high priority, reliable ordered, channel
// 0, to one system. The server's answers (ID_DATABASE_QUERY_REPLY with a
// Table, ID_DATABASE_UNKNOWN_TABLE, ID_DATABASE_INCORRECT_PASSWORD) reach
// the user as packets.
//
// Layouts, after the identifier: the caller's 3-byte version tag (queries
// and updates only); the table name (limit 32); a bit telling whether a
// password (limit 32) follows, then the password; then
//   query: u8 0 (no column subset), u8 0 (no filters), u8 row-ID count, u32 each;
//   update: u8 mode, a bit telling whether a u32 row ID follows, then it,
//           u8 cell count, each cell as column name (limit 64), u8 type, cell;
//   removal: u32 row ID.
class LightweightDatabaseClient final : public PluginInterface
{
public:
    using VersionTag = uint8_t[3];

    // Each answers false when not attached or the send is refused.
    bool QueryTable(const VersionTag& versionTag, const char* tableName, const char* password, const std::vector<uint32_t>& rowIds,
                    const SystemAddress& server);
    bool UpdateRow(const VersionTag& versionTag, const char* tableName, const char* password, RowUpdateMode mode, bool hasRowId,
                   uint32_t rowId, const CellUpdate* cells, uint8_t cellCount, const SystemAddress& server);
    bool RemoveRow(const char* tableName, const char* password, uint32_t rowId, const SystemAddress& server);
};
} // namespace RakNet
