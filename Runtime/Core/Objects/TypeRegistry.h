#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/TypeRecord.h"

// The registry of classes and non-object types, by class ID and by name.
// Registration, index assignment and the class callbacks run on the main
// thread during start-up and shut-down; afterwards the maps and the type
// table are read without locks from any thread. Only the placeholder map
// changes later, under its own reader/writer lock.
class TypeRegistry
{
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // A second class with the same ID is reported; the later one wins the ID
    // lookup, both stay findable by name.
    void RegisterType(const ClassRegistrationRecord& registration);
    void RegisterNonObjectType(ClassID classID, TypeRecord* destination, const char* name, const char* nameSpace);

    // Numbers every registered, not stripped type depth first over the class
    // tree, siblings by name, so each class and its subclasses form one
    // contiguous index range. The order of registration does not matter.
    void AssignRuntimeTypeIndices();

    const TypeRecord* FindTypeByClassID(ClassID classID) const;
    // For readers of data that may name classes this build lacks: never null.
    // Callers ask FindTypeByClassID first and come here for IDs other than -1.
    // Any thread.
    const TypeRecord* GetTypeByClassIDOrPlaceholder(ClassID classID);
    const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive) const;
    // The base's whole index range, the base first, optionally without abstract types.
    void FindAllDerivedTypes(const TypeRecord* base, dynamic_array<const TypeRecord*>& result, bool skipAbstract) const;

    // Initialise and post-initialise run in ascending class ID order, clean-up descending.
    void CallInitializeCallbacks() const;
    void CallPostInitializeCallbacks() const;
    void CallCleanupCallbacks() const;

    // The type table: entry i is the type with runtime index i.
    int32_t GetTypeCount() const { return static_cast<int32_t>(m_Table.size()); }
    const TypeRecord* GetTypeByRuntimeIndex(uint32_t index) const { return index < m_Table.size() ? m_Table[index] : nullptr; }
    // The next type after runtime index `after` (-1 to start) that carries the
    // attribute; -1 when none is left.
    int32_t FindNextTypeWithAttribute(const TypeRecord* attributeType, int32_t after) const;

    // The process-wide registry, created by the object model's runtime
    // initialisation; null before it and after clean-up.
    static TypeRegistry* GetPtr();
    static TypeRegistry& Get();
    static void CreateGlobal();
    static void DestroyGlobal();

private:
    struct Maps;
    Maps* m_Maps;
    dynamic_array<const TypeRecord*> m_Table;
};

// Forwards to the process-wide registry.
const TypeRecord* FindTypeByClassID(ClassID classID);
const TypeRecord* GetTypeByClassIDOrPlaceholder(ClassID classID);
const TypeRecord* FindTypeByName(const char* name, bool caseInsensitive = false);
void FindAllDerivedTypes(const TypeRecord* base, dynamic_array<const TypeRecord*>& result, bool skipAbstract);
