/*
 * Forwards script calls on sprites, renderers, sorting layers and quality settings to the engine's
 * internal calls, and declares the managed types that expose them. Plain results come straight
 * back from the call. Rectangles and vectors travel through an out pointer instead: a public
 * getter makes a zeroed local, a private function passes its address to the engine, and the getter
 * returns the filled copy. The functions keep no state of their own.
 */
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Scripting/Bindings/ApplicationAndInputBindings.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/Sprites.h"

// Sprites with the layout data the UI reads, renderers' material and
// sorting, sorting-layer values and the vertical-sync setting.
namespace KestuEngine
{
namespace
{
// Shortens the calls that go through the rendering table. It is undefined again further down, so
// code after that point must name its table in full.
#define RENDERING_ICALL(name) KESTU_ICALL(RenderingInternalCalls, name)

// These casts copy nothing: the engine writes straight into the script struct. They hold only
// while both structs have the same size and field order, so a change to one must be made to the
// other.
Rectf* RectOut(Rect_t* rect) { return reinterpret_cast<Rectf*>(rect); }
Vector4f* Vector4Out(Vector4_t* v) { return reinterpret_cast<Vector4f*>(v); }
}

// ---- Sprite
namespace
{
// The instance goes first and the out pointer second, in the order of the managed method. The text
// names the internal call by its full managed signature, where & marks the by-reference result.
void Sprite_INTERNAL_get_rect(Sprite_t* self, Rect_t* value) { RENDERING_ICALL("KestuEngine.Sprite::INTERNAL_get_rect(KestuEngine.Rect&)")(self, RectOut(value)); }
void Sprite_INTERNAL_get_textureRect(Sprite_t* self, Rect_t* value)
{
    RENDERING_ICALL("KestuEngine.Sprite::INTERNAL_get_textureRect(KestuEngine.Rect&)")(self, RectOut(value));
}
void Sprite_INTERNAL_get_border(Sprite_t* self, Vector4_t* value)
{
    RENDERING_ICALL("KestuEngine.Sprite::INTERNAL_get_border(KestuEngine.Vector4&)")(self, Vector4Out(value));
}
}
Rect_t Sprite_get_rect(Sprite_t* self)
{
    // Zeroed first, so the struct has defined contents before the engine fills it.
    Rect_t value{};
    Sprite_INTERNAL_get_rect(self, &value);
    return value;
}
float Sprite_get_pixelsPerUnit(Sprite_t* self) { return RENDERING_ICALL("KestuEngine.Sprite::get_pixelsPerUnit()")(self); }
// The call's result is cast down to Texture2D_t without a check at run time; a null result stays
// null.
Texture2D_t* Sprite_get_texture(Sprite_t* self) { return static_cast<Texture2D_t*>(RENDERING_ICALL("KestuEngine.Sprite::get_texture()")(self)); }
Texture2D_t* Sprite_get_associatedAlphaSplitTexture(Sprite_t* self)
{
    return static_cast<Texture2D_t*>(RENDERING_ICALL("KestuEngine.Sprite::get_associatedAlphaSplitTexture()")(self));
}
Rect_t Sprite_get_textureRect(Sprite_t* self)
{
    // Follows the same path as Sprite_get_rect. An exception raised by the engine leaves this
    // method before a value is returned.
    Rect_t value{};
    Sprite_INTERNAL_get_textureRect(self, &value);
    return value;
}
bool Sprite_get_packed(Sprite_t* self) { return RENDERING_ICALL("KestuEngine.Sprite::get_packed()")(self); }
Vector4_t Sprite_get_border(Sprite_t* self)
{
    Vector4_t value{};
    Sprite_INTERNAL_get_border(self, &value);
    return value;
}

// ---- Sprites.DataUtility
namespace
{
// DataUtility's methods are static, so the sprite is an ordinary first argument and appears in the
// call's signature, unlike in the Sprite calls above.
void DataUtility_INTERNAL_CALL_GetInnerUV(Sprite_t* sprite, Vector4_t* value)
{
    RENDERING_ICALL("KestuEngine.Sprites.DataUtility::INTERNAL_CALL_GetInnerUV(KestuEngine.Sprite,KestuEngine.Vector4&)")(sprite, Vector4Out(value));
}
void DataUtility_INTERNAL_CALL_GetOuterUV(Sprite_t* sprite, Vector4_t* value)
{
    RENDERING_ICALL("KestuEngine.Sprites.DataUtility::INTERNAL_CALL_GetOuterUV(KestuEngine.Sprite,KestuEngine.Vector4&)")(sprite, Vector4Out(value));
}
void DataUtility_INTERNAL_CALL_GetPadding(Sprite_t* sprite, Vector4_t* value)
{
    RENDERING_ICALL("KestuEngine.Sprites.DataUtility::INTERNAL_CALL_GetPadding(KestuEngine.Sprite,KestuEngine.Vector4&)")(sprite, Vector4Out(value));
}
void DataUtility_Internal_GetMinSize(Sprite_t* sprite, Vector2_t* value)
{
    // Out gives the Vector2 pointer in the form the engine takes, as Vector4Out does for four
    // components.
    RENDERING_ICALL("KestuEngine.Sprites.DataUtility::Internal_GetMinSize(KestuEngine.Sprite,KestuEngine.Vector2&)")(sprite, Out(value));
}
// The query is a template argument, so each of the three getters gets its own instance that calls
// its query directly. A new Vector4 query needs just the function with the out pointer and a
// one-line getter.
template <void (*Query)(Sprite_t*, Vector4_t*)>
Vector4_t DataUtility_Vector4(Sprite_t* sprite)
{
    Vector4_t value{};
    Query(sprite, &value);
    return value;
}
}
Vector4_t DataUtility_GetInnerUV(Sprite_t* sprite) { return DataUtility_Vector4<&DataUtility_INTERNAL_CALL_GetInnerUV>(sprite); }
Vector4_t DataUtility_GetOuterUV(Sprite_t* sprite) { return DataUtility_Vector4<&DataUtility_INTERNAL_CALL_GetOuterUV>(sprite); }
Vector4_t DataUtility_GetPadding(Sprite_t* sprite) { return DataUtility_Vector4<&DataUtility_INTERNAL_CALL_GetPadding>(sprite); }
Vector2_t DataUtility_GetMinSize(Sprite_t* sprite)
{
    // Written out by hand because the shared template handles Vector4 results and this one is a
    // Vector2.
    Vector2_t value{};
    DataUtility_Internal_GetMinSize(sprite, &value);
    return value;
}

namespace
{
// ---- Renderer, SortingLayer, QualitySettings
int32_t Renderer_get_sortingLayerID(Renderer_t* self) { return RENDERING_ICALL("KestuEngine.Renderer::get_sortingLayerID()")(self); }
int32_t Renderer_get_sortingOrder(Renderer_t* self) { return RENDERING_ICALL("KestuEngine.Renderer::get_sortingOrder()")(self); }
}
// The material is passed on as it comes; a null value is left for the engine to handle.
void Renderer_set_material(Renderer_t* self, Material_t* value) { RENDERING_ICALL("KestuEngine.Renderer::set_material(KestuEngine.Material)")(self, value); }
#undef RENDERING_ICALL
void QualitySettings_set_vSyncCount(int32_t value)
{
    // This setting lives in the application and input table, not in the rendering one used by the
    // rest of the functions here.
    KESTU_ICALL(ApplicationAndInputInternalCalls, "KestuEngine.QualitySettings::set_vSyncCount(System.Int32)")(value);
}
// The rendering table is named in full because the short macro is no longer defined at this point.
int32_t SortingLayer_GetLayerValueFromID(int32_t id) { return KESTU_ICALL(RenderingInternalCalls, "KestuEngine.SortingLayer::GetLayerValueFromID(System.Int32)")(id); }

// Each entry ties a managed signature to the native function that serves it. The C++ parameters
// must agree with the signature: an instance method takes self first, and an out parameter arrives
// as a pointer. A signature changed here must be changed in the function too.
VURDEL_CLASS(Sprite_t, "KestuEngine.dll", "public sealed class KestuEngine.Sprite : Object")
{
    VURDEL_METHOD("public Rect get_rect()", Sprite_get_rect);
    VURDEL_METHOD("private void INTERNAL_get_rect(out Rect value)", Sprite_INTERNAL_get_rect);
    VURDEL_METHOD("public float get_pixelsPerUnit()", Sprite_get_pixelsPerUnit);
    VURDEL_METHOD("public Texture2D get_texture()", Sprite_get_texture);
    VURDEL_METHOD("public Texture2D get_associatedAlphaSplitTexture()", Sprite_get_associatedAlphaSplitTexture);
    VURDEL_METHOD("public Rect get_textureRect()", Sprite_get_textureRect);
    VURDEL_METHOD("private void INTERNAL_get_textureRect(out Rect value)", Sprite_INTERNAL_get_textureRect);
    VURDEL_METHOD("public bool get_packed()", Sprite_get_packed);
    VURDEL_METHOD("public Vector4 get_border()", Sprite_get_border);
    VURDEL_METHOD("private void INTERNAL_get_border(out Vector4 value)", Sprite_INTERNAL_get_border);
}

// Declared without a C++ struct, since its methods are static and take no instance. The four
// public methods return by value; the four private ones beneath them fill an out parameter.
VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.Sprites.DataUtility")
{
    VURDEL_METHOD("public static Vector4 GetInnerUV(Sprite sprite)", DataUtility_GetInnerUV);
    VURDEL_METHOD("public static Vector4 GetOuterUV(Sprite sprite)", DataUtility_GetOuterUV);
    VURDEL_METHOD("public static Vector4 GetPadding(Sprite sprite)", DataUtility_GetPadding);
    VURDEL_METHOD("public static Vector2 GetMinSize(Sprite sprite)", DataUtility_GetMinSize);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetInnerUV(Sprite sprite, out Vector4 value)", DataUtility_INTERNAL_CALL_GetInnerUV);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetOuterUV(Sprite sprite, out Vector4 value)", DataUtility_INTERNAL_CALL_GetOuterUV);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetPadding(Sprite sprite, out Vector4 value)", DataUtility_INTERNAL_CALL_GetPadding);
    VURDEL_METHOD("private static void Internal_GetMinSize(Sprite sprite, out Vector2 output)", DataUtility_Internal_GetMinSize);
}

// The two sorting getters are in the unnamed namespace above, so other native files cannot call
// them by name; scripts reach them through these entries.
VURDEL_CLASS(Renderer_t, "KestuEngine.dll", "public class KestuEngine.Renderer : Component")
{
    VURDEL_METHOD("public void set_material(Material value)", Renderer_set_material);
    VURDEL_METHOD("public int get_sortingLayerID()", Renderer_get_sortingLayerID);
    VURDEL_METHOD("public int get_sortingOrder()", Renderer_get_sortingOrder);
}

// The managed type is a struct, but its one method here is static and works on a plain layer ID,
// so no native layout is needed.
VURDEL_TYPE("KestuEngine.dll", "public struct KestuEngine.SortingLayer")
{
    VURDEL_METHOD("public static int GetLayerValueFromID(int id)", SortingLayer_GetLayerValueFromID);
}

VURDEL_TYPE("KestuEngine.dll", "public sealed class KestuEngine.QualitySettings : Object")
{
    VURDEL_METHOD("public static void set_vSyncCount(int value)", QualitySettings_set_vSyncCount);
}
}
