/*
 * Writes the script fields of managed objects to plain bytes and reads them back, checking both
 * the exact bytes and the resulting objects. Most cases build a source object, write it, read the
 * bytes into a second object and compare; the others compose the bytes by hand to get foreign byte
 * order or odd counts. Reads go either straight through the field layout or through a stored type
 * tree that matches fields by name. The last group works on whole behaviours, for references,
 * object transfer and cloning, and no files are involved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "Runtime/Core/GameObjects/Cloning/CloneObject.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Scripting/Behaviours/VurdelBehaviour.h"
#include "Runtime/Scripting/Behaviours/VurdelScript.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Scripting/Serialization/ScriptTransferTables.h"
#include "Runtime/Serialize/TransferFunctions/AllTransferBackEnds.h"
#include "Tests/Runtime/Scripting/Serialization/ScriptFieldTestSupport.h"
#include "Tests/Support/ObjectModel/ObjectModelTestEnvironment.h"
#include "Tests/Support/ObjectModel/ObjectTransferSupport.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Native view of the managed struct of the same name, laid over its memory by FieldOf and by the
// array element access. It must keep the managed layout of two ints in 8 bytes, as its size also
// serves as the element stride.
struct Point
{
    int32_t x;
    int32_t y;
};

// Takes the class from the field's declaration, so it works while the field is null. The list
// cases need it to make a list of exactly the type that the field declares.
ScriptingClassPtr FieldClass(ScriptingClassPtr klass, const char* name)
{
    return ScriptingClassFromType(ScriptingFieldGetType(ScriptingClassGetField(klass, name)));
}

// Views the field's object through the native list layout, giving access to its item array and
// size. The cast is unchecked, so the name must be that of a list field; a null field gives null.
VurdelList* ListOf(ScriptingObjectPtr object, const char* name)
{
    return reinterpret_cast<VurdelList*>(ReferenceFieldOf(object, name));
}

// Builds a list whose capacity and size differ: capacity 16 with the values 7, 8 and 9 gives an
// item array of length 16 and a size of 3. The capacity must be at least the number of values, and
// the new list's size is relied on to start at zero.
VurdelList* NewIntList(ScriptingClassPtr listClass, int32_t capacity, std::initializer_list<int32_t> values)
{
    VurdelList* list = reinterpret_cast<VurdelList*>(NewScriptObject(listClass));
    list->items = ScriptingArrayNew(GetCommonScriptingClasses().int32, static_cast<size_t>(capacity));
    for (int32_t value : values)
        *static_cast<int32_t*>(ScriptingArrayElementAddress(list->items, static_cast<size_t>(list->size++), 4)) = value;
    return list;
}

// Reads up to the list's size and not to the length of its item array, so spare capacity does not
// show in the result. The list must not be null.
std::vector<int32_t> IntsOf(VurdelList* list)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < list->size; ++i)
        values.push_back(*static_cast<int32_t*>(ScriptingArrayElementAddress(list->items, static_cast<size_t>(i), 4)));
    return values;
}

std::string TextOf(ScriptingObjectPtr object, const char* name)
{
    return ScriptingStringToString(reinterpret_cast<ScriptingStringPtr>(ReferenceFieldOf(object, name))).c_str();
}

// Adds the four bytes in the machine's own order, or reversed when swapped is set. On a
// little-endian machine 2 becomes 2, 0, 0, 0 in the first case and 0, 0, 0, 2 in the second.
void AppendInt(Bytes& bytes, int32_t value, bool swapped = false)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    if (swapped)
        std::swap(raw[0], raw[3]), std::swap(raw[1], raw[2]);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// Fixture for round trips in memory. Plain managed objects need no care here; native objects such
// as behaviours, scripts and clones are recorded in m_Made so that TearDown destroys them.
class ScriptFieldRoundTripTest : public ScriptFieldTest
{
protected:
    // A behaviour of the class with its managed instance, destroyed after the case.
    VurdelBehaviour& MakeBehaviour(ScriptingClassPtr klass)
    {
        VurdelBehaviour* behaviour = NewTestObject<VurdelBehaviour>();
        // The class is set directly, without a script asset. A case that transfers the whole
        // behaviour must call SetScript as well, so that there is a script to refer to.
        behaviour->SetScriptClass(klass);
        m_Made.push_back(behaviour->GetInstanceID());
        return *behaviour;
    }

    void TearDown() override
    {
        for (InstanceID id : m_Made)
        {
            // An object destroyed during the case is no longer found by its ID and is passed over.
            if (Object* object = Object::IDToPointer(id))
                Object::DestroyObjectImmediately(object);
        }
        ScriptFieldTest::TearDown();
    }

    std::vector<InstanceID> m_Made;
};

TEST_F(ScriptFieldRoundTripTest, AListKeepsItsItemArrayOnlyWhenTheStoredCountIsItsSize)
{
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    ScriptingClassPtr listClass = FieldClass(container, "numbers");
    ScriptingObjectPtr source = NewScriptObject(container);
    ReferenceFieldOf(source, "numbers") = NewIntList(listClass, 16, {7, 8, 9});
    const Bytes bytes = WriteScriptFields(source);

    // Read back into the same list: its item array and spare capacity stay.
    ScriptingArrayPtr items = ListOf(source, "numbers")->items;
    // The stored count is 3 and so is the list's size, so the elements are written into the
    // existing array. The pointer taken beforehand proves this, and the length of 16 shows that
    // the capacity survived.
    ReadScriptFields(source, bytes);
    EXPECT_EQ(ListOf(source, "numbers")->items, items);
    EXPECT_EQ(ScriptingArrayLength(items), 16u);
    EXPECT_EQ(IntsOf(ListOf(source, "numbers")), (std::vector<int32_t>{7, 8, 9}));

    // Into a list of size 2: a new item array of exactly the stored count.
    ScriptingObjectPtr target = NewScriptObject(container);
    // The capacity of 16 would have room for the three stored elements, yet the size of 2 differs
    // from the stored 3. The size decides, so the item array is replaced while the list object
    // itself stays.
    VurdelList* shorter = NewIntList(listClass, 16, {1, 2});
    ReferenceFieldOf(target, "numbers") = shorter;
    ReadScriptFields(target, bytes);
    EXPECT_EQ(ListOf(target, "numbers"), shorter);
    EXPECT_EQ(ScriptingArrayLength(shorter->items), 3u);
    EXPECT_EQ(IntsOf(shorter), (std::vector<int32_t>{7, 8, 9}));

    // A null list field reads as a new list holding the stored elements.
    EXPECT_NE(ListOf(target, "missing"), nullptr);
    EXPECT_EQ(IntsOf(ListOf(target, "missing")), std::vector<int32_t>{});
}

TEST_F(ScriptFieldRoundTripTest, NestedClassesAndArraysOfNestedStructsRoundTrip)
{
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    ScriptingClassPtr inner = ScriptFieldTestClass("Inner");
    ScriptingClassPtr point = ScriptFieldTestClass("Point");
    ScriptingObjectPtr source = NewScriptObject(container);
    ScriptingObjectPtr nested = NewScriptObject(inner);
    FieldOf<int32_t>(nested, "value") = 41;
    ReferenceFieldOf(source, "inner") = nested;
    FieldOf<Point>(source, "point") = Point{5, 6};
    ScriptingArrayPtr points = ScriptingArrayNew(point, 2);
    // Both elements are reached from the address of element 0, since structs lie inline in the
    // array, 8 bytes apart.
    static_cast<Point*>(ScriptingArrayElementAddress(points, 0, sizeof(Point)))[0] = Point{1, 2};
    static_cast<Point*>(ScriptingArrayElementAddress(points, 0, sizeof(Point)))[1] = Point{3, 4};
    ReferenceFieldOf(source, "points") = reinterpret_cast<ScriptingObjectPtr>(points);
    ReferenceFieldOf(source, "text") = reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("hello"));

    const Bytes bytes = WriteScriptFields(source);
    Bytes expected;
    // The expected bytes follow the field order of Container and come to 88 in total. Nested
    // objects are written in place, without a marker of their own, so inner takes the first 16
    // bytes: 4 for value and 12 for link.
    AppendInt(expected, 41);                                       // inner.value
    expected.insert(expected.end(), 12, 0);                        // inner.link: instance ID 0 and 8 zero bytes
    AppendInt(expected, 5), AppendInt(expected, 6);                // point
    AppendInt(expected, 2);                                        // points: count, then the elements, no padding
    for (int32_t v : {1, 2, 3, 4})
        AppendInt(expected, v);
    AppendInt(expected, 0), AppendInt(expected, 0);                // numbers, missing: empty
    AppendInt(expected, 0);                                        // inners: no elements
    expected.insert(expected.end(), 12, 0);                        // link
    AppendInt(expected, 0);                                        // links
    AppendInt(expected, 5);                                        // text
    // Five characters are followed by three zero bytes, which brings the text to 8 and the next
    // count back to a multiple of four.
    expected.insert(expected.end(), {'h', 'e', 'l', 'l', 'o', 0, 0, 0});
    AppendInt(expected, 0);                                        // ints
    EXPECT_EQ(bytes, expected);

    // A new array of the stored count; the old elements are not carried over.
    ScriptingObjectPtr target = NewScriptObject(container);
    ScriptingArrayPtr old = ScriptingArrayNew(point, 3);
    ReferenceFieldOf(target, "points") = reinterpret_cast<ScriptingObjectPtr>(old);
    // The return value is the number of bytes consumed. Its match with the full size shows that no
    // field read too little or too much.
    EXPECT_EQ(ReadScriptFields(target, bytes), bytes.size());
    ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(target, "points"));
    ASSERT_NE(read, old);
    ASSERT_EQ(ScriptingArrayLength(read), 2u);
    EXPECT_EQ(static_cast<Point*>(ScriptingArrayElementAddress(read, 0, sizeof(Point)))[1].y, 4);
    EXPECT_EQ(FieldOf<int32_t>(ReferenceFieldOf(target, "inner"), "value"), 41);
    EXPECT_EQ(FieldOf<Point>(target, "point").y, 6);
    EXPECT_EQ(TextOf(target, "text"), "hello");
    // Writing the copy again must give the same bytes, which also covers the fields not compared
    // one by one above.
    EXPECT_EQ(WriteScriptFields(target), bytes);
}

TEST_F(ScriptFieldRoundTripTest, ANullSerializableClassFieldHoldsANewInstanceAfterASave)
{
    ScriptingObjectPtr source = NewScriptObject(ScriptFieldTestClass("Container"));
    ASSERT_EQ(ReferenceFieldOf(source, "inner"), nullptr);
    // The write changes its source: a null field of a serializable class is given a new instance,
    // which is then written. The check before this line is needed to show that the field really
    // was null.
    const Bytes bytes = WriteScriptFields(source);
    ASSERT_NE(ReferenceFieldOf(source, "inner"), nullptr);
    EXPECT_EQ(FieldOf<int32_t>(ReferenceFieldOf(source, "inner"), "value"), 0);
    // The first 16 bytes are those of the new inner object, an int of zero followed by an empty
    // 12-byte reference.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 16), Bytes(16, 0));
    // Arrays stay null after being written empty.
    EXPECT_EQ(ReferenceFieldOf(source, "points"), nullptr);
}

TEST_F(ScriptFieldRoundTripTest, TheSwappedReadGivesTheSameValues)
{
    ScriptingClassPtr numbers = ScriptFieldTestClass("Numbers");
    Bytes swapped;
    AppendInt(swapped, -7, true);
    float half = 0.5f;
    int32_t halfBits;
    // The float's bits are copied into an int so that the same helper can reverse them. A
    // conversion would store 0 instead of the bits of 0.5.
    std::memcpy(&halfBits, &half, 4);
    AppendInt(swapped, halfBits, true);
    // Only the length is swapped. The characters are single bytes and keep their order, followed
    // by two zeros that pad them to four.
    AppendInt(swapped, 2, true);
    swapped.insert(swapped.end(), {'o', 'k', 0, 0});
    AppendInt(swapped, 3, true), AppendInt(swapped, 4, true);
    ScriptingObjectPtr target = NewScriptObject(numbers);
    EXPECT_EQ(ReadSwappedScriptFields(target, swapped), swapped.size());
    EXPECT_EQ(FieldOf<int32_t>(target, "a"), -7);
    EXPECT_EQ(FieldOf<float>(target, "b"), 0.5f);
    EXPECT_EQ(TextOf(target, "s"), "ok");
    EXPECT_EQ(FieldOf<Point>(target, "p").x, 3);
    EXPECT_EQ(FieldOf<Point>(target, "p").y, 4);
}

TEST_F(ScriptFieldRoundTripTest, ATypeTreeReadOfDataWithoutAFieldKeepsItsValue)
{
    ScriptingObjectPtr source = NewScriptObject(ScriptFieldTestClass("Numbers"));
    FieldOf<int32_t>(source, "a") = 12;
    FieldOf<Point>(source, "p") = Point{8, 9};
    TypeTree stored;
    BuildScriptFieldTree(stored, source);
    const Bytes bytes = WriteScriptFields(source);

    ScriptingObjectPtr target = NewScriptObject(ScriptFieldTestClass("NumbersPlus"));
    // A value other than zero is set beforehand, so that a field left alone can be told from one
    // that was reset to its default.
    FieldOf<int32_t>(target, "extra") = 77;
    // The tree describes the older class, which has no field called extra. The read therefore
    // finds nothing for it, while p, which is stored, still gets its own value.
    ReadScriptFieldsByTree(target, stored, bytes);
    EXPECT_EQ(FieldOf<int32_t>(target, "a"), 12);
    EXPECT_EQ(FieldOf<int32_t>(target, "extra"), 77);
    EXPECT_EQ(FieldOf<Point>(target, "p").y, 9);
    // The string was found: empty, not null.
    EXPECT_NE(ReferenceFieldOf(target, "s"), nullptr);
}

TEST_F(ScriptFieldRoundTripTest, FixedBuffersStoreTheirCapacityAndReadAtMostIt)
{
    ScriptingClassPtr withFixed = ScriptFieldTestClass("WithFixed");
    ScriptingObjectPtr source = NewScriptObject(withFixed);
    // The eight ints lie inline at the start of holder, so its address serves as an int array.
    // Index 8 is the first int past the buffer, the field that follows it, and shows whether a
    // read or write ran over.
    int32_t* buffer = static_cast<int32_t*>(FieldAddressOf(source, "holder"));
    for (int32_t i = 0; i < 8; ++i)
        buffer[i] = i + 1;
    buffer[8] = 99;  // "after"

    TypeTree tree;
    BuildScriptFieldTree(tree, source);
    const std::vector<ScriptNode> nodes = DescribeNodes(tree);
    ASSERT_GE(nodes.size(), 6u);
    EXPECT_EQ(nodes[1], (ScriptNode{1, "FixedHolder", "holder", -1, 0x8000, 0, 1}));
    EXPECT_EQ(nodes[2], (ScriptNode{2, "vector", "buffer", -1, 0x8008000, 0, 1}));
    EXPECT_EQ(nodes[5], (ScriptNode{4, "int", "data", 4, 0x8000000, 0, 1}));

    Bytes expected;
    // The count written is the capacity, 8, and not some used length. Eight elements follow and
    // then the next field, 40 bytes in all.
    AppendInt(expected, 8);
    for (int32_t i = 1; i <= 8; ++i)
        AppendInt(expected, i);
    AppendInt(expected, 99);
    EXPECT_EQ(WriteScriptFields(source), expected);

    // Ten stored: the first eight are kept; five stored: the rest stays.
    Bytes ten;
    // Ten elements, 100 to 109, then 5 for the following field. Index 7 gets 107; 108 and 109 are
    // consumed but not stored, which is why the field after the buffer reads 5 and not 108.
    AppendInt(ten, 10);
    for (int32_t i = 0; i < 10; ++i)
        AppendInt(ten, 100 + i);
    AppendInt(ten, 5);
    ScriptingObjectPtr target = NewScriptObject(withFixed);
    EXPECT_EQ(ReadScriptFields(target, ten), ten.size());
    const int32_t* read = static_cast<const int32_t*>(FieldAddressOf(target, "holder"));
    EXPECT_EQ(read[7], 107);
    EXPECT_EQ(read[8], 5);
    Bytes five;
    AppendInt(five, 5);
    for (int32_t i = 0; i < 5; ++i)
        AppendInt(five, 200 + i);
    AppendInt(five, 6);
    // Reads into the same target as before, so the leftovers are visible: indexes 0 to 4 become
    // 200 to 204, while index 5 keeps the 105 of the previous read.
    ReadScriptFields(target, five);
    EXPECT_EQ(read[4], 204);
    EXPECT_EQ(read[5], 105);
    EXPECT_EQ(read[8], 6);
}

TEST_F(ScriptFieldRoundTripTest, ObjectReferencesTravelAsInstanceIDsAndReadAsTheirManagedObjects)
{
    VurdelBehaviour& other = MakeBehaviour(ScriptFieldTestClass("Numbers"));
    ScriptingClassPtr container = ScriptFieldTestClass("Container");
    ScriptingObjectPtr source = NewScriptObject(container);
    ReferenceFieldOf(source, "link") = other.GetInstance();
    ScriptingArrayPtr links = ScriptingArrayNew(FieldClass(container, "link"), 2);
    // Element 1 is left null on purpose, to show that an empty slot keeps its place in the array.
    ScriptingArraySetReference(links, 0, other.GetInstance());
    ReferenceFieldOf(source, "links") = reinterpret_cast<ScriptingObjectPtr>(links);
    const Bytes bytes = WriteScriptFields(source);

    ScriptingObjectPtr target = NewScriptObject(container);
    ReadScriptFields(target, bytes);
    EXPECT_EQ(ReferenceFieldOf(target, "link"), other.GetInstance());
    ScriptingArrayPtr read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(target, "links"));
    ASSERT_EQ(ScriptingArrayLength(read), 2u);
    EXPECT_EQ(*ScriptingArrayGetReference(read, 0), other.GetInstance());
    EXPECT_EQ(*ScriptingArrayGetReference(read, 1), nullptr);

    // The reference scan visits exactly the references, and writes back.
    VurdelBehaviour& replacement = MakeBehaviour(ScriptFieldTestClass("Numbers"));
    // Records the IDs in the order they are visited and swaps one for another. An ID other than
    // the chosen one is returned as it came, so its reference stays unchanged.
    struct Redirect : GenerateIDFunctor
    {
        InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags) override
        {
            visits.push_back(id);
            return id == from ? to : id;
        }
        std::vector<InstanceID> visits;
        InstanceID from = 0, to = 0;
    } functor;
    functor.from = other.GetInstanceID();
    functor.to = replacement.GetInstanceID();
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    VurdelScriptCache* cache = nullptr;
    TransferScriptFields(remap, target, container, cache);
    // Four visits in field order: inner.link is empty and gives 0, link gives the other behaviour,
    // and links gives that behaviour and then 0 for its null slot. The inner object exists because
    // the write above created it in the source and the read created it in the target.
    EXPECT_EQ(functor.visits, (std::vector<InstanceID>{0, other.GetInstanceID(), other.GetInstanceID(), 0}));
    // The functor returned only a new ID, so finding the replacement's instance here shows that
    // the transfer turned the ID back into a managed object and stored it in the field.
    EXPECT_EQ(ReferenceFieldOf(target, "link"), replacement.GetInstance());
    EXPECT_EQ(*ScriptingArrayGetReference(reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(target, "links")), 0), replacement.GetInstance());
}

TEST_F(ScriptFieldRoundTripTest, ABehavioursTransfersCarryItsScriptFields)
{
    ScriptingClassPtr numbers = ScriptFieldTestClass("Numbers");
    VurdelScript* script = CreateVurdelScriptForClass(numbers);
    m_Made.push_back(script->GetInstanceID());
    VurdelBehaviour& source = MakeBehaviour(numbers);
    // Source and target are given the same script, so the bytes of the one fit the fields of the
    // other.
    source.SetScript(script->GetInstanceID());
    FieldOf<int32_t>(source.GetInstance(), "a") = 31;
    const Bytes bytes = WriteObject(source);

    VurdelBehaviour& target = MakeBehaviour(numbers);
    target.SetScript(script->GetInstanceID());
    ReadObject<StreamReadTransfer>(target, bytes);
    EXPECT_EQ(FieldOf<int32_t>(target.GetInstance(), "a"), 31);
}

TEST_F(ScriptFieldRoundTripTest, CloningRunsTheSerializationCallbacksOfTheWriteAndWriteBackPasses)
{
    ScriptingClassPtr receiver = ScriptFieldTestClass("ReceiverAsset");
    VurdelBehaviour& source = MakeBehaviour(receiver);
    FieldOf<int32_t>(source.GetInstance(), "value") = 5;
    // The call record is shared state outside the fixture, so it is emptied right before the
    // clone; calls from setting up the source would otherwise be counted.
    ReceiverCalls().clear();
    Object* clone = CloneObject(source);
    ASSERT_NE(clone, nullptr);
    m_Made.push_back(clone->GetInstanceID());
    // Exactly one call on each side. The 5 in the second entry shows that the clone's value was
    // already in place when its callback ran.
    EXPECT_EQ(ReceiverCalls(), (std::vector<std::string>{"before 5", "after 5"}));
    EXPECT_EQ(FieldOf<int32_t>(static_cast<VurdelBehaviour*>(clone)->GetInstance(), "value"), 5);
}
// Data written before a rename, read by its stored tree: every field finds
// its value under its former name, values, nested structs and arrays alike;
// data under the current names still reads as before.
TEST_F(ScriptFieldRoundTripTest, ATypeTreeReadTakesAFieldStoredUnderItsFormerName)
{
    ScriptingObjectPtr before = NewScriptObject(ScriptFieldTestClass("BeforeRename"));
    FieldOf<int32_t>(before, "oldCount") = 41;
    FieldOf<Point>(before, "oldPoint") = Point{5, 6};
    FieldOf<int32_t>(before, "kept") = 9;
    ScriptingArrayPtr values = ScriptingArrayNew(GetCommonScriptingClasses().int32, 2);
    static_cast<int32_t*>(ScriptingArrayElementAddress(values, 0, 4))[0] = 7;
    static_cast<int32_t*>(ScriptingArrayElementAddress(values, 0, 4))[1] = 8;
    ReferenceFieldOf(before, "oldValues") = reinterpret_cast<ScriptingObjectPtr>(values);
    TypeTree stored;
    // Tree and bytes come from the class with the former names, so the read below has only the old
    // names to match against.
    BuildScriptFieldTree(stored, before);
    const Bytes bytes = WriteScriptFields(before);

    ScriptingClassPtr after = ScriptFieldTestClass("AfterRename");
    ScriptingObjectPtr target = NewScriptObject(after);
    ReadScriptFieldsByTree(target, stored, bytes);
    EXPECT_EQ(FieldOf<int32_t>(target, "count"), 41);
    EXPECT_EQ(FieldOf<Point>(target, "point").x, 5);
    EXPECT_EQ(FieldOf<Point>(target, "point").y, 6);
    EXPECT_EQ(FieldOf<int32_t>(target, "kept"), 9);
    auto* read = reinterpret_cast<ScriptingArrayPtr>(ReferenceFieldOf(target, "values"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(ScriptingArrayLengthNonNull(read), 2u);
    // Checking the last element shows that the contents came along and not just the stored length.
    EXPECT_EQ(static_cast<int32_t*>(ScriptingArrayElementAddress(read, 0, 4))[1], 8);

    // The second half repeats the read with a tree of the renamed class itself. Count is changed
    // from 41 to 3 first, so the result cannot be mistaken for the value of the earlier read.
    TypeTree current;
    BuildScriptFieldTree(current, target);
    FieldOf<int32_t>(target, "count") = 3;
    const Bytes now = WriteScriptFields(target);
    ScriptingObjectPtr again = NewScriptObject(after);
    ReadScriptFieldsByTree(again, current, now);
    EXPECT_EQ(FieldOf<int32_t>(again, "count"), 3);
}
} // namespace
