#pragma once
#include "Runtime/Core/Containers/vector_map.h"
#include "Runtime/Loading/PersistentManager.h"

// The persistent manager that numbers files by path name. A path is looked up
// without regard to ASCII case and keeps the capitals it was first given in.
// Under the load lock, as every file-table operation.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(MemoryLabel label);

    // Only the path name of a reference counts; GUID and type are ignored.
    int32_t InsertFileIdentifier(const ExternalReference& reference, bool create) override;
    int32_t InsertPathName(const char* path, bool create) override;
    core::string GetPathName(int32_t fileIndex) override;
    // {path, type 0, zero GUID}.
    ExternalReference GetFileIdentifier(int32_t fileIndex) override;

private:
    dynamic_array<core::string> m_Names;
    vector_map<core::string, int32_t> m_IndexByName;
};
