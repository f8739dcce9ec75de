/*
 * Translates built-in shader parameter names to indices and back, and fills a parameter block with
 * its starting values. The names come from one .inc file, included repeatedly with a different
 * macro defined so that each pass yields one array. InitBuiltinShaderParamTables sorts these
 * names, the aliases and the array names into tables for binary search. Before it runs, and after
 * the cleanup, name lookups fail and array sizes are 0, while index-to-name calls read the
 * constant arrays and work regardless. Nothing here locks, so building and clearing must not
 * overlap with lookups.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace
{
// Holds the pointer and not a copy, so the name must outlive the table.
struct NameEntry
{
    const char* name;
    int32_t index;
};

// An array name resolves to firstIndex, the index of its first element.
struct ArrayName
{
    const char* name;
    int32_t firstIndex;
    int32_t elements;
};

// In this and the next three arrays the position is the parameter's index, so reordering lines in
// the .inc changes what lookups return.
const char* const kInstanceMatrixNames[] = {
#define BUILTIN_INSTANCE_MATRIX(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const char* const kVectorNames[] = {
#define BUILTIN_VECTOR(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const char* const kMatrixNames[] = {
#define BUILTIN_MATRIX(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const char* const kTexEnvNames[] = {
#define BUILTIN_TEXENV(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};

// Aliases are further names for an index that already has one. They work only from name to index;
// the reverse lookup reads the arrays above and gives the main name.
const NameEntry kInstanceMatrixAliases[] = {
#define BUILTIN_INSTANCE_MATRIX_ALIAS(name, index) {name, index},
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const NameEntry kVectorAliases[] = {
#define BUILTIN_VECTOR_ALIAS(name, index) {name, index},
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const NameEntry kMatrixAliases[] = {
#define BUILTIN_MATRIX_ALIAS(name, index) {name, index},
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const ArrayName kVectorArrays[] = {
#define BUILTIN_VECTOR_ARRAY(name, firstIndex, elements) {name, firstIndex, elements},
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};
const ArrayName kMatrixArrays[] = {
#define BUILTIN_MATRIX_ARRAY(name, firstIndex, elements) {name, firstIndex, elements},
#include "Runtime/GfxDevice/BuiltinShaderParams.inc"
};

// A name table sorted byte-wise for binary search, with the array sizes of
// its indices (vectors and matrices only).
class NameTable
{
public:
    // Passing arrays requires withSizes, because their sizes are written into m_Sizes, which is
    // otherwise empty. Each firstIndex must also be below N.
    template <size_t N>
    void Build(const char* const (&names)[N], const NameEntry* aliases, size_t aliasCount, const ArrayName* arrays, size_t arrayCount, bool withSizes)
    {
        m_Entries.clear();
        m_Sizes.clear();
        for (size_t i = 0; i < N; ++i)
            m_Entries.push_back({names[i], static_cast<int32_t>(i)});
        // Every index counts as a single element until an array below says otherwise.
        if (withSizes)
            m_Sizes.resize_initialized(N, 1);
        for (size_t i = 0; i < aliasCount; ++i)
            m_Entries.push_back(aliases[i]);
        for (size_t i = 0; i < arrayCount; ++i)
        {
            m_Entries.push_back({arrays[i].name, arrays[i].firstIndex});
            // Only the first index gets the size: an array of 4 at index 10 gives 4 for index 10
            // and leaves 11 to 13 as they were.
            m_Sizes[arrays[i].firstIndex] = static_cast<uint16_t>(arrays[i].elements);
        }
        // Must use the same strcmp order as Find, or the binary search would miss entries. Names
        // should be unique, as the sort does not fix the order of equal ones.
        std::sort(m_Entries.begin(), m_Entries.end(), [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    }

    void Clear()
    {
        m_Entries.clear_dealloc();
        m_Sizes.clear_dealloc();
    }

    // On a miss *index stays untouched; a null index just asks whether the name exists. The name
    // itself must not be null.
    bool Find(const char* name, int32_t* index) const
    {
        const NameEntry* found = std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                                                  [](const NameEntry& entry, const char* wanted) { return std::strcmp(entry.name, wanted) < 0; });
        // lower_bound stops at the first entry not less than the name, which may be a different
        // name, hence the second comparison.
        if (found == m_Entries.end() || std::strcmp(found->name, name) != 0)
            return false;
        if (index != nullptr)
            *index = found->index;
        return true;
    }

    // Gives 0 for an index out of range and for a table built without sizes.
    int32_t ArraySize(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_Sizes.size() ? m_Sizes[index] : 0;
    }

    bool IsBuilt() const { return !m_Entries.empty(); }

private:
    // Parentheses, not braces: a brace list would make a one-element array.
    dynamic_array<NameEntry> m_Entries = dynamic_array<NameEntry>(kMemShader);
    dynamic_array<uint16_t> m_Sizes = dynamic_array<uint16_t>(kMemShader);
};

NameTable s_InstanceMatrices;
NameTable s_Vectors;
NameTable s_Matrices;
NameTable s_TexEnvs;

// An index out of range gives a placeholder text instead of null, so the result can be printed
// directly.
template <size_t N>
const char* NameOf(const char* const (&names)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "<noninit>";
}
}

void InitBuiltinShaderParamTables()
{
    // The vector table stands for all four, since they are built and cleared together; a repeated
    // call does nothing.
    if (s_Vectors.IsBuilt())
        return;
    s_InstanceMatrices.Build(kInstanceMatrixNames, kInstanceMatrixAliases, std::size(kInstanceMatrixAliases), nullptr, 0, false);
    s_Vectors.Build(kVectorNames, kVectorAliases, std::size(kVectorAliases), kVectorArrays, std::size(kVectorArrays), true);
    s_Matrices.Build(kMatrixNames, kMatrixAliases, std::size(kMatrixAliases), kMatrixArrays, std::size(kMatrixArrays), true);
    s_TexEnvs.Build(kTexEnvNames, nullptr, 0, nullptr, 0, false);
}

void CleanupBuiltinShaderParamTables()
{
    s_InstanceMatrices.Clear();
    s_Vectors.Clear();
    s_Matrices.Clear();
    s_TexEnvs.Clear();
}

bool GetBuiltinVectorParamIndex(const char* name, int32_t* index) { return s_Vectors.Find(name, index); }
bool GetBuiltinMatrixParamIndex(const char* name, int32_t* index) { return s_Matrices.Find(name, index); }
bool GetBuiltinTexEnvParamIndex(const char* name, int32_t* index) { return s_TexEnvs.Find(name, index); }
bool GetBuiltinInstanceMatrixParamIndex(const char* name, int32_t* index) { return s_InstanceMatrices.Find(name, index); }

const char* GetBuiltinVectorParamName(int32_t index) { return NameOf(kVectorNames, index); }
const char* GetBuiltinMatrixParamName(int32_t index) { return NameOf(kMatrixNames, index); }
const char* GetBuiltinTexEnvParamName(int32_t index) { return NameOf(kTexEnvNames, index); }

int32_t GetBuiltinVectorParamArraySize(int32_t index) { return s_Vectors.ArraySize(index); }
int32_t GetBuiltinMatrixParamArraySize(int32_t index) { return s_Matrices.ArraySize(index); }

void ResetBuiltinShaderParamValues(BuiltinShaderParamValues& values)
{
    // Has to come first, as it wipes the whole block, including the fields set below.
    std::memset(&values, 0, sizeof(values));
    // Each of the eight lights ends up with (1, 0, 0, 0) instead of a zero vector. This relies on
    // their indices being consecutive.
    for (int light = 0; light < 8; ++light)
        values.vectors[kShaderVecLightPosition0 + light].x = 1.0f;
    values.Vector(kShaderVecStereoScaleOffset) = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    // Written out for each entry because the last member starts at -1, which the zero fill cannot
    // give.
    for (BuiltinTexEnv& texEnv : values.texEnvs)
        texEnv = BuiltinTexEnv{0, 0, static_cast<uint32_t>(kTexDimAny), 0, -1};
    // Set last, so the block ends up not dirty whatever the writes above did to the flag.
    values.dirty = false;
}
