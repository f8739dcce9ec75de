/*
 * Calls methods of the test classes through the runtime's invoke functions and checks how
 * arguments, receivers, results and exceptions cross that border. Most tests look a method up by
 * name, pass an array with one pointer per parameter and read the boxed result back. Exceptions
 * arrive in an out-parameter, which a later successful call sets back to null, so many tests reuse
 * one variable. The constructor and direct-call tests build small classes of their own, once per
 * process, on the image of the shared test classes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

namespace
{
// A missing method is recorded as a failure under its name, but the null still goes back to the
// caller and on into the call being tested.
const VurdelMethod* Method(VurdelClass* klass, const char* name)
{
    const VurdelMethod* method = vurdel::FindMethod(klass, name);
    EXPECT_NE(method, nullptr) << name;
    return method;
}

// Copies sizeof(T) bytes out of the box, so T must be as large as the boxed value. A null box
// records a failure and yields a zeroed value instead of being read.
template <typename T>
T Unboxed(VurdelObject* box)
{
    EXPECT_NE(box, nullptr);
    T value{};
    if (box != nullptr)
        std::memcpy(&value, vurdel_object_unbox(box), sizeof(T));
    return value;
}

// Passes no receiver, so it suits static methods alone. The argument array needs one slot per
// parameter, in declaration order.
VurdelObject* InvokeStatic(const char* name, void** arguments, VurdelException** exception)
{
    return vurdel_runtime_invoke(Method(GetTestClasses().calculator, name), nullptr, arguments, exception);
}

TEST(VurdelInvoke, ValuesPassByAddressReferencesAsThemselvesAndValueResultsComeBoxed)
{
    const TestClasses& classes = GetTestClasses();
    // Starts as a non-null junk pointer, so the null check after the first call proves that a
    // successful invoke writes the out-parameter. The pointer must not be read before that.
    VurdelException* exception = reinterpret_cast<VurdelException*>(1);

    int32_t a = 40, b = 2;
    void* addArguments[] = {&a, &b};
    EXPECT_EQ(Unboxed<int32_t>(InvokeStatic("Add", addArguments, &exception)), 42);
    EXPECT_EQ(exception, nullptr);

    float f = 5.0f;
    void* halfArguments[] = {&f};
    EXPECT_EQ(Unboxed<float>(InvokeStatic("Half", halfArguments, &exception)), 2.5f);

    uint8_t flag = 2;  // a Boolean argument is one byte: anything but 0 is true
    void* notArguments[] = {&flag};
    VurdelObject* boxedBool = InvokeStatic("Not", notArguments, &exception);
    EXPECT_EQ(vurdel_object_get_class(boxedBool), vurdel::Corlib().boolean);
    EXPECT_EQ(Unboxed<uint8_t>(boxedBool), 0);

    int64_t big = int64_t(1) << 40;
    void* twiceArguments[] = {&big};
    EXPECT_EQ(Unboxed<int64_t>(InvokeStatic("Twice", twiceArguments, &exception)), int64_t(1) << 41);

    char buffer[2];
    // A native pointer counts as a value: the slot holds the address of the pointer variable, not
    // the pointer itself. Passing buffer directly would make its bytes be read as a pointer.
    void* pointer = buffer;
    void* pointerArguments[] = {&pointer};
    EXPECT_EQ(Unboxed<void*>(InvokeStatic("NextAddress", pointerArguments, &exception)), buffer + 1);

    // An enum argument is passed as its underlying 32-bit integer, here 5, and the result comes
    // back as 105.
    int32_t color = 5;
    void* hueArguments[] = {&color};
    EXPECT_EQ(Unboxed<int32_t>(InvokeStatic("Hue", hueArguments, &exception)), 105);

    VurdelObject* node = vurdel_object_new(classes.node);
    // For a reference parameter the slot is the object itself, with no address taken. A null slot
    // is therefore a valid null reference here, while for a value parameter it raises, as the
    // bad-call test shows.
    void* echoArguments[] = {node};
    EXPECT_EQ(InvokeStatic("Echo", echoArguments, &exception), node);
    void* nullArguments[] = {nullptr};
    EXPECT_EQ(InvokeStatic("Echo", nullArguments, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);

    void* concatArguments[] = {vurdel_string_new_wrapper("ab"), vurdel_string_new_wrapper("cd")};
    VurdelObject* joined = InvokeStatic("Concat", concatArguments, &exception);
    EXPECT_EQ(vurdel::ToUTF8(reinterpret_cast<VurdelString*>(joined)), "abcd");

    Point_t point{3, 4};
    void* sumArguments[] = {&point};
    EXPECT_EQ(Unboxed<int32_t>(InvokeStatic("SumPoint", sumArguments, &exception)), 7);

    int32_t x = 9, y = -9;
    void* makeArguments[] = {&x, &y};
    VurdelObject* made = InvokeStatic("MakePoint", makeArguments, &exception);
    EXPECT_EQ(vurdel_object_get_class(made), classes.point);
    EXPECT_EQ(Unboxed<Point_t>(made).y, -9);

    // The first slot is the address the method writes through, so target itself changes from 0 to
    // 77. A method without a result returns null, which makes the exception variable the way to
    // tell success from failure.
    int32_t target = 0, value = 77;
    void* storeArguments[] = {&target, &value};
    EXPECT_EQ(InvokeStatic("Store", storeArguments, &exception), nullptr);
    EXPECT_EQ(target, 77);

    void* lengthArguments[] = {vurdel_array_new(vurdel::Corlib().int32, 6)};
    EXPECT_EQ(Unboxed<uintptr_t>(InvokeStatic("Length", lengthArguments, &exception)), 6u);
    EXPECT_EQ(exception, nullptr);
}

TEST(VurdelInvoke, ValueClassMethodsRunOnTheValueAddressOrOnABox)
{
    const TestClasses& classes = GetTestClasses();
    VurdelException* exception = nullptr;
    Point_t point{2, 5};
    // With the address of a bare value as receiver, the method works on the caller's own variable:
    // factor 3 turns {2, 5} into {6, 15}.
    int32_t factor = 3;
    void* scaleArguments[] = {&factor};
    vurdel_runtime_invoke(Method(classes.point, "Scale"), &point, scaleArguments, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(point.x, 6);
    EXPECT_EQ(point.y, 15);

    // The box is filled from the scaled point {6, 15}. Scaling the box gives {18, 45}, whose sum
    // is 63, while the local point keeps its 6.
    VurdelObject* box = vurdel_value_box(classes.point, &point);
    vurdel_runtime_invoke(Method(classes.point, "Scale"), box, scaleArguments, &exception);
    EXPECT_EQ(static_cast<Point_t*>(vurdel_object_unbox(box))->x, 18);
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke(Method(classes.point, "Sum"), box, nullptr, &exception)), 18 + 45);
    EXPECT_EQ(point.x, 6);  // the box holds a copy
}

TEST(VurdelInvoke, VirtualAndInterfaceMethodsResolveThroughTheObjectsClass)
{
    const TestClasses& classes = GetTestClasses();
    VurdelObject* dog = vurdel_object_new(classes.dog);
    ASSERT_NE(dog, nullptr);
    // All three methods are taken from the type that declares them, not from Dog, so that the
    // lookups below have to find Dog's own versions. Legs has a body in Animal that returns 0 and
    // an override in Dog that returns 4, so the number tells which of them ran.
    const VurdelMethod* speak = Method(classes.animal, "Speak");
    const VurdelMethod* legs = Method(classes.animal, "Legs");
    const VurdelMethod* greet = Method(classes.greeter, "Greet");

    EXPECT_EQ(vurdel_object_get_virtual_method(dog, speak), Method(classes.dog, "Speak"));
    EXPECT_EQ(vurdel_object_get_virtual_method(dog, legs), Method(classes.dog, "Legs"));
    EXPECT_EQ(vurdel_object_get_virtual_method(dog, greet), Method(classes.dog, "Greet"));
    EXPECT_EQ(vurdel_object_get_virtual_method(vurdel_object_new(classes.puppy), greet), Method(classes.puppy, "Greet"))
        << "an interface call reaches the override of a virtual implementation";
    // A node is no animal, so there is no implementation to find and the lookup returns null.
    EXPECT_EQ(vurdel_object_get_virtual_method(vurdel_object_new(classes.node), legs), nullptr);
    // A static method has nothing to override it and comes back unchanged, even though the dog is
    // unrelated to its class.
    EXPECT_EQ(vurdel_object_get_virtual_method(dog, Method(classes.calculator, "Add")), Method(classes.calculator, "Add"));

    VurdelException* exception = nullptr;
    // An abstract method is run through the object's class.
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke(speak, dog, nullptr, &exception)), 1);
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke(greet, dog, nullptr, &exception)), 7);
    // A method with a body runs as given.
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke(legs, dog, nullptr, &exception)), 0);
    EXPECT_EQ(exception, nullptr);
    // The last argument decides whether interfaces count. The parent check follows base classes,
    // so an implemented interface does not pass it.
    EXPECT_TRUE(vurdel_class_is_subclass_of(classes.dog, classes.greeter, true));
    EXPECT_FALSE(vurdel_class_is_subclass_of(classes.dog, classes.greeter, false));
    EXPECT_FALSE(vurdel_class_has_parent(classes.dog, classes.greeter));
}

TEST(VurdelInvoke, ARaiseInsideTheInvokedMethodArrivesInTheOutParameterWithItsFrames)
{
    const TestClasses& classes = GetTestClasses();
    VurdelException* exception = nullptr;
    VurdelObject* result = vurdel_runtime_invoke(classes.outer, nullptr, nullptr, &exception);
    EXPECT_EQ(result, nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().argumentException);
    EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(exception)), "boom");
    // The trace lists the innermost frame first, one line per frame, and ends with a line break
    // after the last one.
    EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_stack_trace(exception)),
              "at Tests.Calculator.Inner(System.String)\nat Tests.Calculator.Outer()\n");
    // The exception left both methods without a normal return, yet their frames must be gone. A
    // frame left behind would still be counted during the next call on this thread.
    EXPECT_EQ(t_VurdelFrames.depth, 0);

    // The next call clears the out-parameter.
    int32_t a = 1, b = 2;
    void* arguments[] = {&a, &b};
    vurdel_runtime_invoke(vurdel::FindMethod(classes.calculator, "Add"), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr);
}

TEST(VurdelInvoke, BadCallsRaiseInsteadOfCrashing)
{
    const TestClasses& classes = GetTestClasses();
    VurdelException* exception = nullptr;

    // An instance method without a receiver ends in a null reference exception, delivered through
    // the out-parameter like one raised by a body.
    EXPECT_EQ(vurdel_runtime_invoke(Method(classes.dog, "Speak"), nullptr, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().nullReferenceException);

    // The two slots exist but hold no address from which an integer could be read, so the call
    // raises an argument exception in place of a result.
    void* missing[] = {nullptr, nullptr};
    EXPECT_EQ(vurdel_runtime_invoke(Method(classes.calculator, "Add"), nullptr, missing, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().argumentNullException);

    // A null method is no error: the result is null, and the exception left by the call before is
    // cleared, which the next check relies on.
    EXPECT_EQ(vurdel_runtime_invoke(nullptr, nullptr, nullptr, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);

    // Without an out-parameter the exception is reported, never passed on.
    EXPECT_EQ(vurdel_runtime_invoke(classes.outer, nullptr, nullptr, nullptr), nullptr);
}

// Counts constructor runs over the whole process. The test compares it with a value taken
// beforehand, because it does not start from zero when the tests are repeated.
int s_Constructed = 0;

struct ConstructorClasses
{
    VurdelClass* counting;
    VurdelClass* throwing;
};

// Both classes are built on the first call and kept in a function-local static, so later calls do
// not build the same names again in the shared image. The unary plus turns each captureless lambda
// into a plain function pointer.
const ConstructorClasses& GetConstructorClasses()
{
    static const ConstructorClasses classes = [] {
        vurdel::ClassBuilder counting(GetTestClasses().image, "Tests", "Constructed");
        counting.Method(vurdel::InstanceMethod(".ctor", +[](VurdelObject*) { ++s_Constructed; }, nullptr, {}));
        vurdel::ClassBuilder throwing(GetTestClasses().image, "Tests", "ConstructorThrows");
        throwing.Method(vurdel::InstanceMethod(".ctor", +[](VurdelObject*) { vurdel::RaiseInvalidOperation("no"); }, nullptr, {}));
        return ConstructorClasses{counting.Build(), throwing.Build()};
    }();
    return classes;
}

TEST(VurdelInvoke, ObjectInitRunsTheParameterlessConstructorAndKeepsItsException)
{
    const ConstructorClasses& classes = GetConstructorClasses();
    ASSERT_NE(classes.counting, nullptr);
    ASSERT_NE(classes.throwing, nullptr);

    const int before = s_Constructed;
    VurdelObject* object = vurdel_object_new(classes.counting);
    EXPECT_EQ(s_Constructed, before);  // creation runs no constructor
    vurdel_runtime_object_init(object);
    EXPECT_EQ(s_Constructed, before + 1);

    VurdelException* exception = nullptr;
    // This variant hands the constructor's exception to the caller, whereas the plain one below
    // has nowhere to put it and must still return normally.
    vurdel_runtime_object_init_exception(vurdel_object_new(classes.throwing), &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().invalidOperationException);
    vurdel_runtime_object_init(vurdel_object_new(classes.throwing));  // reported, not passed on
    // A null object is accepted and leaves nothing to construct.
    vurdel_runtime_object_init(nullptr);
}

// Builds, once, a class whose Update takes just the object and raises. That shape qualifies for
// the direct call, so one method can be run on both paths and the outcomes compared.
VurdelClass* FailingClass()
{
    static VurdelClass* klass = [] {
        vurdel::ClassBuilder failing(GetTestClasses().image, "Tests", "FailsInUpdate");
        failing.Method(vurdel::InstanceMethod("Update", +[](VurdelObject*) { vurdel::RaiseInvalidOperation("no update"); }, nullptr, {}));
        return failing.Build();
    }();
    return klass;
}

TEST(VurdelInvoke, TheDirectCallTakesPlainInstanceMethodsAndAnswersAsTheGeneralOne)
{
    const TestClasses& classes = GetTestClasses();
    // To qualify, a method needs a body, a receiver of a reference class and no parameters. Being
    // virtual does not rule it out: both versions of Legs pass. Each refusal below breaks at least
    // one of these conditions.
    EXPECT_TRUE(vurdel_method_is_direct_instance_call(Method(classes.dog, "Legs")));
    EXPECT_TRUE(vurdel_method_is_direct_instance_call(Method(classes.animal, "Legs")));
    EXPECT_FALSE(vurdel_method_is_direct_instance_call(Method(classes.animal, "Speak"))) << "abstract: no body";
    EXPECT_FALSE(vurdel_method_is_direct_instance_call(Method(classes.calculator, "Outer"))) << "static";
    EXPECT_FALSE(vurdel_method_is_direct_instance_call(Method(classes.point, "Sum"))) << "a value class's method";
    EXPECT_FALSE(vurdel_method_is_direct_instance_call(Method(classes.point, "Scale"))) << "parameters";
    EXPECT_FALSE(vurdel_method_is_direct_instance_call(nullptr));

    VurdelException* exception = reinterpret_cast<VurdelException*>(1);
    VurdelObject* dog = vurdel_object_new(classes.dog);
    // The direct call takes no argument array, but it boxes the result and clears the junk in the
    // out-parameter just as the general call does.
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke_direct(Method(classes.dog, "Legs"), dog, &exception)), 4);
    EXPECT_EQ(exception, nullptr);
    // The method as given, as the general call runs a method with a body.
    EXPECT_EQ(Unboxed<int32_t>(vurdel_runtime_invoke_direct(Method(classes.animal, "Legs"), dog, &exception)), 0);

    VurdelClass* failing = FailingClass();
    ASSERT_NE(failing, nullptr);
    const VurdelMethod* update = Method(failing, "Update");
    ASSERT_TRUE(vurdel_method_is_direct_instance_call(update));
    VurdelObject* object = vurdel_object_new(failing);
    EXPECT_EQ(vurdel_runtime_invoke_direct(update, object, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(vurdel_object_get_class(exception), vurdel::Corlib().invalidOperationException);
    EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(exception)), "no update");
    // The direct path must also drop its frame when the body raises, not just when it returns.
    EXPECT_EQ(t_VurdelFrames.depth, 0);
    // A separate variable keeps the exception of the direct call for the class comparison below.
    VurdelException* general = nullptr;
    vurdel_runtime_invoke(update, object, nullptr, &general);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(vurdel_object_get_class(general), vurdel_object_get_class(exception));
    // Without an out-parameter the exception is reported, never passed on.
    EXPECT_EQ(vurdel_runtime_invoke_direct(update, object, nullptr), nullptr);
}

// Holds the receiver seen by the body. The lambda becomes a plain function pointer and so cannot
// capture a local, which leaves a variable at namespace scope as the way out.
VurdelObject* s_DirectCallUpdatedSelf = nullptr;

TEST(VurdelInvoke, TheDirectCallRunsABodyOfSelfAloneOnTheGivenObject)
{
    static VurdelClass* klass = [] {
        vurdel::ClassBuilder updating(GetTestClasses().image, "Tests", "RecordsUpdate");
        updating.Method(vurdel::InstanceMethod("Update", +[](VurdelObject* self) { s_DirectCallUpdatedSelf = self; }, nullptr, {}));
        return updating.Build();
    }();
    ASSERT_NE(klass, nullptr);
    const VurdelMethod* update = Method(klass, "Update");
    ASSERT_TRUE(vurdel_method_is_direct_instance_call(update));
    VurdelObject* object = vurdel_object_new(klass);
    VurdelException* exception = reinterpret_cast<VurdelException*>(1);
    // Cleared first, so that a pointer left from an earlier run cannot stand in for a body that
    // did not run.
    s_DirectCallUpdatedSelf = nullptr;
    // A body without a result gives null, the same as a failed call. The exception check and the
    // recorded receiver are what show that it ran.
    EXPECT_EQ(vurdel_runtime_invoke_direct(update, object, &exception), nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(s_DirectCallUpdatedSelf, object);
}

TEST(VurdelInvoke, ExceptionsAreMadeByNameAndArgumentNullCarriesTheParameter)
{
    VurdelException* made = vurdel_exception_from_name_msg(vurdel_get_corlib(), "System", "InvalidCastException", "bad cast");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(vurdel_object_get_class(made), vurdel::Corlib().invalidCastException);
    EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(made)), "bad cast");
    EXPECT_EQ(vurdel_exception_get_stack_trace(made), nullptr);  // never raised
    // String exists but is no exception class, and the next name does not exist at all. Both give
    // null rather than an object that is not an exception.
    EXPECT_EQ(vurdel_exception_from_name_msg(vurdel_get_corlib(), "System", "String", "x"), nullptr);
    EXPECT_EQ(vurdel_exception_from_name_msg(vurdel_get_corlib(), "System", "NoSuchException", "x"), nullptr);

    VurdelException* argumentNull = vurdel_get_exception_argument_null("target");
    EXPECT_EQ(vurdel_object_get_class(argumentNull), vurdel::Corlib().argumentNullException);
    // The message joins a fixed sentence and the parameter name with a line break. The bare name
    // is also kept in its own field, checked next through the layout of the base exception class.
    EXPECT_EQ(vurdel::ToUTF8(vurdel_exception_get_message(argumentNull)), "Value cannot be null.\nParameter name: target");
    EXPECT_EQ(vurdel::ToUTF8(reinterpret_cast<VurdelArgumentException*>(argumentNull)->paramName), "target");
}
}
