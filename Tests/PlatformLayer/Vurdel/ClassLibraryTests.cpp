/*
 * Exercises the class library through three routes: managed methods invoked by the runtime, the
 * C++ helpers in the vurdel namespace, and reflection objects. Generic classes are first made
 * concrete with Instance and then created with Constructed, after which Call runs their members.
 * Expected results are compared as values, exception class names or exact messages. Many tests
 * mutate one object step by step, so the order of their calls is part of the expectation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/Support/Vurdel/VurdelTestSupport.h"

namespace
{
// Inflates a generic definition with the given type arguments, in order. A failure is recorded
// with the inflater's error text, but null is still returned and the calling test runs on.
VurdelClass* Instance(VurdelClass* definition, std::initializer_list<VurdelClass*> arguments)
{
    std::vector<const VurdelType*> types;
    for (VurdelClass* argument : arguments)
        types.push_back(vurdel_class_get_type(argument));
    std::string error;
    VurdelClass* klass = vurdel::InflateClass(definition, types.data(), static_cast<uint32_t>(types.size()), true, &error);
    EXPECT_NE(klass, nullptr) << error;
    return klass;
}

// Allocation and construction are separate steps, so the constructor is run here explicitly. An
// exception it raises fails the test through the out pointer instead of being thrown.
VurdelObject* Constructed(VurdelClass* klass)
{
    VurdelObject* object = vurdel_object_new(klass);
    VurdelException* exception = nullptr;
    vurdel_runtime_object_init_exception(object, &exception);
    EXPECT_EQ(exception, nullptr);
    return object;
}

VurdelReflectionType* TypeObject(VurdelClass* klass)
{
    return vurdel_type_get_object(vurdel_class_get_type(klass));
}

TEST(VurdelClassLibrary, UnboxingTakesExactlyTheBoxedTypeOrAnEnumAndItsUnderlyingType)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    // Unboxing does no numeric conversion: a boxed int is refused as a long, and even as a uint of
    // the same size.
    VurdelObject* boxedInt = BoxOf(corlib.int32, int32_t(5));
    EXPECT_EQ(vurdel::UnboxValue<int32_t>(boxedInt, corlib.int32), 5);
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::Unbox(boxedInt, corlib.int64); })), "System.InvalidCastException");
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::Unbox(boxedInt, corlib.uint32); })), "System.InvalidCastException");
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::Unbox(BoxOf(corlib.single, 1.0f), corlib.doubleClass); })), "System.InvalidCastException");
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::Unbox(vurdel_string_new_wrapper("5"), corlib.int32); })), "System.InvalidCastException");
    // Null has no value to unbox and raises a null reference error, whereas CastClass below lets
    // null through as null.
    EXPECT_EQ(ClassOfException(Raised([&] { vurdel::Unbox(nullptr, corlib.int32); })), "System.NullReferenceException");
    // An enum and its underlying integer are the one accepted mismatch, and it works both ways: a
    // boxed enum 4 reads as int 4, and a boxed int 5 reads as the enum.
    VurdelClass* flags = CorlibClass("System.Reflection", "BindingFlags");
    EXPECT_EQ(vurdel::UnboxValue<int32_t>(BoxOf(flags, int32_t(4)), corlib.int32), 4);
    EXPECT_EQ(vurdel::UnboxValue<int32_t>(boxedInt, flags), 5);

    // The message names the source class first and the requested class second.
    VurdelException* cast = Raised([&] { vurdel::CastClass(vurdel_object_new(corlib.object), corlib.string); });
    EXPECT_EQ(ClassOfException(cast), "System.InvalidCastException");
    EXPECT_EQ(vurdel::ToUTF8(cast->message), "Specified cast is not valid. (System.Object to System.String)");
    EXPECT_EQ(vurdel::CastClass(nullptr, corlib.string), nullptr);
}

TEST(VurdelClassLibrary, EqualsAndHashCodeFollowTheClassLibrary)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    // The == operator says NaN differs from itself, but Equals must treat two boxed NaNs as equal,
    // or a NaN stored in a collection could never be found.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(vurdel::ObjectEquals(BoxOf(corlib.single, nan), BoxOf(corlib.single, nan)));
    // The two zeros have different bits yet are equal, so they must also hash alike. A hash taken
    // from the raw bits would break that rule.
    EXPECT_TRUE(vurdel::ObjectEquals(BoxOf(corlib.single, 0.0f), BoxOf(corlib.single, -0.0f)));
    EXPECT_EQ(vurdel::ObjectHashCode(BoxOf(corlib.single, 0.0f)), vurdel::ObjectHashCode(BoxOf(corlib.single, -0.0f)));
    // Both hold the number 1, but the boxed classes differ, so they are not equal.
    EXPECT_FALSE(vurdel::ObjectEquals(BoxOf(corlib.int32, 1), BoxOf(corlib.int64, int64_t(1))));
    EXPECT_TRUE(vurdel::ObjectEquals(vurdel_string_new_wrapper("same"), vurdel_string_new_wrapper("same")));
    EXPECT_EQ(vurdel::ObjectHashCode(vurdel_string_new_wrapper("same")), vurdel::ObjectHashCode(vurdel_string_new_wrapper("same")));
    // A plain object has no value to compare, so only the same instance is equal to it.
    VurdelObject* a = vurdel_object_new(corlib.object);
    EXPECT_FALSE(vurdel::ObjectEquals(a, vurdel_object_new(corlib.object)));
    EXPECT_TRUE(vurdel::ObjectEquals(a, a));
    EXPECT_EQ(vurdel::ToUTF8(vurdel::ObjectToString(BoxOf(corlib.int32, -12))), "-12");

    VurdelException* exception = vurdel::NewException(corlib.invalidOperationException, "went wrong");
    EXPECT_EQ(vurdel::ToUTF8(vurdel::ObjectToString(exception)), "System.InvalidOperationException: went wrong");
}

// Hashing and equality remember the last class's override; asked of mixed
// classes in any order they still give what each class's own override does.
TEST(VurdelClassLibrary, EqualsAndHashCodeOfMixedClassesInAnyOrderAreEachClassOverrides)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelObject* plain = vurdel_object_new(corlib.object);
    // No two neighbours share a class, so walking the list in order changes the class at every
    // step. Some values repeat on purpose: 0 and 7 are both int 3, 4 is long 3, 1 and 5 are both
    // 1.5f, and 3 and 6 are the same instance.
    const std::vector<VurdelObject*> objects{BoxOf(corlib.int32, int32_t(3)), BoxOf(corlib.single, 1.5f), BoxOf(corlib.int32, int32_t(9)),
                                             plain, BoxOf(corlib.int64, int64_t(3)), BoxOf(corlib.single, 1.5f), plain, BoxOf(corlib.int32, int32_t(3))};
    const VurdelMethod* hashCode = vurdel::FindMethod(corlib.object, "GetHashCode", 0);
    const VurdelMethod* equals = vurdel::FindMethod(corlib.object, "Equals", 1);
    ASSERT_NE(hashCode, nullptr);
    ASSERT_NE(equals, nullptr);
    // Looks up the object's own override and invokes it directly, which gives a reference result
    // that does not go through ObjectHashCode.
    auto overrideHash = [&](VurdelObject* object) { return vurdel::UnboxValue<int32_t>(vurdel::Invoke(vurdel_object_get_virtual_method(object, hashCode), object, nullptr), corlib.int32); };
    auto overrideEquals = [&](VurdelObject* object, VurdelObject* other)
    {
        void* arguments[] = {other};
        // The invoked Equals returns a boxed boolean, read here as one byte where nonzero means
        // true.
        return *static_cast<const uint8_t*>(vurdel_object_unbox(vurdel::Invoke(vurdel_object_get_virtual_method(object, equals), object, arguments))) != 0;
    };
    // The second round starts with whatever class the first one ended on, so it also covers a
    // start from already used state.
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(vurdel::ObjectHashCode(objects[i]), overrideHash(objects[i])) << "object " << i;
        // The outer index runs down while the inner one runs up, which pairs the classes in a
        // different order from the hash loop. Testing before decrementing lets the unsigned index
        // visit 0 and stop without wrapping.
        for (size_t i = objects.size(); i-- > 0;)
            for (size_t j = 0; j < objects.size(); ++j)
                EXPECT_EQ(vurdel::ObjectEquals(objects[i], objects[j]), overrideEquals(objects[i], objects[j])) << "objects " << i << " and " << j;
    }
    EXPECT_TRUE(vurdel::ObjectEquals(objects[0], objects[7]));
    EXPECT_FALSE(vurdel::ObjectEquals(objects[0], objects[4])) << "an int and a long";
    EXPECT_EQ(vurdel::ObjectHashCode(objects[1]), vurdel::ObjectHashCode(objects[5]));
}

TEST(VurdelClassLibrary, ListsOfValuesAndReferencesShareTheirBodies)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelClass* definition = vurdel::ClassOf<VurdelList>();
    VurdelClass* ofInt = Instance(definition, {corlib.int32});
    VurdelObject* list = Constructed(ofInt);
    // Each value is passed by address because the element type is a value type. The list then
    // holds 3, 1, 4, 1, 5.
    for (int32_t value : {3, 1, 4, 1, 5})
        EXPECT_EQ(Call(MethodOf(ofInt, "Add", 1), list, {&value}).exception, nullptr);
    // Inserting 9 at index 2 shifts the tail and gives 3, 1, 9, 4, 1, 5, so the count is 6 and
    // index 2 reads 9.
    int32_t index = 2;
    int32_t inserted = 9;
    Call(MethodOf(ofInt, "Insert", 2), list, {&index, &inserted});
    EXPECT_EQ(Call(MethodOf(ofInt, "get_Count", 0), list, {}).As<int32_t>(), 6);
    EXPECT_EQ(Call(MethodOf(ofInt, "get_Item", 1), list, {&index}).As<int32_t>(), 9);
    // The first 1 is at index 1. Remove takes out only that one and leaves 3, 9, 4, 1, 5, so the
    // next search finds the other 1 at index 3.
    int32_t one = 1;
    EXPECT_EQ(Call(MethodOf(ofInt, "IndexOf", 1), list, {&one}).As<int32_t>(), 1);
    EXPECT_TRUE(Call(MethodOf(ofInt, "Remove", 1), list, {&one}).As<bool>());
    EXPECT_EQ(Call(MethodOf(ofInt, "IndexOf", 1), list, {&one}).As<int32_t>(), 3);
    // Five elements remain, so the last valid index is 4, and an index equal to the count must
    // already be refused.
    int32_t past = 5;
    const CallResult outside = Call(MethodOf(ofInt, "get_Item", 1), list, {&past});
    EXPECT_EQ(outside.ExceptionClass(), "System.ArgumentOutOfRangeException");
    // The array has the length of the contents, 5, and its class follows the list's type argument
    // rather than being an object array.
    VurdelArray* copy = reinterpret_cast<VurdelArray*>(Call(MethodOf(ofInt, "ToArray", 0), list, {}).value);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(vurdel_array_length(copy), 5u);
    EXPECT_EQ(vurdel::GetClassFullName(vurdel_object_get_class(copy)), "System.Int32[]");

    VurdelClass* ofString = Instance(definition, {corlib.string});
    VurdelObject* names = Constructed(ofString);
    VurdelString* first = vurdel_string_new_wrapper("first");
    Call(MethodOf(ofString, "Add", 1), names, {first});
    // Found by value, not by identity.
    EXPECT_TRUE(Call(MethodOf(ofString, "Contains", 1), names, {vurdel_string_new_wrapper("first")}).As<bool>());
    // The assignment yields index itself, so its address can be passed in the same expression. The
    // list must hand back the very string that was added, not a copy.
    EXPECT_EQ(Call(MethodOf(ofString, "get_Item", 1), names, {&(index = 0)}).value, first);

    // The C++ helpers translated code uses.
    VurdelList* floats = vurdel::NewList(corlib.single);
    // ListAdd takes the address of an element, as the managed Add does. The NaN is there to show
    // that Contains compares with Equals semantics, since a plain == would never find it.
    const float values[] = {1.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float value : values)
        vurdel::ListAdd(floats, &value);
    EXPECT_EQ(floats->size, 2);
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Call(MethodOf(floats->klass, "Contains", 1), floats, {&nan}).As<bool>());
    EXPECT_EQ(*static_cast<float*>(vurdel::ListElementAddress(floats, 0)), 1.5f);
}

TEST(VurdelClassLibrary, DictionariesAndStacksKeepTheirContracts)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelClass* dictionaryDefinition = vurdel_class_from_name(vurdel_get_corlib(), "System.Collections.Generic", "Dictionary`2");
    VurdelClass* klass = Instance(dictionaryDefinition, {corlib.string, corlib.int32});
    VurdelObject* dictionary = Constructed(klass);
    // Keys key0 to key39 map to ten times their number. The string key is passed as the object
    // itself, the int value by its address.
    for (int32_t i = 0; i < 40; ++i)
    {
        VurdelString* key = vurdel_string_new_wrapper(("key" + std::to_string(i)).c_str());
        int32_t value = i * 10;
        ASSERT_EQ(Call(MethodOf(klass, "Add", 2), dictionary, {key, &value}).exception, nullptr);
    }
    EXPECT_EQ(Call(MethodOf(klass, "get_Count", 0), dictionary, {}).As<int32_t>(), 40);
    // This is the out argument of TryGetValue. A hit on key17 writes 170, and a miss must
    // overwrite that with 0 instead of leaving the old value.
    int32_t found = -1;
    EXPECT_TRUE(Call(MethodOf(klass, "TryGetValue", 2), dictionary, {vurdel_string_new_wrapper("key17"), &found}).As<bool>());
    EXPECT_EQ(found, 170);
    EXPECT_FALSE(Call(MethodOf(klass, "TryGetValue", 2), dictionary, {vurdel_string_new_wrapper("nope"), &found}).As<bool>());
    EXPECT_EQ(found, 0);
    // Add refuses a key that is present, while set_Item further down accepts one either way.
    int32_t again = 1;
    EXPECT_EQ(Call(MethodOf(klass, "Add", 2), dictionary, {vurdel_string_new_wrapper("key3"), &again}).ExceptionMessage(),
              "An item with the same key has already been added.");
    // The indexer raises an error for a missing key, where TryGetValue only returns false. A null
    // key is an error even for a mere ContainsKey.
    EXPECT_EQ(Call(MethodOf(klass, "get_Item", 1), dictionary, {vurdel_string_new_wrapper("nope")}).ExceptionClass(),
              "System.Collections.Generic.KeyNotFoundException");
    EXPECT_EQ(Call(MethodOf(klass, "ContainsKey", 1), dictionary, {nullptr}).ExceptionClass(), "System.ArgumentNullException");
    // Removing key3 leaves 39 entries; setting it again adds it back with 7, so the count returns
    // to 40.
    EXPECT_TRUE(Call(MethodOf(klass, "Remove", 1), dictionary, {vurdel_string_new_wrapper("key3")}).As<bool>());
    EXPECT_FALSE(Call(MethodOf(klass, "ContainsKey", 1), dictionary, {vurdel_string_new_wrapper("key3")}).As<bool>());
    int32_t replaced = 7;
    Call(MethodOf(klass, "set_Item", 2), dictionary, {vurdel_string_new_wrapper("key3"), &replaced});
    EXPECT_EQ(Call(MethodOf(klass, "get_Item", 1), dictionary, {vurdel_string_new_wrapper("key3")}).As<int32_t>(), 7);
    EXPECT_EQ(Call(MethodOf(klass, "get_Count", 0), dictionary, {}).As<int32_t>(), 40);

    VurdelClass* stack = Instance(vurdel::ClassOf<VurdelStack>(), {corlib.int32});
    VurdelObject* numbers = Constructed(stack);
    // Popping an empty stack raises an error with this message; it does not return a default
    // value.
    EXPECT_EQ(Call(MethodOf(stack, "Pop", 0), numbers, {}).ExceptionMessage(), "Stack empty.");
    for (int32_t value : {1, 2, 3})
        Call(MethodOf(stack, "Push", 1), numbers, {&value});
    // After pushing 1, 2, 3, Peek reads the top 3 without removing it, so the first Pop gives 3
    // again. The second gives 2, and one element is left.
    EXPECT_EQ(Call(MethodOf(stack, "Peek", 0), numbers, {}).As<int32_t>(), 3);
    EXPECT_EQ(Call(MethodOf(stack, "Pop", 0), numbers, {}).As<int32_t>(), 3);
    EXPECT_EQ(Call(MethodOf(stack, "Pop", 0), numbers, {}).As<int32_t>(), 2);
    EXPECT_EQ(Call(MethodOf(stack, "get_Count", 0), numbers, {}).As<int32_t>(), 1);
}

TEST(VurdelClassLibrary, HashtablesAndArrayListsEnumerateWhatTheyHoldAndRefuseAChangeMeanwhile)
{
    VurdelClass* hashtableClass = CorlibClass("System.Collections", "Hashtable");
    VurdelObject* table = Constructed(hashtableClass);
    for (const char* key : {"a", "b", "c", "d"})
        Call(MethodOf(hashtableClass, "Add", 2), table, {vurdel_string_new_wrapper(key), vurdel_string_new_wrapper(key)});
    // An entry is removed from the middle before enumerating, so the walk has to skip it and give
    // a, c and d.
    Call(MethodOf(hashtableClass, "Remove", 1), table, {vurdel_string_new_wrapper("b")});
    VurdelObject* entries = Call(MethodOf(hashtableClass, "GetEnumerator", 0), table, {}).value;
    ASSERT_NE(entries, nullptr);
    VurdelClass* entriesClass = vurdel_object_get_class(entries);
    EXPECT_TRUE(vurdel_class_is_subclass_of(entriesClass, CorlibClass("System.Collections", "IDictionaryEnumerator"), true));
    // The enumerator starts before the first entry, so reading a key is an error until MoveNext
    // has returned true.
    EXPECT_EQ(Call(MethodOf(entriesClass, "get_Key", 0), entries, {}).ExceptionClass(), "System.InvalidOperationException");
    std::string seen;
    // If MoveNext raised an exception, As would read its null result as false and end the loop;
    // the comparison of the collected text then catches the shortfall.
    while (Call(MethodOf(entriesClass, "MoveNext", 0), entries, {}).As<bool>())
        seen += Call(MethodOf(entriesClass, "get_Key", 0), entries, {}).Text() + "=" + Call(MethodOf(entriesClass, "get_Value", 0), entries, {}).Text() + ";";
    EXPECT_EQ(seen, "a=a;c=c;d=d;");
    // Reset is called while the table is still unchanged. The Clear after it invalidates the
    // enumerator, so MoveNext must raise an error rather than report an ordinary end, even though
    // the table is now empty.
    Call(MethodOf(entriesClass, "Reset", 0), entries, {});
    Call(MethodOf(hashtableClass, "Clear", 0), table, {});
    EXPECT_EQ(Call(MethodOf(entriesClass, "MoveNext", 0), entries, {}).ExceptionClass(), "System.InvalidOperationException");

    VurdelClass* listClass = CorlibClass("System.Collections", "ArrayList");
    VurdelObject* list = Constructed(listClass);
    for (const char* item : {"x", "y"})
        Call(MethodOf(listClass, "Add", 1), list, {vurdel_string_new_wrapper(item)});
    VurdelObject* items = Call(MethodOf(listClass, "GetEnumerator", 0), list, {}).value;
    ASSERT_NE(items, nullptr);
    VurdelClass* itemsClass = vurdel_object_get_class(items);
    seen.clear();
    while (Call(MethodOf(itemsClass, "MoveNext", 0), items, {}).As<bool>())
        seen += Call(MethodOf(itemsClass, "get_Current", 0), items, {}).Text();
    EXPECT_EQ(seen, "xy");
    // Once MoveNext has returned false there is no current element, and reading it is an error.
    EXPECT_EQ(Call(MethodOf(itemsClass, "get_Current", 0), items, {}).ExceptionClass(), "System.InvalidOperationException");
    // Adding an item invalidates the enumerator made earlier, and here it is Reset that must
    // notice the change.
    Call(MethodOf(listClass, "Add", 1), list, {vurdel_string_new_wrapper("z")});
    EXPECT_EQ(Call(MethodOf(itemsClass, "Reset", 0), items, {}).ExceptionClass(), "System.InvalidOperationException");
}

TEST(VurdelClassLibrary, ArraysEnumerateTheirElementsInOrderThroughTheirInterface)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelArray* numbers = vurdel_array_new(corlib.int32, 3);
    for (int32_t i = 0; i < 3; ++i)
        static_cast<int32_t*>(VurdelArrayElements(numbers))[i] = 10 * (i + 1);
    VurdelArray* words = vurdel_array_new(corlib.string, 2);
    vurdel::ArraySetReference(words, 0, vurdel_string_new_wrapper("p"));
    vurdel::ArraySetReference(words, 1, vurdel_string_new_wrapper("q"));
    VurdelArray* none = vurdel_array_new(corlib.int32, 0);
    // One method found on System.Array serves all the arrays below, whatever their element type.
    const VurdelMethod* getEnumerator = MethodOf(CorlibClass("System", "Array"), "GetEnumerator", 0);
    ASSERT_NE(getEnumerator, nullptr);
    EXPECT_TRUE(vurdel_class_is_subclass_of(CorlibClass("System", "Array"), CorlibClass("System.Collections", "IEnumerable"), true));

    struct Case
    {
        const char* name;
        VurdelArray* array;
        // Tells the loop how to read an element: as a boxed int when true, as a string when false.
        bool boxed;
        std::string expected;
    } cases[] = {{"values are boxed", numbers, true, "10,20,30,"}, {"references as they are", words, false, "p,q,"}, {"empty", none, true, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VurdelObject* enumerator = Call(getEnumerator, c.array, {}).value;
        ASSERT_NE(enumerator, nullptr);
        VurdelClass* enumeratorClass = vurdel_object_get_class(enumerator);
        EXPECT_TRUE(vurdel_class_is_subclass_of(enumeratorClass, CorlibClass("System.Collections", "IEnumerator"), true));
        const VurdelMethod* moveNext = MethodOf(enumeratorClass, "MoveNext", 0);
        const VurdelMethod* current = MethodOf(enumeratorClass, "get_Current", 0);
        // Reading before the first MoveNext has its own message, different from the one after the
        // end. This also holds for the empty array.
        EXPECT_EQ(Call(current, enumerator, {}).ExceptionMessage(), "Enumeration has not started. Call MoveNext.");
        // The second pass only sees the elements again because Reset at the end of the first puts
        // the enumerator back before the start.
        for (int pass = 0; pass < 2; ++pass)
        {
            std::string seen;
            while (Call(moveNext, enumerator, {}).As<bool>())
            {
                const CallResult element = Call(current, enumerator, {});
                seen += (c.boxed ? std::to_string(element.As<int32_t>()) : element.Text()) + ",";
            }
            EXPECT_EQ(seen, c.expected) << "pass " << pass;
            // A further MoveNext past the end must neither wrap around nor raise an error.
            EXPECT_FALSE(Call(moveNext, enumerator, {}).As<bool>()) << "stays at the end";
            EXPECT_EQ(Call(current, enumerator, {}).ExceptionClass(), "System.InvalidOperationException");
            EXPECT_EQ(Call(current, enumerator, {}).ExceptionMessage(), "Enumeration already finished.");
            Call(MethodOf(enumeratorClass, "Reset", 0), enumerator, {});
        }
    }
    // The C++ helper reports a null array as a managed exception, which Raised catches.
    EXPECT_EQ(ClassOfException(Raised([] { vurdel::ArrayGetEnumerator(nullptr); })), "System.NullReferenceException");
}

TEST(VurdelClassLibrary, ReflectionFindsAndInvokesMethodsAndWrapsWhatTheyThrow)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    VurdelReflectionType* stringType = TypeObject(corlib.string);
    // The listener lookup: instance, public and non-public (52), exact types.
    VurdelArray* oneString = vurdel_array_new(corlib.type, 1);
    static_cast<VurdelReflectionType**>(VurdelArrayElements(oneString))[0] = stringType;
    // The sum is 4 for instance, 16 for public and 32 for non-public members. The static flag, 8,
    // is left out, which is why the lookup of IsNullOrEmpty finds nothing.
    int32_t flags = 52;
    const VurdelMethod* getMethod = nullptr;
    for (void* iterator = nullptr; const VurdelMethod* method = vurdel_class_get_methods(corlib.type, &iterator);)
    {
        if (std::strcmp(method->name, "GetMethod") == 0 && method->parameterCount == 5)
            getMethod = method;
    }
    ASSERT_NE(getMethod, nullptr);
    // The one-entry type array selects the StartsWith overload that takes a single string.
    const CallResult found = Call(getMethod, stringType, {vurdel_string_new_wrapper("StartsWith"), &flags, nullptr, oneString, nullptr});
    ASSERT_NE(found.value, nullptr) << found.ExceptionMessage();
    const CallResult missing = Call(getMethod, stringType, {vurdel_string_new_wrapper("IsNullOrEmpty"), &flags, nullptr, oneString, nullptr});
    EXPECT_EQ(missing.value, nullptr);  // static methods are not seen with these flags

    const VurdelMethod* invoke = MethodOf(CorlibClass("System.Reflection", "MethodBase"), "Invoke", 2);
    // There are two levels of arguments here: Call passes Invoke its target and an object array,
    // and that array holds the arguments for StartsWith itself.
    const CallResult yes = Call(invoke, found.value, {vurdel_string_new_wrapper("prefix and more"), ObjectArray({vurdel_string_new_wrapper("prefix")})});
    ASSERT_EQ(yes.exception, nullptr) << yes.ExceptionMessage();
    EXPECT_EQ(yes.As<bool>(), true);
    // Invoke checks the call before making it, and these failures come out unwrapped: an empty
    // array for one parameter, a boxed int where a string is needed, and a null target for an
    // instance method.
    EXPECT_EQ(Call(invoke, found.value, {vurdel_string_new_wrapper("x"), ObjectArray({})}).ExceptionClass(),
              "System.Reflection.TargetParameterCountException");
    EXPECT_EQ(Call(invoke, found.value, {vurdel_string_new_wrapper("x"), ObjectArray({BoxOf(corlib.int32, 3)})}).ExceptionMessage(),
              "Object of type 'System.Int32' cannot be converted to type 'System.String'.");
    EXPECT_EQ(Call(invoke, found.value, {nullptr, ObjectArray({vurdel_string_new_wrapper("x")})}).ExceptionMessage(),
              "Non-static method requires a target.");
    // A null argument passes the type check because the parameter is a reference. The error then
    // comes from inside StartsWith, so Invoke wraps it and keeps the original as the inner
    // exception.
    const CallResult thrown = Call(invoke, found.value, {vurdel_string_new_wrapper("x"), ObjectArray({nullptr})});
    EXPECT_EQ(thrown.ExceptionClass(), "System.Reflection.TargetInvocationException");
    ASSERT_NE(thrown.exception, nullptr);
    EXPECT_EQ(ClassOfException(thrown.exception->innerException), "System.ArgumentNullException");

    // Without types, two overloads are ambiguous.
    const VurdelMethod* byName = MethodOf(corlib.type, "GetMethod", 1);
    EXPECT_EQ(Call(byName, stringType, {vurdel_string_new_wrapper("IndexOf")}).ExceptionClass(), "System.Reflection.AmbiguousMatchException");
    EXPECT_NE(Call(byName, stringType, {vurdel_string_new_wrapper("Trim")}).value, nullptr);
}

TEST(VurdelClassLibrary, TypesAreFoundByNameAndAnswerTheirQueries)
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    const VurdelMethod* getType = MethodOf(corlib.type, "GetType", 1);
    // GetType is static, so it is called with no target. An unknown name yields a null type
    // object, which the lambda turns into a null class.
    auto byName = [&](const char* name) {
        VurdelReflectionType* type = reinterpret_cast<VurdelReflectionType*>(Call(getType, nullptr, {vurdel_string_new_wrapper(name)}).value);
        return type != nullptr ? type->type->klass : nullptr;
    };
    EXPECT_EQ(byName("System.Int32"), corlib.int32);
    // The assembly may be left out, given by its short name or given in full. A name with the
    // wrong assembly finds nothing, even though the type exists.
    EXPECT_EQ(byName("System.String, mscorlib"), corlib.string);
    EXPECT_EQ(byName("System.String, mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"), corlib.string);
    EXPECT_EQ(byName("System.String, Elsewhere"), nullptr);
    EXPECT_EQ(byName("System.Nope"), nullptr);
    EXPECT_EQ(byName("System.Int32[]"), vurdel_array_class_get(corlib.int32, 1));
    // The outer brackets enclose the argument list and the inner pair one argument, which keeps
    // the comma before its assembly apart from the commas between arguments.
    VurdelClass* listOfString = byName("System.Collections.Generic.List`1[[System.String, mscorlib]]");
    ASSERT_NE(listOfString, nullptr);
    // Comparing pointers checks that parsing the name and inflating the definition lead to one
    // shared class, not two equal ones.
    EXPECT_EQ(listOfString, Instance(vurdel::ClassOf<VurdelList>(), {corlib.string}));

    const VurdelMethod* qualified = MethodOf(corlib.type, "get_AssemblyQualifiedName", 0);
    const std::string name = Call(qualified, TypeObject(listOfString), {}).Text();
    EXPECT_EQ(name, "System.Collections.Generic.List`1[[System.String, mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]], "
                    "mscorlib, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // The qualified name must work as input again and lead back to the same class.
    EXPECT_EQ(byName(name.c_str()), listOfString);

    auto query = [&](const char* method, VurdelClass* klass) { return Call(MethodOf(corlib.type, method, 0), TypeObject(klass), {}).As<bool>(); };
    EXPECT_TRUE(query("get_IsPrimitive", corlib.single));
    EXPECT_FALSE(query("get_IsPrimitive", corlib.string));
    // An enum does not count as primitive, although its values are stored as an integer.
    EXPECT_FALSE(query("get_IsPrimitive", CorlibClass("System.Reflection", "BindingFlags")));
    EXPECT_TRUE(query("get_IsEnum", CorlibClass("System.Reflection", "BindingFlags")));
    // The open definition and a closed instance differ: a list of strings is generic but is no
    // longer a definition.
    EXPECT_TRUE(query("get_IsGenericTypeDefinition", vurdel::ClassOf<VurdelList>()));
    EXPECT_TRUE(query("get_IsGenericType", listOfString));
    EXPECT_FALSE(query("get_IsGenericTypeDefinition", listOfString));
    // The call is made on the type being assigned to, and the argument is the type of the value. A
    // base class accepts a derived one but not the reverse, and an interface accepts a class that
    // implements it.
    const VurdelMethod* assignable = MethodOf(corlib.type, "IsAssignableFrom", 1);
    EXPECT_TRUE(Call(assignable, TypeObject(corlib.exception), {TypeObject(corlib.argumentNullException)}).As<bool>());
    EXPECT_FALSE(Call(assignable, TypeObject(corlib.argumentNullException), {TypeObject(corlib.exception)}).As<bool>());
    EXPECT_TRUE(Call(assignable, TypeObject(corlib.formattable), {TypeObject(corlib.int32)}).As<bool>());
}

TEST(VurdelClassLibrary, WeakReferencesLoseTheirTargetWhenItIsCollected)
{
    VurdelClass* weak = CorlibClass("System", "WeakReference");
    const VurdelMethod* constructor = MethodOf(weak, ".ctor", 1);
    VurdelGCHandle reference = 0;
    // The target is created on another thread so that no local variable of this one ever holds it.
    // Only the weak reference leaves the block, through a handle.
    RunOnAttachedThread([&] {
        VurdelObject* target = vurdel_object_new(vurdel::Corlib().object);
        VurdelObject* object = vurdel_object_new(weak);
        Call(constructor, object, {target});
        EXPECT_TRUE(Call(MethodOf(weak, "get_IsAlive", 0), object, {}).As<bool>());
        EXPECT_EQ(Call(MethodOf(weak, "get_Target", 0), object, {}).value, target);
        // The handle keeps the WeakReference object itself reachable across the collection, so its
        // state can still be asked for afterwards, while the target has nothing to hold it.
        reference = vurdel_gchandle_new(object, false);
    });
    CollectGarbage();
    VurdelObject* object = vurdel_gchandle_get_target(reference);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(Call(MethodOf(weak, "get_IsAlive", 0), object, {}).As<bool>());
    EXPECT_EQ(Call(MethodOf(weak, "get_Target", 0), object, {}).value, nullptr);
    // The handle must be released by hand, and only after the last use of the object it kept
    // reachable.
    vurdel_gchandle_free(reference);
}

TEST(VurdelClassLibrary, MonitorAndInterlockedThroughTheirManagedMembers)
{
    VurdelClass* monitor = CorlibClass("System.Threading", "Monitor");
    VurdelClass* interlocked = CorlibClass("System.Threading", "Interlocked");
    VurdelObject* gate = vurdel_object_new(vurdel::Corlib().object);
    // Enter reports through this byte, passed by address, that the lock was taken.
    uint8_t taken = 0;
    EXPECT_EQ(Call(MethodOf(monitor, "Enter", 2), nullptr, {gate, &taken}).exception, nullptr);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Call(MethodOf(monitor, "Exit", 1), nullptr, {gate}).exception, nullptr);
    // The first Exit already balanced the single Enter, so this thread no longer owns the lock and
    // a second Exit is an error.
    EXPECT_EQ(Call(MethodOf(monitor, "Exit", 1), nullptr, {gate}).ExceptionClass(), "System.Threading.SynchronizationLockException");
    EXPECT_EQ(Call(MethodOf(monitor, "Enter", 1), nullptr, {nullptr}).ExceptionClass(), "System.ArgumentNullException");

    const VurdelMethod* exchangeObject = nullptr;
    for (void* iterator = nullptr; const VurdelMethod* method = vurdel_class_get_methods(interlocked, &iterator);)
    {
        // CompareExchange has several overloads with the same name, so the one for objects is
        // recognized by its second parameter's type, with the generic definition excluded.
        if (std::strcmp(method->name, "CompareExchange") == 0 && !method->isGenericDefinition && method->parameters[1].type->klass == vurdel::Corlib().object)
            exchangeObject = method;
    }
    ASSERT_NE(exchangeObject, nullptr);
    // The slot is passed by address because the method may rewrite it; the new value and the
    // comparand that follow are passed as the objects themselves.
    VurdelObject* slot = gate;
    VurdelObject* replacement = vurdel_object_new(vurdel::Corlib().object);
    EXPECT_EQ(Call(exchangeObject, nullptr, {&slot, replacement, replacement}).value, gate);  // comparand differs: unchanged
    EXPECT_EQ(slot, gate);
    // Now the comparand matches, so the slot changes, but the return value is still what it held
    // before, gate.
    EXPECT_EQ(Call(exchangeObject, nullptr, {&slot, replacement, gate}).value, gate);
    EXPECT_EQ(slot, replacement);
    // Unlike CompareExchange, Increment returns the new value, 42, not the old 41.
    int32_t counter = 41;
    EXPECT_EQ(Call(MethodOf(interlocked, "Increment", 1), nullptr, {&counter}).As<int32_t>(), 42);
}
}
