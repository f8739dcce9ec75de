// The persistent manager's file table, instance-ID queries and the
// conversions of references inside object data.
#include "Runtime/Loading/PersistentManager.h"

#include <algorithm>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/DataFolderPaths.h"
#include "Runtime/Loading/LoadedObjectTable.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializeLimits.h"
#include "Runtime/Serialize/TransferFunctions/TypeConverters.h"

namespace
{
// Read without a lock, so creating and destroying the manager must not overlap with its use on
// another thread.
PersistentManager* s_PersistentManager = nullptr;

// Companion files read whole beside a serialized file, in image order; the
// third kind is streamed later and not loaded here.
constexpr const char* kPreloadedResourceExtensions[] = {"resG", "res"};

// The order m_PathRemaps is sorted in. Both binary searches rely on it; a different comparison
// would miss remaps stored in other capitals.
bool LessIgnoringCase(const core::string& a, const char* b)
{
    return StrICmp(a.c_str(), b) < 0;
}

// What an open result says about the file, empty for one that opened.
core::string LoadErrorText(int openResult, const char* path)
{
    switch (openResult)
    {
        case kSerializedFileTooNew:
            return Format("Failed to load '%s' because its serialized file version is higher than what this version of Kestu supports.", path);
        case kSerializedFileInvalid:
            return Format("Unknown error occurred while loading '%s'.", path);
        default:
            return core::string();
    }
}

// Too large was reported by the open itself.
void ReportOpenFailure(int openResult, const char* path, const char* openPath)
{
    if (openResult == kSerializedFileInvalid)
        // The header and type readers report what is wrong, not where: this names the file.
        ErrorString(Format("The file '%s' could not be opened: its header or type information is damaged.", openPath));
    else if (openResult == kSerializedFileTooNew)
        ErrorString(LoadErrorText(openResult, path));
    else if (openResult != kSerializedFileTooLarge)
        ErrorString(Format("The file '%s' could not be opened.", openPath));
}
}

PersistentManager::PersistentManager(MemoryLabel label)
    : m_Label(label),
      m_Files(label),
      m_GlobalToLocal(label),
      m_LocalToGlobal(label),
      m_Remapper(KESTU_NEW(InstanceIDRemapper, kMemSerialization)(kMemSerialization)),
      m_PathRemaps(label),
      m_KeptOpen(label),
      m_DeferredFills(label),
      m_HeldObjects(label),
      m_UnrequestedRecords(label),
      m_LoadedObjects(KESTU_NEW(LoadedObjectTable, label)(label))
{
}

PersistentManager::~PersistentManager()
{
    for (PersistentFileEntry& entry : m_Files)
    {
        if (entry.file != nullptr)
            entry.file->Release();
        KESTU_DELETE(entry.removedPathIDs, kMemSerialization);
    }
    // Produced and never integrated: nobody else owns them.
    for (const auto& entry : m_LoadedObjects->records)
        Object::DeleteUnregistered(entry.second.object);
    // The loop above reads this table, so it is deleted afterwards. Each label matches the one the
    // constructor allocated with.
    KESTU_DELETE(m_LoadedObjects, m_Label);
    KESTU_DELETE(m_Remapper, kMemSerialization);
}

// One index serves m_Files and both reference maps, so the three arrays grow together. Growth can
// move their elements: no reference into them may be held across a call that can add a file.
int32_t PersistentManager::AddFileEntry()
{
    Mutex::AutoLock lock(m_LoadMutex);
    m_Files.push_back(PersistentFileEntry());
    m_GlobalToLocal.push_back(LocalFileMap(m_Label));
    m_LocalToGlobal.push_back(LocalFileMap(m_Label));
    return static_cast<int32_t>(m_Files.size() - 1);
}

// ---------------------------------------------------------------------------
// The file table

