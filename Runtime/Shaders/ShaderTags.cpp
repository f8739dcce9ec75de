#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Core/Containers/InternedNameMap.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"

namespace Plexform
{
#define SHADER_TAG(variable, text) int32_t variable = 0;
#include "Runtime/Shaders/ShaderTagNames.inc"
int32_t gLightModeTagIDs[kShaderLightModeCount] = {};
static_assert(kLightModeNeverExecuted + 1 == kShaderLightModeCount, "one tag id per light mode");

namespace
{
// ASCII letters folded, other bytes unsigned; a prefix sorts first.
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const { return StrICmp(a, b) < 0; }
};
using TagNames = InternedNameMap<CaseInsensitiveLess>;

ReadWriteSpinLock s_Lock;
// Replaced only by the initialise and clean-up calls, which no lookup overlaps.
TagNames* s_Tags = nullptr;

const char kUnknownTag[] = "<unknown tag>";
}

int32_t GetShaderTagID(const char* name)
{
    if (name[0] == '\0')
        return 0;
    {
        ReadWriteSpinLock::AutoReadLock read(s_Lock);
        int32_t id = 0;
        // Before start-up or after clean-up every name reads as none.
        if (s_Tags == nullptr || s_Tags->Find(name, id))
            return id;
    }
    char* copy = TagNames::CopyName(name, kMemShader);
    ReadWriteSpinLock::AutoWriteLock write(s_Lock);
    if (s_Tags == nullptr)
    {
        FreeWithLabel(copy, kMemShader);
        return 0;
    }
    // A caller that inserted the name meanwhile keeps its id.
    int32_t id = static_cast<int32_t>(s_Tags->Size());
    s_Tags->Insert(copy, id);
    return id;
}

core::string GetShaderTagName(int32_t id)
{
    if (id == 0)
        return core::string();
    ReadWriteSpinLock::AutoReadLock read(s_Lock);
    const char* name = s_Tags != nullptr ? s_Tags->FindNameOf(id) : nullptr;
    return core::string(name != nullptr ? name : kUnknownTag);
}

void InitializeShaderTags()
{
    if (s_Tags != nullptr)
        return;
    s_Tags = KESTU_NEW(TagNames, kMemShader)(kMemShader);
    // "<invalid>" takes id 0 and keeps it from any real name.
    int32_t invalid = 0;
    s_Tags->Insert(TagNames::CopyName("<invalid>", kMemShader), invalid);
#define SHADER_TAG(variable, text) variable = GetShaderTagID(text);
#include "Runtime/Shaders/ShaderTagNames.inc"
#define SHADER_LIGHT_MODE(enumerator, text) gLightModeTagIDs[enumerator] = GetShaderTagID(text);
#include "Runtime/Shaders/ShaderTagNames.inc"
}

void CleanupShaderTags()
{
    ReadWriteSpinLock::AutoWriteLock write(s_Lock);
    KESTU_DELETE(s_Tags, kMemShader);
    s_Tags = nullptr;
}
}
