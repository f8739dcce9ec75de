/*
 * Numbers files by looking their paths up in lower case and storing the first spelling. m_Names is
 * indexed by file number, so it has to grow in step with the base class's file table, under the
 * same load lock.
 */
#include "Runtime/Loading/PathNamePersistentManager.h"

#include "Runtime/Core/Strings/StringUtilities.h"

PathNamePersistentManager::PathNamePersistentManager(MemoryLabel label) : PersistentManager(label), m_Names(label), m_IndexByName(label) {}

int32_t PathNamePersistentManager::InsertFileIdentifier(const ExternalReference& reference, bool create)
{
    return InsertPathName(reference.pathName.c_str(), create);
}

int32_t PathNamePersistentManager::InsertPathName(const char* path, bool create)
{
    Mutex::AutoLock lock(GetLoadMutex());
    // If "Data/A" came first and got 0, "data/a" also answers 0, and GetPathName(0) still gives
    // "Data/A".
    core::string lowered(path, GetMemoryLabel());
    ToLowerAsciiInPlace(lowered);
    auto found = m_IndexByName.find(lowered);
    if (found != m_IndexByName.end())
        return found->second;
    if (!create)
        return -1;
    m_Names.push_back(core::string(path, GetMemoryLabel()));
    // Must follow each added name, or the index returned would no longer match m_Names.
    const int32_t index = AddFileEntry();
    m_IndexByName.insert({lowered, index});
    return index;
}

core::string PathNamePersistentManager::GetPathName(int32_t fileIndex)
{
    Mutex::AutoLock lock(GetLoadMutex());
    return fileIndex >= 0 && size_t(fileIndex) < m_Names.size() ? m_Names[fileIndex] : core::string();
}

ExternalReference PathNamePersistentManager::GetFileIdentifier(int32_t fileIndex)
{
    ExternalReference reference;
    reference.pathName = GetPathName(fileIndex);
    return reference;
}