const core::string* PersistentManager::FindPathRemap(const char* from) const
{
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), from,
                                  [](const PathRemap& remap, const char* path) { return LessIgnoringCase(remap.from, path); });
    // The search stops at the first remap not less than the path, which can be the end or another
    // path, so both are tested. The pointer returned leads into m_PathRemaps and holds only until
    // that array changes.
    return found != m_PathRemaps.end() && StrICmp(found->from.c_str(), from) == 0 ? &found->to : nullptr;
}

void PersistentManager::SetPathRemap(const char* from, const char* to)
{
    Mutex::AutoLock lock(m_LoadMutex);
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), from,
                                  [](const PathRemap& remap, const char* path) { return LessIgnoringCase(remap.from, path); });
    const bool exists = found != m_PathRemaps.end() && StrICmp(found->from.c_str(), from) == 0;
    // A null or empty target takes the remap away; without one there is nothing to do.
    if (to == nullptr || to[0] == '\0')
    {
        if (exists)
            m_PathRemaps.erase(found);
        return;
    }
    if (!exists)
        m_PathRemaps.insert(found, PathRemap{core::string(from, m_Label), core::string(to, m_Label)});
}

// Answers the open file of an entry, opening it on first use, or null when that is not possible.
// Apart from a file that was too large, a failure is not final: the next call tries again, so a
// file that appears on disk later can still be opened.
SerializedFile* PersistentManager::GetSerializedFile(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_LoadMutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_Files.size())
        return nullptr;
    if (m_Files[fileIndex].file != nullptr)
        return m_Files[fileIndex].file;
    // Opening measures the file first and reports a size past the limit
    // itself: such a file is not measured and reported again.
    if (m_Files[fileIndex].openResult == kSerializedFileTooLarge)
        return nullptr;

    const core::string path = GetPathName(fileIndex);
    if (path.empty())
        return nullptr;
    // A remap replaces the path outright and skips ResolvePath. The table keeps the original name,
    // so lookups by path are unaffected.
    const core::string* remap = FindPathRemap(path.c_str());
    const core::string openPath = remap != nullptr ? *remap : GetFileSystem().ResolvePath(path.c_str());
    if (!FileExists(openPath.c_str()))
        return nullptr;

    // Judged by the name in the table, not by openPath, so a remapped built-in file keeps its
    // flag.
    const bool builtin = StrICmp(path.c_str(), kBuiltinResourcesPathName) == 0 || StrICmp(path.c_str(), kEditorResourcesPathName) == 0;
    // For an open path "level0" the loop looks for "level0.resG" and "level0.res". Slots without a
    // file on disk, and the kind not preloaded here, stay null.
    ResourceImage* images[kResourceImageCount] = {};
    for (size_t i = 0; i < sizeof(kPreloadedResourceExtensions) / sizeof(kPreloadedResourceExtensions[0]); ++i)
    {
        const core::string imagePath = Format("%s.%s", openPath.c_str(), kPreloadedResourceExtensions[i]);
        if (FileExists(imagePath.c_str()))
            images[i] = KESTU_NEW(ResourceImage, kMemResource)(imagePath.c_str());
    }

    // Whatever the open reports (a file too large, a version or platform
    // that does not fit) leaves the file's objects missing: damaged data.
    LoadedDataErrorScope damage;
    SerializedFile* file = KESTU_NEW(SerializedFile, kMemSerialization)(kMemSerialization);
    const int result = file->Open(openPath.c_str(), images, kSerializedFileCacheBlockSize, false,
                                  builtin ? uint32_t(kSerializedFileBuiltinResources) : 0u);
    // Compared before the new result is stored. A later attempt that fails in a different way is
    // reported again.
    const bool reportedBefore = m_Files[fileIndex].openResult == result;
    m_Files[fileIndex].openResult = result;
    if (result != kSerializedFileOpened)
    {
        // Once per file however often its objects are asked for.
        if (!reportedBefore)
            ReportOpenFailure(result, path.c_str(), openPath.c_str());
        file->Release();
        return nullptr;
    }
    RegisterExternalReferences(fileIndex, *file);
    // Indexed afresh, because registering the references may have moved the entries of m_Files.
    m_Files[fileIndex].file = file;
    return file;
}

