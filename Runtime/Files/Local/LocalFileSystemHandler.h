#pragma once
#include <cstdint>

#include "Runtime/Files/FileSystemHandler.h"

// The handler of the device's own files, with the folder queries of the platform.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetContentsPath() = 0;
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetManagedPath() = 0;
    virtual core::string GetDataPath() = 0;
    virtual core::string GetBasePath() = 0;
    virtual core::string GetTemporaryCachePath() = 0;
    virtual core::string GetPersistentPath() = 0;
    virtual core::string GetUserConfigPath() = 0;
    virtual core::string GetErrorText() = 0;
    virtual bool GetFreeSpace(const char* path, uint64_t& bytesOut) = 0;
};
