#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Strings/ChunkedTextBuilder.h"
#include "Runtime/Core/Strings/String.h"

// Structural JSON around texts that already are JSON: values are copied
// verbatim, keys go between quotes as they are. Nothing is escaped or parsed.
namespace KestuEngine::CloudWebService
{
// The chunk size of every builder of request bodies.
constexpr size_t kJsonChunkSize = 512;

// "key":value; nothing (false) for an empty value.
bool AppendMember(ChunkedTextBuilder& builder, const char* key, const core::string& value);
// {"key":value} and a newline; nothing (false) for an empty value.
bool AppendObjectLine(ChunkedTextBuilder& builder, const char* key, const core::string& value);

// Non-empty, starting with '{' and ending with '}'; nothing deeper.
bool IsJsonObjectText(const core::string& text);

struct JoinedItems
{
    core::string text;
    uint64_t validCount = 0;
    uint64_t invalidCount = 0;
};

// The items are read through a getter so callers join their own records.
using JsonItemText = const core::string& (*)(const void* items, size_t index);

// [a,b,...] of the object texts among the first count items.
JoinedItems JoinArray(const void* items, size_t count, JsonItemText item);
// Every object text among the first count items, each followed by a newline.
JoinedItems JoinLines(const void* items, size_t count, JsonItemText item);
} // namespace KestuEngine::CloudWebService
