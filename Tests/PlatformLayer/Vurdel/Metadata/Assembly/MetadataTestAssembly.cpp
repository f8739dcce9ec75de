/*
 * Declares a small assembly of types in C# syntax and binds their members to native structs and
 * functions. The plain functions at the top are the method bodies; the macro blocks below pair
 * each with a declaration, and instance bodies take the object as first parameter. Types with a
 * native struct bind fields to its members, while the others declare runtime fields with no native
 * counterpart. The bodies return easily told apart values, and the counter functions also write to
 * a shared log.
 */
#include "Tests/PlatformLayer/Vurdel/Metadata/Assembly/MetadataTestAssembly.h"

#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

namespace MetadataTests
{
namespace
{
int32_t Base_Describe(Base_t* self) { return self->baseValue; }
// Shared is declared twice below, as an instance method with one parameter and as a static one
// with two. For a value of 4 the first gives 5, while the second multiplies 4 and 5 to 20.
int32_t Base_Shared(Base_t*, int32_t value) { return value + 1; }
int32_t Base_SharedStatic(int32_t a, int32_t b) { return a * b; }
VurdelString* Base_Make(VurdelString* text) { return vurdel::NewString(("made " + vurdel::ToUTF8(text)).c_str()); }
int32_t Base_Pick(Base_t*) { return 2; }
// With baseValue set to 7, Base_Describe returns 7 and the override in Derived returns 70, so the
// result shows which one ran.
void Base_ctor(Base_t* self) { self->baseValue = 7; }

int32_t Derived_Describe(Derived_t* self) { return self->baseValue * 10; }
void Derived_Hidden(Derived_t*) {}

int32_t Point_Sum(Point_t* self) { return self->x + self->y; }

// Static fields live in a block that belongs to the class, not in an object, so the initialiser
// fetches that block and fills it. Until it has run, greeting and count do not have these values.
void Holder_cctor()
{
    Holder_t::Statics* statics = static_cast<Holder_t::Statics*>(vurdel_class_get_static_field_data(vurdel::ClassOf<Holder_t>()));
    statics->greeting = vurdel::NewString("hello");
    statics->count = 3;
}

VurdelObject* Script_Start(Script_t*) { return nullptr; }
void Script_Update(Script_t* self, int32_t frame) { self->frames += frame; }

void Tag_ctor(TagAttribute_t* self, VurdelString* name) { self->name = name; }

// The base class is Stack<object>: its element class comes from there.
void ObjectStack_ctor(VurdelStack* self) { self->array = vurdel::NewArray(vurdel::GenericArgumentClass(self, 0), 0); }

// Logs the call and returns the value plus a step of its own for each function. For 5 the three
// log "first 5", "second 5" and "third 5" and return 6, 7 and 8, so the log gives the order of
// calls and a result names its function.
int32_t Count(const char* who, int32_t value, int32_t step)
{
    CounterCalls().push_back(who + (" " + std::to_string(value)));
    return value + step;
}
int32_t CountFirst(int32_t value) { return Count("first", value, 1); }
int32_t CountSecond(int32_t value) { return Count("second", value, 2); }
int32_t CountThird(int32_t value) { return Count("third", value, 3); }
}

// The function-local static is created on first use, so it does not depend on the order of static
// initialisation. Callers get the list itself, and entries pile up until someone clears it.
std::vector<std::string>& CounterCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

VURDEL_IMAGE("VurdelMetadataTests.dll", "MetadataTests.Shapes");

VURDEL_CLASS(TagAttribute_t, "VurdelMetadataTests.dll", "[AttributeUsage(AttributeTargets.All, Inherited = false)] public class MetadataTests.TagAttribute : Attribute")
{
    VURDEL_FIELD("public string name", name);
    VURDEL_FIELD("public int weight", weight);
    VURDEL_METHOD("public .ctor(string name)", Tag_ctor);
}

// In the Tag attribute, "base" is the constructor argument and weight is a named argument that
// sets the public field.
VURDEL_CLASS(Base_t, "VurdelMetadataTests.dll", "[Serializable] [Tag(\"base\", weight = 2)] public class MetadataTests.Base")
{
    VURDEL_FIELD("public int baseValue", baseValue);
    VURDEL_FIELD("[Tag(\"name field\")] protected string baseName", baseName);
    VURDEL_METHOD("public .ctor()", Base_ctor);
    VURDEL_METHOD("public virtual int Describe()", Base_Describe);
    VURDEL_METHOD("public int Shared(int value)", Base_Shared);
    VURDEL_METHOD("public static int Shared(int a, int b)", Base_SharedStatic);
    VURDEL_METHOD("public static string Make(string text)", Base_Make);
    // The generic Pick has no native body, whereas the plain Pick below does; the two share a name
    // and differ in their type parameter.
    VURDEL_ABSTRACT_METHOD("public T Pick<T>()");
    VURDEL_METHOD("[Obsolete(\"use Describe\")] public int Pick()", Base_Pick);
}

VURDEL_CLASS(Derived_t, "VurdelMetadataTests.dll", "[Serializable] public sealed class MetadataTests.Derived : Base")
{
    VURDEL_FIELD("public float ratio", ratio);
    VURDEL_FIELD("public Derived next", next);
    VURDEL_FIELD("public List<Derived> children", children);
    VURDEL_FIELD("[NonSerialized] private int hidden", hidden);
    // The value is part of the declaration, so the constant has no member in the native struct.
    VURDEL_CONSTANT("public const string Label = \"derived\"");
    VURDEL_METHOD("public override int Describe()", Derived_Describe);
    VURDEL_METHOD("private void Hidden()", Derived_Hidden);
}

VURDEL_CLASS(Point_t, "VurdelMetadataTests.dll", "public struct MetadataTests.Point")
{
    VURDEL_FIELD("public int x", x);
    VURDEL_FIELD("public int y", y);
    VURDEL_METHOD("public int Sum()", Point_Sum);
}

VURDEL_CLASS(Holder_t, "VurdelMetadataTests.dll", "public class MetadataTests.Holder")
{
    VURDEL_FIELD("public Point point", point);
    VURDEL_STATIC_FIELD("public static readonly string greeting", greeting);
    VURDEL_STATIC_FIELD("public static int count", count);
    VURDEL_METHOD("private static .cctor()", Holder_cctor);
}

// Stored as a 16-bit integer. Members without a number count up from 0, so Off is 0 and On is 1.
VURDEL_TYPE("VurdelMetadataTests.dll", "public enum MetadataTests.Mode : short { Off, On, Auto = 5 }") {}

VURDEL_TYPE("VurdelMetadataTests.dll", "public class MetadataTests.Outer") {}
// The slash nests a type in the one before it, so Deepest sits two levels below Outer.
VURDEL_TYPE("VurdelMetadataTests.dll", "public class MetadataTests.Outer/Inner")
{
    VURDEL_RUNTIME_FIELD("public int depth");
}
VURDEL_TYPE("VurdelMetadataTests.dll", "private class MetadataTests.Outer/Inner/Deepest") {}

VURDEL_CLASS(Script_t, "VurdelMetadataTests.dll", "public class MetadataTests.Script")
{
    VURDEL_FIELD("private int frames", frames);
    VURDEL_METHOD("public IEnumerator Start()", Script_Start);
    VURDEL_METHOD("public void Update(int frame)", Script_Update);
}

VURDEL_TYPE("VurdelMetadataTests.dll", "public interface MetadataTests.Shapes.IShape")
{
    VURDEL_ABSTRACT_METHOD("float Area()");
}

VURDEL_TYPE("VurdelMetadataTests.dll", "public delegate int MetadataTests.Counter(int value)") {}

// All three share the signature of the Counter delegate above, one int in and one int out, so each
// can be its target.
VURDEL_TYPE("VurdelMetadataTests.dll", "public static class MetadataTests.Counters")
{
    VURDEL_METHOD("public static int First(int value)", CountFirst);
    VURDEL_METHOD("public static int Second(int value)", CountSecond);
    VURDEL_METHOD("public static int Third(int value)", CountThird);
}

// The size of value depends on T, and with it possibly the place of count, so one fixed native
// struct could not describe every instantiation.
VURDEL_TYPE("VurdelMetadataTests.dll", "public class MetadataTests.Wrapper<T>")
{
    VURDEL_RUNTIME_FIELD("public T value");
    VURDEL_RUNTIME_FIELD("public int count");
}

VURDEL_TYPE("VurdelMetadataTests.dll", "public class MetadataTests.ObjectStack : Stack<object>")
{
    VURDEL_METHOD("public .ctor()", ObjectStack_ctor);
}
}
