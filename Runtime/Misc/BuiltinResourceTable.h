#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"

struct TypeRecord;

// One object of the built-in resource file, as the table names it.
struct BuiltinResourceEntry
{
    const char* name;         // file name in the built-in resource file; not owned
    const TypeRecord* type;   // the class it is looked up as; may be null
    int64_t localID;          // its identifier inside the built-in resource file
    InstanceID instanceID;    // what the persistent manager assigned when it was added
    bool flag;                // given at registration
};

// Entry order: names byte by byte; within one name the entry without a class
// first, then ascending class ID.
bool BuiltinResourceEntryComesBefore(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b);

// The built-in resources by (name, class): entries are appended in
// registration order, sorted once when all are in, then searched. Built at
// start-up on the main thread, read-only afterwards.
class BuiltinResourceTable
{
public:
    BuiltinResourceTable() : m_Entries(kMemResource) {}

    void Add(const BuiltinResourceEntry& entry) { m_Entries.push_back(entry); }
    void Clear() { m_Entries.clear(); }
    // The one sort after registration; entries that compare equal may end in any order.
    void Sort();

    // The entry for (name, class or null) in the sorted table, else null.
    const BuiltinResourceEntry* Find(const char* name, const TypeRecord* type) const;
    // Its instance ID, 0 for none.
    InstanceID GetInstanceID(const char* name, const TypeRecord* type) const;

    size_t size() const { return m_Entries.size(); }
    const BuiltinResourceEntry& operator[](size_t index) const { return m_Entries[index]; }

private:
    dynamic_array<BuiltinResourceEntry> m_Entries;
};
