/*
 * Brings up scripting when the player loads its manager and withdraws it when the manager goes.
 * Loading opens the assemblies and publishes their images first, because the class tables built
 * next search them; the log's stack-trace hook and the transfer-table hook follow. The image list
 * keeps the order and length of the assembly names, so one index serves both.
 */
#include "Runtime/Scripting/Manager/VurdelManager.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/CoreModuleScriptingClasses.h"
#include "Runtime/Scripting/LoadedScriptingImages.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntimeServices.h"

namespace
{
BuildScriptTransferTablesHook s_BuildScriptTransferTables = nullptr;
}

void SortScriptSet(dynamic_array<InstanceID>& scripts)
{
    // Sorting puts equal IDs side by side, which std::unique needs: 7, 3, 7 becomes 3, 7, 7 and
    // then 3, 7.
    std::sort(scripts.begin(), scripts.end());
    auto last = std::unique(scripts.begin(), scripts.end());
    scripts.resize_uninitialized(static_cast<size_t>(last - scripts.begin()));
}

VurdelManager::VurdelManager(MemoryLabel label) : ScriptingManager(label), m_AssemblyNames(label), m_LoadedImages(label)
{
}

VurdelManager::~VurdelManager()
{
    // Publishing the emptied list takes this manager's images out of the class lookups.
    m_LoadedImages.clear();
    SetLoadedScriptingImages(m_LoadedImages);
    // Later log entries must not call into the scripts of a manager that is gone.
    SetStackTraceExtractor(nullptr);
}

void VurdelManager::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A manager made in code (the content builder's) has no assemblies yet:
    // its set-up comes when a player loads it.
    if (mode == kAwakeCreated)
        return;
    // The order is fixed: the common classes are looked up in the loaded images, and the type map
    // needs both the images and the common classes for bool, int and float.
    LoadAssemblies();
    BuildCommonScriptingClasses();
    RebuildNativeTypeMap();
    SetStackTraceExtractor(&ScriptStackTraceProvider);
    if (s_BuildScriptTransferTables != nullptr)
        s_BuildScriptTransferTables();
}

void VurdelManager::LoadAssemblies()
{
    m_LoadedImages.clear();
    // Starting with nulls keeps the indices aligned when a name is skipped. Three names with the
    // second one empty give images at 0 and 2 and null at 1.
    m_LoadedImages.resize_initialized(m_AssemblyNames.size(), nullptr);
    ScriptingDomainPtr domain = ScriptingGetDomain();
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i].empty())
            continue;
        VurdelAssembly* assembly = vurdel_domain_assembly_open(domain, m_AssemblyNames[i].c_str());
        m_LoadedImages[i] = assembly != nullptr ? vurdel_assembly_get_image(assembly) : nullptr;
    }
    // Every class lookup by assembly name searches these from now on.
    SetLoadedScriptingImages(m_LoadedImages);

    // What these throw is logged by the call; start-up goes on.
    CallCoreModuleStaticMethod(GetCoreModuleScriptingClasses().kestuSynchronizationContext_InitializeSynchronizationContext);
    // Looked up by assembly name, so it has to come after the images are published.
    CallCoreModuleStaticMethod(FindScriptingMethodSilent("KestuEngine.dll", "KestuEngine", "UnhandledExceptionHandler", "RegisterUECatcher"));
}

ScriptingClassPtr VurdelManager::GetClass(const char* assemblyName, const char* namespaze, const char* className) const
{
    return GetScriptingClass(assemblyName, namespaze, className);
}

ScriptingImagePtr VurdelManager::GetAssemblyImage(int index) const
{
    // Null stands both for an index out of range and for an assembly that did not open.
    return index >= 0 && static_cast<size_t>(index) < m_LoadedImages.size() ? m_LoadedImages[index] : nullptr;
}

int VurdelManager::GetAssemblyIndex(ScriptingImagePtr image) const
{
    for (size_t i = 0; i < m_LoadedImages.size(); ++i)
    {
        // The null test keeps a null image from matching the place of an assembly that did not
        // open.
        if (image != nullptr && m_LoadedImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

void SetBuildScriptTransferTablesHook(BuildScriptTransferTablesHook hook)
{
    // Has to be set before the manager is loaded; a hook installed after AwakeAfterLoad is not
    // called for that load.
    s_BuildScriptTransferTables = hook;
}

VurdelManager& GetVurdelManager()
{
    return *GetVurdelManagerPtr();
}

VurdelManager* GetVurdelManagerPtr()
{
    // The base constructor fills this slot for any ScriptingManager, so the cast is valid only
    // while the manager there really is a VurdelManager.
    return static_cast<VurdelManager*>(GetGameManager(kManagerSlotVurdelManager));
}

KESTU_IMPLEMENT_TRANSFER(VurdelManager)
KESTU_REGISTER_NATIVE_CLASS(VurdelManager);
