#include "Runtime/Connect/JsonTextFragments.h"

namespace KestuEngine::CloudWebService
{
namespace
{
void AppendText(ChunkedTextBuilder& builder, const core::string& text) { builder.AppendBytes(text.data(), text.size()); }

void AppendKey(ChunkedTextBuilder& builder, const char* key)
{
    builder.AppendString("\"");
    builder.AppendString(key);
    builder.AppendString("\":");
}

template <typename Separate>
JoinedItems Join(const void* items, size_t count, JsonItemText item, const char* open, const char* close, Separate separate)
{
    ChunkedTextBuilder builder(kJsonChunkSize, kMemTempAlloc);
    JoinedItems joined;
    builder.AppendString(open);
    for (size_t i = 0; i < count; ++i)
    {
        const core::string& text = item(items, i);
        if (!IsJsonObjectText(text))
        {
            ++joined.invalidCount;
            continue;
        }
        separate(builder, joined.validCount, text);
        ++joined.validCount;
    }
    builder.AppendString(close);
    joined.text = builder.ToString();
    return joined;
}
} // namespace

bool AppendMember(ChunkedTextBuilder& builder, const char* key, const core::string& value)
{
    if (value.empty())
        return false;
    AppendKey(builder, key);
    AppendText(builder, value);
    return true;
}

bool AppendObjectLine(ChunkedTextBuilder& builder, const char* key, const core::string& value)
{
    if (value.empty())
        return false;
    builder.AppendString("{");
    AppendKey(builder, key);
    AppendText(builder, value);
    builder.AppendString("}\n");
    return true;
}

bool IsJsonObjectText(const core::string& text) { return !text.empty() && text[0] == '{' && text[text.size() - 1] == '}'; }

JoinedItems JoinArray(const void* items, size_t count, JsonItemText item)
{
    return Join(items, count, item, "[", "]", [](ChunkedTextBuilder& builder, uint64_t before, const core::string& text) {
        if (before != 0)
            builder.AppendString(",");
        AppendText(builder, text);
    });
}

JoinedItems JoinLines(const void* items, size_t count, JsonItemText item)
{
    return Join(items, count, item, "", "", [](ChunkedTextBuilder& builder, uint64_t, const core::string& text) {
        AppendText(builder, text);
        builder.AppendString("\n");
    });
}
} // namespace KestuEngine::CloudWebService
