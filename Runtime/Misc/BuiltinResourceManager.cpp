/*
 * Resolves a name and class to an engine object in two steps: the sorted table gives an instance
 * ID, then the object is taken from memory or read through the persistent manager.
 * InitializeResources has to run first, because it sets the path, adds the rows and sorts them for
 * the search. DestroyAllResources empties the table but leaves the initialised mark set, so later
 * requests reach the error report instead of returning null quietly.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include <cstring>

#include "Runtime/Core/Logging/LoadedDataErrors.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Objects/TypeRecord.h"
#include "Runtime/Core/Utilities/RuntimeStatic.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Misc/BuiltinResourceRows.h"

namespace
{
RuntimeStatic<BuiltinResourceManager> s_BuiltinResourceManager("BuiltinResourceManager", "", kMemResource);

const char* const kSoftTextureName = "Soft.psd";
} // namespace

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *s_BuiltinResourceManager;
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return s_BuiltinResourceManager.Get();
}

void InitializeBuiltinResources()
{
    GetBuiltinResourceManager().InitializeResources();
}

void BuiltinResourceManager::InitializeResources()
{
    // The path has to be set before the loop, since RegisterResource asks for each row's instance
    // ID with it.
    m_ResourcePath.assign(kBuiltinResourceFileName);
    m_Initialised = true;
    for (const BuiltinResourceRow& row : kBuiltinResourceRows)
        RegisterResource(row.localFileID, row.name, row.type);
    m_Resources.Sort();
}

InstanceID BuiltinResourceManager::RegisterResource(int64_t localFileID, const char* name, const TypeRecord* type)
{
    PersistentManager* manager = GetPersistentManagerPtr();
    // Without a persistent manager the row is still added, but with no ID, so GetResource later
    // treats it like a missing row.
    const InstanceID id = manager != nullptr ? manager->GetInstanceIDForPath(m_ResourcePath.c_str(), localFileID) : kInstanceIDNone;
    m_Resources.Add(BuiltinResourceEntry{name, type, localFileID, id, false});
    return id;
}

InstanceID BuiltinResourceManager::GetResourceInstanceID(const TypeRecord* type, const char* name) const
{
    return m_Resources.GetInstanceID(name, type);
}

Object* BuiltinResourceManager::GetResource(const TypeRecord* type, const char* name)
{
    // The comparisons and the error message below need a real string.
    if (name == nullptr)
        name = "";
    if (!m_Initialised && std::strcmp(name, kSoftTextureName) != 0)
        return nullptr;
    const InstanceID id = m_Resources.GetInstanceID(name, type);
    Object* object = nullptr;
    if (id != kInstanceIDNone)
    {
        object = Object::IDToPointer(id);
        if (object == nullptr)
            if (PersistentManager* manager = GetPersistentManagerPtr())
                object = manager->ReadObject(id);
    }
    // A null type never succeeds here, even when an object was found: the request falls through to
    // the report.
    if (object != nullptr && type != nullptr && object->IsDerivedFrom(type))
        return object;
    // The resources come from the data folder's resource file: one that is
    // not there or not of its type means that file is damaged.
    LoadedDataErrorScope damage;
    ErrorString(core::string("The resource ") + name + " could not be loaded from the resource file!");
    return nullptr;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (size_t i = 0; i < m_Resources.size(); ++i)
        if (Object* object = Object::IDToPointer(m_Resources[i].instanceID))
            Object::DestroyObjectImmediately(object);
    m_Resources.Clear();
}
