#pragma once
// Stand-in: the field renames a type-tree read consults, until the type-tree
// layer brings its reader. A class registers (old name, current name) pairs
// at start-up so that data stored under the old name still finds its field.
// Main thread, during start-up; read-only afterwards.
#include <cstddef>

struct FieldRename
{
    const char* className;
    const char* oldName;
    const char* currentName;
};

// The texts must outlive the registration (string literals).
void RegisterFieldRename(const char* className, const char* oldName, const char* currentName);
// The old names registered for the class's field, in registration order:
// entry `index` of them, or null past the last.
const char* FindOldFieldName(const char* className, const char* currentName, size_t index);
void ClearFieldRenames();
