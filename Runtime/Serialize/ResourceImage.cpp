/*
 * Loads a whole file into one owned, 16-byte aligned block that the destructor frees.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileEntry.h"

ResourceImage::ResourceImage(const char* path)
{
    FileEntry entry(path);
    const uint64_t length = entry.Size();
    // The size is kept in 32 bits, so a longer file is refused: data stays null and size 0, as for
    // an empty file.
    if (length > UINT32_MAX)
    {
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    size = static_cast<uint32_t>(length);
    if (size == 0)
        return;
    data = static_cast<uint8_t*>(KESTU_MALLOC_ALIGNED(kMemResource, size, 16));
    FileAccessor accessor;
    uint64_t bytesRead = 0;
    const bool read = accessor.Open(entry, kFileModeRead) && accessor.ReadAt(0, size, data, &bytesRead);
    if (!read || bytesRead < size)
    {
        // With size 100 and 60 bytes read, the last 40 become zero; if opening fails, all 100 do.
        std::memset(data + bytesRead, 0, size - bytesRead);
        ErrorString("Resource image couldn't be loaded completely");
    }
}

ResourceImage::~ResourceImage()
{
    if (data != nullptr)
        KESTU_FREE(kMemResource, data);
}
