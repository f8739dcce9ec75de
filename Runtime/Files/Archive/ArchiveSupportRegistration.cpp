// Links the archive file system into the file-system root: with this library
// in a program, the player-data archive mounts before the local files.
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
FileSystemHandler* CreateArchiveFileSystem(const char* mountPoint)
{
    return KESTU_NEW(ArchiveFileSystem, kMemFile)(mountPoint);
}

bool MountPlayerDataArchive(FileSystemHandler& handler, const char* archivePath)
{
    return static_cast<ArchiveFileSystem&>(handler).MountArchive(archivePath, nullptr);
}

void DestroyArchiveFileSystem(FileSystemHandler* handler)
{
    KESTU_DELETE(static_cast<ArchiveFileSystem*>(handler), kMemFile);
}

const PlayerDataArchiveSupport kArchiveSupport = {&CreateArchiveFileSystem, &MountPlayerDataArchive, &DestroyArchiveFileSystem};

struct RegisterArchiveSupport
{
    RegisterArchiveSupport() { SetPlayerDataArchiveSupport(&kArchiveSupport); }
} s_RegisterArchiveSupport;
}
