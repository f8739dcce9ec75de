#pragma once
// Stand-in: the type-tree read's table of field renames, until type trees
// land (then the callers use RegisterFieldRename of that back end).
namespace FieldRenameStandIn
{
// The texts are kept by reference.
void RegisterFieldRename(const char* typeName, const char* oldName, const char* newName);
// The earlier name registered for the field, or null.
const char* FindEarlierFieldName(const char* typeName, const char* fieldName);
void ClearFieldRenames();
}
