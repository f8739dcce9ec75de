#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Scripting/ScriptingTypes.h"
#include "Runtime/Scripting/Serialization/SerializationCommands.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"
#include "Tests/Support/CapturedLog.h"
#include "Tests/Support/DataFolder/DataFolderTest.h"

struct VurdelScriptCache;

// The image "ScriptFieldTests.dll" (namespace Tests) of the script classes
// the field serialization is tried on, built on first use after the test
// engine image; the transfer tables are built from both.
ScriptingClassPtr ScriptFieldTestClass(const char* name);
// Calls of the callback receiver: "before <value>" and "after <value>".
std::vector<std::string>& ReceiverCalls();

// A managed object's field by name (searching base classes), in place.
void* FieldAddressOf(ScriptingObjectPtr object, const char* name);
template <class T>
T& FieldOf(ScriptingObjectPtr object, const char* name)
{
    return *static_cast<T*>(FieldAddressOf(object, name));
}
ScriptingObjectPtr& ReferenceFieldOf(ScriptingObjectPtr object, const char* name);

// A new instance of the class, its constructor run.
ScriptingObjectPtr NewScriptObject(ScriptingClassPtr klass);

// The script fields of a managed object through one back end: the class's
// cached lists when a script cache is given, else temporary ones.
std::vector<uint8_t> WriteScriptFields(ScriptingObjectPtr object, VurdelScriptCache* cache = nullptr, int32_t flags = 0);
size_t ReadScriptFields(ScriptingObjectPtr object, const std::vector<uint8_t>& bytes, VurdelScriptCache* cache = nullptr, int32_t flags = 0);
size_t ReadSwappedScriptFields(ScriptingObjectPtr object, const std::vector<uint8_t>& bytes, int32_t flags = 0);
// Under the root "Base" typed with the class name.
void BuildScriptFieldTree(TypeTree& tree, ScriptingObjectPtr object, VurdelScriptCache* cache = nullptr);
void ReadScriptFieldsByTree(ScriptingObjectPtr object, TypeTree& stored, const std::vector<uint8_t>& bytes, int32_t flags = 0);

// One node as the tests spell it: depth, type, name, byte size, meta flags,
// array flag, version.
struct ScriptNode
{
    int depth;
    std::string type;
    std::string name;
    int32_t byteSize;
    uint32_t metaFlags;
    int isArray;
    int version;
    bool operator==(const ScriptNode&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScriptNode& node);
std::vector<ScriptNode> DescribeNodes(TypeTree& tree);

// The operations' names of a list, for comparing lists: "name" for a field
// command, "+name/n" for an owner of n nested commands, "<" and ">" for the
// two callbacks.
std::vector<std::string> DescribeCommands(const SerializationCommandList& list);
std::vector<std::string> CommandsOf(ScriptingClassPtr klass, SerializationCommandKey key);

// Each case has the test images, a scripting manager in slot 5 without
// scripts, and a data folder of its own.
class ScriptFieldTest : public DataFolderTest
{
protected:
    ScriptFieldTest();
    ~ScriptFieldTest() override;
    CapturedLog log;
};
