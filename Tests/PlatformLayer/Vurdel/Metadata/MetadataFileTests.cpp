/*
 * Checks a running Vurdel runtime against the VurdelMetadataTests assembly: classes, fields,
 * methods, attributes, generic instances and delegates must answer as the assembly declares them.
 * The first test establishes that the metadata came from a file and that the C++ structs are bound
 * to their classes, which later tests depend on when they read objects through those structs.
 * Small helpers look up a class or run a method and turn a missing class or a thrown exception
 * into a test failure. Most queries go through the Scripting functions, with vurdel calls beside
 * them to make objects and supply expected values. The delegate test also shares the list behind
 * CounterCalls, which has to be emptied before each run.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadataFile.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Scripting/ScriptingClasses.h"
#include "Runtime/Scripting/ScriptingFields.h"
#include "Runtime/Scripting/ScriptingMethods.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"
#include "Tests/PlatformLayer/Vurdel/Metadata/Assembly/MetadataTestAssembly.h"

namespace
{
using namespace MetadataTests;

VurdelImage* TestImage()
{
    return vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "VurdelMetadataTests"));
}

// A failed lookup is recorded as a failure but does not stop the test, so the null still reaches
// the caller. The name must be given as the metadata spells it, with the arity for a generic
// class, as in "Wrapper`1".
VurdelClass* TestClass(const char* name, const char* namespaze = "MetadataTests")
{
    VurdelClass* klass = vurdel_class_from_name(TestImage(), namespaze, name);
    EXPECT_NE(klass, nullptr) << namespaze << "." << name;
    return klass;
}

std::string TypeName(const VurdelType* type)
{
    // The returned name belongs to the caller, so its text is copied before the buffer is freed.
    // The null check matters because building a std::string from a null pointer is undefined.
    char* name = vurdel_type_get_name(type);
    std::string text = name != nullptr ? name : "";
    vurdel_free(name);
    return text;
}

// Arguments follow the invoke convention: a value such as an int32 is passed by its address, a
// reference such as a string as the object pointer itself. The target is null for a static method.
// An exception is reported with its message and the result is returned all the same, so callers
// that read the value need it to be present.
CallResult CallOrFail(const VurdelMethod* method, void* target, std::initializer_list<void*> arguments)
{
    EXPECT_NE(method, nullptr);
    const CallResult result = Call(method, target, arguments);
    EXPECT_EQ(result.exception, nullptr) << result.ExceptionMessage();
    return result;
}

TEST(VurdelMetadataFile, TheRuntimeStartedOnTheFileTheToolWroteAndBoundTheStructs)
{
    // Comes first because the answers checked in the other tests say something about the metadata
    // file only if the runtime was started from it.
    EXPECT_EQ(vurdel::GetMetadataSource(), vurdel::MetadataSource::kFile);
    EXPECT_EQ(vurdel::GetMetadataError(), "");
    EXPECT_STREQ(vurdel_image_get_name(vurdel_get_corlib()), "mscorlib.dll");
    ASSERT_NE(TestImage(), nullptr);
    EXPECT_STREQ(vurdel_image_get_name(TestImage()), "VurdelMetadataTests.dll");
    EXPECT_EQ(vurdel::ClassOf<Derived_t>(), TestClass("Derived"));
    EXPECT_EQ(vurdel::ClassOf<int32_t>(), vurdel::Corlib().int32);
    EXPECT_EQ(vurdel::ClassOf<VurdelString>(), vurdel::Corlib().string);
    EXPECT_EQ(vurdel_class_instance_size(TestClass("Derived")), static_cast<int32_t>(sizeof(Derived_t)));
    // Instance sizes count the object header. Derived_t inherits it from VurdelObject, so its
    // sizeof is already complete, while Point_t is the bare value of two int32 fields, and its 8
    // bytes need the header added to match the boxed size.
    EXPECT_EQ(vurdel_class_instance_size(TestClass("Point")), static_cast<int32_t>(kVurdelObjectHeaderSize + sizeof(Point_t)));
}

TEST(VurdelMetadataFile, ClassesAreFoundByNamespaceAndNameAndNestedOnesThroughTheirOuterClass)
{
    struct Lookup
    {
        const char* namespaze;
        const char* name;
        bool found;
    };
    // The rows that must fail pin down the matching: case counts, the namespace has to be exact,
    // the arity suffix is part of a generic's name, and a nested class such as Inner is not found
    // by namespace and name alone.
    const Lookup lookups[] = {
        {"MetadataTests", "Base", true},        {"MetadataTests", "base", false},      {"", "Base", false},
        {"MetadataTests", "Inner", false},      {"MetadataTests.Shapes", "IShape", true}, {"MetadataTests", "Wrapper`1", true},
        {"MetadataTests", "Wrapper", false},    {"MetadataTests", "Mode", true},
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(ScriptingClassFromName(TestImage(), lookup.namespaze, lookup.name) != nullptr, lookup.found) << lookup.namespaze << "." << lookup.name;
    EXPECT_NE(ScriptingClassFromName(ScriptingGetCorlibImage(), "System.Collections.Generic", "List`1"), nullptr);

    VurdelClass* outer = TestClass("Outer");
    dynamic_array<ScriptingClassPtr> nested(kMemTempAlloc);
    ScriptingClassGetNestedTypes(outer, nested);
    ASSERT_EQ(nested.size(), 1u);
    VurdelClass* inner = nested[0];
    EXPECT_STREQ(ScriptingClassGetName(inner), "Inner");
    EXPECT_STREQ(ScriptingClassGetNamespace(inner), "MetadataTests");
    EXPECT_EQ(ScriptingClassGetDeclaringType(inner), outer);
    // Visibility is a number held under the mask, not a set of separate bits, so the masked value
    // is compared whole. Nested public is 2 and nested private is 3, and testing for the bit of 2
    // would accept both.
    EXPECT_EQ(ScriptingClassGetFlags(inner) & VURDEL_TYPE_ATTRIBUTE_VISIBILITY_MASK, VURDEL_TYPE_ATTRIBUTE_NESTED_PUBLIC);
    // The list is emptied before it is used again, so the count of one below covers Inner's own
    // nested types and not Outer's as well.
    nested.clear();
    ScriptingClassGetNestedTypes(inner, nested);
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(ScriptingClassGetFlags(nested[0]) & VURDEL_TYPE_ATTRIBUTE_VISIBILITY_MASK, 3u);  // nested private
    EXPECT_EQ(TypeName(ScriptingClassGetTypeDescriptor(nested[0])), "MetadataTests.Outer/Inner/Deepest");

    EXPECT_TRUE(ScriptingClassIsInterface(TestClass("IShape", "MetadataTests.Shapes")));
    EXPECT_TRUE(ScriptingClassIsValueType(TestClass("Point")));
    EXPECT_TRUE(ScriptingClassIsAbstract(TestClass("Counters")));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(TestClass("Counter"), vurdel::Corlib().multicastDelegate));
}

TEST(VurdelMetadataFile, FieldsAnswerAsDeclaredAndAreFoundInBaseClasses)
{
    VurdelClass* base = TestClass("Base");
    VurdelClass* derived = TestClass("Derived");
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    ScriptingClassGetFields(derived, fields);
    std::vector<std::string> names;
    for (ScriptingFieldPtr field : fields)
        names.push_back(ScriptingFieldGetName(field));
    // The listing holds the class's own fields in declaration order, the constant Label included.
    // Fields of Base are absent here, although the lookup by name further down does find them from
    // Derived.
    EXPECT_EQ(names, (std::vector<std::string>{"ratio", "next", "children", "hidden", "Label"}));

    struct Expected
    {
        const char* name;
        VurdelClass* parent;
        int32_t offset;
        uint32_t flags;
        const char* type;
    };
    // The offsets come from the C++ structs through offsetof, so each row compares the compiler's
    // layout with the runtime's. If a struct in MetadataTestAssembly.h drifts from the managed
    // class, the row fails. Flags are compared for equality, so an extra attribute bit fails too.
    const Expected expected[] = {
        {"baseValue", base, offsetof(Base_t, baseValue), VURDEL_FIELD_ATTRIBUTE_PUBLIC, "System.Int32"},
        {"baseName", base, offsetof(Base_t, baseName), VURDEL_FIELD_ATTRIBUTE_FAMILY, "System.String"},
        {"ratio", derived, offsetof(Derived_t, ratio), VURDEL_FIELD_ATTRIBUTE_PUBLIC, "System.Single"},
        {"next", derived, offsetof(Derived_t, next), VURDEL_FIELD_ATTRIBUTE_PUBLIC, "MetadataTests.Derived"},
        {"children", derived, offsetof(Derived_t, children), VURDEL_FIELD_ATTRIBUTE_PUBLIC, "System.Collections.Generic.List`1<MetadataTests.Derived>"},
        {"hidden", derived, offsetof(Derived_t, hidden), VURDEL_FIELD_ATTRIBUTE_PRIVATE | VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED, "System.Int32"},
    };
    for (const Expected& field : expected)
    {
        ScriptingFieldPtr found = ScriptingClassGetField(derived, field.name);
        ASSERT_NE(found, nullptr) << field.name;
        // The parent is the class that declares the field, not the one searched: baseValue is
        // looked up in Derived and still answers Base.
        EXPECT_EQ(ScriptingFieldGetParent(found), field.parent) << field.name;
        EXPECT_EQ(ScriptingFieldGetOffset(found), field.offset) << field.name;
        EXPECT_EQ(ScriptingFieldGetFlags(found), field.flags) << field.name;
        EXPECT_EQ(TypeName(ScriptingFieldGetType(found)), field.type) << field.name;
    }
    // The search climbs from a class to its bases and not down to derived classes.
    EXPECT_EQ(ScriptingClassGetField(base, "ratio"), nullptr);

    VurdelField* label = ScriptingClassGetField(derived, "Label");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(ScriptingFieldGetFlags(label) & VURDEL_FIELD_ATTRIBUTE_LITERAL, 0u);
    ASSERT_NE(label->constant, nullptr);
    EXPECT_STREQ(label->constant->text, "derived");

    // The engine's list readers: a list class's second field is its item array.
    VurdelClass* children = ScriptingFieldGetType(ScriptingClassGetField(derived, "children"))->klass;
    EXPECT_TRUE(IsScriptingGenericListClass(children));
    EXPECT_TRUE(ScriptingClassIsInflated(children));
    ScriptingFieldPtr items = ScriptingListItemsField(children);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    // The type of _items is an array, so the element class is what has to match Derived.
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(items)), derived);

    VurdelClass* mode = TestClass("Mode");
    EXPECT_TRUE(ScriptingClassIsEnum(mode));
    EXPECT_EQ(ScriptingClassEnumBaseType(mode), vurdel_class_get_type(vurdel::Corlib().int16));
    // The enum is stored as an int16, so its boxed size is the 16-byte object header plus 2 bytes.
    EXPECT_EQ(ScriptingClassGetInstanceSize(mode), 18);
    ScriptingFieldPtr automatic = ScriptingClassGetField(mode, "Auto");
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(automatic->constant->integer, 5);
    EXPECT_EQ(ScriptingClassGetField(mode, "On")->constant->integer, 1);

    VurdelClass* holder = TestClass("Holder");
    ScriptingFieldPtr greeting = ScriptingClassGetField(holder, "greeting");
    EXPECT_EQ(ScriptingFieldGetFlags(greeting), VURDEL_FIELD_ATTRIBUTE_PUBLIC | VURDEL_FIELD_ATTRIBUTE_STATIC | VURDEL_FIELD_ATTRIBUTE_INIT_ONLY);
    VurdelException* exception = nullptr;
    // The static fields are filled by the class initialiser, so it has to run before the static
    // block is read. Holder_t::Statics must list the static fields in the order and types of that
    // block, since the cast below is unchecked.
    ASSERT_TRUE(vurdel_runtime_class_init(holder, &exception));
    const Holder_t::Statics* statics = static_cast<const Holder_t::Statics*>(vurdel_class_get_static_field_data(holder));
    EXPECT_EQ(vurdel::ToUTF8(statics->greeting), "hello");
    EXPECT_EQ(statics->count, 3);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetField(holder, "point")), static_cast<int32_t>(offsetof(Holder_t, point)));
}

TEST(VurdelMetadataFile, MethodLookupsFollowTheBridgesFlagsAndSkipGenericDefinitions)
{
    VurdelClass* base = TestClass("Base");
    VurdelClass* derived = TestClass("Derived");
    // Two methods are named Shared: an instance one with one parameter and a static one with two.
    // A count of -1 leaves the number of parameters open, so here the flag alone decides between
    // them.
    const VurdelMethod* instanceShared = ScriptingFindMethodWithFlags(base, "Shared", -1, kScriptingMethodLookupInstanceOnly);
    const VurdelMethod* staticShared = ScriptingFindMethodWithFlags(base, "Shared", -1, kScriptingMethodLookupStaticOnly);
    ASSERT_NE(instanceShared, nullptr);
    ASSERT_NE(staticShared, nullptr);
    EXPECT_TRUE(ScriptingMethodIsInstance(instanceShared));
    EXPECT_FALSE(ScriptingMethodIsInstance(staticShared));
    EXPECT_EQ(ScriptingFindMethod(base, "Shared", 2), staticShared);
    // The flag asks for a method without parameters, and both overloads take some, so nothing is
    // found even though the count is left open.
    EXPECT_EQ(ScriptingFindMethodWithFlags(base, "Shared", -1, kScriptingMethodLookupNoParameters), nullptr);
    // The base class answers unless the flags keep the search in the class.
    EXPECT_EQ(ScriptingFindMethodWithFlags(derived, "Shared", 1, 0), instanceShared);
    EXPECT_EQ(ScriptingFindMethodWithFlags(derived, "Shared", 1, kScriptingMethodLookupNoBaseClasses), nullptr);
    EXPECT_EQ(ScriptingFindMethod(derived, "shared", 1), nullptr);

    // Pick<T>() comes first in declaration order and is skipped.
    const VurdelMethod* pick = ScriptingFindMethod(base, "Pick", 0);
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(vurdel_method_is_generic(pick));
    dynamic_array<ScriptingMethodPtr> methods(kMemTempAlloc);
    // Lists the methods to show that the generic Pick is present in the class. Without this, the
    // lookup above would also succeed if there were nothing to skip.
    ScriptingClassGetMethods(base, methods);
    bool sawGenericPick = false;
    for (ScriptingMethodPtr method : methods)
        sawGenericPick = sawGenericPick || (std::strcmp(ScriptingMethodGetName(method), "Pick") == 0 && vurdel_method_is_generic(method));
    EXPECT_TRUE(sawGenericPick);

    const VurdelMethod* describe = ScriptingFindMethod(derived, "Describe", 0);
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(ScriptingMethodGetClass(describe), derived);
    Derived_t* object = reinterpret_cast<Derived_t*>(vurdel_object_new(derived));
    // The value is written straight into the object through the bound struct. It tells the two
    // bodies apart: Base's Describe answers 7 and the override 70.
    object->baseValue = 7;
    // Invoke runs the method it is given; the override is the object's class's.
    const VurdelMethod* baseDescribe = ScriptingFindMethod(base, "Describe", 0);
    EXPECT_EQ(CallOrFail(baseDescribe, object, {}).As<int32_t>(), 7);
    EXPECT_EQ(vurdel_object_get_virtual_method(object, baseDescribe), describe);
    EXPECT_EQ(CallOrFail(vurdel_object_get_virtual_method(object, baseDescribe), object, {}).As<int32_t>(), 70);

    EXPECT_EQ(CallOrFail(ScriptingFindMethod(base, "Make", 1), nullptr, {vurdel_string_new_wrapper("box")}).Text(), "made box");
    int32_t a = 6, b = 7;
    // The two integers go in by address and the static method gets no target; 6 and 7 give 42.
    EXPECT_EQ(CallOrFail(staticShared, nullptr, {&a, &b}).As<int32_t>(), 42);

    // What the script method cache checks of Start and Update.
    VurdelClass* script = TestClass("Script");
    const VurdelMethod* start = ScriptingFindMethodWithFlags(script, "Start", -1, kScriptingMethodLookupInstanceOnly);
    const VurdelMethod* update = ScriptingFindMethodWithFlags(script, "Update", -1, kScriptingMethodLookupInstanceOnly);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(ScriptingMethodGetParamCount(start), 0);
    EXPECT_EQ(ScriptingTypeGetClassOrElementClass(ScriptingMethodGetReturnType(start)),
              ScriptingClassFromName(ScriptingGetCorlibImage(), "System.Collections", "IEnumerator"));
    EXPECT_EQ(ScriptingMethodGetParamCount(update), 1);
    // Type descriptors are compared by pointer, which works because the runtime hands out the same
    // descriptor for a class on each of these requests.
    EXPECT_EQ(ScriptingMethodGetParam(update, 0), vurdel_class_get_type(vurdel::Corlib().int32));
    EXPECT_STREQ(update->parameters[0].name, "frame");
    EXPECT_EQ(ScriptingFindMethodWithFlags(script, "Update", -1, kScriptingMethodLookupNoParameters), nullptr);
    Script_t* instance = reinterpret_cast<Script_t*>(vurdel_object_new(script));
    int32_t frame = 5;
    CallOrFail(update, instance, {&frame});
    CallOrFail(update, instance, {&frame});
    // Two calls with 5 leave 10, so Update adds its argument to what the object holds instead of
    // overwriting it.
    EXPECT_EQ(instance->frames, 10);
}

TEST(VurdelMetadataFile, AttributesAnswerAsDeclared)
{
    VurdelClass* tag = TestClass("TagAttribute");
    VurdelClass* base = TestClass("Base");
    VurdelClass* derived = TestClass("Derived");
    EXPECT_TRUE(ScriptingClassHasAttribute(base, tag));
    // Asking for the base class System.Attribute matches as well, since Tag derives from it. The
    // query therefore accepts an attribute whose class is the one asked for or derived from it.
    EXPECT_TRUE(ScriptingClassHasAttribute(base, vurdel::Corlib().attribute));
    EXPECT_FALSE(ScriptingClassHasAttribute(derived, tag));
    EXPECT_NE(ScriptingClassGetFlags(base) & VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE, 0u);
    // The field is looked up from Derived but declared in Base, and its attribute is still found.
    EXPECT_TRUE(ScriptingFieldHasAttribute(ScriptingClassGetField(derived, "baseName"), tag));
    EXPECT_FALSE(ScriptingFieldHasAttribute(ScriptingClassGetField(derived, "ratio"), tag));
    VurdelClass* obsolete = ScriptingClassFromName(ScriptingGetCorlibImage(), "System", "ObsoleteAttribute");
    EXPECT_TRUE(ScriptingMethodHasAttribute(ScriptingFindMethod(base, "Pick", 0), obsolete));

    // The instance reflection makes carries the constructor argument and the named field.
    VurdelReflectionType* type = vurdel_type_get_object(vurdel_class_get_type(base));
    const VurdelMethod* getAttributes = ScriptingFindMethod(vurdel::Corlib().type, "GetCustomAttributes", 1);
    // A managed bool is one byte, so the argument is a uint8_t passed by its address.
    uint8_t inherit = 1;
    VurdelArray* found = reinterpret_cast<VurdelArray*>(CallOrFail(getAttributes, type, {&inherit}).value);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(vurdel_array_length(found), 2u);  // Serializable, Tag
    TagAttribute_t* instance = nullptr;
    for (uintptr_t i = 0; i < vurdel_array_length(found); ++i)
    {
        // The attribute is picked by its class and not by its index, so the test does not depend
        // on the order in which reflection returns them.
        VurdelObject* attribute = static_cast<VurdelObject**>(VurdelArrayElements(found))[i];
        if (vurdel_object_get_class(attribute) == tag)
            instance = reinterpret_cast<TagAttribute_t*>(attribute);
    }
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(vurdel::ToUTF8(instance->name), "base");
    EXPECT_EQ(instance->weight, 2);
    // Tag is declared not inherited, Serializable neither: Derived sees none of Base's.
    VurdelArray* inherited =
        reinterpret_cast<VurdelArray*>(CallOrFail(getAttributes, vurdel_type_get_object(vurdel_class_get_type(derived)), {&inherit}).value);
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(vurdel_array_length(inherited), 1u);  // its own Serializable
}

TEST(VurdelMetadataFile, GenericClassesInstantiateWithTheirArguments)
{
    VurdelClass* wrapper = TestClass("Wrapper`1");
    EXPECT_TRUE(ScriptingClassIsGeneric(wrapper));
    const VurdelMethod* makeGeneric = ScriptingFindMethod(vurdel::Corlib().type, "MakeGenericType", 1);
    // Builds the instance through System.Type.MakeGenericType: the argument's reflection type goes
    // into a one-element Type array, and the class behind the returned type is the result. A null
    // return is passed on for the assertions below to catch. Repeating the call for int32 has to
    // give the same class pointer, since classes are compared by address.
    auto instantiate = [&](VurdelClass* argument) {
        VurdelArray* arguments = vurdel_array_new(vurdel::Corlib().type, 1);
        static_cast<VurdelReflectionType**>(VurdelArrayElements(arguments))[0] = vurdel_type_get_object(vurdel_class_get_type(argument));
        VurdelReflectionType* made =
            reinterpret_cast<VurdelReflectionType*>(CallOrFail(makeGeneric, vurdel_type_get_object(vurdel_class_get_type(wrapper)), {arguments}).value);
        return made != nullptr ? made->type->klass : nullptr;
    };
    VurdelClass* ofInt = instantiate(vurdel::Corlib().int32);
    VurdelClass* ofString = instantiate(vurdel::Corlib().string);
    ASSERT_NE(ofInt, nullptr);
    ASSERT_NE(ofString, nullptr);
    EXPECT_EQ(instantiate(vurdel::Corlib().int32), ofInt);  // made once
    EXPECT_TRUE(ScriptingClassIsInflated(ofInt));
    EXPECT_EQ(ScriptingClassFromName(TestImage(), "MetadataTests", "Wrapper`1"), wrapper);  // instances stay out of the image's names
    // A value of the parameter's type is laid out per instance.
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetField(ofInt, "value")), 16);
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetField(ofInt, "count")), 20);
    // The header takes 16 bytes. An int32 value fills 16 to 19 and count follows at 20, whereas a
    // string reference takes 8 bytes and moves count to 24.
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetField(ofString, "count")), 24);
    EXPECT_EQ(ScriptingFieldGetType(ScriptingClassGetField(ofString, "value")), vurdel_class_get_type(vurdel::Corlib().string));

    // A class derived from an instance of a class-library generic.
    VurdelClass* stack = TestClass("ObjectStack");
    VurdelClass* parent = ScriptingClassGetParent(stack);
    EXPECT_TRUE(ScriptingClassIsInflated(parent));
    EXPECT_STREQ(ScriptingClassGetName(parent), "Stack`1");
    VurdelObject* objects = vurdel_object_new(stack);
    // Allocation and construction are separate steps. The constructor runs here so that the stack
    // is set up before Push and Pop use it.
    vurdel_runtime_object_init(objects);
    VurdelString* pushed = vurdel_string_new_wrapper("top");
    CallOrFail(ScriptingFindMethod(stack, "Push", 1), objects, {pushed});
    // Compares the pointer and not the text, so Pop must return the very object that was pushed.
    // Both methods are found through the instantiated parent class.
    EXPECT_EQ(CallOrFail(ScriptingFindMethod(stack, "Pop", 0), objects, {}).value, pushed);
}

TEST(VurdelMetadataFile, CombinedDelegatesRunInOrderAndRemoveTheLastMatchingRun)
{
    VurdelClass* counter = TestClass("Counter");
    VurdelClass* counters = TestClass("Counters");
    VurdelObject* first = vurdel::NewDelegate(counter, nullptr, ScriptingFindMethod(counters, "First", 1));
    VurdelObject* second = vurdel::NewDelegate(counter, nullptr, ScriptingFindMethod(counters, "Second", 1));
    VurdelObject* third = vurdel::NewDelegate(counter, nullptr, ScriptingFindMethod(counters, "Third", 1));
    // Invokes the delegate with 10 and returns the recorded calls with the result. The shared list
    // is cleared first so that earlier runs do not show up, and make_pair copies it, so a later
    // run leaves an earlier answer alone. A result of -1 means that no value came back.
    auto run = [&](VurdelObject* delegate) {
        CounterCalls().clear();
        int32_t value = 10;
        const CallResult result = CallOrFail(ScriptingFindMethod(counter, "Invoke", 1), delegate, {&value});
        return std::make_pair(CounterCalls(), result.value != nullptr ? result.As<int32_t>() : -1);
    };
    VurdelObject* all = vurdel::CombineDelegates(vurdel::CombineDelegates(vurdel::CombineDelegates(first, second), third), first);
    const auto [calls, result] = run(all);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 10", "second 10", "third 10", "first 10"}));
    EXPECT_EQ(result, 11);  // the last one's

    // The last occurrence goes; a run is removed only whole.
    EXPECT_EQ(run(vurdel::RemoveDelegate(all, first)).first, (std::vector<std::string>{"first 10", "second 10", "third 10"}));
    VurdelObject* pair = vurdel::CombineDelegates(second, third);
    // The adjacent second and third match the pair and leave the two outer calls. That all four
    // calls are there to search shows that the removal above built a new delegate and left its
    // operand unchanged.
    EXPECT_EQ(run(vurdel::RemoveDelegate(all, pair)).first, (std::vector<std::string>{"first 10", "first 10"}));
    VurdelObject* reversed = vurdel::CombineDelegates(third, second);
    // Third followed by second does not occur in the list, so nothing is removed and the original
    // delegate itself is returned.
    EXPECT_EQ(vurdel::RemoveDelegate(all, reversed), all);
    // Removing the sole target gives null and not an empty delegate, so callers have to test for
    // null before invoking.
    EXPECT_EQ(vurdel::RemoveDelegate(first, first), nullptr);
    // When one target is left, the result is that target's own delegate object, which is why
    // pointer equality holds.
    EXPECT_EQ(vurdel::RemoveDelegate(pair, third), second);
    EXPECT_EQ(vurdel::CombineDelegates(nullptr, second), second);
}
}
