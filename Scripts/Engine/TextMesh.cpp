/*
 * Passes text, font size and colour of a 3D text component straight to the engine. TextMesh_t
 * holds no state of its own, so nothing here can go stale. Text and size go by value, while colour
 * takes one more step: the public accessors work on a Color_t value and hand its address to the
 * INTERNAL_ pair.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Scripting/Bindings/TextRendering/TextRenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/TextMesh.h"

namespace KestuEngine
{
void TextMesh_set_text(TextMesh_t* self, VurdelString* value) { KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextMesh::set_text(System.String)")(self, value); }
void TextMesh_set_fontSize(TextMesh_t* self, int32_t value)
{
    KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextMesh::set_fontSize(System.Int32)")(self, value);
}
void TextMesh_INTERNAL_get_color(TextMesh_t* self, Color_t* value)
{
    // The cast views the script colour as the engine's ColorRGBAf, so both types must keep the
    // same size and channel order.
    KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextMesh::INTERNAL_get_color(KestuEngine.Color&)")(self, reinterpret_cast<ColorRGBAf*>(value));
}
void TextMesh_INTERNAL_set_color(TextMesh_t* self, Color_t* value)
{
    KESTU_ICALL(TextRenderingInternalCalls, "KestuEngine.TextMesh::INTERNAL_set_color(KestuEngine.Color&)")(self, reinterpret_cast<const ColorRGBAf*>(value));
}
Color_t TextMesh_get_color(TextMesh_t* self)
{
    // Zeroed first, so the result is defined even if the engine writes nothing.
    Color_t value{};
    TextMesh_INTERNAL_get_color(self, &value);
    return value;
}
// value is this function's own copy, so its address stays good for the whole call.
void TextMesh_set_color(TextMesh_t* self, Color_t value) { TextMesh_INTERNAL_set_color(self, &value); }

VURDEL_CLASS(TextMesh_t, "KestuEngine.dll", "[NativeClass(\"TextRenderingPrivate::TextMesh\")] public sealed class KestuEngine.TextMesh : Component")
{
    VURDEL_METHOD("public void set_text(string value)", TextMesh_set_text);
    VURDEL_METHOD("public void set_fontSize(int value)", TextMesh_set_fontSize);
    VURDEL_METHOD("public Color get_color()", TextMesh_get_color);
    VURDEL_METHOD("public void set_color(Color value)", TextMesh_set_color);
    VURDEL_METHOD("private void INTERNAL_get_color(out Color value)", TextMesh_INTERNAL_get_color);
    VURDEL_METHOD("private void INTERNAL_set_color(ref Color value)", TextMesh_INTERNAL_set_color);
}
}
