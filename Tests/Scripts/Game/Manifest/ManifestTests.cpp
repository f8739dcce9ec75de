/*
 * Checks the manifest's JSON reader and writer, and the build manifest that keeps a table of
 * values in step with its JSON text. Describe turns a parsed value into a compact text that also
 * shows its types, so one string comparison covers structure and kind together. The manifest cases
 * put a resource manager of their own into the global slot for the length of a case and then
 * restore the previous one. Between them the cases fix how lenient the reader is, how values are
 * written, and which conversions a read allows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Objects/GameManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Game/Manifest/BuildManifest.h"
#include "Scripts/Game/Manifest/ManifestJson.h"
#include "Scripts/Game/Support/GameDictionaries.h"
#include "Tests/Scripts/Game/Support/GameScriptsTest.h"
#include "Tests/Support/Scripting/InternalCallTestSupport.h"

using namespace KestuGame;

namespace
{
// A parsed value with its kinds spelled out: i7 (Int64), d2.5 (Double),
// 'text', true, null, [..], {key:..}.
std::string Describe(VurdelObject* value)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    if (value == nullptr)
        return "null";
    VurdelClass* klass = value->klass;
    if (klass == corlib.boolean)
        return *static_cast<bool*>(VurdelBoxedValue(value)) ? "true" : "false";
    if (klass == corlib.int64)
        return "i" + std::to_string(*static_cast<int64_t*>(VurdelBoxedValue(value)));
    if (klass == corlib.doubleClass)
    {
        char text[40];
        // Seventeen significant digits tell any two doubles apart: 2.5 shows as d2.5, but 0.1
        // would show as d0.10000000000000001.
        std::snprintf(text, sizeof(text), "d%.17g", *static_cast<double*>(VurdelBoxedValue(value)));
        return text;
    }
    if (klass == corlib.string)
        return "'" + vurdel::ToUTF8(static_cast<VurdelString*>(value)) + "'";
    // Compares the generic definition, so a list of any element type gets in here, yet the loop
    // reads each element as an object reference. Pass only lists of references, such as the reader
    // makes; a list of int32 would be misread.
    if (klass->genericDefinition == vurdel::ClassOf<VurdelList>())
    {
        auto* list = static_cast<VurdelList*>(value);
        std::string text = "[";
        for (int32_t i = 0; i < list->size; ++i)
            text += (i > 0 ? "," : "") + Describe(*static_cast<VurdelObject**>(vurdel::ListElementAddress(list, i)));
        return text + "]";
    }
    if (IsGenericDictionary(value))
    {
        std::string text = "{";
        DictionaryForEach(static_cast<VurdelDictionary*>(value), [&](VurdelObject* key, VurdelObject* member) {
            // The text starts as the single brace, so a length above 1 means a member is already
            // written and a comma is due. Members appear in the table's own order, which the
            // expected texts depend on.
            text += (text.size() > 1 ? "," : "") + vurdel::ToUTF8(static_cast<VurdelString*>(key)) + ":" + Describe(member);
        });
        return text + "}";
    }
    // An unexpected type shows as a question mark and its class name, so the failed comparison
    // names it.
    return std::string("?") + vurdel_class_get_name(klass);
}

VurdelString* Utf16(const std::u16string& text) { return vurdel::NewStringUTF16(text.data(), text.size()); }
std::string Parsed(const char* text) { return Describe(ManifestJson_Parse(vurdel::NewString(text))); }
// Nested(2, "[", "]") gives [[1]]; the innermost value is always 1.
std::string Nested(int depth, const char* open, const char* close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Box reads the value from its address by the class's size, so T must match the class exactly.
// That is why callers spell out int64_t{-7}: a plain int would be too short for Int64.
template <typename T>
VurdelObject* Boxed(VurdelClass* klass, T value)
{
    return vurdel::Box(klass, &value);
}

class ManifestJsonTests : public GameScriptsTest
{
};

TEST_F(ManifestJsonTests, ReadsValuesOfEveryKind)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Commas between elements are optional and may repeat. A repeated key replaces the value in
    // its first place, so k still precedes l. Reading stops after the first complete value, which
    // is why "true trailing" gives true. An unclosed string is accepted, but the array around it
    // still lacks its bracket, so that text gives null.
    const Case cases[] = {
        {R"({"a": 1, "b": [true, null, 2.5]})", "{a:i1,b:[true,null,d2.5]}"},
        {" \t\r\n-12 ", "i-12"},
        {"1.5", "d1.5"},
        {"9223372036854775807", "i9223372036854775807"},
        // Without a full stop a number is an integer; what does not read is 0.
        {"1e5", "i0"},
        {"12abc", "i0"},
        {"1.2.3", "d0"},
        {"-", "i0"},
        {R"([1 2,,3])", "[i1,i2,i3]"},
        {R"({"k": {}, "l": [], "k": false})", "{k:false,l:[]}"},
        {R"("q\"\\\/\b\f\n\r\t\u00e9\u20AC")", "'q\"\\/\b\f\n\r\t\xC3\xA9\xE2\x82\xAC'"},
        // An unknown escape adds nothing; the end of the text ends a string.
        {R"("a\qb)", "'ab'"},
        {R"(["open)", "null"},
        {"null", "null"},
        {"true trailing", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parsed(c.text), c.expected) << c.text;
}

TEST_F(ManifestJsonTests, MalformedTextGivesNull)
{
    // A number has to begin with a digit or a minus, so "+1" and ".5" are refused. The nested
    // texts go one level past the limit for arrays and for objects, and the 100000 levels show
    // that depth is refused early instead of being followed all the way down.
    const std::string cases[] = {
        R"({"a" 1})",        // a member without colon
        R"({"a": 1, 2: 3})",  // a key that is no string
        R"({"a": 1)",         // no closing brace
        R"([1, 2)",
        R"([nope])",
        R"({"a": [1, {"b" 2}]})",  // the fault deep inside spoils the whole text
        R"("\u12g4")",
        R"("\u12)",
        "",
        "   ",
        "}",
        ":",
        "+1",
        ".5",
        Nested(kManifestJsonMaxDepth + 1, "[", "]"),
        Nested(kManifestJsonMaxDepth + 1, "{\"k\":", "}"),
        Nested(100000, "[", "]"),
    };
    // The cut to 80 characters keeps the deeply nested texts from flooding the failure output. A
    // null result does not by itself mean a fault, as the JSON word null reads to the same.
    for (const std::string& text : cases)
        EXPECT_EQ(Parsed(text.c_str()), "null") << text.substr(0, 80);
    EXPECT_EQ(ManifestJson_Parse(nullptr), nullptr);
}

TEST_F(ManifestJsonTests, NestingUpToTheLimitReads)
{
    // At depth N the digit stands at index N, after N brackets, and is replaced by i1 because
    // Describe marks integers.
    EXPECT_EQ(Parsed(Nested(kManifestJsonMaxDepth, "[", "]").c_str()), Nested(kManifestJsonMaxDepth, "[", "]").replace(kManifestJsonMaxDepth, 1, "i1"));
    const std::string objects = Parsed(Nested(kManifestJsonMaxDepth, "{\"k\":", "}").c_str());
    // Describe writes three characters a level, "{k:", so the digit stands at three times the
    // depth: for depth 2, {k:{k:1}} has it at index 6.
    EXPECT_EQ(objects, Nested(kManifestJsonMaxDepth, "{k:", "}").replace(kManifestJsonMaxDepth * 3, 1, "i1"));
}

TEST_F(ManifestJsonTests, WritesEscapesNumbersAndContainers)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelDictionary* table = NewStringDictionary(corlib.object);
    DictionarySet(table, Text("s"), Utf16(u"q\"\\/\b\f\n\r\t\u0001\u00e9~"));
    DictionarySet(table, Text("n"), Boxed(corlib.int64, int64_t{-7}));
    DictionarySet(table, Text("i"), Boxed(corlib.int32, int32_t{42}));
    DictionarySet(table, Text("d"), Boxed(corlib.doubleClass, 2.5));
    // Written as 0.1 with single precision's own digits; widening it to a double first would bring
    // out 0.10000000149011612.
    DictionarySet(table, Text("f"), Boxed(corlib.single, 0.1f));
    // JSON has no form for NaN, so it is written as null and cannot be told from a real null when
    // read back.
    DictionarySet(table, Text("nan"), Boxed(corlib.doubleClass, std::nan("")));
    DictionarySet(table, Text("t"), Boxed(corlib.boolean, true));
    DictionarySet(table, Text("c"), Boxed(corlib.charClass, char16_t{u'x'}));
    DictionarySet(table, Text("z"), nullptr);
    VurdelList* list = vurdel::NewList(corlib.object);
    VurdelObject* one = Boxed(corlib.int64, int64_t{1});
    VurdelObject* word = Text("w");
    // ListAdd takes the address of the element. For a list of references that is the address of
    // the pointer, for the int32 list below the address of the number.
    vurdel::ListAdd(list, &one);
    vurdel::ListAdd(list, &word);
    DictionarySet(table, Text("l"), list);
    // The elements of this list are unboxed, so the writer has to go by the element type instead
    // of treating each one as an object.
    VurdelList* numbers = vurdel::NewList(corlib.int32);
    const int32_t three = 3;
    vurdel::ListAdd(numbers, &three);
    DictionarySet(table, Text("v"), numbers);
    DictionarySet(table, Text("o"), NewStringDictionary(corlib.object));
    // Anything else is the string of its text form.
    DictionarySet(table, Text("x"), vurdel::NewObject(corlib.object));

    const std::string expected = R"({"s":"q\"\\/\b\f\n\r\t\u0001\u00e9~","n":-7,"i":42,"d":2.5,"f":0.1,"nan":null,"t":true,"c":"x","z":null,)"
                                 R"("l":[1,"w"],"v":[3],"o":{},"x":"System.Object"})";
    EXPECT_EQ(Text(ManifestJson_Serialize(table)), expected);
    EXPECT_EQ(Text(ManifestJson_Serialize(nullptr)), "null");
}

TEST_F(ManifestJsonTests, WrittenTextReadsBackToTheSameValues)
{
    // The text is already in the writer's own form, with no spaces, lower-case hex escapes and
    // members in order, so the output can be compared character for character.
    const char* text = R"({"name":"Kestu \u00e9","build":1234,"ratio":0.25,"flags":[true,false,null],"inner":{"deep":["x"]}})";
    VurdelObject* parsed = ManifestJson_Parse(vurdel::NewString(text));
    EXPECT_EQ(Text(ManifestJson_Serialize(parsed)), text);
    // The second comparison goes through Describe to check types as well: 1234 has to stay an
    // Int64 and 0.25 a Double.
    EXPECT_EQ(Describe(ManifestJson_Parse(ManifestJson_Serialize(parsed))), Describe(parsed));
}

// Manifests made the way the game makes them; the resources table is the
// case's own.
class BuildManifestTests : public GameScriptsTest
{
protected:
    BuildManifestTests() : resources(*static_cast<ResourceManager*>(Object::CreateFromType(&NativeType::ResourceManager, kInstanceIDNone)))
    {
        // Whatever manager was in the slot is remembered, so the destructor can put it back.
        previous = GetGameManager(kManagerSlotResourceManager);
        SetGameManager(kManagerSlotResourceManager, &resources);
    }
    ~BuildManifestTests() override
    {
        // The slot is restored before the case's own manager is destroyed, so it does not point at
        // a destroyed object in between.
        SetGameManager(kManagerSlotResourceManager, previous);
        Object::DestroyObjectImmediately(&resources);
    }

    BuildManifest_t* NewManifest()
    {
        auto* manifest = static_cast<BuildManifest_t*>(
            KestuEngine::ScriptableObject_CreateInstanceType(KestuEngine::TypeObject(vurdel::ClassOf<BuildManifest_t>())));
        // A failed creation is passed on as null for the case to assert on; only a manifest with a
        // native side is handed to Keep.
        if (manifest != nullptr && manifest->m_NativePtr != nullptr)
            Keep(*static_cast<Object*>(manifest->m_NativePtr));
        return manifest;
    }

    ResourceManager& resources;
    GameManager* previous = nullptr;
};

TEST_F(BuildManifestTests, ANewManifestIsEmptyAndEveryChangeRewritesItsText)
{
    BuildManifest_t* manifest = NewManifest();
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(Text(manifest->jsonText), "{}");
    EXPECT_EQ(DictionaryCount(manifest->values), 0);

    BuildManifest_SetValue(manifest, Text("build"), Boxed(vurdel::Corlib().int64, int64_t{12}));
    BuildManifest_SetValue(manifest, Text("name"), Text("kestu"));
    EXPECT_EQ(Text(manifest->jsonText), R"({"build":12,"name":"kestu"})");
    EXPECT_EQ(Text(BuildManifest_ToJson(manifest)), Text(manifest->jsonText));

    VurdelDictionary* more = NewStringDictionary(vurdel::Corlib().object);
    DictionarySet(more, Text("name"), Text("other"));
    DictionarySet(more, Text("day"), Text("mon"));
    BuildManifest_SetValues(manifest, more);
    // A key that exists keeps its place and takes the new value, so name stays second, and the new
    // key day goes to the end.
    EXPECT_EQ(Text(manifest->jsonText), R"({"build":12,"name":"other","day":"mon"})");
    EXPECT_EQ(Text(BuildManifest_ToString(manifest)), "Build manifest:\n  build = 12\n  name = other\n  day = mon");

    BuildManifest_Clear(manifest);
    EXPECT_EQ(Text(manifest->jsonText), "{}");
    EXPECT_EQ(DictionaryCount(manifest->values), 0);
}

TEST_F(BuildManifestTests, EnablingReadsTheTextWhenItHoldsAnObject)
{
    BuildManifest_t* manifest = NewManifest();
    ASSERT_NE(manifest, nullptr);
    // The rows run in order on one manifest. The first fills the table, the next three must leave
    // it as it was, and only the last, a valid but empty object, replaces it. Reordering the rows
    // changes the expected values.
    const struct
    {
        const char* text;
        const char* values;
    } cases[] = {
        {R"({"a": 1, "b": "two"})", "{a:i1,b:'two'}"},
        {R"([1, 2])", "{a:i1,b:'two'}"},  // not an object: the values stay
        {R"({"a" 1})", "{a:i1,b:'two'}"},
        {"", "{a:i1,b:'two'}"},
        {R"({})", "{}"},
    };
    for (const auto& c : cases)
    {
        manifest->jsonText = Text(c.text);
        CallByName(manifest, "OnEnable");
        EXPECT_EQ(Describe(manifest->values), c.values) << c.text;
    }
}

TEST_F(BuildManifestTests, ReadsAreTextsOrConvertedValues)
{
    BuildManifest_t* manifest = NewManifest();
    ASSERT_NE(manifest, nullptr);
    // Setting the text alone does not touch the values; the OnEnable call is what reads it into
    // the table.
    manifest->jsonText = Text(R"({"n": 7, "d": 2.5, "e": 3.5, "big": 5000000000, "t": "12", "b": true, "w": "x", "z": null})");
    CallByName(manifest, "OnEnable");

    EXPECT_EQ(Text(BuildManifest_GetValueOr(manifest, Text("n"), Text("-"))), "7");
    EXPECT_EQ(Text(BuildManifest_GetValueOr(manifest, Text("missing"), Text("-"))), "-");
    EXPECT_EQ(Text(BuildManifest_GetValue(manifest, Text("w"))), "x");
    // A key stored with null reads as empty text, whereas a key that is not there raises the
    // exception checked next.
    EXPECT_EQ(Text(BuildManifest_GetValue(manifest, Text("z"))), "");
    const CaughtScriptingException missing = CatchScriptingException([&] { BuildManifest_GetValue(manifest, Text("nothing")); });
    EXPECT_EQ(missing.className, "System.Collections.Generic.KeyNotFoundException");
    EXPECT_NE(missing.message.find("nothing"), std::string::npos) << missing.message;

    const VurdelCorlib& corlib = vurdel::Corlib();
    struct Case
    {
        const char* key;
        VurdelClass* type;
        bool converts;
        int64_t integer;  // for integer and boolean targets
    };
    // A conversion has to fit its target: 5000000000 is beyond the int32 maximum of 2147483647 and
    // fails there, but reads as int64. The text "12" converts and "x" does not. Null converts to
    // neither a number nor, like a missing key, to anything else in this table.
    const Case cases[] = {
        {"n", corlib.int32, true, 7},       {"d", corlib.int32, true, 2},  // halves round to even
        {"e", corlib.int32, true, 4},       {"t", corlib.int32, true, 12},       {"b", corlib.int32, true, 1},
        {"big", corlib.int32, false, 0},    {"big", corlib.int64, true, 5000000000}, {"w", corlib.int32, false, 0},
        {"z", corlib.int32, false, 0},      {"missing", corlib.int32, false, 0}, {"n", corlib.boolean, true, 1},
        {"w", corlib.boolean, false, 0},    {"b", corlib.boolean, true, 1},
    };
    for (const Case& c : cases)
    {
        int64_t result = -1;
        const bool converted = BuildManifest_TryGetValueAs(manifest, Text(c.key), c.type, &result);
        EXPECT_EQ(converted, c.converts) << c.key << " as " << vurdel_class_get_name(c.type);
        // Only as many bytes as the target type has may be written, and the rest keep the ones
        // from the starting -1. An int32 7 can leave 0xFFFFFFFF00000007, which the cast cuts to 7,
        // and for a boolean only the lowest byte counts. This reading relies on little-endian
        // order.
        const int64_t read = c.type == corlib.int64 ? result : c.type == corlib.int32 ? int64_t{static_cast<int32_t>(result)} : (result & 0xFF);
        if (converted)
            EXPECT_EQ(read, c.integer) << c.key << " as " << vurdel_class_get_name(c.type);
    }
    double real = 0.0;
    EXPECT_TRUE(BuildManifest_TryGetValueAs(manifest, Text("t"), corlib.doubleClass, &real));
    EXPECT_EQ(real, 12.0);
    VurdelString* text = nullptr;
    EXPECT_TRUE(BuildManifest_TryGetValueAs(manifest, Text("n"), corlib.string, &text));
    EXPECT_EQ(Text(text), "7");
    // Starts as a non-null string, so the null afterwards proves that the call wrote its result. A
    // stored null does convert to string, a reference type, though not to int32 above.
    VurdelObject* none = Text("set");
    EXPECT_TRUE(BuildManifest_TryGetValueAs(manifest, Text("z"), corlib.string, &none));
    EXPECT_EQ(none, nullptr);

    int32_t value = 0;
    // A value that is there but cannot be converted raises the same exception class as a missing
    // key, so the class alone does not tell a caller which happened.
    const CaughtScriptingException unconvertible = CatchScriptingException([&] { BuildManifest_GetValueAs(manifest, Text("w"), corlib.int32, &value); });
    EXPECT_EQ(unconvertible.className, "System.Collections.Generic.KeyNotFoundException");
}

TEST_F(BuildManifestTests, LoadFindsTheResourceOrLogsAndMakesAnEmptyOne)
{
    BuildManifest_t* stored = NewManifest();
    ASSERT_NE(stored, nullptr);
    BuildManifest_SetValue(stored, Text("build"), Text("7"));
    // The manifest is entered in the resource table by its instance ID, under an all lower-case
    // path, without any resource file being loaded.
    resources.GetContainer().emplace(core::string("buildmanifest", kMemResource), PPtr<Object>(KestuEngine::Object_GetObjectInstanceID(stored)));
    // The same managed object has to come back, not a copy, and a successful load logs nothing.
    EXPECT_EQ(BuildManifest_Load(), stored);
    EXPECT_TRUE(log.Entries().empty()) << LogLines();

    BuildManifest_t* made = BuildManifest_LoadNamed(Text("Elsewhere/Manifest"));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->m_NativePtr, nullptr);
    // This manifest was made inside the load call and not by NewManifest, so it has to be given to
    // Keep here.
    Keep(*static_cast<Object*>(made->m_NativePtr));
    EXPECT_NE(made, stored);
    EXPECT_EQ(Text(made->jsonText), "{}");
    EXPECT_EQ(DictionaryCount(made->values), 0);
    // The missing path is named in the log exactly once, which is how a caller learns that the
    // empty manifest is a substitute.
    EXPECT_EQ(log.CountContaining("Elsewhere/Manifest"), 1u) << LogLines();
}
}
