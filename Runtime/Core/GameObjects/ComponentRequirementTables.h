#pragma once
#include <cstddef>

struct TypeRecord;

// Which component classes a class requires, which it cannot live with, and
// which may occur several times on one game object. The storage is made by
// runtime initialisation; the tables are filled on first use (after the
// class registry has numbered its classes) and never rebuilt. Rows naming a
// class without a runtime type index have no effect. Main thread.

// A sorted set of classes, ordered by runtime type index.
struct ComponentClassSet
{
    const TypeRecord* const* begin() const { return classes; }
    const TypeRecord* const* end() const { return classes + count; }
    bool empty() const { return count == 0; }

    const TypeRecord* const* classes;
    size_t count;
};

void InitComponentRequirementTables();
ComponentClassSet GetRequiredComponentClasses(const TypeRecord* type);
ComponentClassSet GetConflictingComponentClasses(const TypeRecord* type);
bool IsMultipleComponentsAllowed(const TypeRecord* type);