// Fills the two maps between this file's own reference numbers and table indices. The number is
// the position in the file's list plus one, and a refused reference still uses its number up: of
// A, B and C with B refused, A is 1, C is 3, and ResolveLocalReference answers kInstanceIDNone for
// 2. Referenced files get table entries but are not opened here.
void PersistentManager::RegisterExternalReferences(int32_t fileIndex, SerializedFile& file)
{
    for (size_t n = 1; n <= file.GetExternalReferenceCount(); ++n)
    {
        const ExternalReference& reference = file.GetExternalReference(n - 1);
        // Paths come from the file: they may only lead to files of the data
        // folder (or to what the engine remapped them to).
        if (FindPathRemap(reference.pathName.c_str()) == nullptr && !IsPathInsideDataFolder(reference.pathName.c_str()))
        {
            ErrorString(Format("The file '%s' refers to '%s', which lies outside the data folder; its objects are not loaded.",
                               file.GetPathName().c_str(), reference.pathName.c_str()));
            continue;
        }
        // May append file entries: the maps are indexed again below.
        const int32_t global = InsertFileIdentifier(reference, true);
        m_GlobalToLocal[fileIndex][global] = static_cast<int32_t>(n);
        m_LocalToGlobal[fileIndex][static_cast<int32_t>(n)] = global;
    }
    // Number 0 is the file itself. Written last, so it also wins in the global-to-local map should
    // the file list itself as an external reference.
    m_GlobalToLocal[fileIndex][fileIndex] = 0;
    m_LocalToGlobal[fileIndex][0] = fileIndex;
}

SerializedFile* PersistentManager::GetSerializedFileByPath(const char* path)
{
    // The calls below take the load lock again, so it has to be a mutex that one thread may lock
    // repeatedly.
    Mutex::AutoLock lock(m_LoadMutex);
    return GetSerializedFile(InsertPathName(path, true));
}

int32_t PersistentManager::GetOpenResult(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_LoadMutex);
    // An index outside the table also answers "opened", so this result alone does not prove that a
    // file is open.
    return fileIndex >= 0 && size_t(fileIndex) < m_Files.size() ? m_Files[fileIndex].openResult : kSerializedFileOpened;
}

void PersistentManager::CloseFile(const char* path, bool discardRemovedPathIDs)
{
    Mutex::AutoLock lock(m_LoadMutex);
    // Looked up without creating, so closing an unknown path adds no entry to the table.
    const int32_t index = InsertPathName(path, false);
    if (index < 0 || m_Files[index].file == nullptr)
        return;
    PersistentFileEntry& entry = m_Files[index];
    entry.file->Release();
    entry.file = nullptr;
    if (discardRemovedPathIDs)
    {
        KESTU_DELETE(entry.removedPathIDs, kMemSerialization);
        entry.removedPathIDs = nullptr;
    }
    // The next open fills both maps again. The table entry and its index remain, so instance IDs
    // that lead to this file keep their meaning.
    m_GlobalToLocal[index].clear();
    m_LocalToGlobal[index].clear();

    // Taken while the load lock is held. Code holding the kept-open lock must therefore not go on
    // to take the load lock, or two threads could wait for each other.
    Mutex::AutoLock keptLock(m_KeptOpenMutex);
    for (size_t i = 0; i < m_KeptOpen.size(); ++i)
    {
        if (m_KeptOpen[i] == path)
        {
            m_KeptOpen.erase(m_KeptOpen.begin() + i);
            break;
        }
    }
}

bool PersistentManager::IsKeptOpen(const char* path)
{
    // Only the kept-open lock is needed, so the answer does not wait for a load in progress.
    Mutex::AutoLock lock(m_KeptOpenMutex);
    for (const core::string& kept : m_KeptOpen)
    {
        if (kept == path)
            return true;
    }
    return false;
}

