#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Scripting/Manager/ScriptingManager.h"
#include "Runtime/Serialize/SerializeTraits.h"

// m_Scripts as stored: a "set" of script references, read into ascending
// instance IDs without duplicates.
struct ScriptReferenceSet
{
    dynamic_array<PPtr<VurdelScript>>& references;
};

// The scripting manager the player loads from globalgamemanagers (class ID
// 116): it opens the script assemblies and prepares the tables through which
// native code finds managed classes. Main thread.
class VurdelManager : public ScriptingManager
{
    KESTU_DECLARE_NATIVE_CLASS(VurdelManager, ScriptingManager)
    KESTU_DECLARE_TRANSFER()

public:
    explicit VurdelManager(MemoryLabel label);
    ~VurdelManager() override;

    // Opens the assemblies, builds the common class table and the native-type
    // map, installs the log's script stack-trace hook and builds the script
    // transfer tables.
    void AwakeAfterLoad(int mode) override;
    void LoadAssemblies();

    // Among the loaded images by assembly name ("mscorlib" names the class library).
    ScriptingClassPtr GetClass(const char* assemblyName, const char* namespaze, const char* className) const;
    ScriptingImagePtr GetAssemblyImage(int index) const;
    // -1 when the image is not one of the loaded ones.
    int GetAssemblyIndex(ScriptingImagePtr image) const;

    // The file names of the script assemblies, in load order.
    dynamic_array<core::string> m_AssemblyNames;

private:
    // Parallel to m_AssemblyNames; null where an assembly did not open.
    dynamic_array<ScriptingImagePtr> m_LoadedImages;
};

// The last step of AwakeAfterLoad: the converter tables of script field
// serialization. Installed by that code; nothing runs while none is set.
using BuildScriptTransferTablesHook = void (*)();
void SetBuildScriptTransferTablesHook(BuildScriptTransferTablesHook hook);

// Ascending, without duplicates: how m_Scripts is kept.
void SortScriptSet(dynamic_array<InstanceID>& scripts);

VurdelManager& GetVurdelManager();
VurdelManager* GetVurdelManagerPtr();

template <>
struct SerializeTraits<ScriptReferenceSet>
{
    static const char* GetTypeString() { return "set"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr bool MayHoldObjectReferences() { return true; }
    static constexpr size_t kMinimumStreamSize = 4;

    template <class TransferFunction>
    static void Transfer(ScriptReferenceSet& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.references);
    }
};

template <class TransferFunction>
void VurdelManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    dynamic_array<PPtr<VurdelScript>> scripts(kMemTempAlloc);
    if constexpr (!TransferFunction::IsReading())
    {
        for (InstanceID id : m_Scripts)
            scripts.push_back(PPtr<VurdelScript>(id));
    }
    ScriptReferenceSet set{scripts};
    transfer.Transfer(set, "m_Scripts");
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapReferenceTransfer())
    {
        m_Scripts.clear();
        for (const PPtr<VurdelScript>& script : scripts)
            m_Scripts.push_back(script.GetInstanceID());
        SortScriptSet(m_Scripts);
    }
    if constexpr (TransferFunction::IsRemapReferenceTransfer())
        return;
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Align();
    // Read and dropped: the player has no use for the assembly kinds.
    dynamic_array<int32_t> assemblyTypes(kMemTempAlloc);
    transfer.Transfer(assemblyTypes, "m_AssemblyTypes");
    transfer.Align();
}
