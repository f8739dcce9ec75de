// Arbitrary bytes as an archive: parsed, mounted, every listed node opened
// and read through, and the whole data stream read straight from the reader.
// Nothing may crash, hang or leak.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Tests/Fuzz/Archive/ArchiveFuzzSeeds.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Bytes read per input: enough for every seed, bounded for speed.
constexpr uint64_t kMaximumBytesPerInput = 1 << 20;
// Also the size of the stack buffers below.
constexpr uint64_t kReadPiece = 4096;

TemporaryFolder* s_Folder = nullptr;

// The budget is tested only before each piece, so the total can pass it by almost a piece: a
// budget of 1 may still read 4096 bytes. Callers have to allow for that when they subtract.
uint64_t ReadAll(ArchiveFileSystem& system, FileEntry& entry, uint64_t budget)
{
    char buffer[kReadPiece];
    uint64_t total = 0;
    while (total < budget)
    {
        uint64_t read = 0;
        // A read that succeeds with no bytes has to end the loop too, or it would never finish.
        if (!system.Read(entry, sizeof(buffer), buffer, &read) || read == 0)
            break;
        total += read;
    }
    return total;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFileSystem();
    s_Folder = new TemporaryFolder();
    SetCurrentDirectory(s_Folder->Path().c_str());
    if (const char* seeds = std::getenv("KESTU_FUZZ_SEED_DIR"))
        WriteArchiveSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every input overwrites the same file, so the folder does not grow.
    const std::string path = s_Folder->Join("input.kestu3d");
    TemporaryFolder::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
    CapturedLog quiet;
    // Shared by the mounted files and the bare reader below; 1 << 20 bytes are 256 full pieces.
    uint64_t budget = kMaximumBytesPerInput;

    ArchiveFileSystem system(s_Folder->Path().c_str());
    if (system.MountArchive(path.c_str()))
    {
        FileEntry root;
        dynamic_array<FileEntryInfo> list(kMemTempAlloc);
        system.Enumerate(root, list, true, nullptr, kEnumerateEverything);
        for (const FileEntryInfo& info : list)
        {
            FileEntry entry;
            CopyFilePath(entry.path, info.path);
            system.AttachEntry(entry);
            system.IsDir(entry);
            if (!system.Open(entry, kFileModeRead, 0))
                continue;
            // The first seek only tries a position relative to the end; the second puts the entry
            // back so that ReadAll starts at byte 0.
            system.Seek(entry, 1, kFileSeekEnd);
            system.Seek(entry, 0, kFileSeekBegin);
            const uint64_t got = ReadAll(system, entry, budget);
            // Clamped because the budget is unsigned: with 100 left and 4096 read it becomes 0
            // instead of wrapping round. Later entries are still opened and closed, but not read.
            budget -= got < budget ? got : budget;
            system.Close(entry);
        }
    }

    // The reader alone too: the directory of a web stream shows only after a read.
    ArchiveStorageReader* reader = KESTU_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    // Zero means success. Only then is there a file to close, while Release below runs either way.
    if (reader->ReadHeader(path.c_str()) == 0)
    {
        char buffer[kReadPiece];
        for (uint64_t offset = 0; offset < reader->GetDataSize() && budget > 0; offset += sizeof(buffer))
        {
            uint64_t read = 0;
            if (!reader->ReadData(offset, sizeof(buffer), buffer, &read) || read == 0)
                break;
            budget -= read < budget ? read : budget;
        }
        // Has to follow the reads above, which may be what fills the node list. At most one piece
        // is read from each node, outside the budget.
        for (const ArchiveNode& node : reader->GetHeader().nodes)
        {
            uint64_t read = 0;
            reader->ReadData(node.offset, node.size < sizeof(buffer) ? node.size : sizeof(buffer), buffer, &read);
        }
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
