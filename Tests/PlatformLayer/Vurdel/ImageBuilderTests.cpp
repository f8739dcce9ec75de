/*
 * Builds small runtime images from C#-like declarations bound to C++ structs and functions, then
 * looks at them through the ordinary runtime API. Declarations are collected first and Build turns
 * them into an image, or returns null and fills in an error text. The first test calls the bound
 * methods, the second expects a specific reason for each declaration that cannot work, and the
 * third checks how type names are resolved. Image names differ between the cases.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelGenerics.h"
#include "PlatformLayer/Vurdel/VurdelImageBuilder.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Tests/PlatformLayer/Vurdel/ClassLibraryTestSupport.h"

namespace
{
// The C++ layout is the managed layout: the members follow the VurdelObject header, and the test
// compares size and offset with what the built class reports. Adding a member here requires a
// matching VURDEL_FIELD declaration, or Build refuses the class.
struct Player_t : VurdelObject
{
    int32_t frames;
    float speed;
    VurdelString* label;
};

// The log outlives a single test, so a test clears it before the call it wants to observe.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Null is a valid result for the declared IEnumerator; the test looks only at the log entry.
VurdelObject* Player_Start(Player_t*)
{
    VURDEL_METHOD_FRAME(Player_Start);
    Calls().push_back("Start");
    return nullptr;
}

void Player_Update(Player_t* self, int32_t frame)
{
    VURDEL_METHOD_FRAME(Player_Update);
    self->frames += frame;
}

void Player_Fail(Player_t*)
{
    VURDEL_METHOD_FRAME(Player_Fail);
    vurdel::RaiseInvalidOperation("player failed");
}

// A positive result puts b before a, so the larger number comes first: for 2 and 9 it returns 7.
int32_t Descending(int32_t a, int32_t b) { return b - a; }

TEST(VurdelImageBuilder, ATestImageOfScriptClassesLoadsLikeAMetadataFile)
{
    vurdel::ImageBuilder image("BuilderScripts.dll");
    // VURDEL_FIELD receives only the declaration and the C++ member, so it depends on the class
    // builder held in this local.
    auto c = image.Class<Player_t>("[Serializable] public class Game.Player");
    VURDEL_FIELD("public int frames", frames);
    VURDEL_FIELD("[NonSerialized] public float speed", speed);
    VURDEL_FIELD("private string label", label);
    // The bodies are template arguments, which lets the builder compare their C++ signatures with
    // the declared text. An instance method takes its object as an extra first parameter that the
    // declaration does not list.
    c.Method<&Player_Start>("public IEnumerator Start()").Method<&Player_Update>("public void Update(int)").Method<&Player_Fail>("public void Fail()");
    image.Class("public static class Game.Sorting").Method<&Descending>("public static int Descending(int a, int b)");
    image.Class("public delegate int Game.Compare(int a, int b)");
    std::string error;
    VurdelImage* built = image.Build(&error);
    ASSERT_NE(built, nullptr) << error;
    // The finished image can be opened by its name without the .dll suffix, and this yields the
    // same image that Build returned.
    EXPECT_EQ(vurdel_assembly_get_image(vurdel_domain_assembly_open(vurdel_domain_get(), "BuilderScripts")), built);

    VurdelClass* player = vurdel_class_from_name(built, "Game", "Player");
    ASSERT_NE(player, nullptr);
    // Declaring the class with Player_t also ties the C++ type to it, so ClassOf finds the class
    // without a name lookup.
    EXPECT_EQ(vurdel::ClassOf<Player_t>(), player);
    EXPECT_EQ(vurdel_class_instance_size(player), static_cast<int32_t>(sizeof(Player_t)));
    EXPECT_EQ(vurdel_field_get_offset(vurdel_class_get_field_from_name(player, "label")), static_cast<int32_t>(offsetof(Player_t, label)));
    EXPECT_NE(vurdel_field_get_flags(vurdel_class_get_field_from_name(player, "speed")) & VURDEL_FIELD_ATTRIBUTE_NOT_SERIALIZED, 0u);
    EXPECT_NE(vurdel_class_get_flags(player) & VURDEL_TYPE_ATTRIBUTE_SERIALIZABLE, 0u);

    const VurdelMethod* start = MethodOf(player, "Start", 0);
    ASSERT_NE(start, nullptr);
    // The declaration says only IEnumerator, which must resolve to the type in System.Collections.
    EXPECT_EQ(vurdel_method_get_return_type(start)->klass, CorlibClass("System.Collections", "IEnumerator"));
    Player_t* instance = reinterpret_cast<Player_t*>(vurdel_object_new(player));
    Calls().clear();
    Call(start, instance, {});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Start"}));
    int32_t frame = 3;
    // A value argument is passed by address. The new object starts with frames at 0, so one update
    // with 3 leaves 3.
    Call(MethodOf(player, "Update", 1), instance, {&frame});
    EXPECT_EQ(instance->frames, 3);
    // The function itself also serves as a key that leads back to the method it was bound to.
    EXPECT_EQ(vurdel::tMethodOf<&Player_Update>, MethodOf(player, "Update", 1));

    // Bodies open their frames, so a raise names them.
    const CallResult failed = Call(MethodOf(player, "Fail", 0), instance, {});
    ASSERT_NE(failed.exception, nullptr);
    EXPECT_NE(vurdel::ToUTF8(vurdel_exception_get_stack_trace(failed.exception)).find("at Game.Player.Fail()"), std::string::npos);

    // List<int>.Sort with a Comparison<int> of the image's static method.
    const VurdelMethod* descending = MethodOf(vurdel_class_from_name(built, "Game", "Sorting"), "Descending", 2);
    const VurdelType* intType = vurdel_class_get_type(vurdel::Corlib().int32);
    // Makes Comparison<int> from the open generic class, with the single type argument given as an
    // array of length 1.
    VurdelClass* comparison = vurdel::InflateClass(CorlibClass("System", "Comparison`1"), &intType, 1, true, nullptr);
    ASSERT_NE(comparison, nullptr);
    VurdelList* numbers = vurdel::NewList(vurdel::Corlib().int32);
    for (int32_t value : {2, 9, 4})
        vurdel::ListAdd(numbers, &value);
    // Descending is static, so the delegate has no target. The delegate is a reference and is
    // passed directly, unlike the values above. The list 2, 9, 4 must come back as 9, 4, 2.
    const CallResult sorted = Call(MethodOf(numbers->klass, "Sort", 1), numbers, {vurdel::NewDelegate(comparison, nullptr, descending)});
    ASSERT_EQ(sorted.exception, nullptr) << sorted.ExceptionMessage();
    std::vector<int32_t> order;
    for (int32_t i = 0; i < numbers->size; ++i)
        order.push_back(*static_cast<int32_t*>(vurdel::ListElementAddress(numbers, i)));
    EXPECT_EQ(order, (std::vector<int32_t>{9, 4, 2}));
    // A method that does not fit the delegate's signature is refused.
    VurdelException* refused = Raised([&] { vurdel::NewDelegate(vurdel_class_from_name(built, "Game", "Compare"), instance, MethodOf(player, "Update", 1)); });
    EXPECT_EQ(ClassOfException(refused), "System.ArgumentException");
}

// A reference member the declaration forgets would go unseen by the collector.
struct Gappy_t : VurdelObject
{
    int32_t declared;
    // Lies between the two members that the test declares, so its bytes are covered by neither.
    VurdelObject* forgotten;
    VurdelObject* reference;
};

// Lets a case declare a field with the wrong kind but the right size: ratio as int is 4 bytes
// either way, and reference as long is 8 bytes on a 64-bit platform. Comparing sizes alone would
// miss both.
struct Kinds_t : VurdelObject
{
    int32_t count;
    float ratio;
    VurdelObject* reference;
};

int32_t TakesFloat(float value) { return static_cast<int32_t>(value); }
// Has no object parameter in front, so bound to an instance method it would receive the object
// where it expects the number.
int32_t InstanceWithoutSelf(int32_t value) { return value; }

TEST(VurdelImageBuilder, DeclarationsThatCannotWorkAreRefusedWithTheReason)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each one
        // declares into the builder that the loop hands it.
        void (*declare)(vurdel::ImageBuilder& image);
        const char* reason;
    };
    // Each reason is only a fragment of the expected message, so the text around it may change
    // without breaking the test. A new check in the builder needs a row here with the smallest
    // declaration that triggers it.
    const Case cases[] = {
        {"unknown type", [](vurdel::ImageBuilder& image) { image.Class("public class Bad.Fields").Field("public Nope value"); }, "unknown type \"Nope\""},
        {"bad text", [](vurdel::ImageBuilder& image) { image.Class("public clas Bad.Text"); }, "expected class, struct, interface, enum or delegate"},
        {"unknown base", [](vurdel::ImageBuilder& image) { image.Class("public class Bad.Base : Missing"); }, "unknown type \"Missing\""},
        {"struct member missed",
         [](vurdel::ImageBuilder& image) {
             auto c = image.Class<Gappy_t>("public class Bad.Gappy");
             VURDEL_FIELD("public int declared", declared);
             VURDEL_FIELD("public object reference", reference);
         },
         "belong to no declared field"},
        {"C++ member of another kind",
         [](vurdel::ImageBuilder& image) {
             auto c = image.Class<Kinds_t>("public class Bad.Kinds");
             VURDEL_FIELD("public int count", count);
             // The member is a float, so its bits would be misread as an integer although the
             // offset and size agree.
             VURDEL_FIELD("public int ratio", ratio);
             VURDEL_FIELD("public object reference", reference);
         },
         "field ratio: the C++ member does not fit System.Int32"},
        {"value for a reference",
         [](vurdel::ImageBuilder& image) {
             auto c = image.Class<Kinds_t>("public class Bad.Reference");
             VURDEL_FIELD("public int count", count);
             VURDEL_FIELD("public float ratio", ratio);
             // Besides being misread as a number, a reference declared as a long would be hidden
             // from the collector.
             VURDEL_FIELD("public long reference", reference);
         },
         "field reference: the C++ member does not fit System.Int64"},
        {"body of another signature",
         [](vurdel::ImageBuilder& image) { image.Class("public static class Bad.Bodies").Method<&TakesFloat>("public static int Take(int value)"); },
         "C++ parameter 1 does not fit System.Int32"},
        {"instance body without self",
         [](vurdel::ImageBuilder& image) { image.Class("public class Bad.Self").Method<&InstanceWithoutSelf>("public int Value(int value)"); },
         "does not take its self first"},
        {"no body",
         [](vurdel::ImageBuilder& image) { image.Class("public class Bad.Abstract").Method("public int Value()"); },
         "has no body but is neither abstract nor a generic definition"},
        {"abstract member in a class that is not",
         [](vurdel::ImageBuilder& image) { image.Class("public class Bad.Concrete").Method("public abstract int Value()"); },
         "leaves a virtual method without body"},
        {"attribute without fitting constructor",
         [](vurdel::ImageBuilder& image) { image.Class("[Obsolete(1, 2, 3)] public class Bad.Attribute"); },
         "no constructor of the attribute takes these arguments"},
        {"duplicate class",
         [](vurdel::ImageBuilder& image) {
             image.Class("public class Bad.Twice");
             image.Class("public class Bad.Twice");
         },
         "declares this class twice"},
        {"cycle of value fields",
         [](vurdel::ImageBuilder& image) {
             // A holds a B by value and B holds an A by value, so neither size can be worked out
             // before the other. References would not have this problem, as their size is fixed.
             image.Class("public struct Bad.A").Field("public B b");
             image.Class("public struct Bad.B").Field("public A a");
         },
         "form a cycle"},
    };
    int index = 0;
    for (const Case& test : cases)
    {
        // Gives each case its own image name, Refused0.dll, Refused1.dll and so on, so no case can
        // fail because of a name used by an earlier one.
        const std::string name = "Refused" + std::to_string(index++) + ".dll";
        vurdel::ImageBuilder image(name.c_str());
        test.declare(image);
        std::string error;
        // The refusal surfaces here and not in the declaring calls, which is why the error text is
        // read only after Build.
        EXPECT_EQ(image.Build(&error), nullptr) << test.what;
        EXPECT_NE(error.find(test.reason), std::string::npos) << test.what << ": " << error;
    }
}

TEST(VurdelImageBuilder, NamesResolveThroughNamespacesUsingsAndNesting)
{
    // The second argument names a namespace to search as if by a using directive, which is how
    // Helper is found from Game.Levels.
    vurdel::ImageBuilder image("BuilderNames.dll", "Game.Shared");
    image.Class("public class Game.Shared.Helper");
    // Inner is used here but declared only by a later call, so the order of declarations does not
    // matter. The short and the qualified spelling of List must end up as the same type.
    image.Class("public class Game.Levels.Level").Field("public Helper helper").Field("public Inner inner").Field("public List<Level> levels")
        .Field("public System.Collections.Generic.List<Level> qualified");
    image.Class("public class Game.Levels.Level/Inner").Field("public Level owner").Field("public Dictionary<string, int[]> counts");
    // B is given the value 3 explicitly, so a constant that refers to it can be told apart from
    // one that took its position, 1.
    image.Class("public enum Game.Levels.Kind : byte { A, B = 3 }");
    // The constant is written as a member name of another declared type, so Build has to look up
    // Kind before it can store a number.
    image.Class("[Obsolete(\"old\", true)] public class Game.Levels.Old").Field("public const Kind Default = Kind.B").Field("public Kind kind");
    std::string error;
    VurdelImage* built = image.Build(&error);
    ASSERT_NE(built, nullptr) << error;
    VurdelClass* level = vurdel_class_from_name(built, "Game.Levels", "Level");
    ASSERT_NE(level, nullptr);
    // The caller owns the name that the runtime returns, so it is copied into a string before
    // vurdel_free releases it.
    auto typeOf = [&](VurdelClass* klass, const char* field) {
        char* name = vurdel_type_get_name(vurdel_field_get_type(vurdel_class_get_field_from_name(klass, field)));
        std::string text = name;
        vurdel_free(name);
        return text;
    };
    EXPECT_EQ(typeOf(level, "helper"), "Game.Shared.Helper");
    EXPECT_EQ(typeOf(level, "inner"), "Game.Levels.Level/Inner");
    EXPECT_EQ(typeOf(level, "levels"), "System.Collections.Generic.List`1<Game.Levels.Level>");
    EXPECT_EQ(typeOf(level, "qualified"), "System.Collections.Generic.List`1<Game.Levels.Level>");
    // The iterator must start as null; the first step then gives Inner, the one nested class
    // declared.
    void* iterator = nullptr;
    VurdelClass* inner = vurdel_class_get_nested_types(level, &iterator);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(typeOf(inner, "counts"), "System.Collections.Generic.Dictionary`2<System.String,System.Int32[]>");
    VurdelClass* old = vurdel_class_from_name(built, "Game.Levels", "Old");
    EXPECT_EQ(vurdel_class_get_field_from_name(old, "Default")->constant->integer, 3);
    // The size of the boxed form: 16 bytes of object header plus 1 byte for the enum's underlying
    // byte type.
    EXPECT_EQ(vurdel_class_instance_size(vurdel_class_from_name(built, "Game.Levels", "Kind")), 17);
    ASSERT_EQ(old->attributeCount, 1u);
    ASSERT_NE(old->customAttributes, nullptr);
    // Both arguments of Obsolete are kept in the order written: the string as text, and true as
    // the integer 1.
    EXPECT_EQ(old->customAttributes[0].argumentCount, 2u);
    EXPECT_STREQ(old->customAttributes[0].arguments[0].text, "old");
    EXPECT_EQ(old->customAttributes[0].arguments[1].integer, 1);
}
}