void PersistentManager::UnloadUnusedSerializedFiles()
{
    Mutex::AutoLock lock(m_LoadMutex);
    int closed = 0;
    // Counts just the open files kept for their removed objects: with five open and two of those
    // having removals, the message says 3 unloaded and 2 loaded.
    int left = 0;
    for (size_t i = 0; i < m_Files.size(); ++i)
    {
        PersistentFileEntry& entry = m_Files[i];
        if (entry.file == nullptr)
            continue;
        // A file whose objects were destroyed must stay: reopening would forget which.
        if (entry.removedPathIDs != nullptr && !entry.removedPathIDs->empty())
        {
            ++left;
            continue;
        }
        entry.file->Release();
        entry.file = nullptr;
        m_GlobalToLocal[i].clear();
        m_LocalToGlobal[i].clear();
        ++closed;
    }
    PrintConsoleMessage("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, left);
}

core::string PersistentManager::GetLoadErrorMessage(const char* path)
{
    Mutex::AutoLock lock(m_LoadMutex);
    // Creating the entry guarantees a valid index below. The file is not opened: the text reflects
    // the result of the last attempt recorded.
    const int32_t index = InsertPathName(path, true);
    return LoadErrorText(m_Files[index].openResult, path);
}

// ---------------------------------------------------------------------------
// Objects by instance ID

bool PersistentManager::IsStoredAndAvailable(int32_t fileIndex, SerializedFile* file, int64_t pathID)
{
    if (file == nullptr || file->FindObject(pathID) == nullptr)
        return false;
    // A non-null file already proves that fileIndex lies inside the table. The search is linear,
    // so each test costs more as more of the file's objects are removed.
    const dynamic_array<int64_t>* removed = m_Files[fileIndex].removedPathIDs;
    return removed == nullptr || std::find(removed->begin(), removed->end(), pathID) == removed->end();
}

SerializedFile* PersistentManager::FileForLocation(const FileIndexAndPathID& location)
{
    // Callers hold the load lock: an open file is taken from the table as it is.
    const bool open = location.fileIndex >= 0 && size_t(location.fileIndex) < m_Files.size() && m_Files[location.fileIndex].file != nullptr;
    // A closed file or an index out of range goes through GetSerializedFile, which opens the one
    // and answers null for the other.
    SerializedFile* file = open ? m_Files[location.fileIndex].file : GetSerializedFile(location.fileIndex);
    return IsStoredAndAvailable(location.fileIndex, file, location.pathID) ? file : nullptr;
}

SerializedFile* PersistentManager::FindStoredObject(InstanceID instanceID, FileIndexAndPathID& location)
{
    // The location is filled in as soon as the ID is known, so it can be set even when the answer
    // is null because the file does not open or the object was removed.
    return m_Remapper->InstanceIDToFileAndPath(instanceID, location) ? FileForLocation(location) : nullptr;
}

InstanceID PersistentManager::GetInstanceIDForPath(const char* path, int64_t pathID)
{
    Mutex::AutoLock lock(m_LoadMutex);
    // Neither the file nor the object has to exist: the path gets a table entry and the location
    // an ID without anything being opened.
    return m_Remapper->FileAndPathToInstanceID({InsertPathName(path, true), pathID});
}

bool PersistentManager::InstanceIDToFileAndPath(InstanceID instanceID, FileIndexAndPathID& location)
{
    Mutex::AutoLock lock(m_LoadMutex);
    return m_Remapper->InstanceIDToFileAndPath(instanceID, location);
}

const TypeRecord* PersistentManager::GetClassOfPersistentObject(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_LoadMutex);
    FileIndexAndPathID location;
    if (!m_Remapper->InstanceIDToFileAndPath(instanceID, location))
        return nullptr;
    // This can open the file. The removed path IDs are not consulted, unlike in
    // IsObjectAvailableOnDisk.
    SerializedFile* file = GetSerializedFile(location.fileIndex);
    return file != nullptr ? file->GetClassOfObject(location.pathID) : nullptr;
}

