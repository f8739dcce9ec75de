/*
 * Builds a hash table over the built-in string block and answers lookups with pointers into that
 * block. The runtime callbacks create and destroy the single instance, and the entries refer to
 * the block's texts instead of copying them, so a result stays valid after the table is gone.
 */
#include "Runtime/Core/Strings/CommonStringTable.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Hash/FNVHash.h"

namespace
{
CommonStringTable* s_CommonStringTable = nullptr;

void CreateCommonStringTable(void*)
{
    if (s_CommonStringTable == nullptr)
        s_CommonStringTable = KESTU_NEW(CommonStringTable, kMemString)();
}

void DestroyCommonStringTable(void*)
{
    KESTU_DELETE(s_CommonStringTable, kMemString);
    s_CommonStringTable = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_CommonStringTableInitialization(&CreateCommonStringTable, &DestroyCommonStringTable);
}

CommonStringTable::CommonStringTable()
{
    // The label is set before the first push_back, so the buckets allocate under it.
    for (dynamic_array<Entry>& bucket : m_Buckets)
        bucket.set_memory_label(kMemString);
    for (uint32_t offset : kCommonStringOffsets)
    {
        const char* text = kCommonStringBlock + offset;
        const uint32_t hash = FNV1aHash32(text, std::strlen(text));
        m_Buckets[hash % kCommonStringBucketCount].push_back({hash, text});
    }
}

const char* CommonStringTable::Lookup(const char* text) const
{
    if (text == nullptr)
        return nullptr;
    if (IsInCommonStringBlock(text))
        return text;
    return Lookup(text, std::strlen(text));
}

const char* CommonStringTable::Lookup(const char* text, size_t length) const
{
    if (text == nullptr)
        return nullptr;
    if (IsInCommonStringBlock(text))
        return text;
    // The hash covers exactly length bytes, so the text needs no terminator in this overload.
    const uint32_t hash = FNV1aHash32(text, length);
    for (const Entry& entry : m_Buckets[hash % kCommonStringBucketCount])
    {
        // The terminator test refuses longer entries: for "Type" with length 4, the entry "Type*"
        // matches four bytes, but its text[4] is '*'.
        if (entry.hash == hash && std::strncmp(entry.text, text, length) == 0 && entry.text[length] == '\0')
            return entry.text;
    }
    return nullptr;
}

const CommonStringTable* GetCommonStringTable()
{
    return s_CommonStringTable;
}
