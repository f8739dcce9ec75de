#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
class ReferenceList;

// A one-sided link: the list it is entered in and its entry's position there.
// Unlinks itself when destroyed, so the list never keeps a dangling entry.
struct SingleReference
{
    SingleReference() = default;
    SingleReference(const SingleReference&) = delete;
    SingleReference& operator=(const SingleReference&) = delete;
    ~SingleReference();

    bool IsLinked() const { return list != nullptr; }

    ReferenceList* list = nullptr;
    int32_t position = -1;
};

// The links of one object to others. A mutual entry names the peer's list and
// the position of the matching entry there, so either side can undo the pair;
// a one-sided entry (peer index -1) names a SingleReference. Removing an entry
// moves the last one into its place and corrects that entry's back-reference.
// Cleared when destroyed. Main thread, like the objects that own the lists.
class ReferenceList
{
public:
    struct Entry
    {
        void* peer;        // ReferenceList* when peerIndex >= 0, else SingleReference*
        int32_t peerIndex; // position of the matching entry in the peer list, or -1
    };

    explicit ReferenceList(Object* owner = nullptr, MemoryLabel label = kMemBaseObject) : m_Entries(label), m_Owner(owner) {}
    ReferenceList(const ReferenceList&) = delete;
    ReferenceList& operator=(const ReferenceList&) = delete;
    ~ReferenceList() { Clear(*this); }

    // A holder already linked elsewhere is unlinked first.
    static void Link(ReferenceList& list, SingleReference& holder);
    static void Unlink(SingleReference& holder);
    static void LinkMutual(ReferenceList& a, ReferenceList& b);
    // Removes this side's entry only; positions past the end are ignored.
    static void RemoveAt(ReferenceList& list, size_t position);
    // Resets every holder, removes every partner entry from its peer list and
    // frees the entries.
    static void Clear(ReferenceList& list);
    static void Reserve(ReferenceList& list, size_t count) { list.m_Entries.reserve(count); }

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    const Entry& operator[](size_t position) const { return m_Entries[position]; }
    Object* GetOwner() const { return m_Owner; }

private:
    dynamic_array<Entry> m_Entries;
    Object* m_Owner;
};
