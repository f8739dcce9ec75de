#pragma once
// The back ends' sources only: this brings in RapidJSON's document model.
#include <rapidjson/document.h>

#include "Runtime/Serialize/JSON/JSONLimits.h"
#include "Runtime/Serialize/JSON/JSONTypes.h"

using JSONDocumentModel = rapidjson::GenericDocument<rapidjson::UTF8<char>, JSONValuePool, JSONMemoryAllocator>;

// A document whose values come from a pool and whose parser stack comes from
// the memory manager. The allocators are members, declared first, so the
// document never creates allocators of its own.
struct JSONDocument
{
    JSONMemoryAllocator poolSource;
    JSONMemoryAllocator stackSource;
    JSONValuePool pool;
    JSONDocumentModel document;

    JSONDocument()
        : pool(kJSONValuePoolChunkSize, &poolSource)
        , document(&pool, kJSONParseStackCapacity, &stackSource)
    {
    }
    JSONDocument(const JSONDocument&) = delete;
    JSONDocument& operator=(const JSONDocument&) = delete;

    JSONValuePool& Allocator() { return pool; }
};

// The document living in a back end's storage block.
inline JSONDocument& JSONDocumentIn(void* storage) { return *static_cast<JSONDocument*>(storage); }
inline const JSONDocument& JSONDocumentIn(const void* storage) { return *static_cast<const JSONDocument*>(storage); }
