#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveFormat.h"
#include "Runtime/Files/Compression/Compression.h"

// Which of the four archive forms the writer makes.
enum class ArchiveWriterForm
{
    // "KestuFS" (or "KestuWeb" with version 6): a block table and directory.
    Current,
    // "KestuWeb": the directory and data as one LZMA stream.
    WebStream,
    // "KestuRaw": the directory and data as one plain stream.
    RawStream,
    // "KestuArchive": the older block table with absolute offsets.
    Legacy,
};

struct ArchiveWriterSettings
{
    ArchiveWriterForm form = ArchiveWriterForm::Current;
    // The current form's signature: "KestuFS", or "KestuWeb" (read as the
    // current form only with version 6, and always with the web header length).
    std::string signature = kArchiveSignatureFS;
    // Current form: 0 to 6; stream forms: any but 6 (a "KestuWeb" of version
    // 6 reads as the current form); the older block form: 5.
    uint32_t version = kArchiveNewestVersion;
    std::string minimumPlayerVersion = "5.x.x";
    std::string engineVersion = "kestu";

    // Data blocks (current and older block forms).
    int blockCompression = kCompressionLz4;
    uint32_t blockSize = 128 * 1024;
    bool streamedBlocks = false;
    // A compressed block that would not be smaller is stored (kind 0) instead.
    bool storeIncompressibleBlocks = true;

    // Current form only.
    int blocksInfoCompression = kCompressionNone;
    bool blocksInfoAtEnd = false;
    bool directoryWithBlocksInfo = true;
    bool webHeaderLength = false;
};

// Lays out an archive of the files added, in the order added: their bytes
// follow one another in the data stream. Any thread; one writer per thread.
class ArchiveWriter
{
public:
    explicit ArchiveWriter(ArchiveWriterSettings settings = ArchiveWriterSettings()) : settings(std::move(settings)) {}

    void AddFile(const std::string& path, const std::string& bytes, uint32_t flags);
    void AddFile(const std::string& path, const std::string& bytes) { AddFile(path, bytes, DefaultNodeFlags(path)); }
    void AddDirectory(const std::string& path) { AddFile(path, std::string(), kArchiveNodeDirectory); }

    // The archive's bytes; empty when a compressor failed or the settings
    // cannot be laid out.
    std::string Build() const;
    bool WriteFile(const std::string& path) const;

    // kArchiveNodeSerializedFile for a path whose extension is empty,
    // "assets" or "sharedAssets", else 0 (what the stream forms assume).
    static uint32_t DefaultNodeFlags(const std::string& path);

private:
    struct File
    {
        std::string path;
        std::string bytes;
        uint32_t flags;
    };
    struct Block
    {
        uint32_t uncompressedSize;
        std::string stored;
        uint16_t flags;
    };

    bool CutBlocks(const std::string& stream, std::vector<Block>& blocks) const;
    std::string BuildCurrent() const;
    std::string BuildStream() const;
    std::string BuildLegacy() const;

    ArchiveWriterSettings settings;
    std::vector<File> files;
};

// The bytes compressed with a kind (0 copies); empty on a failure of a
// non-empty input.
std::string CompressArchiveBytes(const std::string& bytes, int kind);
