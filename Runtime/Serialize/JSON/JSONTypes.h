#pragma once
#include <rapidjson/fwd.h>

#include "Runtime/Serialize/JSON/JSONMemoryAllocator.h"

// The JSON value types of the back ends, by forward declaration only: the
// document model itself is included by the back ends' sources.
using JSONValuePool = rapidjson::MemoryPoolAllocator<JSONMemoryAllocator>;
using JSONValue = rapidjson::GenericValue<rapidjson::UTF8<char>, JSONValuePool>;
// A document with its allocators, built in a back end's own storage.
struct JSONDocument;