// Appends exactly one class and one location per ID, so the results stay parallel to the input. An
// unknown ID gives null and {-1, 0}; an ID whose file cannot be opened gives null with its real
// location.
void PersistentManager::GetClassesAndLocations(const dynamic_array<InstanceID>& instanceIDs, dynamic_array<const TypeRecord*>& classes,
                                               dynamic_array<FileIndexAndPathID>& locations)
{
    Mutex::AutoLock lock(m_LoadMutex);
    for (InstanceID id : instanceIDs)
    {
        FileIndexAndPathID location;
        const TypeRecord* type = nullptr;
        if (m_Remapper->InstanceIDToFileAndPath(id, location))
        {
            if (SerializedFile* file = GetSerializedFile(location.fileIndex))
                type = file->GetClassOfObject(location.pathID);
        }
        classes.push_back(type);
        locations.push_back(location);
    }
}

// Appends to both arrays in step and leaves them as they were when the file cannot be opened.
// Objects recorded as removed are left out.
void PersistentManager::GetObjectsOfFile(const char* path, dynamic_array<int64_t>& pathIDs, dynamic_array<const TypeRecord*>& classes)
{
    Mutex::AutoLock lock(m_LoadMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = GetSerializedFile(index);
    if (file == nullptr)
        return;
    dynamic_array<int64_t> stored(kMemTempAlloc);
    file->GetObjectPathIDs(stored);
    for (int64_t pathID : stored)
    {
        if (!IsStoredAndAvailable(index, file, pathID))
            continue;
        pathIDs.push_back(pathID);
        classes.push_back(file->GetClassOfObject(pathID));
    }
}

bool PersistentManager::IsObjectAvailableOnDisk(InstanceID instanceID)
{
    Mutex::AutoLock lock(m_LoadMutex);
    FileIndexAndPathID location;
    SerializedFile* file = FindStoredObject(instanceID, location);
    if (file == nullptr)
        return false;
    const TypeRecord* type = file->GetClassOfObject(location.pathID);
    // Being stored is not enough: no object can be created of an unknown or an abstract class.
    return type != nullptr && !type->isAbstract;
}

// Cuts the tie between an instance ID and its stored object. Mode 1 also records the path ID as
// removed if the file is open, so that even a new ID for the same location no longer finds the
// object; with another mode it can be found again under a new ID.
void PersistentManager::DetachObject(InstanceID instanceID, int mode)
{
    // Looked up under the map's lock before the load lock is taken: the map's
    // lock comes last.
    Object* live = Object::InstanceIDToObjectThreadSafe(instanceID, 1);
    // A live object that is not persistent ends the call. With no live object the work goes on,
    // since the ID may still have a location to forget.
    if (live != nullptr && !live->IsPersistent())
        return;
    Mutex::AutoLock lock(m_LoadMutex);
    FileIndexAndPathID location;
    if (mode == 1 && m_Remapper->InstanceIDToFileAndPath(instanceID, location) && location.fileIndex >= 0 &&
        size_t(location.fileIndex) < m_Files.size() && m_Files[location.fileIndex].file != nullptr)
    {
        PersistentFileEntry& entry = m_Files[location.fileIndex];
        if (entry.removedPathIDs == nullptr)
            entry.removedPathIDs = KESTU_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
        entry.removedPathIDs->push_back(location.pathID);
    }
    // Comes after the block above, which still needs the ID to find the location.
    m_Remapper->Remove(instanceID);
    if (live != nullptr)
        Object::SetIsPersistent(live, false);
}

// ---------------------------------------------------------------------------
// References inside object data

InstanceID PersistentManager::LocalReferenceToInstanceID(const LocalReference& reference)
{
    // Path ID 0 is the null reference whatever its file ID, so it is answered before any lock is
    // taken.
    if (reference.pathID == 0)
        return kInstanceIDNone;
    // A file read whole holds the load lock for all of its references.
    if (IsWholeFileReader())
        return ResolveLocalReference(reference);
    Mutex::AutoLock lock(m_LoadMutex);
    return ResolveLocalReference(reference);
}

InstanceID PersistentManager::ResolveLocalReference(const LocalReference& reference)
{
    // File ID 0 means the file being read, so m_ActiveReadFile has to be set before references are
    // converted. Other file IDs go through that file's map: if it holds 2 -> 7, the reference {2,
    // 40} becomes path ID 40 in table file 7.
    int32_t fileIndex = m_ActiveReadFile;
    if (reference.fileID != 0)
    {
        if (m_ActiveReadFile < 0 || size_t(m_ActiveReadFile) >= m_LocalToGlobal.size())
            return kInstanceIDNone;
        const LocalFileMap& map = m_LocalToGlobal[m_ActiveReadFile];
        auto found = map.find(reference.fileID);
        if (found == map.end())
            return kInstanceIDNone;
        fileIndex = found->second;
    }
    // For objects of the file being read whole, the reader's own IDs are tried first. A path ID it
    // does not know falls through to the remapper, which gives the location an ID if it has none.
    if (IsWholeFileReader() && fileIndex == s_WholeFileRead->fileIndex)
    {
        if (const InstanceID id = s_WholeFileRead->Find(reference.pathID); id != kInstanceIDNone)
            return id;
    }
    return m_Remapper->FileAndPathToInstanceID({fileIndex, reference.pathID});
}

// The reverse of ResolveLocalReference, relative to m_ActiveWriteFile. The null reference {0, 0}
// is the answer for no object, for an ID without a location and when no file is being written.
LocalReference PersistentManager::InstanceIDToLocalReference(InstanceID instanceID)
{
    if (instanceID == kInstanceIDNone)
        return {0, 0};
    Mutex::AutoLock lock(m_LoadMutex);
    FileIndexAndPathID location;
    if (!m_Remapper->InstanceIDToFileAndPath(instanceID, location) || m_ActiveWriteFile < 0 ||
        size_t(m_ActiveWriteFile) >= m_GlobalToLocal.size())
        return {0, 0};
    const int32_t writing = m_ActiveWriteFile;
    auto found = m_GlobalToLocal[writing].find(location.fileIndex);
    if (found != m_GlobalToLocal[writing].end())
        return {found->second, location.pathID};
    // The written file does not refer to that file yet: it gets a new
    // external reference, whose number is the new count.
    SerializedFile* file = GetSerializedFile(writing);
    if (file == nullptr)
        return {0, 0};
    const int32_t fileID = file->AddExternalReference(GetFileIdentifier(location.fileIndex));
    // Both maps learn the new number, or the next object of the same file would add the reference
    // again. In a file with two external references the new one is number 3.
    m_GlobalToLocal[writing][location.fileIndex] = fileID;
    m_LocalToGlobal[writing][fileID] = location.fileIndex;
    return {fileID, location.pathID};
}

// ---------------------------------------------------------------------------
// The single instance

PersistentManager& GetPersistentManager()
{
    // Call this only between CreatePersistentManager and DestroyPersistentManager;
    // GetPersistentManagerPtr is the accessor that may answer null.
    Assert(s_PersistentManager != nullptr);
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerPtr() { return s_PersistentManager; }

void CreatePersistentManager()
{
    if (s_PersistentManager != nullptr)
        return;
    s_PersistentManager = KESTU_NEW(PathNamePersistentManager, kMemManager)(kMemManager);
    RegisterStandardTypeConverters();
    RegisterTypeRecordConverters();
    // Set last, so that code reaching the manager through the interface finds the converters
    // registered.
    SetPersistentManagerInterface(s_PersistentManager);
}

void DestroyPersistentManager()
{
    if (s_PersistentManager == nullptr)
        return;
    // Withdrawn before the deletion, so nothing reaches a half-destroyed manager through the
    // interface. The static pointer is cleared only after the destructor has run, and a new
    // manager can be created from then on.
    SetPersistentManagerInterface(nullptr);
    KESTU_DELETE(s_PersistentManager, kMemManager);
    s_PersistentManager = nullptr;
}
