/*
 * Console output goes to a managed TextWriter if one has been set, and otherwise as UTF-8 to the
 * process's standard output. That choice rests on one static field, which SetOut fills and both
 * write calls read afresh. TextWriter's default bodies step down from line to string to character,
 * so a writer may override whichever level suits it. The class blocks at the end bind the
 * functions to their C# signatures.
 */
#include <cstdio>
#include <string>

#include "PlatformLayer/Vurdel/ClassLibrary/ClassLibraryInternal.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"

// System.IO.TextWriter and System.Console: as much as the engine's console
// redirection uses. Every writing member ends in Write(char) or
// Write(string), called through the writer's virtual table.
namespace vurdel
{
namespace
{
struct TextWriter_t : VurdelObject
{
};

struct Console_t : VurdelObject
{
    struct Statics
    {
        VurdelObject* stdout;  // null: the process's standard output
    };
};

void TextWriter_ctor(TextWriter_t*) {}
// Drops the character: a writer that overrides none of the writing methods swallows its output.
void TextWriter_WriteChar(TextWriter_t*, char16_t) {}
void TextWriter_WriteString(TextWriter_t* self, VurdelString* value);
void TextWriter_WriteLine(TextWriter_t* self, VurdelString* value);

// The override of one of TextWriter's virtual methods in the writer's class.
template <auto Body>
auto Virtual(VurdelObject* writer)
{
    // The slot number comes from TextWriter's own method but the entry from the writer's class,
    // which is how an override is found. The cast relies on the override having the same C++
    // signature as Body.
    const VurdelMethod* method = writer->klass->vtable[tMethodOf<Body>->slot];
    return reinterpret_cast<decltype(Body)>(method->body);
}

void TextWriter_WriteString(TextWriter_t* self, VurdelString* value)
{
    if (value == nullptr)
        return;
    // One lookup serves the whole loop. Each call passes one UTF-16 unit, so a surrogate pair
    // arrives as two calls.
    auto writeChar = Virtual<&TextWriter_WriteChar>(self);
    for (int32_t i = 0; i < value->length; ++i)
        writeChar(self, value->chars[i]);
}

// One Write of the line with its new line, so that a redirected writer sees
// the whole line at once.
void TextWriter_WriteLine(TextWriter_t* self, VurdelString* value)
{
    Virtual<&TextWriter_WriteString>(self)(self, ConcatStrings(value, NewString("\n")));
}

Console_t::Statics& ConsoleStatics()
{
    VurdelClass* klass = ClassOf<Console_t>();
    // The class is initialised before its static data is fetched. The result is a reference, so
    // SetOut can assign through it.
    ClassInit(klass);
    return *static_cast<Console_t::Statics*>(vurdel_class_get_static_field_data(klass));
}

VurdelObject* Console_get_Out() { return ConsoleStatics().stdout; }

void Console_SetOut(VurdelObject* newOut)
{
    if (newOut == nullptr)
        Raise(vurdel_get_exception_argument_null("newOut"));
    ConsoleStatics().stdout = newOut;
}

void Console_Write(VurdelString* value)
{
    if (VurdelObject* out = ConsoleStatics().stdout)
    {
        Virtual<&TextWriter_WriteString>(out)(static_cast<TextWriter_t*>(out), value);
        return;
    }
    const std::string text = ToUTF8(value);
    // The explicit size lets text with embedded zero characters through whole.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void Console_WriteLine(VurdelString* value)
{
    if (VurdelObject* out = ConsoleStatics().stdout)
    {
        Virtual<&TextWriter_WriteLine>(out)(static_cast<TextWriter_t*>(out), value);
        return;
    }
    Console_Write(ConcatStrings(value, NewString("\n")));
}
}

VURDEL_CLASS(TextWriter_t, "mscorlib.dll", "public abstract class System.IO.TextWriter")
{
    VURDEL_METHOD("protected .ctor()", TextWriter_ctor);
    VURDEL_METHOD("public virtual void Write(char value)", TextWriter_WriteChar);
    VURDEL_METHOD("public virtual void Write(string value)", TextWriter_WriteString);
    VURDEL_METHOD("public virtual void WriteLine(string value)", TextWriter_WriteLine);
}

VURDEL_CLASS(Console_t, "mscorlib.dll", "public static class System.Console")
{
    // This field type and SetOut's parameter type are what the casts to TextWriter_t in the write
    // calls rely on.
    VURDEL_STATIC_FIELD("private static System.IO.TextWriter stdout", stdout);
    VURDEL_METHOD("public static System.IO.TextWriter get_Out()", Console_get_Out);
    VURDEL_METHOD("public static void SetOut(System.IO.TextWriter newOut)", Console_SetOut);
    VURDEL_METHOD("public static void Write(string value)", Console_Write);
    VURDEL_METHOD("public static void WriteLine(string value)", Console_WriteLine);
}
}
