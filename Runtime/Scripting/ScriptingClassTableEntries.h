#pragma once
// How the module class tables' .inc lines are looked up.
enum ScriptingEntryFlag : int
{
    kScriptingEntryOptional = 0,  // looked up silently
    kScriptingEntryRequired = 1,  // a class reported when missing
    kScriptingEntryReported = 2,  // a method reported when its class or itself is missing
};

// Declares the members of a table from its .inc: classes and methods, null
// until looked up (users check before calling).
#define SCRIPTING_TABLE_CLASS_MEMBER(member, namespaze, name, flag) ScriptingClassPtr member = nullptr;
#define SCRIPTING_TABLE_METHOD_MEMBER(member, namespaze, className, method, flag) ScriptingMethodPtr member = nullptr;
