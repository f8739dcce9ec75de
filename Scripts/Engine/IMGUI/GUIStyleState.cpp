/*
 * Wraps a native style state record, either one the wrapper has created for itself or one that
 * sits inside a style. The parameterless constructor asks the native side for a new record, while
 * the two factories adopt a record by pointer and then fetch its background texture. The source
 * style reference tells the two kinds apart and decides whether the finaliser releases the record.
 * The table at the end ties these functions to their managed signatures.
 */
#include <cstddef>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Scripting/Bindings/IMGUI/GUIStyleBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"

namespace KestuEngine
{
// The native side finds the record in the first field.
static_assert(offsetof(GUIStyleState_t, m_NativeState) == sizeof(VurdelObject));
// The colour setter hands a Color_t to native code as a ColorRGBAf through a cast, so a size
// change in either type has to stop the build here.
static_assert(sizeof(Color_t) == sizeof(ColorRGBAf));

namespace
{
void GUIStyleState_Init(GUIStyleState_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::Init()")(self); }
void GUIStyleState_Cleanup(GUIStyleState_t* self) { KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::Cleanup()")(self); }
Texture2D_t* GUIStyleState_GetBackgroundInternal(GUIStyleState_t* self)
{
    return static_cast<Texture2D_t*>(KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::GetBackgroundInternal()")(self));
}
Texture2D_t* GUIStyleState_GetBackgroundInternalFromDeserialization(GUIStyleState_t* self)
{
    return static_cast<Texture2D_t*>(
        KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::GetBackgroundInternalFromDeserialization()")(self));
}
void GUIStyleState_INTERNAL_set_textColor(GUIStyleState_t* self, Color_t* value)
{
    KESTU_ICALL(GUIStyleInternalCalls, "KestuEngine.GUIStyleState::INTERNAL_set_textColor(KestuEngine.Color&)")(self,
                                                                                                               reinterpret_cast<const ColorRGBAf*>(value));
}

// Runs the borrowing constructor and not GUIStyleState_ctor, so Init is not called and no record
// is created only to be overwritten by source.
GUIStyleState_t* NewStateOf(GUIStyle_t* sourceStyle, void* source)
{
    auto* state = static_cast<GUIStyleState_t*>(vurdel::NewObject(vurdel::ClassOf<GUIStyleState_t>()));
    GUIStyleState_ctorForStyle(state, sourceStyle, source);
    return state;
}
}

void GUIStyleState_ctor(GUIStyleState_t* self) { GUIStyleState_Init(self); }
// A null sourceStyle would mark the wrapper as the owner, and the finaliser would then run Cleanup
// on source. Pass the style whenever the record belongs to one.
void GUIStyleState_ctorForStyle(GUIStyleState_t* self, GUIStyle_t* sourceStyle, void* source)
{
    self->m_SourceStyle = sourceStyle;
    self->m_NativeState = source;
}
// System.Object's own finaliser does nothing, so an exception from Cleanup
// leaves nothing else to run first. A state inside a style is the style's.
void GUIStyleState_Finalize(GUIStyleState_t* self)
{
    if (self->m_SourceStyle == nullptr)
        GUIStyleState_Cleanup(self);
}

GUIStyleState_t* GUIStyleState_ForStyle(GUIStyle_t* sourceStyle, void* source)
{
    VURDEL_METHOD_FRAME(GUIStyleState_ForStyle);
    GUIStyleState_t* state = NewStateOf(sourceStyle, source);
    // The native call reads the record from the object, so this can only follow NewStateOf, which
    // has stored the pointer.
    state->m_Background = GUIStyleState_GetBackgroundInternal(state);
    return state;
}

// Takes the same steps as GUIStyleState_ForStyle, but reads the background through the native call
// reserved for deserialization.
GUIStyleState_t* GUIStyleState_ForStyleAfterLoad(GUIStyle_t* sourceStyle, void* source)
{
    VURDEL_METHOD_FRAME(GUIStyleState_ForStyleAfterLoad);
    GUIStyleState_t* state = NewStateOf(sourceStyle, source);
    state->m_Background = GUIStyleState_GetBackgroundInternalFromDeserialization(state);
    return state;
}

// The internal call wants a reference, so it gets the address of this function's own copy, which
// is valid only until the call returns.
void GUIStyleState_set_textColor(GUIStyleState_t* self, Color_t value) { GUIStyleState_INTERNAL_set_textColor(self, &value); }

// In each instance method's signature self is left out, and the ref Color of the internal setter
// arrives as a Color_t pointer.
VURDEL_CLASS(GUIStyleState_t, "KestuEngine.dll", "[Serializable] public sealed class KestuEngine.GUIStyleState")
{
    VURDEL_FIELD("internal IntPtr m_NativeState", m_NativeState);
    VURDEL_FIELD("private readonly GUIStyle m_SourceStyle", m_SourceStyle);
    VURDEL_FIELD("private Texture2D m_Background", m_Background);
    VURDEL_METHOD("public .ctor()", GUIStyleState_ctor);
    VURDEL_METHOD("private .ctor(GUIStyle sourceStyle, IntPtr source)", GUIStyleState_ctorForStyle);
    VURDEL_METHOD("protected override void Finalize()", GUIStyleState_Finalize);
    VURDEL_METHOD("internal static GUIStyleState ForStyle(GUIStyle sourceStyle, IntPtr source)", GUIStyleState_ForStyle);
    VURDEL_METHOD("internal static GUIStyleState ForStyleAfterLoad(GUIStyle sourceStyle, IntPtr source)", GUIStyleState_ForStyleAfterLoad);
    VURDEL_METHOD("private void Init()", GUIStyleState_Init);
    VURDEL_METHOD("private void Cleanup()", GUIStyleState_Cleanup);
    VURDEL_METHOD("private Texture2D GetBackgroundInternal()", GUIStyleState_GetBackgroundInternal);
    VURDEL_METHOD("private Texture2D GetBackgroundInternalFromDeserialization()", GUIStyleState_GetBackgroundInternalFromDeserialization);
    VURDEL_METHOD("public void set_textColor(Color value)", GUIStyleState_set_textColor);
    VURDEL_METHOD("private void INTERNAL_set_textColor(ref Color value)", GUIStyleState_INTERNAL_set_textColor);
}
}
