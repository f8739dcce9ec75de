#pragma once
#include <cstdint>

// Byte-level constants of the archive forms, shared by the reader and the
// archive writer. Every integer of an archive is big-endian.

constexpr const char* kArchiveSignatureFS = "KestuFS";
constexpr const char* kArchiveSignatureWeb = "KestuWeb";
constexpr const char* kArchiveSignatureRaw = "KestuRaw";
constexpr const char* kArchiveSignatureLegacy = "KestuArchive";

// Newest version of the current form; every version up to it reads alike.
constexpr uint32_t kArchiveNewestVersion = 6;
// The only version of the older block form.
constexpr uint32_t kArchiveLegacyVersion = 5;
// Stream forms of these versions and later store a content hash and checksum.
constexpr uint32_t kArchiveStreamHashVersion = 4;
// ... the complete file size.
constexpr uint32_t kArchiveStreamFileSizeVersion = 2;
// ... a reserved word after it.
constexpr uint32_t kArchiveStreamReservedVersion = 3;

// Header flags of the current form.
enum ArchiveHeaderFlags : uint32_t
{
    kArchiveBlocksInfoCompressionMask = 0x3F,
    kArchiveDirectoryWithBlocksInfo = 0x40,
    kArchiveBlocksInfoAtEnd = 0x80,
    kArchiveWebHeaderLength = 0x100,
};

// Block flags.
enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCompressionMask = 0x3F,
    // Decompressed as a stream in pieces instead of all at once.
    kArchiveBlockStreamed = 0x40,
};

// Node flags.
enum ArchiveNodeFlags : uint32_t
{
    kArchiveNodeDirectory = 0x1,
    kArchiveNodeSerializedFile = 0x4,
};

constexpr uint32_t kArchiveContentHashSize = 16;
// Header bytes of the current form beyond its three strings' characters:
// three terminators, version, file size, two section sizes and the flags.
constexpr uint64_t kArchiveHeaderFixedLength = 27;
// The header length under kArchiveWebHeaderLength, beyond the two version strings.
constexpr uint64_t kArchiveWebHeaderFixedLength = 36;
// Stored bytes of a block record and the smallest node record of each table.
constexpr uint64_t kArchiveBlockRecordSize = 10;
constexpr uint64_t kArchiveNodeRecordMinimumSize = 21; // offset, size, flags, empty path
constexpr uint64_t kArchiveStreamNodeRecordMinimumSize = 9; // empty path, offset, size
constexpr uint64_t kArchiveLegacyBlockRecordSize = 24;     // uncompressed offset + stored entry
// Bytes after the 5 LZMA property bytes of a "KestuWeb" stream that the
// decoder must not see.
constexpr uint64_t kArchiveWebSizeFieldLength = 8;
constexpr uint64_t kArchiveWebSizeFieldOffset = 5;
// The skip applies only to a stored stream of at least this many bytes.
constexpr uint32_t kArchiveWebSkipMinimumStoredSize = 9;
