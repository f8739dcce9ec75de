/*
 * Lets an ordered list of handlers stand in wherever one FileSystemHandler is expected. An entry
 * starts with the chain as both handler and accessor; a successful Open hands the accessor role to
 * a member. The stream operations here are therefore stubs for entries that no member has opened,
 * while path operations search the list through AnyMember or FindExisting.
 */
#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/FileSystemHandler.h"

// Several handlers answering as one. Members (not owned) are asked from the
// last added to the first; the member that opens a file becomes the entry's
// accessor, so further I/O on the entry goes straight to it.
class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();
    // The order of the calls sets the priority, the latest coming first. The pointer must not be
    // null, since the searches dereference it unchecked, and the member must outlive its use
    // through the chain.
    void AddMember(FileSystemHandler* member) { members.push_back(member); }

    bool Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour) override;
    // The stubs fail without writing the byte count, so a caller must not read it after false.
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    // True, because the chain itself holds no stream: closing an unopened entry is no error.
    bool Close(FileEntry&) override { return true; }
    bool Seek(FileEntry&, int64_t, FileSeekOrigin) override { return false; }
    uint64_t Position(FileEntry&) override { return 0; }
    bool SetLength(FileEntry&, uint64_t) override { return false; }
    // Unlike the other accessor calls this one does real work, as a size can be found by path
    // without opening.
    uint64_t Size(FileEntry& entry) override;

    bool Handles(const char* path) override;
    core::string ToAbsolute(const char* path) override;
    bool IsAbsolute(const char* path) override;
    void AttachEntry(FileEntry& entry) override;
    // Empty because AttachEntry allocates nothing for the entry.
    void ReleaseEntry(FileEntry&) override {}
    const char* Name() override { return "Chain"; }
    bool Parent(FileEntry& entry, core::string& parentOut) override;
    const char* FileName(FileEntry& entry) override;
    bool IsDir(FileEntry& entry) override;
    bool IsFlagBit2Set(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    DateTime LastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool ReservedQuery(FileEntry& entry, int32_t word) override;
    bool SetFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateEmptyFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    // Goes through the members' Delete with recursive set, not their DeleteRecursive, so the
    // answer is the one Delete gives.
    bool DeleteRecursive(FileEntry& entry) override { return Delete(entry, true); }
    bool RealPath(FileEntry& entry, FileEntry& out) override;
    bool Lock(FileEntry& entry, FileLockOperation operation) override;
    bool Copy(FileEntry& from, FileEntry& to) override;
    bool Move(FileEntry& from, FileEntry& to) override;
    FileReservedRecord ReservedRecord(FileEntry& entry) override;
    bool ExistsForMode(FileEntry& entry, FileOpenMode mode) override;
    bool Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter) override;
    // Answers false without asking a member.
    bool Touch(FileEntry&) override { return false; }
    bool Exists(FileEntry& entry) override;
    bool ReservedOperation(FileEntry& entry) override;

private:
    // The first member (last added first) for which ask answers true.
    template <class Question>
    bool AnyMember(Question ask)
    {
        // Counting down from size() asks the newest member first; the test precedes the decrement,
        // so an empty chain skips the loop and answers false.
        for (size_t i = members.size(); i-- > 0;)
        {
            if (ask(*members[i]))
                return true;
        }
        return false;
    }
    // The first member that has the entry's path.
    FileSystemHandler* FindExisting(FileEntry& entry);

    // A higher index means a higher priority.
    dynamic_array<FileSystemHandler*> members;
};
