/*
 * Checks how the text of a field declaration is split into a type and a name. Accepted texts are
 * compared by formatting the parsed type back to text, which covers nested generic arguments and
 * array suffixes.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformLayer/Vurdel/Metadata/Signatures.h"

namespace
{
using vurdel::metadata::FieldText;
using vurdel::metadata::FormatTypeText;
using vurdel::metadata::ParseFieldText;

TEST(VurdelSignatureText, FieldNamesMayBeTheCompilersNamesOfAutomaticPropertyFields)
{
    const struct
    {
        const char* text;
        const char* type;
        const char* name;
    } cases[] = {
        {"private Type <sourceBindingType>k__BackingField", "Type", "<sourceBindingType>k__BackingField"},
        {"public List<int> values", "List<int>", "values"},
        {"public Dictionary<string, List<int>>[] table", "Dictionary<string, List<int>>[]", "table"},
        {"internal int m_Version", "int", "m_Version"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        FieldText field;
        std::string error;
        ASSERT_TRUE(ParseFieldText(c.text, field, error)) << error;
        EXPECT_EQ(FormatTypeText(field.type), c.type);
        EXPECT_EQ(field.name, c.name);
    }
}

TEST(VurdelSignatureText, AnUnfinishedCompilerNameIsRefused)
{
    // Each text breaks the name differently: no closing bracket, no suffix after the bracket, and
    // nothing between the brackets. All must be refused rather than read as ordinary names.
    for (const char* text : {"private Type <name", "private Type <name>", "private Type <>k__BackingField"})
    {
        FieldText field;
        std::string error;
        EXPECT_FALSE(ParseFieldText(text, field, error)) << text;
    }
}
}
