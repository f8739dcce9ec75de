#pragma once
#include <cstdint>

#include "Runtime/Files/IFile.h"

class ArchiveStorageReader;
struct ArchiveNode;

// An open file inside an archive (label File). Holds one reference to its
// reader and one open of the reader's file until closed. Read only; one
// thread at a time.
class ArchiveReadFile final : public IFile
{
public:
    // Takes a reference and opens the reader's file; a failed open is logged
    // there and leaves reads to fail.
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node);
    ~ArchiveReadFile() override;

    bool IsOpen() override { return reader != nullptr; }
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t count, void* destination, uint64_t* bytesRead) override;
    bool Read(uint64_t count, void* destination, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    // The target must lie below the node's size.
    bool Seek(int64_t offset, FileSeekOrigin origin) override;
    uint64_t Tell() override { return position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override;

private:
    ArchiveStorageReader* reader;
    const ArchiveNode* node;
    uint64_t position = 0;
};
