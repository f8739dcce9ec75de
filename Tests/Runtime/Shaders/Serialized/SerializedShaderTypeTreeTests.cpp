/*
 * Builds the type tree of three shader records, prints it one node per line and compares the text
 * with the checked-in lists. A change to a record's fields, order or version therefore needs a
 * matching change to its list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Shaders/Serialized/SerializedShader.h"
#include "Tests/Support/Serialize/TransferTestSupport.h"
#include "Tests/Runtime/Serialize/TypeTreeBytes.h"

namespace
{
std::string GoldenText(const char* record)
{
    std::ifstream file(std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Shaders/Serialized/Golden/" + record + ".txt");
    std::stringstream text;
    // A file that can't be opened adds no text, so a missing list shows up as a mismatch with an
    // empty string.
    text << file.rdbuf();
    return text.str();
}

template <class Record>
std::string NodeList(const char* typeName)
{
    Record record;
    TypeTree tree;
    BuildTypeTree(tree, record, typeName);
    std::stringstream text;
    for (const NodeDescription& node : Describe(tree))
        text << node << "\n";
    return text.str();
}
}

// The node lists are checked in, each line read against the records' field
// tables: names, type names, sizes, align marks and versions.
TEST(SerializedShaderTypeTrees, EveryRecordMatchesItsNodeList)
{
    EXPECT_EQ(NodeList<SerializedShaderState>("SerializedShaderState"), GoldenText("SerializedShaderState"));
    EXPECT_EQ(NodeList<SerializedSubProgram>("SerializedSubProgram"), GoldenText("SerializedSubProgram"));
    EXPECT_EQ(NodeList<SerializedShader>("SerializedShader"), GoldenText("SerializedShader"));
}
