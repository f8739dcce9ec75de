/*
 * Orders entries by name and then class, with one comparison shared by the sort and the binary
 * search. Find relies on Sort having run after the last Add.
 */
#include "Runtime/Misc/BuiltinResourceTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Objects/TypeRecord.h"

bool BuiltinResourceEntryComesBefore(const BuiltinResourceEntry& a, const BuiltinResourceEntry& b)
{
    const int byName = std::strcmp(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    // If neither entry has a class, neither comes first, which keeps the order strict as std::sort
    // requires.
    if (b.type == nullptr)
        return false;
    if (a.type == nullptr)
        return true;
    return a.type->classID < b.type->classID;
}

void BuiltinResourceTable::Sort()
{
    std::sort(m_Entries.begin(), m_Entries.end(), &BuiltinResourceEntryComesBefore);
}

const BuiltinResourceEntry* BuiltinResourceTable::Find(const char* name, const TypeRecord* type) const
{
    const BuiltinResourceEntry key = {name, type, 0, kInstanceIDNone, false};
    const BuiltinResourceEntry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, &BuiltinResourceEntryComesBefore);
    // The search stops at the first entry not before the key, so a key that comes before that
    // entry has no equal.
    if (found == m_Entries.end() || BuiltinResourceEntryComesBefore(key, *found))
        return nullptr;
    return found;
}

InstanceID BuiltinResourceTable::GetInstanceID(const char* name, const TypeRecord* type) const
{
    const BuiltinResourceEntry* entry = Find(name, type);
    return entry != nullptr ? entry->instanceID : kInstanceIDNone;
}
