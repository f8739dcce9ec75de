#pragma once
#include <cstdint>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Objects/TextAsset.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Serialize/SerializeTraitsHash128.h"

struct VurdelScriptCache;

// The stored form's version; versions up to 1 named the assembly by an identifier.
constexpr int kVurdelScriptTransferVersion = 4;

// The asset that names a script class by assembly, namespace and class name
// (nested classes as "Outer/Inner"). It resolves the class when it is read
// or made and holds the class's method cache. Main thread, except reading
// and the cache rebuild that follows it, which may run on the loading thread.
class VurdelScript : public TextAsset
{
    KESTU_DECLARE_NATIVE_CLASS(VurdelScript, TextAsset)
    KESTU_DECLARE_TRANSFER()

public:
    explicit VurdelScript(MemoryLabel label);
    ~VurdelScript() override;

    void MainThreadCleanup() override;
    // Rebuilds the cache unless the mode has bit 1 (objects read from a
    // file: the rebuild followed the read already).
    void AwakeAfterLoad(int mode) override;
    // Right after reading, on the reading thread.
    void AwakeAfterLoadThreaded() override;
    bool ClassQuerySlot12() const override { return true; }

    virtual const char* GetScriptClassName() const { return m_ClassName.c_str(); }

    // Releases the cache held now and acquires the one of the class the
    // names resolve to (possibly none).
    void RebuildCache();
    // Drops the cache reference and forgets the cache.
    void ReleaseCache();
    VurdelScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // The cache's class, or null.
    ScriptingClassPtr GetScriptClass() const;
    // The cache's script type code, -1 without cache.
    int32_t GetScriptType() const;
    // Namespace, ".", class name; the class name alone without a namespace.
    core::string GetFullClassName() const;

    int32_t m_ExecutionOrder;  // given to the cache; 0 asks the class's attribute
    Hash128 m_PropertiesHash;  // carried, not interpreted
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyName;  // "KestuEngine.dll", "Assembly - Name.dll"
    bool m_IsEditorScript;

private:
    VurdelScriptCache* m_ScriptCache;
};

// A new script asset for the class, listed among the scripting manager's
// scripts and awake with its cache. Main thread.
VurdelScript* CreateVurdelScriptForClass(ScriptingClassPtr klass);
// The class's name, nested classes as the enclosing names joined by "/".
core::string GetNestedScriptClassPath(ScriptingClassPtr klass);

template <class TransferFunction>
void VurdelScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVurdelScriptTransferVersion);
    // The text of the text asset is not part of a script's data.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kMetaFlagRecorded0x10);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kMetaFlagRecorded0x10);
    transfer.Transfer(m_ClassName, "m_ClassName", kMetaFlagRecorded0x10);
    transfer.Transfer(m_Namespace, "m_Namespace", kMetaFlagRecorded0x10);
    if (transfer.IsReading() && transfer.StoredVersionAtMost(1))
    {
        core::string identifier(kMemString);
        transfer.Transfer(identifier, "m_AssemblyIdentifier", kMetaFlagRecorded0x10);
        if (identifier == "Kestu Engine Special")
        {
            m_AssemblyName = "KestuEngine.dll";
            m_Namespace = "KestuEngine";
        }
        else if (identifier == "Kestu Editor Special")
        {
            m_AssemblyName = "KestuEditor.dll";
            m_Namespace = "KestuEditor";
        }
        else
        {
            m_AssemblyName = "Assembly - ";
            m_AssemblyName += identifier;
            m_AssemblyName += ".dll";
        }
    }
    else
    {
        transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaFlagRecorded0x10);
    }
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaFlagHidden);
    transfer.Align();
}
