#pragma once
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Misc/BuiltinResourceTable.h"

class Object;
struct TypeRecord;

// The objects every project can use without storing them: for each its name,
// class and local file ID in the built-in resource file, and the instance ID
// the persistent manager knows it under. Objects are read on first use.
// Filled at graphics start-up, emptied at graphics shut-down; main thread.
class BuiltinResourceManager
{
public:
    BuiltinResourceManager() : m_ResourcePath(kMemString) {}

    // Names the file, registers every row and sorts the table.
    void InitializeResources();
    // The instance ID assigned to (the file, local ID), without reading the object.
    InstanceID RegisterResource(int64_t localFileID, const char* name, const TypeRecord* type);

    // 0 for no such (name, class) row; never reports.
    InstanceID GetResourceInstanceID(const TypeRecord* type, const char* name) const;
    // The object, read on first use; null (and the error) when the row is
    // missing, the object does not read or is of another class. Before
    // initialisation only "Soft.psd" is looked for; everything else is null
    // without a report.
    Object* GetResource(const TypeRecord* type, const char* name);
    template <class T>
    T* GetResource(const char* name)
    {
        return static_cast<T*>(GetResource(T::GetTypeRecordStatic(), name));
    }

    // Destroys the loaded built-in objects and empties the table; later
    // requests all report.
    void DestroyAllResources();

    bool IsInitialised() const { return m_Initialised; }
    const core::string& GetResourcePath() const { return m_ResourcePath; }
    const BuiltinResourceTable& GetTable() const { return m_Resources; }

private:
    BuiltinResourceTable m_Resources;
    core::string m_ResourcePath;
    bool m_Initialised = false;
};

// The single instance: made at runtime initialisation, gone after clean-up
// (null before and after).
BuiltinResourceManager& GetBuiltinResourceManager();
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
// Graphics start-up: InitializeResources on the instance.
void InitializeBuiltinResources();
