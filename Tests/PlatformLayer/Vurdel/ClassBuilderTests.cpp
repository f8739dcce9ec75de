/*
 * Checks how native code declares managed classes and how the runtime then finds and describes
 * them. A ClassBuilder gathers the parent, the interfaces, the fields and the methods, and Build
 * either returns the finished class or null when the declaration cannot hold together. The later
 * tests read classes back through the vurdel functions by name, by iterator and through type
 * objects. Most of them share the set from GetTestClasses, whose image also receives the classes
 * built here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
// A native body with one int32 parameter and an int32 result, set against declarations that do not
// match it.
int32_t OneArgument(int32_t value) { return value; }

TEST(VurdelClassBuilder, DeclarationsThatCannotWorkAreRefused)
{
    const TestClasses& classes = GetTestClasses();
    const VurdelCorlib& corlib = vurdel::Corlib();
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "Arity");
        // Two parameters are declared for a function that takes one.
        builder.Method(vurdel::StaticMethod("F", &OneArgument, TypeOf(corlib.int32), {TypeOf(corlib.int32), TypeOf(corlib.int32)}));
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "ResultKind");
        // The declared result is a string reference, but the function returns an int32.
        builder.Method(vurdel::StaticMethod("F", &OneArgument, TypeOf(corlib.string), {TypeOf(corlib.int32)}));
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder unbuilt(classes.image, "Tests.Refused", "UnbuiltValue");
        unbuilt.ValueType();
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "HoldsUnbuilt");
        // A value type is stored inline, so its size must be known to lay out the holder, and that
        // size is settled only once the type itself is built.
        builder.Field("value", unbuilt.Type());
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "Misaligned");
        // A reference is a pointer and needs pointer alignment; 20 is not a multiple of 8, the
        // pointer size on a 64-bit platform.
        builder.Field("reference", TypeOf(corlib.string), 20);
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "IntoHeader");
        // Offset 8 still lies within the header at the start of each object, where no field may be
        // placed.
        builder.Field("value", TypeOf(corlib.int32), 8);
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "Concrete");
        builder.Parent(classes.animal);  // leaves Speak without body
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "NotGreeting");
        // The interface is named, but no method is declared to fulfil it.
        builder.Implements(classes.greeter);
        EXPECT_EQ(builder.Build(), nullptr);
    }
    {
        vurdel::ClassBuilder builder(classes.image, "Tests.Refused", "FromSealed");
        // String is sealed, so nothing can derive from it.
        builder.Parent(corlib.string);
        EXPECT_EQ(builder.Build(), nullptr);
    }
    // A refused declaration leaves no entry behind that a lookup by name could find.
    EXPECT_EQ(vurdel_class_from_name(classes.image, "Tests.Refused", "Arity"), nullptr);
}

TEST(VurdelClassBuilder, ClassesAreFoundByNameAndNestedClassesThroughTheirOuterClass)
{
    const TestClasses& classes = GetTestClasses();
    EXPECT_EQ(vurdel_class_from_name(classes.image, "Tests", "Node"), classes.node);
    // Lookup is case sensitive, and the namespace has to match as well as the name.
    EXPECT_EQ(vurdel_class_from_name(classes.image, "Tests", "node"), nullptr);
    EXPECT_EQ(vurdel_class_from_name(classes.image, "", "Node"), nullptr);
    EXPECT_EQ(vurdel_class_from_name(vurdel_get_corlib(), "System", "String"), vurdel::Corlib().string);
    EXPECT_EQ(vurdel_class_from_name(vurdel_get_corlib(), "System.Threading", "SynchronizationLockException"),
              vurdel::Corlib().synchronizationLockException);

    // The classes stay in the shared image after the test, so the statics keep a repeated run in
    // one process from building them a second time.
    static VurdelClass* outer = nullptr;
    static VurdelClass* inner = nullptr;
    if (outer == nullptr)
    {
        vurdel::ClassBuilder outerBuilder(classes.image, "Tests", "Outer");
        outer = outerBuilder.Build();
        // The nested class is given no namespace of its own, and the outer class must already be
        // built to be passed to NestedIn.
        vurdel::ClassBuilder innerBuilder(classes.image, "", "Inner");
        inner = innerBuilder.NestedIn(outer).Build();
    }
    ASSERT_NE(inner, nullptr);
    // A nested class is not listed under the namespace of its outer class; it is reached through
    // the outer class instead.
    EXPECT_EQ(vurdel_class_from_name(classes.image, "Tests", "Inner"), nullptr);
    EXPECT_EQ(vurdel_class_get_declaring_type(inner), outer);
    // The iterator must start as null. Each call returns one entry and moves it on, and a null
    // result marks the end.
    void* iterator = nullptr;
    EXPECT_EQ(vurdel_class_get_nested_types(outer, &iterator), inner);
    EXPECT_EQ(vurdel_class_get_nested_types(outer, &iterator), nullptr);
    // The caller owns the returned name and has to release it with vurdel_free. A slash separates
    // the nested class from its outer one.
    char* name = vurdel_type_get_name(vurdel_class_get_type(inner));
    EXPECT_STREQ(name, "Tests.Outer/Inner");
    vurdel_free(name);

    EXPECT_EQ(vurdel_domain_assembly_open(vurdel_domain_get(), "VurdelTests"), classes.image->assembly);
    // The assembly opens with or without the dll ending.
    EXPECT_EQ(vurdel_domain_assembly_open(vurdel_domain_get(), "VurdelTests.dll"), classes.image->assembly);
    EXPECT_EQ(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "mscorlib")), vurdel_get_corlib());
    EXPECT_EQ(vurdel_domain_assembly_open(vurdel_domain_get(), "Missing.dll"), nullptr);
    // The ending is ignored here as well, so this name is already taken by the test image and no
    // second image is made.
    EXPECT_EQ(vurdel::CreateImage("VurdelTests.dll"), nullptr);
}

TEST(VurdelClassBuilder, MembersIterateInDeclarationOrderAndFieldsAreFoundInBases)
{
    const TestClasses& classes = GetTestClasses();
    std::vector<std::string> names;
    void* iterator = nullptr;
    while (VurdelField* field = vurdel_class_get_fields(classes.node, &iterator))
        names.push_back(vurdel_field_get_name(field));
    EXPECT_EQ(names, (std::vector<std::string>{"next", "value", "name"}));

    // Set back to null because the same variable starts a new walk over another class.
    iterator = nullptr;
    EXPECT_EQ(vurdel_class_get_fields(classes.subNode, &iterator), nullptr);  // own fields only
    // Unlike the iterator, lookup by name climbs to the base classes, and the field still names
    // the class that declared it as its parent.
    EXPECT_EQ(vurdel_field_get_parent(vurdel_class_get_field_from_name(classes.subNode, "next")), classes.node);

    iterator = nullptr;
    std::vector<std::string> methods;
    while (const VurdelMethod* method = vurdel_class_get_methods(classes.dog, &iterator))
        methods.push_back(vurdel_method_get_name(method));
    EXPECT_EQ(methods, (std::vector<std::string>{"Speak", "Legs", "Greet"}));

    const VurdelMethod* store = vurdel::FindMethod(classes.calculator, "Store");
    EXPECT_EQ(vurdel_method_get_param_count(store), 2u);
    // The first parameter is passed by reference, yet its kind is that of the int32 itself. The
    // reference shows only in the type name, as the trailing ampersand.
    EXPECT_EQ(vurdel_type_get_type(vurdel_method_get_param(store, 0)), VURDEL_TYPE_I4);
    char* byref = vurdel_type_get_name(vurdel_method_get_param(store, 0));
    EXPECT_STREQ(byref, "System.Int32&");
    vurdel_free(byref);
    // There are two parameters, so index 2 is just past the end and gives null.
    EXPECT_EQ(vurdel_method_get_param(store, 2), nullptr);
    EXPECT_FALSE(vurdel_method_is_instance(store));
    EXPECT_TRUE(vurdel_method_is_instance(vurdel::FindMethod(classes.dog, "Speak")));

    EXPECT_EQ(vurdel_type_get_type(vurdel_class_get_type(classes.point)), VURDEL_TYPE_VALUETYPE);
    EXPECT_EQ(vurdel_type_get_type(vurdel_class_get_type(classes.node)), VURDEL_TYPE_CLASS);
    EXPECT_EQ(vurdel_type_get_type(vurdel_class_get_type(vurdel::Corlib().string)), VURDEL_TYPE_STRING);
    VurdelClass* nodeArray = vurdel_array_class_get(classes.node, 1);
    EXPECT_EQ(vurdel_type_get_type(vurdel_class_get_type(nodeArray)), VURDEL_TYPE_SZARRAY);
    // For an array type this leads to the class of the elements, not to the array class.
    EXPECT_EQ(vurdel_type_get_class_or_element_class(vurdel_class_get_type(nodeArray)), classes.node);
    EXPECT_TRUE(vurdel_class_is_enum(classes.color));
    EXPECT_EQ(vurdel_class_enum_basetype(classes.color), vurdel_class_get_type(vurdel::Corlib().int32));
    // Point is a value type but no enum, so it has no underlying type.
    EXPECT_EQ(vurdel_class_enum_basetype(classes.point), nullptr);
}

TEST(VurdelClassBuilder, TypeObjectsAreOnePerTypeAndLeadBackToTheirClass)
{
    const TestClasses& classes = GetTestClasses();
    VurdelReflectionType* type = vurdel_type_get_object(vurdel_class_get_type(classes.node));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(vurdel_object_get_class(type), vurdel::Corlib().type);
    // The collection falls between the two lookups, so the second must find the same object and
    // not make a new one at another address.
    vurdel_gc_collect(0);
    EXPECT_EQ(vurdel_type_get_object(vurdel_class_get_type(classes.node)), type);
    EXPECT_EQ(vurdel_class_from_system_type(type), classes.node);
    EXPECT_EQ(vurdel_class_from_system_type(nullptr), nullptr);
    // The cast passes an ordinary Node object as a type object. The object's real class is
    // checked, so the answer is null and not a misread pointer.
    EXPECT_EQ(vurdel_class_from_system_type(reinterpret_cast<VurdelReflectionType*>(vurdel_object_new(classes.node))), nullptr);
}
}
