#pragma once
#include <map>

#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Objects/TypeRecordTransfer.h"
#include "Runtime/Core/Strings/String.h"

class Shader;

// Stored order of the table: by instance ID, signed.
struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
};

// Shaders by name: the stored table (one name per shader) and the name index
// derived from it after every read (several shaders may share a name).
struct NameToObjectMap
{
    DECLARE_SERIALIZE(NameToObjectMap)
    // Empties the name index and inserts every entry of m_ObjectToName in its
    // order; equal names keep that order.
    void RebuildNameIndex();

    std::map<PPtr<Shader>, core::string, ShaderReferenceLess> m_ObjectToName;
    std::multimap<core::string, PPtr<Shader>> m_NameIndex;
};

// The project-wide table of shaders by the names their sources give them
// (class 94, global manager slot 4), read from the global data at start-up
// and only looked up afterwards. Main thread: lookups dereference references.
class ScriptMapper : public GlobalGameManager
{
    KESTU_DECLARE_NATIVE_CLASS(ScriptMapper, GlobalGameManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit ScriptMapper(MemoryLabel label);
    ~ScriptMapper() override;

    // The live shader of that name; of several, the last in the name index,
    // except that one whose hide flags hold every bit of
    // kScriptMapperKeepEarlierHideFlags does not replace one found before it.
    Shader* FindShaderByName(const core::string& name) const;
    // The same, then once more with the name's legacy alias when it has one.
    Shader* FindShader(const core::string& name) const;

    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

// Hide flags of a shader that must not shadow an earlier one of its name.
constexpr int kScriptMapperKeepEarlierHideFlags = 61;

// The manager in slot 4; null while it is empty.
ScriptMapper* GetScriptMapper();

// The current name of an old shader name (exact, case-sensitive), else null.
const char* LookupLegacyShaderAlias(const char* name);
