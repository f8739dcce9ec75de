#include "Runtime/GfxDevice/GLSLUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr char kEndif[] = "#endif";
constexpr size_t kEndifLength = sizeof(kEndif) - 1;

bool IsGLSLSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// The "#endif" that closes a block whose body starts at bodyStart, or npos.
size_t FindMatchingEndif(const core::string& source, size_t bodyStart)
{
    int depth = 1;
    size_t position = bodyStart;
    for (;;)
    {
        const size_t endif = source.find(kEndif, position);
        if (endif == core::string::npos)
            return core::string::npos;
        // Every directive that begins with "#if" opens a level.
        const size_t opening = source.find("#if", position);
        if (opening != core::string::npos && opening < endif)
        {
            ++depth;
            position = opening + 1;
            continue;
        }
        if (--depth == 0)
            return endif;
        position = endif + 1;
    }
}

void AppendRange(core::string& target, const core::string& source, size_t begin, size_t end)
{
    if (end > begin)
        target.append(source.data() + begin, end - begin);
}
}

core::string ExtractIfdefBlocks(const core::string& name, const core::string& source, core::string* rest)
{
    // The stages are cut one after the other from the previous call's rest,
    // which may be the very string that receives the new rest.
    if (rest == &source)
    {
        const core::string copy(source);
        return ExtractIfdefBlocks(name, copy, rest);
    }
    core::string directive("#ifdef ", kMemTempAlloc);
    directive += name;
    if (rest != nullptr)
        rest->clear();
    core::string blocks(source.get_memory_label());

    bool foundBlock = false;
    size_t restStart = 0; // where the text outside blocks goes on
    size_t searchFrom = 0;
    for (;;)
    {
        const size_t found = source.find(directive.c_str(), searchFrom);
        if (found == core::string::npos)
            break;
        const size_t bodyStart = found + directive.size();
        // A longer name (VERTEXCOLOR for VERTEX) is not this block; nor is a
        // directive that ends the source.
        if (bodyStart >= source.size() || !IsGLSLSpace(source[bodyStart]))
        {
            searchFrom = bodyStart;
            continue;
        }
        const size_t endif = FindMatchingEndif(source, bodyStart);
        if (endif == core::string::npos)
            break; // unterminated: it stays with the rest
        AppendRange(blocks, source, bodyStart, endif);
        if (rest != nullptr)
            AppendRange(*rest, source, restStart, found);
        foundBlock = true;
        // The "#endif" goes, and the character after it when there is one.
        restStart = std::min(endif + kEndifLength + 1, source.size());
        searchFrom = endif + kEndifLength;
    }

    if (rest != nullptr)
    {
        if (!foundBlock)
            *rest = source;
        else
            AppendRange(*rest, source, restStart, source.size());
    }
    return blocks;
}

bool IsArrayUniformName(const char* name, size_t length, int32_t reportedSize, bool* endsWithIndex)
{
    const bool withIndex = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex != nullptr)
        *endsWithIndex = withIndex;
    return withIndex || reportedSize > 1;
}

void LayoutUniformValueCache(UniformValueCache& cache, const UniformShape* parameters, size_t count)
{
    cache.offsets.clear();
    cache.offsets.reserve(count);
    uint64_t words = 0;
    for (size_t i = 0; i < count; ++i)
    {
        cache.offsets.push_back(static_cast<uint32_t>(words));
        const UniformShape& shape = parameters[i];
        if (shape.rows > 0 && shape.columns > 0)
            words += static_cast<uint64_t>(shape.rows) * static_cast<uint64_t>(shape.columns) * static_cast<uint64_t>(std::max(shape.arraySize, 1));
    }
    cache.values.resize_initialized(static_cast<size_t>(words), kUniformCacheFill);
}
