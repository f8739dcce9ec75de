/*
 * Expands three included lists of class pairs and classes into tables that answer which component
 * classes a class requires, conflicts with or may repeat. The first query fills them through
 * InitComponentRequirementTables; later queries read the same rows. A pair is spread over the
 * descendants of its first class at that time, so a lookup is one index by runtime type index and
 * never climbs the base classes. The returned sets point straight into the rows and stay valid
 * until DestroyTables frees them.
 */
#include "Runtime/Core/GameObjects/ComponentRequirementTables.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/LabelledAllocator.h"
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Core/Objects/NativeTypes.h"
#include "Runtime/Core/Objects/TypeRegistry.h"

namespace
{
template <class T>
using LabelledVector = std::vector<T, LabelledAllocator<T>>;
using ClassList = LabelledVector<const TypeRecord*>;

struct ClassPair
{
    const TypeRecord* type;
    const TypeRecord* other;
};

constexpr ClassPair kRequirementPairs[] = {
#define COMPONENT_REQUIREMENT(Dependent, Required) {&NativeType::Dependent, &NativeType::Required},
#include "Runtime/Core/GameObjects/ComponentRequirementPairs.inc"
#undef COMPONENT_REQUIREMENT
};

// A pair works in one direction: it adds Conflicting to the rows of Type and its descendants, not
// Type to the row of Conflicting. A conflict that must be seen from both sides needs two entries.
constexpr ClassPair kConflictPairs[] = {
#define COMPONENT_CONFLICT(Type, Conflicting) {&NativeType::Type, &NativeType::Conflicting},
#include "Runtime/Core/GameObjects/ComponentConflictPairs.inc"
#undef COMPONENT_CONFLICT
};

constexpr const TypeRecord* kMultipleAllowed[] = {
#define MULTIPLE_COMPONENTS_ALLOWED(Type) &NativeType::Type,
#include "Runtime/Core/GameObjects/MultipleComponentsAllowed.inc"
#undef MULTIPLE_COMPONENTS_ALLOWED
};

struct Tables
{
    // Indexed by runtime type index.
    LabelledVector<ClassList> required{LabelledAllocator<ClassList>(kMemBaseObject)};
    LabelledVector<ClassList> conflicting{LabelledAllocator<ClassList>(kMemBaseObject)};
    ClassList multipleAllowed{LabelledAllocator<const TypeRecord*>(kMemBaseObject)};
    bool filled = false;
};

Tables* s_Tables = nullptr;

void CreateTables(void*) { s_Tables = KESTU_NEW(Tables, kMemBaseObject)(); }

void DestroyTables(void*)
{
    KESTU_DELETE(s_Tables, kMemBaseObject);
    s_Tables = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_ComponentRequirementTablesRegistration(&CreateTables, &DestroyTables);

bool IsRegistered(const TypeRecord* type)
{
    return type->runtimeTypeIndex != kRuntimeTypeIndexUnassigned && !type->isStripped;
}

bool ByTypeIndex(const TypeRecord* a, const TypeRecord* b) { return a->runtimeTypeIndex < b->runtimeTypeIndex; }

void InsertSorted(ClassList& list, const TypeRecord* type)
{
    // Lists are kept ordered by runtime type index because IsMultipleComponentsAllowed searches
    // them by halves. A class that arrives twice, say through its own pair and through one of a
    // base class, is stored once.
    auto at = std::lower_bound(list.begin(), list.end(), type, &ByTypeIndex);
    if (at == list.end() || *at != type)
        list.insert(at, type);
}

// Adds `other` to the row of `type` and of every class derived from it.
void AddToDescendants(LabelledVector<ClassList>& table, const ClassPair& pair)
{
    if (!IsRegistered(pair.type) || !IsRegistered(pair.other))
        return;
    const uint32_t first = pair.type->runtimeTypeIndex;
    // A class and its descendants occupy consecutive type indices, and descendantCount includes
    // the class itself: index 10 with a count of 3 covers rows 10, 11 and 12.
    for (uint32_t index = first; index < first + pair.type->descendantCount && index < table.size(); ++index)
        InsertSorted(table[index], pair.other);
}

ComponentClassSet RowOf(const LabelledVector<ClassList>& table, const TypeRecord* type)
{
    // With no type registry yet the tables have no rows, so any class gets an empty set here.
    if (type == nullptr || type->runtimeTypeIndex >= table.size())
        return {nullptr, 0};
    const ClassList& row = table[type->runtimeTypeIndex];
    return {row.data(), row.size()};
}

Tables& FilledTables()
{
    InitComponentRequirementTables();
    return *s_Tables;
}
}

void InitComponentRequirementTables()
{
    if (s_Tables == nullptr)
        CreateTables(nullptr);
    Tables& tables = *s_Tables;
    if (tables.filled)
        return;
    const TypeRegistry* registry = TypeRegistry::GetPtr();
    // Returns with `filled` still false, so the next query tries again once the registry exists.
    if (registry == nullptr)
        return;
    tables.filled = true;
    const size_t typeCount = static_cast<size_t>(registry->GetTypeCount());
    // Rows must exist before the pairs are added, since AddToDescendants passes over indices
    // beyond the table's size.
    tables.required.assign(typeCount, ClassList(LabelledAllocator<const TypeRecord*>(kMemBaseObject)));
    tables.conflicting.assign(typeCount, ClassList(LabelledAllocator<const TypeRecord*>(kMemBaseObject)));
    for (const ClassPair& pair : kRequirementPairs)
        AddToDescendants(tables.required, pair);
    for (const ClassPair& pair : kConflictPairs)
        AddToDescendants(tables.conflicting, pair);
    for (const TypeRecord* type : kMultipleAllowed)
    {
        // Unlike the pairs, this permission is not handed down: a derived class has to be listed
        // itself.
        if (IsRegistered(type))
            InsertSorted(tables.multipleAllowed, type);
    }
}

ComponentClassSet GetRequiredComponentClasses(const TypeRecord* type) { return RowOf(FilledTables().required, type); }

ComponentClassSet GetConflictingComponentClasses(const TypeRecord* type) { return RowOf(FilledTables().conflicting, type); }

bool IsMultipleComponentsAllowed(const TypeRecord* type)
{
    const ClassList& list = FilledTables().multipleAllowed;
    return type != nullptr && std::binary_search(list.begin(), list.end(), type, &ByTypeIndex);
}
