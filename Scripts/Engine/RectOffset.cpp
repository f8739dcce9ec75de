/*
 * Gives managed code an object for four edge offsets whose values live in a native record. The
 * object holds a pointer to that record and an optional source style; the accessors pass the
 * object itself to internal calls and cache nothing. The constructor used decides who owns the
 * record: the plain one obtains it through Init, the shared one borrows a pointer. The finaliser
 * reads that choice back from the style reference and cleans up only what the object owns.
 */
#include "Scripts/Engine/RectOffset.h"

#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Scripting/Bindings/NativeValueClassesBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
// The native side finds the record in the first field, as for engine objects.
static_assert(offsetof(RectOffset_t, m_NativeOffset) == sizeof(VurdelObject));

namespace
{
// Receives the managed object rather than a pointer. It has to run before any edge is read or
// written on an object made by the plain constructor.
void RectOffset_Init(RectOffset_t* self) { KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::Init()")(self); }
// The counterpart of Init, reached from the finaliser when there is no source style.
void RectOffset_Cleanup(RectOffset_t* self) { KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::Cleanup()")(self); }
}

// Leaves m_SourceStyle alone; it stays null in a newly zeroed object, which marks the record as
// owned.
void RectOffset_ctor(RectOffset_t* self) { RectOffset_Init(self); }
void RectOffset_ctorShared(RectOffset_t* self, VurdelObject* sourceStyle, void* source)
{
    // A non-null style marks the record as borrowed, and the reference also keeps the style
    // reachable for as long as this object is. With a null style the finaliser would treat the
    // pointer as its own.
    self->m_SourceStyle = sourceStyle;
    self->m_NativeOffset = source;
}
// System.Object's own finaliser does nothing, so an exception from Cleanup
// leaves nothing else to run first.
void RectOffset_Finalize(RectOffset_t* self)
{
    // Cleaning up a borrowed record would pull it away from the style it came from.
    if (self->m_SourceStyle == nullptr)
        RectOffset_Cleanup(self);
}

// Each read goes to the native record, so a change made through another object on the same record
// shows up here.
int32_t RectOffset_get_left(RectOffset_t* self) { return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_left()")(self); }
// The value is passed on as it is; negative offsets are not rejected on this side.
void RectOffset_set_left(RectOffset_t* self, int32_t value)
{
    KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::set_left(System.Int32)")(self, value);
}
int32_t RectOffset_get_right(RectOffset_t* self) { return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_right()")(self); }
void RectOffset_set_right(RectOffset_t* self, int32_t value)
{
    KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::set_right(System.Int32)")(self, value);
}
int32_t RectOffset_get_top(RectOffset_t* self) { return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_top()")(self); }
void RectOffset_set_top(RectOffset_t* self, int32_t value)
{
    KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::set_top(System.Int32)")(self, value);
}
int32_t RectOffset_get_bottom(RectOffset_t* self)
{
    return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_bottom()")(self);
}
void RectOffset_set_bottom(RectOffset_t* self, int32_t value)
{
    KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::set_bottom(System.Int32)")(self, value);
}
// The engine works out the total; left and right are not added here. The vertical total is
// obtained the same way.
int32_t RectOffset_get_horizontal(RectOffset_t* self)
{
    return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_horizontal()")(self);
}
int32_t RectOffset_get_vertical(RectOffset_t* self)
{
    return KESTU_ICALL(NativeValueClassesInternalCalls, "KestuEngine.RectOffset::get_vertical()")(self);
}

VurdelString* RectOffset_ToString(RectOffset_t* self)
{
    VURDEL_METHOD_FRAME(RectOffset_ToString);
    // The order left, right, top, bottom must match the placeholders {0} to {3}. Edges of 1, 2, 3
    // and 4 print as "RectOffset left 1, right 2, top 3, bottom 4".
    const int32_t edges[] = {RectOffset_get_left(self), RectOffset_get_right(self), RectOffset_get_top(self), RectOffset_get_bottom(self)};
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 4);
    // The argument array holds objects, so each integer is boxed. The bound, the array length and
    // the number of edges have to stay equal.
    for (int i = 0; i < 4; ++i)
        vurdel::ArraySetReference(args, i, vurdel::Box(vurdel::Corlib().int32, &edges[i]));
    return KestuString_Format(ClassLiteral(vurdel::ClassOf<RectOffset_t>(), "FormatText"), args);
}

VURDEL_CLASS(RectOffset_t, "KestuEngine.dll", "public sealed class KestuEngine.RectOffset")
{
    VURDEL_CONSTANT("private const string FormatText = \"RectOffset left {0}, right {1}, top {2}, bottom {3}\"");
    // Must remain the first field of the object, as the assert at the top demands.
    VURDEL_FIELD("internal IntPtr m_NativeOffset", m_NativeOffset);
    VURDEL_FIELD("private object m_SourceStyle", m_SourceStyle);
    VURDEL_METHOD("public .ctor()", RectOffset_ctor);
    // Internal in managed terms: only code in the same assembly can create an object that borrows
    // a record.
    VURDEL_METHOD("internal .ctor(object sourceStyle, IntPtr source)", RectOffset_ctorShared);
    VURDEL_METHOD("protected override void Finalize()", RectOffset_Finalize);
    VURDEL_METHOD("private void Init()", RectOffset_Init);
    VURDEL_METHOD("private void Cleanup()", RectOffset_Cleanup);
    VURDEL_METHOD("public int get_left()", RectOffset_get_left);
    VURDEL_METHOD("public void set_left(int value)", RectOffset_set_left);
    VURDEL_METHOD("public int get_right()", RectOffset_get_right);
    VURDEL_METHOD("public void set_right(int value)", RectOffset_set_right);
    VURDEL_METHOD("public int get_top()", RectOffset_get_top);
    VURDEL_METHOD("public void set_top(int value)", RectOffset_set_top);
    VURDEL_METHOD("public int get_bottom()", RectOffset_get_bottom);
    VURDEL_METHOD("public void set_bottom(int value)", RectOffset_set_bottom);
    VURDEL_METHOD("public int get_horizontal()", RectOffset_get_horizontal);
    VURDEL_METHOD("public int get_vertical()", RectOffset_get_vertical);
    VURDEL_METHOD("public override string ToString()", RectOffset_ToString);
}
}
