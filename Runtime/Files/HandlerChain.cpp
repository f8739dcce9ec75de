/*
 * Forwards handler calls to the members, starting with the one added last. Questions about an
 * existing path first look for the member that has it and ask that one alone; actions and
 * yes-or-no questions are offered to member after member until one answers true. Enumerate differs
 * in asking every member and gathering their elements. The member list is the sole state, and its
 * order decides which member hides another.
 */
#include "Runtime/Files/HandlerChain.h"

#include "Runtime/Files/FileEntry.h"

HandlerChain::HandlerChain() : members(kMemFile)
{
}

FileSystemHandler* HandlerChain::FindExisting(FileEntry& entry)
{
    // The index is tested before it is decremented, so three members are asked as 2, 1, 0 and an
    // empty chain falls through to nullptr.
    for (size_t i = members.size(); i-- > 0;)
    {
        if (members[i]->Exists(entry))
            return members[i];
    }
    return nullptr;
}

bool HandlerChain::Open(FileEntry& entry, FileOpenMode mode, int32_t behaviour)
{
    // When every member refuses, the entry keeps what the last one asked, the first added, left in
    // it, its error included.
    return AnyMember([&](FileSystemHandler& member) { return member.Open(entry, mode, behaviour); });
}

uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* member = FindExisting(entry);
    // 0 stands both for an empty file and for a path no member has.
    return member != nullptr ? member->Size(entry) : 0;
}

bool HandlerChain::Handles(const char* path)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Handles(path); });
}

core::string HandlerChain::ToAbsolute(const char* path)
{
    for (size_t i = members.size(); i-- > 0;)
    {
        core::string absolute = members[i]->ToAbsolute(path);
        // Unchanged text means the member had nothing to translate, so the next one is tried. An
        // already absolute path usually passes through them all and comes back as it was.
        if (!(absolute == path))
            return absolute;
    }
    return core::string(path);
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return AnyMember([&](FileSystemHandler& member) { return member.IsAbsolute(path); });
}

void HandlerChain::AttachEntry(FileEntry& entry)
{
    // The chain stays the accessor until a member's Open puts itself there; until then, reads and
    // writes on the entry fail.
    entry.handler = this;
    entry.accessor = this;
}

bool HandlerChain::Parent(FileEntry& entry, core::string& parentOut)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Parent(entry, parentOut); });
}

const char* HandlerChain::FileName(FileEntry& entry)
{
    for (size_t i = members.size(); i-- > 0;)
    {
        // A null name means the member has no answer, and the search goes on.
        if (const char* name = members[i]->FileName(entry))
            return name;
    }
    return nullptr;
}

bool HandlerChain::IsDir(FileEntry& entry)
{
    // Asking just the member that has the path lets a newer file hide an older member's folder of
    // the same name; AnyMember would find the folder and answer true.
    FileSystemHandler* member = FindExisting(entry);
    return member != nullptr && member->IsDir(entry);
}

bool HandlerChain::IsFlagBit2Set(FileEntry& entry)
{
    FileSystemHandler* member = FindExisting(entry);
    return member != nullptr && member->IsFlagBit2Set(entry);
}

bool HandlerChain::IsSymLink(FileEntry& entry)
{
    FileSystemHandler* member = FindExisting(entry);
    return member != nullptr && member->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(FileEntry& entry)
{
    FileSystemHandler* member = FindExisting(entry);
    return member != nullptr ? member->LastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    // No existence check comes first, so members without the path are asked too.
    return AnyMember([&](FileSystemHandler& member) { return member.IsLocked(entry); });
}

bool HandlerChain::ReservedQuery(FileEntry& entry, int32_t word)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ReservedQuery(entry, word); });
}

bool HandlerChain::SetFlags(FileEntry& entry, uint32_t mask, uint32_t value)
{
    return AnyMember([&](FileSystemHandler& member) { return member.SetFlags(entry, mask, value); });
}

bool HandlerChain::CreateEmptyFile(FileEntry& entry)
{
    // A member that cannot create files answers false and thereby passes the request on to the one
    // added before it.
    return AnyMember([&](FileSystemHandler& member) { return member.CreateEmptyFile(entry); });
}

bool HandlerChain::MakeDirectory(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.MakeDirectory(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    // The search stops at the first success, so the same path in a member added earlier remains
    // and may show through afterwards.
    return AnyMember([&](FileSystemHandler& member) { return member.Delete(entry, recursive); });
}

bool HandlerChain::RealPath(FileEntry& entry, FileEntry& out)
{
    return AnyMember([&](FileSystemHandler& member) { return member.RealPath(entry, out); });
}

bool HandlerChain::Lock(FileEntry& entry, FileLockOperation operation)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Lock(entry, operation); });
}

bool HandlerChain::Copy(FileEntry& from, FileEntry& to)
{
    // Both entries go to the same member; it must manage the whole copy or answer false.
    return AnyMember([&](FileSystemHandler& member) { return member.Copy(from, to); });
}

bool HandlerChain::Move(FileEntry& from, FileEntry& to)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Move(from, to); });
}

FileReservedRecord HandlerChain::ReservedRecord(FileEntry& entry)
{
    for (size_t i = members.size(); i-- > 0;)
    {
        const FileReservedRecord record = members[i]->ReservedRecord(entry);
        // A record of zeros counts as no answer.
        if (!record.IsZero())
            return record;
    }
    return FileReservedRecord();
}

bool HandlerChain::ExistsForMode(FileEntry& entry, FileOpenMode mode)
{
    return AnyMember([&](FileSystemHandler& member) { return member.ExistsForMode(entry, mode); });
}

bool HandlerChain::Enumerate(FileEntry& entry, dynamic_array<FileEntryInfo>& list, bool recursive, void* reserved, uint32_t filter)
{
    bool any = false;
    // The call stands left of ||, so it still runs when any is already true. A path present in two
    // members can therefore be listed twice.
    for (size_t i = members.size(); i-- > 0;)
        any = members[i]->Enumerate(entry, list, recursive, reserved, filter) || any;
    return any;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    return AnyMember([&](FileSystemHandler& member) { return member.Exists(entry); });
}

bool HandlerChain::ReservedOperation(FileEntry& entry)
{
    // Refused here without asking the members.
    entry.error = kFileErrorNotSupported;
    return false;
}
