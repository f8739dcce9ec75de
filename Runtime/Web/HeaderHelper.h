#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/String.h"

// An ordered map of header names to values whose names match regardless of
// ASCII case. Request headers, response headers and a few plain string maps
// of the web services use it; it holds a handful of pairs, so lookups are
// linear. One thread at a time.
class HeaderHelper
{
public:
    struct Pair
    {
        core::string name;
        core::string value;
    };

    explicit HeaderHelper(MemoryLabel label = kMemWebRequest);

    // The value of the first pair named so, or null.
    const core::string* Find(const char* name) const;
    core::string* Find(const char* name);
    // Appends a pair, or changes the existing one: replaced, or extended by
    // "," and the value. Validates nothing; returns 0.
    int32_t Add(const core::string& name, const core::string& value, bool replace);
    // Validates the name (a token, not reserved) and the value, then adds:
    // 0, or 32 (name), 33 (value) or 34 (reserved) with the map unchanged.
    int32_t TrySet(const core::string& name, const core::string& value, bool replace);
    // Adds the fields of a response head, one "name: value" a line; a
    // repeated name collects its values joined by ",". Returns 0.
    int32_t ParseHeaderText(const core::string& text);

    const dynamic_array<Pair>& Pairs() const { return m_Pairs; }
    size_t Size() const { return m_Pairs.size(); }

private:
    MemoryLabel m_Label;
    dynamic_array<Pair> m_Pairs;
};

// Header syntax, as TrySet checks it.
bool IsHeaderToken(const char* text, size_t length);
bool IsWellFormedHeaderValue(const char* text, size_t length);
bool IsReservedHeaderName(const char* name);
