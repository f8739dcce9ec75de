/*
 * Builds the managed classes that the runtime tests share, with native functions as their method
 * bodies. The first call of GetTestClasses builds them all into one image and publishes the result
 * through a file-level pointer. Some bodies read that pointer when they run, to find their own
 * method or class, so the classes must be obtained through that function before such a body is
 * invoked. Finalizer and static constructor bodies leave their traces in shared records that tests
 * read through accessors.
 */
#include "Tests/PlatformLayer/Vurdel/TestClasses.h"

#include <pthread.h>

#include <chrono>
#include <cstddef>
#include <thread>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelStackFrames.h"

namespace
{
// Null until GetTestClasses has finished building. Build itself must not run a body that reads it.
const TestClasses* s_Classes = nullptr;


// ---- Calculator: one static body per argument kind -------------------------

int32_t Add(int32_t a, int32_t b) { return a + b; }
float Half(float value) { return value / 2.0f; }
bool Not(bool value) { return !value; }
int64_t Twice(int64_t value) { return value * 2; }
// Goes through char* because arithmetic on void* is not standard C++; the result is one byte
// further on.
void* NextAddress(void* pointer) { return static_cast<char*>(pointer) + 1; }
// Registered with the enum Color as its parameter, while the body takes the underlying int32: a
// color of 5 gives 105.
int32_t Hue(int32_t color) { return color + 100; }
VurdelObject* Echo(VurdelObject* object) { return object; }
VurdelString* Concat(VurdelString* a, VurdelString* b)
{
    return vurdel::NewString((vurdel::ToUTF8(a) + vurdel::ToUTF8(b)).c_str());
}
int32_t SumPoint(Point_t point) { return point.x + point.y; }
Point_t MakePoint(int32_t x, int32_t y) { return Point_t{x, y}; }
// Registered with a by-reference int32, so the body receives the address and the caller sees the
// new value.
void Store(int32_t* target, int32_t value) { *target = value; }
uintptr_t Length(VurdelArray* array) { return vurdel_array_length(array); }

void Inner(VurdelString* message)
{
    // Names this method as the running one for as long as the scope lives, so it has to come
    // before the raise.
    VurdelFrameScope frame(s_Classes->inner);
    vurdel::RaiseArgument(vurdel::ToUTF8(message).c_str());
}

void Outer()
{
    VurdelFrameScope frame(s_Classes->outer);
    VurdelString* text = vurdel::NewString("boom");
    // A reference argument is passed as the object pointer itself, not as the address of a
    // variable holding it.
    void* arguments[] = {text};
    // Inner is invoked through the runtime instead of called directly, so its exception has to
    // cross an invocation while Outer's frame is still in place.
    vurdel::Invoke(s_Classes->inner, nullptr, arguments);
}

// ---- Point: instance methods on a value's address --------------------------

int32_t PointSum(Point_t* self) { return self->x + self->y; }
// Writes through self, so the change lands in the value the caller passed: (2, 3) scaled by 4
// becomes (8, 12).
void PointScale(Point_t* self, int32_t factor)
{
    self->x *= factor;
    self->y *= factor;
}

// ---- Animal, Dog, IGreeter --------------------------------------------------

int32_t AnimalLegs(VurdelObject*) { return 0; }
// Each body returns a different number, so the result alone tells which override a virtual or
// interface call reached.
int32_t DogSpeak(VurdelObject*) { return 1; }
int32_t DogLegs(VurdelObject*) { return 4; }
int32_t DogGreet(VurdelObject*) { return 7; }
int32_t PuppyGreet(VurdelObject*) { return 8; }

// ---- Finalizable ------------------------------------------------------------

void Finalize(VurdelObject*)
{
    FinalizerRecord& record = GetFinalizerRecord();
    // Sixteen bytes, including the terminating zero, is the longest thread name Linux keeps.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    record.threadName = name;
    // Counted last, so a test that sees the new count also finds the thread name filled in.
    record.runs.fetch_add(1);
}

// ---- WithStatics, BadInit ---------------------------------------------------

void WithStaticsConstructor()
{
    // Counted on entry, before the pause, so a second run would show up even if it overlapped the
    // first.
    StaticConstructorRuns().fetch_add(1);
    // Wide enough for other threads to arrive while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Statics_t* statics = static_cast<Statics_t*>(vurdel_class_get_static_field_data(s_Classes->withStatics));
    // Written after the pause: a thread that went ahead without waiting for the constructor would
    // not find 42 yet.
    statics->counter = 42;
}

// Fails every time it runs, to show what using a class does when its static constructor raises.
void BadInitConstructor()
{
    vurdel::RaiseInvalidOperation("static constructor failed");
}

// Order matters: a class must be built before another one names it as parent, interface, field
// type or parameter type, because its pointer is read from the result at that moment.
TestClasses Build()
{
    const VurdelCorlib& corlib = vurdel::Corlib();
    TestClasses c{};
    c.image = vurdel::CreateImage("VurdelTests.dll");

    vurdel::ClassBuilder node(c.image, "Tests", "Node");
    node.InstanceSize(sizeof(Node_t))
        .Field("next", node.Type(), offsetof(Node_t, next))
        .Field("value", TypeOf(corlib.int32), offsetof(Node_t, value))
        .Field("name", TypeOf(corlib.string), offsetof(Node_t, name));
    c.node = node.Build();

    vurdel::ClassBuilder subNode(c.image, "Tests", "SubNode");
    // Adds no fields of its own, so whatever a test finds on it comes from Node.
    c.subNode = subNode.Parent(c.node).Build();

    vurdel::ClassBuilder plain(c.image, "Tests", "Plain");
    plain.InstanceSize(sizeof(Plain_t))
        .Field("a", TypeOf(corlib.int32), offsetof(Plain_t, a))
        .Field("b", TypeOf(corlib.doubleClass), offsetof(Plain_t, b));
    c.plain = plain.Build();

    vurdel::ClassBuilder point(c.image, "Tests", "Point");
    point.ValueType()
        .Field("x", TypeOf(corlib.int32))
        .Field("y", TypeOf(corlib.int32))
        .Method(vurdel::InstanceMethod("Sum", &PointSum, TypeOf(corlib.int32), {}))
        .Method(vurdel::InstanceMethod("Scale", &PointScale, nullptr, {TypeOf(corlib.int32)}));
    c.point = point.Build();

    vurdel::ClassBuilder tagged(c.image, "Tests", "Tagged");
    tagged.ValueType()
        .Field("label", TypeOf(corlib.string), 16 + offsetof(Tagged_t, label))
        .Field("count", TypeOf(corlib.int32), 16 + offsetof(Tagged_t, count));
    c.tagged = tagged.Build();

    vurdel::ClassBuilder holder(c.image, "Tests", "Holder");
    holder.InstanceSize(sizeof(Holder_t))
        .Field("point", TypeOf(c.point), offsetof(Holder_t, point))
        .Field("tagged", TypeOf(c.tagged), offsetof(Holder_t, tagged))
        .Field("node", TypeOf(c.node), offsetof(Holder_t, node));
    c.holder = holder.Build();

    vurdel::ClassBuilder color(c.image, "Tests", "Color");
    c.color = color.Enum(corlib.int32).Build();

    vurdel::ClassBuilder calculator(c.image, "Tests", "Calculator");
    // The signatures given here must match the native functions, since they describe how arguments
    // are passed. A null return type stands for void. Color and Point have to exist by now,
    // because Hue, SumPoint and MakePoint use them.
    calculator.Method(vurdel::StaticMethod("Add", &Add, TypeOf(corlib.int32), {TypeOf(corlib.int32), TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("Half", &Half, TypeOf(corlib.single), {TypeOf(corlib.single)}))
        .Method(vurdel::StaticMethod("Not", &Not, TypeOf(corlib.boolean), {TypeOf(corlib.boolean)}))
        .Method(vurdel::StaticMethod("Twice", &Twice, TypeOf(corlib.int64), {TypeOf(corlib.int64)}))
        .Method(vurdel::StaticMethod("NextAddress", &NextAddress, TypeOf(corlib.intPtr), {TypeOf(corlib.intPtr)}))
        .Method(vurdel::StaticMethod("Hue", &Hue, TypeOf(corlib.int32), {TypeOf(c.color)}))
        .Method(vurdel::StaticMethod("Echo", &Echo, TypeOf(corlib.object), {TypeOf(corlib.object)}))
        .Method(vurdel::StaticMethod("Concat", &Concat, TypeOf(corlib.string), {TypeOf(corlib.string), TypeOf(corlib.string)}))
        .Method(vurdel::StaticMethod("SumPoint", &SumPoint, TypeOf(corlib.int32), {TypeOf(c.point)}))
        .Method(vurdel::StaticMethod("MakePoint", &MakePoint, TypeOf(c.point), {TypeOf(corlib.int32), TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("Store", &Store, nullptr, {&corlib.int32->byrefType, TypeOf(corlib.int32)}))
        .Method(vurdel::StaticMethod("Length", &Length, TypeOf(corlib.uintPtr), {TypeOf(vurdel_array_class_get(corlib.int32, 1))}))
        .Method(vurdel::StaticMethod("Inner", &Inner, nullptr, {TypeOf(corlib.string)}))
        .Method(vurdel::StaticMethod("Outer", &Outer, nullptr, {}));
    c.calculator = calculator.Build();
    // Kept for the bodies of Inner and Outer, which need their own method to open a frame.
    c.inner = vurdel::FindMethod(c.calculator, "Inner");
    c.outer = vurdel::FindMethod(c.calculator, "Outer");

    vurdel::ClassBuilder greeter(c.image, "Tests", "IGreeter");
    c.greeter = greeter.Interface().Method(vurdel::AbstractMethod("Greet", TypeOf(corlib.int32), {})).Build();

    vurdel::ClassBuilder animal(c.image, "Tests", "Animal");
    animal.Abstract()
        .Method(vurdel::AbstractMethod("Speak", TypeOf(corlib.int32), {}))
        .Method(vurdel::InstanceMethod("Legs", &AnimalLegs, TypeOf(corlib.int32), {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL));
    c.animal = animal.Build();

    vurdel::ClassBuilder dog(c.image, "Tests", "Dog");
    dog.Parent(c.animal)
        .Implements(c.greeter)
        .Method(vurdel::InstanceMethod("Speak", &DogSpeak, TypeOf(corlib.int32), {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL))
        .Method(vurdel::InstanceMethod("Legs", &DogLegs, TypeOf(corlib.int32), {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL))
        .Method(vurdel::InstanceMethod("Greet", &DogGreet, TypeOf(corlib.int32), {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL));
    c.dog = dog.Build();

    vurdel::ClassBuilder puppy(c.image, "Tests", "Puppy");
    // Overrides Greet without naming IGreeter again, so a call through the interface on a Puppy
    // must still reach the new body and give 8 instead of 7.
    puppy.Parent(c.dog).Method(vurdel::InstanceMethod("Greet", &PuppyGreet, TypeOf(corlib.int32), {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL));
    c.puppy = puppy.Build();

    vurdel::ClassBuilder finalizable(c.image, "Tests", "Finalizable");
    c.finalizable = finalizable.Method(vurdel::InstanceMethod("Finalize", &Finalize, nullptr, {}, VURDEL_METHOD_ATTRIBUTE_VIRTUAL)).Build();

    vurdel::ClassBuilder withStatics(c.image, "Tests", "WithStatics");
    // Offsets count from the start of the static data block, which the static constructor reads as
    // a Statics_t.
    withStatics.StaticField("root", TypeOf(c.node), offsetof(Statics_t, root))
        .StaticField("counter", TypeOf(corlib.int32), offsetof(Statics_t, counter))
        .Method(vurdel::StaticMethod(".cctor", &WithStaticsConstructor, nullptr, {}));
    c.withStatics = withStatics.Build();

    vurdel::ClassBuilder badInit(c.image, "Tests", "BadInit");
    c.badInit = badInit.Method(vurdel::StaticMethod(".cctor", &BadInitConstructor, nullptr, {})).Build();
    return c;
}
}

// The local static makes the build happen once, on the first call. The pointer is set after that
// and refers to an object that lives until the program ends.
const TestClasses& GetTestClasses()
{
    static const TestClasses classes = [] {
        TestClasses built = Build();
        return built;
    }();
    s_Classes = &classes;
    return classes;
}

// Created on first use and shared by all finalizer runs, so counts add up across tests; compare
// with an earlier reading.
FinalizerRecord& GetFinalizerRecord()
{
    static FinalizerRecord record;
    return record;
}

// Also accumulates over the whole process, and is not reset here.
std::atomic<int>& StaticConstructorRuns()
{
    static std::atomic<int> runs{0};
    return runs;
}

const VurdelType* TypeOf(VurdelClass* klass)
{
    return vurdel_class_get_type(klass);
}
