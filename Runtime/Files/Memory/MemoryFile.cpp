/*
 * Gives in-memory data the behaviour of an open file and lets such a file stand in for an opened
 * FileEntry. MemoryFile keeps the mode and the position and leaves the bytes to a
 * reference-counted MemoryFileData. IFileAdapter puts a file into an entry's handle on Open and
 * takes itself apart on Close. MakeMemoryFileEntry chains all three, so closing the entry releases
 * the whole chain.
 */
#include "Runtime/Files/Memory/MemoryFile.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystemLimits.h"
#include "Runtime/Files/Memory/MemoryFileData.h"

// Data passed in gains a reference and the caller keeps its own. Data created here starts with one
// reference, which the file takes over, so a Retain there would leak it.
MemoryFile::MemoryFile(MemoryLabel fileLabel, MemoryFileData* fileData, FileOpenMode openMode)
    : data(fileData), mode(openMode), label(fileLabel)
{
    if (data != nullptr)
        data->Retain();
    else
        data = KESTU_NEW(MultiBlocksMemoryFileData, fileLabel)(fileLabel, kMemoryFileBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

// Can be called again, as the destructor does: the null pointer prevents a second Release.
// Afterwards reads, writes and seeks fail and Size gives 0.
bool MemoryFile::Close()
{
    if (data != nullptr)
        data->Release();
    data = nullptr;
    return true;
}

// Reading at or past the end succeeds with 0 bytes and leaves the position alone. Otherwise the
// position moves to the end of what was read: 50 bytes asked at 100 in a 120-byte file give 20 and
// leave the position at 120. A refused read does not touch bytesRead.
bool MemoryFile::ReadAt(uint64_t at, uint64_t count, void* destination, uint64_t* bytesRead)
{
    if (data == nullptr || (mode != kFileModeRead && mode != kFileModeReadWrite))
        return false;
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (at >= data->Size())
        return true;
    const uint64_t n = data->Read(at, count, destination);
    if (bytesRead != nullptr)
        *bytesRead = n;
    position = at + n;
    return true;
}

bool MemoryFile::Read(uint64_t count, void* destination, uint64_t* bytesRead)
{
    return ReadAt(position, count, destination, bytesRead);
}

// Returns true even when the data takes fewer bytes than asked, as a full lent buffer does, so
// callers that care must check bytesWritten. Like ReadAt, it moves the position.
bool MemoryFile::WriteAt(uint64_t at, uint64_t count, const void* source, uint64_t* bytesWritten)
{
    if (data == nullptr || mode == kFileModeRead)
        return false;
    const uint64_t n = data->Write(at, count, source);
    if (bytesWritten != nullptr)
        *bytesWritten = n;
    position = at + n;
    return true;
}

bool MemoryFile::Write(uint64_t count, const void* source, uint64_t* bytesWritten)
{
    return WriteAt(position, count, source, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileSeekOrigin origin)
{
    if (data == nullptr)
        return false;
    const int64_t size = static_cast<int64_t>(data->Size());
    int64_t target;
    // From the end, a positive offset counts backwards: offset 10 in a 100-byte file lands on 90,
    // and a negative one is refused as past the end.
    if (origin == kFileSeekEnd)
        target = size - offset;
    else if (origin == kFileSeekCurrent)
        target = static_cast<int64_t>(position) + offset;
    else
        target = offset;
    if (target < 0 || target > size)
        return false;
    position = static_cast<uint64_t>(target);
    return true;
}

// The position is not moved, so after a shrink it can lie past the end. A Read there gives 0
// bytes, and a Write leaves a gap of zeros.
bool MemoryFile::SetLength(uint64_t length)
{
    if (data == nullptr || mode == kFileModeRead)
        return false;
    data->Resize(length);
    return true;
}

uint64_t MemoryFile::Size()
{
    return data != nullptr ? data->Size() : 0;
}

// ---- IFileAdapter

IFileAdapter::IFileAdapter(MemoryLabel adapterLabel, IFile* adaptedFile, bool owns) : file(adaptedFile), label(adapterLabel), ownsFile(owns)
{
}

// The file is already open, so the requested mode and behaviour are ignored; the file's own mode
// still decides what is allowed.
bool IFileAdapter::Open(FileEntry& entry, FileOpenMode, int32_t)
{
    entry.handle = file;
    return true;
}

// The adapter is gone when this returns, so the entry's pointers are cleared first and the result
// is kept in a local. Other copies of the entry still point at the deleted adapter and must not be
// used.
bool IFileAdapter::Close(FileEntry& entry)
{
    bool closed = true;
    if (ownsFile && file != nullptr)
    {
        closed = file->Close();
        KESTU_DELETE(file, label);
    }
    entry.handle = nullptr;
    entry.accessor = nullptr;
    KESTU_DELETE(this, label);
    return closed;
}

uint64_t IFileAdapter::Size(FileEntry& entry)
{
    // An entry copied before the open has no handle yet; the adapter still knows its file.
    IFile* target = FileOf(entry) != nullptr ? FileOf(entry) : file;
    return target != nullptr ? target->Size() : 0;
}

// The adapter is freed in IFileAdapter::Close, so an entry made here has to be opened and closed
// even if nothing is read from it.
FileEntry WrapFileAsEntry(MemoryLabel label, IFile* file, bool ownsFile)
{
    FileEntry entry;
    entry.accessor = KESTU_NEW(IFileAdapter, label)(label, file, ownsFile);
    return entry;
}

// Without takeOwnership the buffer must outlive the entry, and writes cannot grow it. The data's
// count goes from 1 to 2 as the file retains it and back to 1 below, so closing the file destroys
// the data.
FileEntry MakeMemoryFileEntry(MemoryLabel label, FileOpenMode mode, void* pointer, uint64_t size, bool takeOwnership)
{
    MemoryFileData* data = KESTU_NEW(SingleBlockMemoryFileData, label)(label, pointer, size, takeOwnership);
    MemoryFile* file = KESTU_NEW(MemoryFile, label)(label, data, mode);
    data->Release(); // the file holds the only reference now
    return WrapFileAsEntry(label, file, true);
}
