/*
 * Maps positions within one archive node to the archive's decompressed data stream and passes
 * reads on to the shared ArchiveStorageReader. The constructor takes a reference and an open;
 * Close gives both back once, and later reads fail.
 */
#include "Runtime/Files/Archive/ArchiveReadFile.h"

#include "Runtime/Files/Archive/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* owner, const ArchiveNode* archiveNode) : reader(owner), node(archiveNode)
{
    reader->Retain();
    reader->OpenFile();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (reader == nullptr)
        return true;
    reader->CloseFile();
    reader->Release();
    reader = nullptr;
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t at, uint64_t count, void* destination, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (reader == nullptr || at > node->size)
        return false;
    // Clipped to the node so that a read cannot run into the next one: size 100, at 90, count 50
    // reads 10 bytes.
    const uint64_t wanted = count < node->size - at ? count : node->size - at;
    uint64_t read = 0;
    // The node's range was checked against overflow when the directory was read.
    const bool ok = reader->ReadData(node->offset + at, wanted, destination, &read);
    position = ok ? at + read : at;
    if (bytesRead != nullptr)
        *bytesRead = read;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t count, void* destination, uint64_t* bytesRead)
{
    return ReadAt(position, count, destination, bytesRead);
}

bool ArchiveReadFile::Seek(int64_t offset, FileSeekOrigin origin)
{
    uint64_t target;
    // A negative offset works through unsigned wrapping: 10 plus -4 gives 6. Going below 0 gives a
    // huge target, which the test below refuses.
    if (origin == kFileSeekCurrent)
        target = position + static_cast<uint64_t>(offset);
    else if (origin == kFileSeekEnd)
        target = node->size - static_cast<uint64_t>(offset);
    else
        target = static_cast<uint64_t>(offset);
    if (target >= node->size)
        return false;
    position = target;
    return true;
}

uint64_t ArchiveReadFile::Size()
{
    return node->size;
}
