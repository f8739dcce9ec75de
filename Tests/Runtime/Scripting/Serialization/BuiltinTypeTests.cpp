/*
 * Checks how script fields of the built-in types are stored: against a golden text file, by
 * reading written bytes back, and against bytes laid out by hand. The cases mostly work on One_
 * classes, which hold a field f, an array a and a list l of one type. FillSample gives them known
 * values, WriteScriptFields turns them into bytes and the readers bring them back. The golden text
 * depends on kTypes, FillSample and the formatting helpers, so changing any of these can mean
 * rewriting the file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// The built-in types in table order, by their script names.
const char* const kTypes[] = {"int",     "bool",      "float",   "string",       "Vector3",        "Vector2",  "Quaternion",
                              "Color",   "Bounds",    "byte",    "short",        "long",           "char",     "Vector4",
                              "Rect",    "Matrix4x4", "Color32", "LayerMask",    "PropertyName",   "AnimationCurve", "Gradient",
                              "RectOffset", "sbyte",  "ushort",  "uint",         "ulong",          "double"};

std::string GoldenPath()
{
    // Points into the source tree, so the disabled writer updates the checked-in file and the
    // comparison reads that same file.
    return std::string(KESTU_SOURCE_DIR) + "/Tests/Runtime/Scripting/Serialization/Golden/BuiltinTypes.txt";
}

ScriptingClassPtr FieldClass(ScriptingObjectPtr object, const char* name)
{
    // Uses the declared type of the field, not its value, so it also works while the field is
    // still null.
    return ScriptingClassFromType(ScriptingFieldGetType(ScriptingClassGetField(ScriptingObjectGetClass(object), name)));
}

// Values of these types are objects with an engine record behind them, so they cannot be filled by
// writing bytes into the field.
bool IsWrapper(const std::string& type) { return type == "AnimationCurve" || type == "Gradient" || type == "RectOffset"; }

// A wrapper object whose record holds a value that differs from the default.
ScriptingObjectPtr NewWrapper(const std::string& type, ScriptingClassPtr klass, int variant)
{
    ScriptingObjectPtr object = NewScriptObject(klass);
    // The record is used without a null check: creating the object must already have given it one.
    void* record = ScriptingObjectGetCachedPtr(object);
    if (type == "AnimationCurve")
    {
        AnimationCurve& curve = *static_cast<AnimationCurve*>(record);
        // The variant moves the key's time, 1.0 for variant 0 and 2.0 for variant 1, so the field
        // and the array element differ and cannot be mixed up unnoticed.
        curve.AddKey(Keyframe(1.0f + variant, 2.0f, 0.5f, 0.25f));
        curve.SetPostInfinity(1);
    }
    else if (type == "Gradient")
    {
        static_cast<Gradient*>(record)->m_Mode = 1 + variant;
    }
    else
    {
        *static_cast<RectOffset*>(record) = RectOffset{1 + variant, 2, 3, 4};
    }
    return object;
}

// Fills f, a (two elements) and l (capacity 4, size 2) with values whose
// bytes are recognisable: plain types with the byte pattern 1, 2, 3 ...
void FillSample(ScriptingObjectPtr object, const std::string& type)
{
    ScriptingClassPtr klass = FieldClass(object, "f");
    // Elements of value types are stored inline at their own size; strings and wrappers take one
    // 8-byte reference.
    const int32_t size = ScriptingClassIsValueType(klass) ? ScriptingClassArrayElementSize(klass) : 8;
    ScriptingArrayPtr array = ScriptingArrayNew(klass, 2);
    // Twice as long as needed, so the list has a capacity above its size, and storing the whole
    // backing array would show up.
    ScriptingArrayPtr items = ScriptingArrayNew(klass, 4);
    if (type == "string")
    {
        ReferenceFieldOf(object, "f") = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("abc"));
        ScriptingArraySetReference(array, 0, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("x")));
        ScriptingArraySetReference(array, 1, reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("yz")));
    }
    else if (IsWrapper(type))
    {
        ReferenceFieldOf(object, "f") = NewWrapper(type, klass, 0);
        // Element 1 is left null on purpose of coverage: the sample then also includes a missing
        // wrapper inside an array and a list.
        ScriptingArraySetReference(array, 0, NewWrapper(type, klass, 1));
    }
    else
    {
        // For int, f holds 01 02 03 04, the first array element 21 22 23 24 and the second 41 42
        // 43 44 (hex). The largest type has 64 bytes, so the highest value is 0x80 and no byte
        // wraps around.
        uint8_t* field = static_cast<uint8_t*>(FieldAddressOf(object, "f"));
        for (int32_t i = 0; i < size; ++i)
        {
            field[i] = static_cast<uint8_t>(i + 1);
            static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, size))[i] = static_cast<uint8_t>(0x21 + i);
            static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 1, size))[i] = static_cast<uint8_t>(0x41 + i);
        }
        // The pattern would give bools bytes such as 0x21, which the readers turn into 1, and the
        // round trip would no longer match. The field becomes 1 and the array 0, 1.
        if (type == "bool")
        {
            field[0] = 1;
            *static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 1, size)) = 1;
            *static_cast<uint8_t*>(ScriptingArrayElementAddress(array, 0, size)) = 0;
        }
    }
    // Done after the special cases so that the list gets the final values. For strings and
    // wrappers this copies references, so list and array share the same objects.
    std::memcpy(ScriptingArrayElementAddress(items, 0, size), ScriptingArrayElementAddress(array, 0, size), 2 * static_cast<size_t>(size));
    ReferenceFieldOf(object, "a") = reinterpret_cast<ScriptingObjectPtr>(array);
    ScriptingObjectPtr list = NewScriptObject(FieldClass(object, "l"));
    // The list's internals are set directly, without calling its Add: items is the array of four,
    // and size says that two of them count.
    reinterpret_cast<VurdelList*>(list)->items = items;
    reinterpret_cast<VurdelList*>(list)->size = 2;
    ReferenceFieldOf(object, "l") = list;
}

std::string Hex(const Bytes& bytes)
{
    std::ostringstream out;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(digits, sizeof(digits), "%02x", bytes[i]);
        // Sixteen bytes to a line and no separator before the first: with 17 bytes, the last one
        // stands alone on a second line.
        out << (i == 0 ? "" : i % 16 == 0 ? "\n" : " ") << digits;
    }
    return out.str();
}

// One type's section of the golden file: its tree and its stream bytes.
std::string Section(const char* type)
{
    // The test class for a type is found by name, so an entry in kTypes needs a matching One_
    // class.
    ScriptingObjectPtr object = NewScriptObject(ScriptFieldTestClass((std::string("One_") + type).c_str()));
    FillSample(object, type);
    TypeTree tree;
    BuildScriptFieldTree(tree, object);
    std::ostringstream out;
    out << "== " << type << "\n";
    for (const ScriptNode& node : DescribeNodes(tree))
        out << node << "\n";
    // The bytes come from the same object as the tree above them, so both parts of a section
    // describe one sample.
    out << Hex(WriteScriptFields(object)) << "\n";
    return out.str();
}

std::string AllSections()
{
    // Sections follow the order of kTypes; reordering that table changes the golden text even if
    // no stored form changed.
    std::string text;
    for (const char* type : kTypes)
        text += Section(type);
    return text;
}

class BuiltinTypeTest : public ScriptFieldTest
{
protected:
    // Gradients and rect offsets own their engine records until their
    // finalisers run: each case lets them run before the next.
    void TearDown() override
    {
        ScriptFieldTest::TearDown();
        CollectAndFinalize();
    }
};

// Run by hand (with --gtest_also_run_disabled_tests) to rewrite the golden
// file after a deliberate change of form; review the difference before
// checking it in.
TEST_F(BuiltinTypeTest, DISABLED_WriteGoldenFile)
{
    // Opening the stream replaces the old content, and the temporary closes the file at the end of
    // the statement.
    std::ofstream(GoldenPath()) << AllSections();
}

TEST_F(BuiltinTypeTest, TreesAndBytesOfEveryTypeAndOfTheirArraysAndListsMatchTheGoldenFile)
{
    std::ifstream golden(GoldenPath());
    // Stops here with the path if the file cannot be opened, instead of showing every section as a
    // difference.
    ASSERT_TRUE(golden.good()) << GoldenPath();
    std::stringstream expected;
    expected << golden.rdbuf();
    // Compares the whole text, line ends included, so an edit made to the golden file by hand has
    // to keep its exact layout.
    EXPECT_EQ(AllSections(), expected.str());
}

TEST_F(BuiltinTypeTest, EveryTypeReadsBackWhatWasWrittenThroughEachReader)
{
    for (const char* type : kTypes)
    {
        SCOPED_TRACE(type);
        ScriptingClassPtr klass = ScriptFieldTestClass((std::string("One_") + type).c_str());
        ScriptingObjectPtr source = NewScriptObject(klass);
        FillSample(source, type);
        const Bytes bytes = WriteScriptFields(source);
        TypeTree tree;
        BuildScriptFieldTree(tree, source);

        ScriptingObjectPtr streamed = NewScriptObject(klass);
        // The reader must use up every byte; a smaller count would mean that it lost step with the
        // writer.
        EXPECT_EQ(ReadScriptFields(streamed, bytes), bytes.size());
        // Objects are compared by writing them again. That also suits null wrappers, which come
        // back as real objects but are written with the same bytes.
        EXPECT_EQ(WriteScriptFields(streamed), bytes);

        ScriptingObjectPtr byTree = NewScriptObject(klass);
        // This reader follows the tree built from the source object to find its way through the
        // bytes.
        ReadScriptFieldsByTree(byTree, tree, bytes);
        EXPECT_EQ(WriteScriptFields(byTree), bytes);
    }
}

// The forms the bytes of which are spelled out by hand.
TEST_F(BuiltinTypeTest, HandLaidBytesOfTheSpecialForms)
{
    struct Case
    {
        const char* type;
        Bytes single;  // the field f, then the empty a and l
    };
    // The field is filled with 1, 2, 3 and so on, so a value minus one is the byte's offset in
    // memory. In the matrix, the 17 after the first four bytes is offset 16, the start of element
    // 4. Types shorter than four bytes are padded with zeros to four.
    const Case cases[] = {
        {"bool", {0x01, 0, 0, 0}},
        {"char", {0x01, 0x02, 0, 0}},
        {"short", {0x01, 0x02, 0, 0}},
        {"Color32", {0x01, 0x02, 0x03, 0x04}},
        {"PropertyName", {0x01, 0x02, 0x03, 0x04}},
        // Column by column in memory, row by row stored: e00 e01 e02 e03 are
        // memory elements 0, 4, 8, 12.
        {"Matrix4x4", {1,  2,  3,  4,  17, 18, 19, 20, 33, 34, 35, 36, 49, 50, 51, 52, 5,  6,  7,  8,  21, 22,
                       23, 24, 37, 38, 39, 40, 53, 54, 55, 56, 9,  10, 11, 12, 25, 26, 27, 28, 41, 42, 43, 44,
                       57, 58, 59, 60, 13, 14, 15, 16, 29, 30, 31, 32, 45, 46, 47, 48, 61, 62, 63, 64}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        ScriptingObjectPtr object = NewScriptObject(ScriptFieldTestClass((std::string("One_") + c.type).c_str()));
        uint8_t* field = static_cast<uint8_t*>(FieldAddressOf(object, "f"));
        const int32_t size = ScriptingClassArrayElementSize(FieldClass(object, "f"));
        for (int32_t i = 0; i < size; ++i)
            field[i] = static_cast<uint8_t>(i + 1);
        // Eight zero bytes follow the field: a four-byte count of 0 for the array and another for
        // the list.
        Bytes expected = c.single;
        // Null arrays and lists are written as empty ones and stay null.
        expected.insert(expected.end(), 8, 0);
        EXPECT_EQ(WriteScriptFields(object), expected);
        EXPECT_EQ(ReferenceFieldOf(object, "a"), nullptr);
    }

    // A null string is written empty and read back as an empty string; a null
    // wrapper is written as a new object's value and reads back as an object.
    ScriptingObjectPtr text = NewScriptObject(ScriptFieldTestClass("One_string"));
    const Bytes empty = WriteScriptFields(text);
    // Twelve bytes: the string's length and the counts of a and l, each a four-byte zero.
    EXPECT_EQ(empty, Bytes(12, 0));
    ReadScriptFields(text, empty);
    // Must stop on failure, as the next line reads the string.
    ASSERT_NE(ReferenceFieldOf(text, "f"), nullptr);
    EXPECT_EQ(ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ReferenceFieldOf(text, "f"))), "");
    ScriptingObjectPtr offset = NewScriptObject(ScriptFieldTestClass("One_RectOffset"));
    const Bytes defaults = WriteScriptFields(offset);
    // Sixteen bytes for the four numbers of the offset, then the two empty counts.
    EXPECT_EQ(defaults, Bytes(24, 0));
    // Writing used a default value in place of the null wrapper but must not store it in the
    // object; only the read below fills the field.
    EXPECT_EQ(ReferenceFieldOf(offset, "f"), nullptr);
    ReadScriptFields(offset, defaults);
    EXPECT_NE(ReferenceFieldOf(offset, "f"), nullptr);
}

// A stored bool byte other than 0 and 1 (damaged data) must not reach a
// field the scripts read as a C++ bool: every reader stores 1 for it.
TEST_F(BuiltinTypeTest, EveryReaderStoresAnyNonZeroBoolByteAsOne)
{
    struct Reader
    {
        const char* name;
        // Says in which byte order the counts are laid out; the bools are single bytes and look
        // the same in both.
        bool bigEndianCounts;
        bool byTree;
    };
    const Reader readers[] = {{"stream", false, false}, {"swapped stream", true, false}, {"type tree", false, true}};
    // The field f, the array a of three and the list l of one, each padded to 4.
    auto laid = [](bool big) {
        // For example, count(3) is 03 00 00 00, or 00 00 00 03 in big-endian order.
        auto count = [big](uint8_t n) { return big ? Bytes{0, 0, 0, n} : Bytes{n, 0, 0, 0}; };
        // The result has 20 bytes: f at 0, the array's count at 4, its elements at 8 to 10, the
        // list's count at 12 and its element at 16.
        Bytes bytes = {0x7F, 0, 0, 0};
        const Bytes three = count(3);
        bytes.insert(bytes.end(), three.begin(), three.end());
        // Covers zero, the highest byte value and a small number other than 1, plus one byte of
        // padding.
        bytes.insert(bytes.end(), {0x00, 0xFF, 0x02, 0});
        const Bytes one = count(1);
        bytes.insert(bytes.end(), one.begin(), one.end());
        bytes.insert(bytes.end(), {0x80, 0, 0, 0});
        return bytes;
    };
    for (const Reader& reader : readers)
    {
        SCOPED_TRACE(reader.name);
        ScriptingClassPtr klass = ScriptFieldTestClass("One_bool");
        ScriptingObjectPtr object = NewScriptObject(klass);
        const Bytes bytes = laid(reader.bigEndianCounts);
        // The tree reader is called without a check on the bytes used; the two stream readers have
        // to report all 20.
        if (reader.byTree)
        {
            TypeTree tree;
            BuildScriptFieldTree(tree, object);
            ReadScriptFieldsByTree(object, tree, bytes);
        }
        else if (reader.bigEndianCounts)
            EXPECT_EQ(ReadSwappedScriptFields(object, bytes), bytes.size());
        else
            EXPECT_EQ(ReadScriptFields(object, bytes), bytes.size());
        // Read as a byte and not as a bool, so that a stored 0x7F would be seen for what it is.
        EXPECT_EQ(FieldOf<uint8_t>(object, "f"), 1);
        auto* array = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(object, "a"));
        ASSERT_NE(array, nullptr);
        ASSERT_EQ(ScriptingArrayLength(array), 3u);
        const uint8_t* elements = static_cast<const uint8_t*>(ScriptingArrayElementAddress(array, 0, 1));
        // 00 stays 0, while FF and 02 both become 1.
        EXPECT_EQ((Bytes{elements[0], elements[1], elements[2]}), (Bytes{0, 1, 1}));
        auto* list = reinterpret_cast<VurdelList*>(ReferenceFieldOf(object, "l"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size, 1);
        EXPECT_EQ(*static_cast<const uint8_t*>(ScriptingArrayElementAddress(reinterpret_cast<ScriptingArrayPtr>(list->items), 0, 1)), 1);
        // Written back, the values are the ones the fields hold.
        Bytes normalised = laid(false);
        // Offsets 0, 9, 10 and 16 are the non-zero bools; offset 8 is the array's 00 and stays.
        // The counts are little-endian here whichever reader ran, because the object is written in
        // the normal form again.
        normalised[0] = 1;
        normalised[9] = 1;
        normalised[10] = 1;
        normalised[16] = 1;
        EXPECT_EQ(WriteScriptFields(object), normalised);
    }
}

TEST_F(BuiltinTypeTest, AnEnumOfInt32IsStoredAsAnInt)
{
    ScriptingObjectPtr rules = NewScriptObject(ScriptFieldTestClass("Rules"));
    TypeTree tree;
    BuildScriptFieldTree(tree, rules);
    // Without this flag the case would pass without checking anything if the tree had no field
    // called small.
    bool found = false;
    for (const ScriptNode& node : DescribeNodes(tree))
    {
        if (node.name == "small")
        {
            found = true;
            // The node carries the type name "int", not the enum's own name.
            EXPECT_EQ(node, (ScriptNode{1, "int", "small", 4, 0, 0, 1}));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(BuiltinTypeTest, ReadingAnArrayKeepsTheArrayOnlyWhenItsLengthMatches)
{
    ScriptingClassPtr klass = ScriptFieldTestClass("One_int");
    ScriptingObjectPtr source = NewScriptObject(klass);
    FillSample(source, "int");
    // Replaces the sample's array of two, so the bytes now announce three elements.
    ReferenceFieldOf(source, "a") = reinterpret_cast<ScriptingObjectPtr>(ScriptingArrayNew(FieldClass(source, "f"), 3));
    const Bytes bytes = WriteScriptFields(source);

    ScriptingObjectPtr target = NewScriptObject(klass);
    ScriptingArrayPtr same = ScriptingArrayNew(FieldClass(source, "f"), 3);
    ReferenceFieldOf(target, "a") = reinterpret_cast<ScriptingObjectPtr>(same);
    ReadScriptFields(target, bytes);
    // Compares identity, not content: with 3 elements on both sides the reader has to fill the
    // existing array.
    EXPECT_EQ(ReferenceFieldOf(target, "a"), reinterpret_cast<ScriptingObjectPtr>(same));
    ScriptingArrayPtr longer = ScriptingArrayNew(FieldClass(source, "f"), 4);
    ReferenceFieldOf(target, "a") = reinterpret_cast<ScriptingObjectPtr>(longer);
    ReadScriptFields(target, bytes);
    // The stored length is 3 but the array holds 4, so the reader must put a new array in its
    // place instead of filling part of the old one.
    EXPECT_NE(ReferenceFieldOf(target, "a"), reinterpret_cast<ScriptingObjectPtr>(longer));
    EXPECT_EQ(ScriptingArrayLength(reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(target, "a"))), 3u);
}
} // namespace
