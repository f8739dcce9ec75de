#pragma once
#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/Scripting/ScriptingClassCacheCallbacks.h"
#include "Runtime/Scripting/ScriptingClassTableEntries.h"
#include "Runtime/Core/Scripting/ScriptingTypes.h"

// The builders of the module class tables (for their .cpp files only).

ScriptingClassPtr LookUpTableClass(const char* namespaze, const char* name, ScriptingEntryFlag flag);
ScriptingMethodPtr LookUpTableMethod(const char* namespaze, const char* className, const char* methodName, ScriptingEntryFlag flag);

// Inside a Fill function: the lookups of a table's .inc, in its order.
#define SCRIPTING_TABLE_CLASS_LOOKUP(member, namespaze, name, flag) table.member = LookUpTableClass(namespaze, name, flag);
#define SCRIPTING_TABLE_METHOD_LOOKUP(member, namespaze, className, method, flag) \
    table.member = LookUpTableMethod(namespaze, className, method, flag);

// One table: its record in a global pointer, built on first use. Each build
// makes a new record and stores it before looking anything up, so a lookup
// that reads the table meanwhile finds the new one. A table released with
// the class caches is freed then and built again by its next use.
template <class Table, void (*Fill)(Table&), bool ReleasedWithCaches = false>
class ModuleScriptingClassTable
{
public:
    static Table& Get()
    {
        if (s_Table == nullptr)
        {
            Build();
            RegisterWithCaches();
        }
        return *s_Table;
    }

    // From now on the table is built with the class caches, when the script
    // images have loaded, instead of by its first use.
    static void RegisterWithCaches()
    {
        if (s_Registered)
            return;
        s_Registered = true;
        RegisterScriptingClassCacheCallbacks(&Build, ReleasedWithCaches ? &Release : nullptr);
    }

    static void Build()
    {
        Table* previous = s_Table;
        s_Table = KESTU_NEW(Table, kMemScriptManager)();
        if (previous != nullptr)
            KESTU_DELETE(previous, kMemScriptManager);
        Fill(*s_Table);
    }

    static void Release()
    {
        KESTU_DELETE(s_Table, kMemScriptManager);
        s_Table = nullptr;
    }

private:
    static inline Table* s_Table = nullptr;
    static inline bool s_Registered = false;
};
