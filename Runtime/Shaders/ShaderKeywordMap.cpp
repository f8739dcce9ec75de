/*
 * Gives each new shader keyword name the next free index and turns indices back into names. A
 * single map, made on first need, holds the pairs, and the functions here reach it under the
 * shader unit's reader-writer lock. Create searches as reader and goes on to the writer side only
 * for an unknown name while there is room. Once the map is full, further names are reported and
 * share the last index.
 */
#include "Runtime/Shaders/ShaderKeywordMap.h"

#include "Runtime/Core/Containers/InternedNameMap.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Shaders/ShaderLimits.h"
#include "Runtime/Shaders/ShaderUnitStatics.h"

namespace
{
using KeywordNames = InternedNameMap<CStringLess>;

// Read and replaced under the keyword lock of the shader unit's statics.
KeywordNames* s_Keywords = nullptr;
// The log-once set has no lock of its own; readers may log at once.
Mutex s_LogOnceMutex;

constexpr uint32_t kKeywordLimitLogMode = 0x100;

// Builds and logs the limit message. The caller holds the lock as reader.
void ReportKeywordLimit(const KeywordNames& keywords, const char* name)
{
    core::string message = Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                                  "You will have to delete some shaders or make them use less keywords.\n"
                                  "Keywords used in project now:",
                                  kMaxShaderKeywords, name);
    keywords.ForEach([&](const char* known, int32_t) {
        message += ' ';
        message += known;
    });
    // Taken after the text is built, so the mutex covers just the log call.
    Mutex::AutoLock lock(s_LogOnceMutex);
    LogMessageOnce(message.c_str(), kKeywordLimitLogMode);
}
}

// With 40 names known, a new name gets index 40, and later calls with it return 40 from the reader
// side.
int32_t ShaderKeywordMap::Create(const char* name)
{
    ReadWriteSpinLock& lock = GetShaderKeywordLock();
    {
        ReadWriteSpinLock::AutoReadLock read(lock);
        if (s_Keywords != nullptr)
        {
            int32_t index = 0;
            if (s_Keywords->Find(name, index))
                return index;
            // The map doesn't shrink while it lives, so a full map seen here stays full and the
            // writer side can be skipped.
            if (s_Keywords->Size() >= static_cast<size_t>(kMaxShaderKeywords))
            {
                ReportKeywordLimit(*s_Keywords, name);
                return kMaxShaderKeywords - 1;
            }
        }
    }

    {
        // Copied before the writer side is taken: the writer only searches and inserts.
        char* copy = KeywordNames::CopyName(name, kMemShader);
        ReadWriteSpinLock::AutoWriteLock write(lock);
        if (s_Keywords == nullptr)
            s_Keywords = KESTU_NEW(KeywordNames, kMemShader)(kMemShader);
        int32_t index = 0;
        // Searched again because another thread may have added the name between the two locks; a
        // second insert would give one name two indices.
        if (s_Keywords->Find(name, index))
        {
            s_Keywords->FreeName(copy);
            return index;
        }
        if (s_Keywords->Size() < static_cast<size_t>(kMaxShaderKeywords))
        {
            // The size before the insert is the index: 0 for the first name, 255 for the 256th.
            index = static_cast<int32_t>(s_Keywords->Size());
            s_Keywords->Insert(copy, index);
            return index;
        }
        s_Keywords->FreeName(copy);
    }

    // Another thread took the last index between the two locks.
    ReadWriteSpinLock::AutoReadLock read(lock);
    ReportKeywordLimit(*s_Keywords, name);
    return kMaxShaderKeywords - 1;
}

const char* ShaderKeywordMap::GetName(int32_t index)
{
    ReadWriteSpinLock::AutoReadLock read(GetShaderKeywordLock());
    if (s_Keywords == nullptr)
        return "";
    const char* name = s_Keywords->FindNameOf(index);
    return name != nullptr ? name : "";
}

int32_t ShaderKeywordMap::GetCount()
{
    ReadWriteSpinLock::AutoReadLock read(GetShaderKeywordLock());
    return s_Keywords != nullptr ? static_cast<int32_t>(s_Keywords->Size()) : 0;
}

void RegisterBuiltinShaderKeywords()
{
    {
        // Released before the Create calls below, which take the same lock themselves.
        ReadWriteSpinLock::AutoWriteLock write(GetShaderKeywordLock());
        if (s_Keywords == nullptr)
            s_Keywords = KESTU_NEW(KeywordNames, kMemShader)(kMemShader);
    }
// Each entry of the list becomes one Create call, so the list's order fixes the indices.
#define SHADER_KEYWORD(name) ShaderKeywordMap::Create(name);
#include "Runtime/Shaders/BuiltinShaderKeywords.inc"
}

void DestroyShaderKeywordMap()
{
    ReadWriteSpinLock::AutoWriteLock write(GetShaderKeywordLock());
    KESTU_DELETE(s_Keywords, kMemShader);
    // With the pointer cleared, GetCount gives 0 and GetName an empty text.
    s_Keywords = nullptr;
}
