#pragma once
#include "Runtime/Files/Local/LocalFileSystemPosix.h"

// The device's local handler: the platform's folders and the backup
// exclusion attribute. The root makes the only instance.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // Mask bits 1 and 8 set or remove the backup-exclusion attribute.
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;

    core::string GetContentsPath() override;
    core::string GetApplicationPath() override { return GetContentsPath(); }
    core::string GetBasePath() override { return GetContentsPath(); }
    core::string GetTemporaryCachePath() override;
    core::string GetPersistentPath() override;
};

// The extended attribute that marks a file the device backup skips.
extern const char* const kBackupExclusionAttribute;
