/*
 * Lets the kit allocate through the engine's labelled allocators and read files through
 * FileAccessor. A memory type picks the label, and the same mapping serves allocating,
 * reallocating and freeing. For files, the open callback tests the path, builds a FileAccessor and
 * hands out its pointer as the handle; read and seek cast it back, and close destroys it, so a
 * handle is dead after close. The clip check applies the same path test ahead of sound creation.
 */
#include "Runtime/Audio/AudioKitFiles.h"

#include <cstring>
#include <new>

#include "Runtime/Audio/AudioLimits.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/DataFolderPaths.h"
#include "Runtime/Serialize/StreamedResource.h"

namespace
{
bool IsOpenablePath(const char* name)
{
    // Mounted file systems answer their own prefixes; everything else stays in the data folder.
    return name != nullptr && (std::strncmp(name, "mem:/", 5) == 0 || std::strncmp(name, "archive:/", 9) == 0 || IsPathInsideDataFolder(name));
}
} // namespace

MemoryLabel KitMemoryLabel(FMOD_MEMORY_TYPE type)
{
    // Only the low 16 bits choose the label: 0x00200002 becomes 2 and gives the stream label,
    // while a combined value such as 3 matches no case and gets the general one.
    switch (type & 0xFFFFu)
    {
    case FMOD_MEMORY_STREAM_FILE:
    case FMOD_MEMORY_STREAM_DECODE: return kMemFMODStream;
    case FMOD_MEMORY_SAMPLEDATA: return kMemFMODSample;
    case FMOD_MEMORY_DSP_OUTPUTBUFFER: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

void* KitAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char* source)
{
    return AllocateWithLabel(size, kKitAllocationAlignment, KitMemoryLabel(type), kAllocateOptionNone, source != nullptr ? source : __FILE__,
                             __LINE__);
}

void* KitRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type, const char* source)
{
    return ReallocateWithLabel(pointer, size, kKitAllocationAlignment, KitMemoryLabel(type), kAllocateOptionNone,
                               source != nullptr ? source : __FILE__, __LINE__);
}

// The label is worked out again from the type, so a block has to be freed with a type that maps to
// the label it was allocated under.
void KitFree(void* pointer, FMOD_MEMORY_TYPE type, const char*) { FreeWithLabel(pointer, KitMemoryLabel(type)); }

FMOD_RESULT KitFileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    if (!IsOpenablePath(name))
        return FMOD_ERR_FILE_NOTFOUND;
    void* memory = AllocateWithLabel(sizeof(FileAccessor), alignof(FileAccessor), kMemAudio, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                     __LINE__);
    if (memory == nullptr)
        return FMOD_ERR_MEMORY;
    // The object is built in labelled memory, so both the failure path below and KitFileClose run
    // the destructor by hand and then free under kMemAudio.
    auto* file = new (memory) FileAccessor();
    const core::string path = ResolvePath(name);
    if (!file->Open(path.c_str(), kFileModeRead))
    {
        file->~FileAccessor();
        FreeWithLabel(memory, kMemAudio);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    const uint64_t size = file->Size();
    // The kit's size is 32 bits wide: a 5 GiB file is reported as 0xFFFFFFFF instead of wrapping
    // to 1 GiB.
    if (filesize != nullptr)
        *filesize = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned int>(size);
    if (handle != nullptr)
        *handle = file;
    if (userdata != nullptr)
        *userdata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT KitFileClose(void* handle, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_FILE_BAD;
    auto* file = static_cast<FileAccessor*>(handle);
    // The result is kept while the accessor is destroyed, so a failed close still frees the memory
    // and is then reported.
    const bool closed = file->Close();
    file->~FileAccessor();
    FreeWithLabel(file, kMemAudio);
    return closed ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT KitFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    uint64_t read = 0;
    if (!static_cast<FileAccessor*>(handle)->Read(sizebytes, buffer, &read))
        return FMOD_ERR_FILE_BAD;
    if (bytesread != nullptr)
        *bytesread = static_cast<unsigned int>(read);
    // The count is stored before this, so a short read delivers both: 4096 bytes asked with 1000
    // left give 1000 and FMOD_ERR_FILE_EOF.
    return read < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT KitFileSeek(void* handle, unsigned int pos, void*)
{
    if (handle == nullptr)
        return FMOD_ERR_INTERNAL;
    return static_cast<FileAccessor*>(handle)->Seek(pos, kFileSeekBegin) ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

bool CheckClipResource(const StreamedResource& resource)
{
    // The first failing test decides the logged error. The 32-bit test precedes the sum, which is
    // then at most 0x1FFFFFFFE and cannot wrap in 64 bits. A 1500-byte file accepts offset 1000
    // with size 500, but not with 501.
    FMOD_RESULT result = FMOD_OK;
    const char* path = resource.m_Source.c_str();
    if (!IsOpenablePath(path))
        result = FMOD_ERR_FILE_NOTFOUND;
    else if (resource.m_Offset > 0xFFFFFFFFull || resource.m_Size > 0xFFFFFFFFull)
        result = FMOD_ERR_FILE_BAD;
    else if (!FileExists(path))
        result = FMOD_ERR_FILE_NOTFOUND;
    else if (resource.m_Offset + resource.m_Size > GetFileLength(path))
        result = FMOD_ERR_FILE_BAD;
    if (result == FMOD_OK)
        return true;
    ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", path, FMOD_ErrorString(result)));
    return false;
}
