/*
 * Checks how a script class is turned into a flat list of serialization commands, and how those
 * lists are cached. The first tests build lists directly and compare their names, offsets, flags
 * and logged errors. The later ones go through a script cache, where the first lookup builds the
 * lists for five keys at once and later lookups reuse them, also when two threads race for that
 * first build. Expected lists depend on the field order of the classes in the shared test image,
 * and log counts rely on the fixture's cleared log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/Behaviours/VurdelScriptCache.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
using Commands = std::vector<std::string>;

constexpr SerializationCommandKey kRead = MakeSerializationCommandKey(kTransferKindStreamRead, false);

// Counts log entries, not occurrences: an entry counts once if it shares at least one bit with
// mode and contains the text anywhere in its message.
size_t CountContaining(const CapturedLog& log, uint32_t mode, const std::string& text)
{
    size_t count = 0;
    for (const CapturedLog::Entry& entry : log.Entries())
    {
        if ((entry.mode & mode) != 0 && entry.message.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

class SerializationCommandTest : public ScriptFieldTest
{
};

// Whole lists are compared, order included, so a field that wrongly appears fails a row just as a
// missing one does.
TEST_F(SerializationCommandTest, TheFieldRulesPickTheSerializedFieldsOfAClass)
{
    struct Case
    {
        const char* klass;
        SerializationCommandKey key;
        Commands expected;
    };
    const Case cases[] = {
        // Public and SerializeField fields serialize; private, static,
        // read-only and not-serialized ones do not; dictionaries, delegates,
        // lists and fields of non-serializable classes, arrays of arrays,
        // lists of lists and the 64-bit enum give nothing; the script's own
        // type is an engine object, so a reference.
        {"Rules", kRead, {"pub", "privateMarked", "small", "self"}},
        // SerializePrivateVariables is looked for on the declaring class;
        // base-class fields come first and stop at VurdelBehaviour.
        {"PrivateDerived", kRead, {"basePrivate", "derivedPublic"}},
        // A nested class's field of its own type is refused; arrays and lists
        // of nested classes own their element commands.
        {"Container",
         kRead,
         {"+inner/2", "value", "link", "+point/2", "x", "y", "+points/2", "x", "y", "numbers", "missing", "+inners/2", "value", "link", "link",
          "links", "text", "ints"}},
        // The reference scan keeps only what can reach a reference.
        {"Container", kReferenceScanKey, {"+inner/1", "link", "+inners/1", "link", "link", "links"}},
        {"Numbers", kReferenceScanKey, {}},
        // The callbacks bracket the fields, and stay in the reference scan.
        {"Receiver", kRead, {"<", "value", ">"}},
        {"Receiver", kReferenceScanKey, {"<", ">"}},
    };
    for (const Case& c : cases)
    {
        // Names the class in a failure message, as the same comparison line serves all rows.
        SCOPED_TRACE(c.klass);
        EXPECT_EQ(CommandsOf(ScriptFieldTestClass(c.klass), c.key), c.expected);
    }
}

// CommandsOf bypasses the script cache, so two calls mean two builds and two errors. A lookup
// through a cache would not build the second time.
TEST_F(SerializationCommandTest, ASixtyFourBitEnumLogsItsErrorEachTimeAListIsBuilt)
{
    CommandsOf(ScriptFieldTestClass("Rules"), kRead);
    CommandsOf(ScriptFieldTestClass("Rules"), kRead);
    EXPECT_EQ(CountContaining(log, kLogModeError, "Unsupported enum type 'System.Int64' used for field 'big' in class 'Rules'"), 2u)
        << (log.Entries().empty() ? "" : log.Entries()[0].message);
}

TEST_F(SerializationCommandTest, CommandsCarryTheFieldsOffsetsClassesAndMetaFlags)
{
    ScriptingClassPtr klass = ScriptFieldTestClass("One_bool");
    SerializationCommandList list;
    BuildSerializationCommands(klass, list, kRead, 0);
    // One command each for f, a and l, in declaration order. The assertion has to stop the test
    // here because the lines below index into the list.
    ASSERT_EQ(list.commands.size(), 3u);
    const SerializationCommand& single = list.commands[0];
    ScriptingObjectPtr probe = NewScriptObject(klass);
    // A command's offset counts from the start of the object, header included, just as
    // FieldAddressOf does; the probe object exists for this comparison.
    EXPECT_EQ(reinterpret_cast<char*>(probe) + single.offset, FieldAddressOf(probe, "f"));
    EXPECT_EQ(single.metaFlags, 0x100u);
    EXPECT_STREQ(single.typeName, "Boolean");
    EXPECT_EQ(single.isValueType, 1);
    const SerializationCommand& array = list.commands[1];
    // An array command describes itself as an array and keeps its element's class and operation
    // separately, while its meta flags equal those of the single field.
    EXPECT_EQ(array.typeCode, kScriptTypeCodeArray);
    EXPECT_STREQ(ScriptingClassGetName(array.elementClass), "Boolean");
    EXPECT_NE(array.elementOperation, nullptr);
    EXPECT_EQ(array.metaFlags, 0x100u);
}

TEST_F(SerializationCommandTest, TheDepthLimitWarnsOncePerCacheBuildNamingTheFirstDroppedField)
{
    ScriptingClassPtr deep = ScriptFieldTestClass("Deep");
    VurdelScriptCache* cache = AcquireScriptCache(deep, kInstanceIDNone, 0, false);
    // This one lookup builds the lists for all five keys, yet the depth warning is expected once
    // rather than once per list.
    const SerializationCommandList* list = GetSerializationCommands(cache, kRead);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CountContaining(log, kLogModeWarning, "Serialization depth limit"), 1u);
    // The hierarchy runs from the dropped field back to the root. Deep.root is at depth 0 and
    // Level7.next at 7, which is still allowed; Level8.next would be 8.
    const std::string expected =
        "Serialization depth limit 7 exceeded at 'Tests::Level8.next'. There may be an object composition cycle in one or more of your "
        "serialized classes.\n\nSerialization hierarchy:\n8: Tests::Level8.next\n7: Tests::Level7.next\n6: Tests::Level6.next\n"
        "5: Tests::Level5.next\n4: Tests::Level4.next\n3: Tests::Level3.next\n2: Tests::Level2.next\n1: Tests::Level1.next\n0: Tests::Deep.root\n";
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries()[0].message, expected);
    EXPECT_NE(list->depthWarningReported, 0);

    // Level8's value-type field and number are still walked; its class and
    // array fields are not.
    const Commands names = DescribeCommands(*list);
    // "+next/4" is Level7's field of type Level8, and its four commands are value, point, x and y.
    // The last "value" is Level7's own. The search needs an unbroken run, so a "values" entry from
    // Level8 after "y" would make it fail.
    const Commands level8 = {"+next/4", "value", "+point/2", "x", "y", "value"};
    EXPECT_NE(std::search(names.begin(), names.end(), level8.begin(), level8.end()), names.end());

    // Later lookups use the cache and report nothing; the swapped read builds
    // its list each time and warns each time.
    GetSerializationCommands(cache, kReferenceScanKey);
    EXPECT_EQ(GetSerializationCommands(cache, MakeSerializationCommandKey(kTransferKindSwappedStreamRead, false)), nullptr);
    EXPECT_EQ(CountContaining(log, kLogModeWarning, "Serialization depth limit"), 1u);
    ScriptingObjectPtr object = NewScriptObject(deep);
    // Writing with the cache reuses its lists and adds no warning. The two swapped reads add one
    // each, which gives 1 + 2 = 3.
    std::vector<uint8_t> bytes = WriteScriptFields(object, cache);
    ReadSwappedScriptFields(object, bytes);
    ReadSwappedScriptFields(object, bytes);
    EXPECT_EQ(CountContaining(log, kLogModeWarning, "Serialization depth limit"), 3u);
    ReleaseScriptCache(cache);
}

TEST_F(SerializationCommandTest, TheCacheHoldsTheFiveKeysInBuildOrder)
{
    VurdelScriptCache* cache = AcquireScriptCache(ScriptFieldTestClass("Container"), kInstanceIDNone, 0, false);
    // The cache's command pointer is filled by the first lookup, so this call has to come before
    // the pointer is loaded.
    GetSerializationCommands(cache, kRead);
    const auto* commands = static_cast<const SerializationCommandCache*>(cache->serializationCommands.load());
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->count, 5);
    const SerializationCommandKey keys[] = {1, 3, 6, 263, 5};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(commands->slots[i].key, keys[i]);
    // 263 is 0x107, so its low byte equals that of 7. Comparing the low byte alone would wrongly
    // return the list for 263.
    EXPECT_EQ(GetSerializationCommands(cache, 7), nullptr) << "both bytes of the key are compared";
    EXPECT_EQ(GetSerializationCommands(nullptr, kRead), nullptr);
    ReleaseScriptCache(cache);
}

TEST_F(SerializationCommandTest, TwoThreadsTransferringTheFirstObjectOfAClassAtOnceBothCompleteAndOneCacheSurvives)
{
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    // The cache is acquired and released within each round, so the race for the first build is run
    // again each time.
    for (int round = 0; round < 8; ++round)
    {
        VurdelScriptCache* cache = AcquireScriptCache(container, kInstanceIDNone, 0, false);
        ScriptingObjectPtr objects[2] = {NewScriptObject(container), NewScriptObject(container)};
        std::vector<uint8_t> written[2];
        std::atomic<int> ready{0};
        auto transfer = [&](int index) {
            // Each thread counts itself in and spins until both have arrived, so the two transfers
            // start as close together as possible. Each writes to its own array element and needs
            // no lock.
            ++ready;
            while (ready.load() < 2)
            {
            }
            written[index] = WriteScriptFields(objects[index], cache);
        };
        std::thread other([&] { RunOnAttachedThread([&] { transfer(1); }); });
        transfer(0);
        // The join must come before written[1] is read, since the other thread fills it.
        other.join();
        EXPECT_FALSE(written[0].empty());
        // Both objects are freshly constructed from the same class, so their bytes must match
        // whichever thread's lists were used.
        EXPECT_EQ(written[0], written[1]);
        const SerializationCommandList* list = GetSerializationCommands(cache, kRead);
        ASSERT_NE(list, nullptr);
        // The same 18 commands as in the Container row of the field rules test. A second lookup
        // must return the same pointer, which shows that the surviving cache is reused.
        EXPECT_EQ(list->commands.size(), 18u);
        EXPECT_EQ(GetSerializationCommands(cache, kRead), list);
        ReleaseScriptCache(cache);
    }
}
} // namespace
