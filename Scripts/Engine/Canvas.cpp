/*
 * Exposes the UI canvas classes to scripts by forwarding calls to the engine's UI module and
 * registering them under their managed signatures. A script call arrives through one of the
 * registration tables at the bottom, runs the function paired with its signature, and usually goes
 * straight on through KESTU_ICALL, which picks the native function by signature text. Structs
 * cross that boundary by address, so the managed and native layouts have to agree. The one piece
 * of shared mutable state handled here is the will-render delegate, which is changed by atomic
 * exchange and read once per notification. Vertex-stream conversions pass managed lists through as
 * plain objects, which makes argument order the caller's only guide.
 */
#include "Scripts/Engine/Canvas.h"

#include <algorithm>
#include <atomic>

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Scripting/Bindings/UICanvas/UICanvasBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Runtime/TextRendering/UIVertex.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine
{
// Color_t and Rect_t pointers are reinterpreted as their native counterparts further down, so a
// size mismatch would let the engine read or write past the managed value. These checks compare
// sizes only; reordering fields of equal size would still compile and would swap their meaning.
static_assert(sizeof(Color_t) == sizeof(ColorRGBAf));
static_assert(sizeof(Color32_t) == sizeof(ColorRGBA32));
// The 76 bytes are position 12, normal 12, color 4, four texture coordinates at 8 each (32) and
// tangent 16. That puts color at offset 24, uv0 at 28 and tangent at 60. A new channel has to be
// added to both structs, and this number changed with them.
static_assert(sizeof(UIVertex_t) == sizeof(UIVertex) && sizeof(UIVertex_t) == 76);
static_assert(sizeof(Rect_t) == sizeof(Rectf));

// ---- Canvas internal calls

int32_t Canvas_get_renderMode(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_renderMode()")(self); }
// The internal call returns a less specific object pointer, and the static_cast narrows it without
// a runtime check. The cast is right only as long as the signature names a call that returns a
// camera. A null result stays null through the cast.
Camera_t* Canvas_get_worldCamera(Canvas_t* self)
{
    return static_cast<Camera_t*>(KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_worldCamera()")(self));
}

namespace
{
// Functions in this unnamed namespace are visible to this file alone and are reached through the
// registration tables below. A function that Canvas.h declares has to stay outside it, because a
// definition in here would be a second, unrelated function and calls to it by name would become
// ambiguous.
bool Canvas_get_isRootCanvas(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_isRootCanvas()")(self); }
float Canvas_get_scaleFactor(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_scaleFactor()")(self); }
// The parameter list inside the signature uses managed type names: System.Single for float,
// System.Int32 for int32_t, System.Boolean for bool. When a parameter type changes, the text and
// the C++ type have to change together.
void Canvas_set_scaleFactor(Canvas_t* self, float value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::set_scaleFactor(System.Single)")(self, value);
}
float Canvas_get_referencePixelsPerUnit(Canvas_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_referencePixelsPerUnit()")(self);
}
void Canvas_set_referencePixelsPerUnit(Canvas_t* self, float value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::set_referencePixelsPerUnit(System.Single)")(self, value);
}
bool Canvas_get_pixelPerfect(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_pixelPerfect()")(self); }
int32_t Canvas_get_renderOrder(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_renderOrder()")(self); }
bool Canvas_get_overrideSorting(Canvas_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_overrideSorting()")(self);
}
// The sorting setters are independent calls. Setting the order or the layer does not turn
// overrideSorting on from here; a caller that wants both makes both calls.
void Canvas_set_overrideSorting(Canvas_t* self, bool value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::set_overrideSorting(System.Boolean)")(self, value);
}
int32_t Canvas_get_sortingOrder(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_sortingOrder()")(self); }
void Canvas_set_sortingOrder(Canvas_t* self, int32_t value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::set_sortingOrder(System.Int32)")(self, value);
}
int32_t Canvas_get_targetDisplay(Canvas_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_targetDisplay()")(self); }
int32_t Canvas_get_sortingLayerID(Canvas_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_sortingLayerID()")(self);
}
void Canvas_set_sortingLayerID(Canvas_t* self, int32_t value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::set_sortingLayerID(System.Int32)")(self, value);
}
Canvas_t* Canvas_get_rootCanvas(Canvas_t* self)
{
    return static_cast<Canvas_t*>(KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::get_rootCanvas()")(self));
}
// This is a static member on the managed side, so there is no self parameter and the internal call
// is made with an empty argument list. The same holds for the ETC1 variant below.
Material_t* Canvas_GetDefaultCanvasMaterial()
{
    return static_cast<Material_t*>(KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::GetDefaultCanvasMaterial()")());
}
Material_t* Canvas_GetETC1SupportedCanvasMaterial()
{
    return static_cast<Material_t*>(KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.Canvas::GetETC1SupportedCanvasMaterial()")());
}

// ---- CanvasGroup internal calls

float CanvasGroup_get_alpha(CanvasGroup_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasGroup::get_alpha()")(self); }
// The value is forwarded without clamping, so 1.5 reaches the engine as 1.5. Any limit on the
// range has to come from the caller or the engine.
void CanvasGroup_set_alpha(CanvasGroup_t* self, float value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasGroup::set_alpha(System.Single)")(self, value);
}
bool CanvasGroup_get_interactable(CanvasGroup_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasGroup::get_interactable()")(self);
}
// This flag is also the whole answer of CanvasGroup_RaycastFilterTest, so a change here affects
// hit filtering as well as the property.
bool CanvasGroup_get_blocksRaycasts(CanvasGroup_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasGroup::get_blocksRaycasts()")(self);
}
bool CanvasGroup_get_ignoreParentGroups(CanvasGroup_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasGroup::get_ignoreParentGroups()")(self);
}

// ---- CanvasRenderer internal calls

void INTERNAL_CALL_SetColor(CanvasRenderer_t* self, Color_t* color)
{
    // The color travels by address because the managed signature declares it as a reference
    // (Color&). The const view shows that this direction only reads; the getter below uses the
    // non-const view because the engine writes through it.
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::INTERNAL_CALL_SetColor(KestuEngine.CanvasRenderer,KestuEngine.Color&)")(
        self, reinterpret_cast<const ColorRGBAf*>(color));
}
void INTERNAL_CALL_GetColor(CanvasRenderer_t* self, Color_t* color)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::INTERNAL_CALL_GetColor(KestuEngine.CanvasRenderer,KestuEngine.Color&)")(
        self, reinterpret_cast<ColorRGBAf*>(color));
}
// The rectangle is viewed as the native Rectf in place, which relies on the size check at the top.
// No copy is made at this level; the by-value wrapper below provides the storage.
void INTERNAL_CALL_EnableRectClipping(CanvasRenderer_t* self, Rect_t* rect)
{
    KESTU_ICALL(UICanvasInternalCalls,
                "KestuEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(KestuEngine.CanvasRenderer,KestuEngine.Rect&)")(
        self, reinterpret_cast<const Rectf*>(rect));
}
// The parameter is this function's own copy, so taking its address cannot expose the caller's
// rectangle. That address is valid only until the function returns.
void CanvasRenderer_EnableRectClipping(CanvasRenderer_t* self, Rect_t rect) { INTERNAL_CALL_EnableRectClipping(self, &rect); }
void CanvasRenderer_DisableRectClipping(CanvasRenderer_t* self)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::DisableRectClipping()")(self);
}
void CanvasRenderer_set_hasPopInstruction(CanvasRenderer_t* self, bool value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)")(self, value);
}
// Pop materials have their own count and their own slots, separate from materialCount and
// SetMaterial. Nothing here adjusts this count when a pop material is assigned, unlike the
// material and texture overload, which raises the main count itself.
void CanvasRenderer_set_popMaterialCount(CanvasRenderer_t* self, int32_t value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::set_popMaterialCount(System.Int32)")(self, value);
}
// The index is handed over unchecked. The caller is responsible for having set popMaterialCount
// high enough for it first.
void CanvasRenderer_SetPopMaterial(CanvasRenderer_t* self, Material_t* material, int32_t index)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SetPopMaterial(KestuEngine.Material,System.Int32)")(self, material, index);
}
void CanvasRenderer_SetAlphaTexture(CanvasRenderer_t* self, Texture_t* texture)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SetAlphaTexture(KestuEngine.Texture)")(self, texture);
}
void CanvasRenderer_SetMesh(CanvasRenderer_t* self, Mesh_t* mesh)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SetMesh(KestuEngine.Mesh)")(self, mesh);
}
void CanvasRenderer_Clear(CanvasRenderer_t* self) { KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::Clear()")(self); }
bool CanvasRenderer_get_cull(CanvasRenderer_t* self) { return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::get_cull()")(self); }
void CanvasRenderer_set_cull(CanvasRenderer_t* self, bool value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::set_cull(System.Boolean)")(self, value);
}
int32_t CanvasRenderer_get_absoluteDepth(CanvasRenderer_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::get_absoluteDepth()")(self);
}
bool CanvasRenderer_get_hasMoved(CanvasRenderer_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::get_hasMoved()")(self);
}

// Every parameter is an untyped object, in the signature as well as in C++, so the compiler cannot
// notice two swapped lists. Exchanging uv0S and uv1S, for instance, would build cleanly and mix up
// the channels. Keep the order identical in the signature, the call, the public wrappers and the
// registration.
void SplitUIVertexStreamsInternal(VurdelObject* verts, VurdelObject* positions, VurdelObject* colors, VurdelObject* uv0S, VurdelObject* uv1S,
                                  VurdelObject* uv2S, VurdelObject* uv3S, VurdelObject* normals, VurdelObject* tangents)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System.Object,System.Object,"
                                       "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)")(
        verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
}
// Indices are split by a separate call that reads the same verts list. This is what lets the
// variant without indices reuse the channel split unchanged.
void SplitIndicesStreamsInternal(VurdelObject* verts, VurdelObject* indices)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SplitIndicesStreamsInternal(System.Object,System.Object)")(verts, indices);
}
// Building goes the other way in a single call: the indices are the tenth argument here, whereas
// splitting needs a second call for them.
void CreateUIVertexStreamInternal(VurdelObject* verts, VurdelObject* positions, VurdelObject* colors, VurdelObject* uv0S, VurdelObject* uv1S,
                                  VurdelObject* uv2S, VurdelObject* uv3S, VurdelObject* normals, VurdelObject* tangents, VurdelObject* indices)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,System.Object,"
                                       "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)")(
        verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents, indices);
}
}

// The lambda may run more than once, because the exchange is retried when another thread has
// changed the field. It therefore only computes a new delegate from the value it is given and has
// no other effect. For example, if two threads add A and B to an empty field and A lands first,
// the second attempt starts from A, so neither handler is lost.
void Canvas_add_willRenderCanvases(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Canvas_add_willRenderCanvases);
    ExchangeDelegate(StaticsOf<Canvas_t>().willRenderCanvases, [value](VurdelObject* seen) { return vurdel::CombineDelegates(seen, value); });
}
// Removal follows the same retry pattern and must likewise compute from the value seen on each
// attempt, not from one read earlier. Otherwise a handler added in between would be dropped.
void Canvas_remove_willRenderCanvases(VurdelObject* value)
{
    VURDEL_METHOD_FRAME(Canvas_remove_willRenderCanvases);
    ExchangeDelegate(StaticsOf<Canvas_t>().willRenderCanvases, [value](VurdelObject* seen) { return vurdel::RemoveDelegate(seen, value); });
}
void Canvas_SendWillRenderCanvases()
{
    VURDEL_METHOD_FRAME(Canvas_SendWillRenderCanvases);
    // The field is loaded once into a local, and both the test and the call use that local.
    // Reading the field twice would let another thread remove the last handler between the null
    // test and the invocation. A handler subscribed during the notification changes the field, not
    // this local, so it first runs in the next round.
    VurdelObject* handlers = std::atomic_ref<VurdelObject*>(StaticsOf<Canvas_t>().willRenderCanvases).load();
    // With no subscribers the field is null and the notification does nothing.
    if (handlers != nullptr)
        vurdel::InvokeDelegate(handlers, nullptr);
}
// This runs the notification synchronously on the calling thread, so the handlers have finished
// when it returns. An exception from a handler reaches the caller of this function.
void Canvas_ForceUpdateCanvases() { Canvas_SendWillRenderCanvases(); }

// The point and the camera are left unnamed because they play no part: the answer is the group's
// blocksRaycasts flag, the same for any position on the screen.
bool CanvasGroup_RaycastFilterTest(CanvasGroup_t* self, Vector2_t, Camera_t*) { return CanvasGroup_get_blocksRaycasts(self); }

int32_t CanvasRenderer_get_materialCount(CanvasRenderer_t* self)
{
    return KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::get_materialCount()")(self);
}
void CanvasRenderer_set_materialCount(CanvasRenderer_t* self, int32_t value)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::set_materialCount(System.Int32)")(self, value);
}
void CanvasRenderer_SetMaterial(CanvasRenderer_t* self, Material_t* material, int32_t index)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SetMaterial(KestuEngine.Material,System.Int32)")(self, material, index);
}
void CanvasRenderer_SetMaterialAndTexture(CanvasRenderer_t* self, Material_t* material, Texture_t* texture)
{
    VURDEL_METHOD_FRAME(CanvasRenderer_SetMaterialAndTexture);
    // The count is raised before the material is assigned so that slot 0 exists. Taking the
    // maximum keeps a larger count: 0 becomes 1, 1 stays 1 and 3 stays 3, so materials in slots 1
    // and 2 are not cut off by this overload.
    CanvasRenderer_set_materialCount(self, std::max(1, CanvasRenderer_get_materialCount(self)));
    CanvasRenderer_SetMaterial(self, material, 0);
    CanvasRenderer_SetTexture(self, texture);
}
void CanvasRenderer_SetTexture(CanvasRenderer_t* self, Texture_t* texture)
{
    KESTU_ICALL(UICanvasInternalCalls, "KestuEngine.CanvasRenderer::SetTexture(KestuEngine.Texture)")(self, texture);
}
// The by-value parameter gives the internal call an address to read from without touching the
// caller's color.
void CanvasRenderer_SetColor(CanvasRenderer_t* self, Color_t color) { INTERNAL_CALL_SetColor(self, &color); }
Color_t CanvasRenderer_GetColor(CanvasRenderer_t* self)
{
    // The local is zeroed first, so a call that wrote nothing would yield (0, 0, 0, 0) instead of
    // indeterminate stack contents.
    Color_t color{};
    INTERNAL_CALL_GetColor(self, &color);
    return color;
}

// Two native calls do the work: first the eight channel lists, then the indices, both reading
// verts. If the first one raises, the indices list has not been touched yet. The typed lists lose
// their element types when passed on, so the public signature is where those types are stated.
void CanvasRenderer_SplitUIVertexStreams(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S, VurdelList* uv1S,
                                         VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents, VurdelList* indices)
{
    VURDEL_METHOD_FRAME(CanvasRenderer_SplitUIVertexStreams);
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    SplitIndicesStreamsInternal(verts, indices);
}
void CanvasRenderer_CreateUIVertexStream(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S, VurdelList* uv1S,
                                         VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents, VurdelList* indices)
{
    CreateUIVertexStreamInternal(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents, indices);
}
// This is the first half of the full split alone, for callers that have no index list to fill. The
// order of the channels has to stay the same as there.
void CanvasRenderer_SplitUIVertexStreamsNoIndices(VurdelList* verts, VurdelList* positions, VurdelList* colors, VurdelList* uv0S,
                                                  VurdelList* uv1S, VurdelList* uv2S, VurdelList* uv3S, VurdelList* normals, VurdelList* tangents)
{
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
}

// Only the type is declared; the values live in the declaration text. Canvas_get_renderMode
// returns a plain int32_t that is registered as this enum, so the numbers here have to match what
// the engine returns, with no conversion in between.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.RenderMode { ScreenOverlay = 0, ScreenCamera = 1, World = 2 }") {}

namespace
{
// The two defaults have to be stored before the vertex is built, because the vertex copies them
// from the statics. Moving the vertex up would give it whatever the storage held before, not white
// and the default tangent.
void UIVertex_cctor()
{
    UIVertex_t::Statics& statics = StaticStorageOf<UIVertex_t>();
    statics.s_DefaultColor = Color32_t{255, 255, 255, 255};
    statics.s_DefaultTangent = Vector4_t{1.0f, 0.0f, 0.0f, -1.0f};
    // Value initialization zeroes the position and all four texture coordinates, so only normal,
    // color and tangent need setting.
    UIVertex_t vertex{};
    vertex.normal = Vector3_t{0.0f, 0.0f, -1.0f};
    vertex.color = statics.s_DefaultColor;
    vertex.tangent = statics.s_DefaultTangent;
    // The vertex is stored as a complete copy. It is registered as public and not readonly, so
    // scripts can replace it, unlike the two private defaults it was made from.
    statics.simpleVert = vertex;
}
}

VURDEL_CLASS(UIVertex_t, "KestuEngine.dll", "public struct KestuEngine.UIVertex")
{
    VURDEL_STATIC_FIELD("private static readonly Color32 s_DefaultColor", s_DefaultColor);
    VURDEL_STATIC_FIELD("private static readonly Vector4 s_DefaultTangent", s_DefaultTangent);
    VURDEL_STATIC_FIELD("public static UIVertex simpleVert", simpleVert);
    VURDEL_METHOD("private static .cctor()", UIVertex_cctor);
    VURDEL_FIELD("public Vector3 position", position);
    VURDEL_FIELD("public Vector3 normal", normal);
    VURDEL_FIELD("public Color32 color", color);
    VURDEL_FIELD("public Vector2 uv0", uv0);
    VURDEL_FIELD("public Vector2 uv1", uv1);
    VURDEL_FIELD("public Vector2 uv2", uv2);
    VURDEL_FIELD("public Vector2 uv3", uv3);
    VURDEL_FIELD("public Vector4 tangent", tangent);
}

// Each entry pairs the signature scripts see with the C++ function that serves it. Instance
// methods take the canvas as their first C++ parameter, which the managed text leaves out; static
// ones have no such parameter. Names, parameter order and types have to be kept in step by hand on
// both sides.
VURDEL_CLASS(Canvas_t, "KestuEngine.dll", "public sealed class KestuEngine.Canvas : Behaviour")
{
    VURDEL_STATIC_FIELD("private static Canvas/WillRenderCanvases willRenderCanvases", willRenderCanvases);
    VURDEL_METHOD("public static void add_willRenderCanvases(Canvas/WillRenderCanvases value)", Canvas_add_willRenderCanvases);
    VURDEL_METHOD("public static void remove_willRenderCanvases(Canvas/WillRenderCanvases value)", Canvas_remove_willRenderCanvases);
    VURDEL_METHOD("private static void SendWillRenderCanvases()", Canvas_SendWillRenderCanvases);
    VURDEL_METHOD("public static void ForceUpdateCanvases()", Canvas_ForceUpdateCanvases);
    VURDEL_METHOD("public RenderMode get_renderMode()", Canvas_get_renderMode);
    VURDEL_METHOD("public bool get_isRootCanvas()", Canvas_get_isRootCanvas);
    VURDEL_METHOD("public Camera get_worldCamera()", Canvas_get_worldCamera);
    VURDEL_METHOD("public float get_scaleFactor()", Canvas_get_scaleFactor);
    VURDEL_METHOD("public void set_scaleFactor(float value)", Canvas_set_scaleFactor);
    VURDEL_METHOD("public float get_referencePixelsPerUnit()", Canvas_get_referencePixelsPerUnit);
    VURDEL_METHOD("public void set_referencePixelsPerUnit(float value)", Canvas_set_referencePixelsPerUnit);
    VURDEL_METHOD("public bool get_pixelPerfect()", Canvas_get_pixelPerfect);
    VURDEL_METHOD("public int get_renderOrder()", Canvas_get_renderOrder);
    VURDEL_METHOD("public bool get_overrideSorting()", Canvas_get_overrideSorting);
    VURDEL_METHOD("public void set_overrideSorting(bool value)", Canvas_set_overrideSorting);
    VURDEL_METHOD("public int get_sortingOrder()", Canvas_get_sortingOrder);
    VURDEL_METHOD("public void set_sortingOrder(int value)", Canvas_set_sortingOrder);
    VURDEL_METHOD("public int get_targetDisplay()", Canvas_get_targetDisplay);
    VURDEL_METHOD("public int get_sortingLayerID()", Canvas_get_sortingLayerID);
    VURDEL_METHOD("public void set_sortingLayerID(int value)", Canvas_set_sortingLayerID);
    VURDEL_METHOD("public Canvas get_rootCanvas()", Canvas_get_rootCanvas);
    VURDEL_METHOD("public static Material GetDefaultCanvasMaterial()", Canvas_GetDefaultCanvasMaterial);
    VURDEL_METHOD("public static Material GetETC1SupportedCanvasMaterial()", Canvas_GetETC1SupportedCanvasMaterial);
}

// The delegate type needs no members of its own here. It gives the willRenderCanvases field its
// managed type, while the C++ side holds the value as a plain VurdelObject pointer.
VURDEL_TYPE("KestuEngine.dll", "public delegate void KestuEngine.Canvas/WillRenderCanvases()") {}

// Whether a UI raycast at the screen point may go through a component.
VURDEL_TYPE("KestuEngine.dll", "public interface KestuEngine.IHitFilter")
{
    VURDEL_ABSTRACT_METHOD("bool AcceptsHit(Vector2 sp, Camera eventCamera)");
}

VURDEL_CLASS(CanvasGroup_t, "KestuEngine.dll", "public sealed class KestuEngine.CanvasGroup : Component, IHitFilter")
{
    VURDEL_METHOD("public float get_alpha()", CanvasGroup_get_alpha);
    VURDEL_METHOD("public void set_alpha(float value)", CanvasGroup_set_alpha);
    VURDEL_METHOD("public bool get_interactable()", CanvasGroup_get_interactable);
    VURDEL_METHOD("public bool get_blocksRaycasts()", CanvasGroup_get_blocksRaycasts);
    VURDEL_METHOD("public bool get_ignoreParentGroups()", CanvasGroup_get_ignoreParentGroups);
    VURDEL_METHOD("public bool RaycastFilterTest(Vector2 sp, Camera eventCamera)", CanvasGroup_RaycastFilterTest);
    // AcceptsHit is the member that IHitFilter demands, and it shares one implementation with
    // RaycastFilterTest. A change to that function therefore changes both script-visible methods.
    VURDEL_METHOD("public bool AcceptsHit(Vector2 sp, Camera eventCamera)", CanvasGroup_RaycastFilterTest);
}

VURDEL_CLASS(CanvasRenderer_t, "KestuEngine.dll", "public sealed class KestuEngine.CanvasRenderer : Component")
{
    VURDEL_METHOD("public void SetColor(Color color)", CanvasRenderer_SetColor);
    VURDEL_METHOD("private static void INTERNAL_CALL_SetColor(CanvasRenderer self, ref Color color)", INTERNAL_CALL_SetColor);
    VURDEL_METHOD("public Color GetColor()", CanvasRenderer_GetColor);
    VURDEL_METHOD("private static void INTERNAL_CALL_GetColor(CanvasRenderer self, ref Color value)", INTERNAL_CALL_GetColor);
    VURDEL_METHOD("public void EnableRectClipping(Rect rect)", CanvasRenderer_EnableRectClipping);
    VURDEL_METHOD("private static void INTERNAL_CALL_EnableRectClipping(CanvasRenderer self, ref Rect rect)", INTERNAL_CALL_EnableRectClipping);
    VURDEL_METHOD("public void DisableRectClipping()", CanvasRenderer_DisableRectClipping);
    VURDEL_METHOD("public void set_hasPopInstruction(bool value)", CanvasRenderer_set_hasPopInstruction);
    VURDEL_METHOD("public int get_materialCount()", CanvasRenderer_get_materialCount);
    VURDEL_METHOD("public void set_materialCount(int value)", CanvasRenderer_set_materialCount);
    VURDEL_METHOD("public void SetMaterial(Material material, int index)", CanvasRenderer_SetMaterial);
    // Two managed overloads named SetMaterial are told apart by their second parameter: an int
    // selects a slot, a Texture selects slot 0 plus the texture. C++ gives them different names so
    // that each entry points to one unambiguous function.
    VURDEL_METHOD("public void SetMaterial(Material material, Texture texture)", CanvasRenderer_SetMaterialAndTexture);
    VURDEL_METHOD("public void set_popMaterialCount(int value)", CanvasRenderer_set_popMaterialCount);
    VURDEL_METHOD("public void SetPopMaterial(Material material, int index)", CanvasRenderer_SetPopMaterial);
    VURDEL_METHOD("public void SetTexture(Texture texture)", CanvasRenderer_SetTexture);
    VURDEL_METHOD("public void SetAlphaTexture(Texture texture)", CanvasRenderer_SetAlphaTexture);
    VURDEL_METHOD("public void SetMesh(Mesh mesh)", CanvasRenderer_SetMesh);
    VURDEL_METHOD("public void Clear()", CanvasRenderer_Clear);
    VURDEL_METHOD("public bool get_cull()", CanvasRenderer_get_cull);
    VURDEL_METHOD("public void set_cull(bool value)", CanvasRenderer_set_cull);
    VURDEL_METHOD("public int get_absoluteDepth()", CanvasRenderer_get_absoluteDepth);
    VURDEL_METHOD("public bool get_hasMoved()", CanvasRenderer_get_hasMoved);
    // The signature is one string made of adjacent literals that the compiler joins, so the space
    // at the end of each piece is part of the text. The parameters are in the same order as in the
    // C++ function.
    VURDEL_METHOD("public static void SplitUIVertexStreams(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, "
                  "List<Vector2> uv0S, List<Vector2> uv1S, List<Vector2> uv2S, List<Vector2> uv3S, List<Vector3> normals, "
                  "List<Vector4> tangents, List<int> indices)",
                  CanvasRenderer_SplitUIVertexStreams);
    VURDEL_METHOD("private static void SplitIndicesStreamsInternal(object verts, object indices)", SplitIndicesStreamsInternal);
    VURDEL_METHOD("private static void SplitUIVertexStreamsInternal(object verts, object positions, object colors, object uv0S, "
                  "object uv1S, object uv2S, object uv3S, object normals, object tangents)",
                  SplitUIVertexStreamsInternal);
    VURDEL_METHOD("public static void CreateUIVertexStream(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, "
                  "List<Vector2> uv0S, List<Vector2> uv1S, List<Vector2> uv2S, List<Vector2> uv3S, List<Vector3> normals, "
                  "List<Vector4> tangents, List<int> indices)",
                  CanvasRenderer_CreateUIVertexStream);
    VURDEL_METHOD("private static void CreateUIVertexStreamInternal(object verts, object positions, object colors, object uv0S, "
                  "object uv1S, object uv2S, object uv3S, object normals, object tangents, object indices)",
                  CreateUIVertexStreamInternal);
    VURDEL_METHOD("public static void SplitUIVertexStreamsNoIndices(List<UIVertex> verts, List<Vector3> positions, List<Color32> colors, "
                  "List<Vector2> uv0S, List<Vector2> uv1S, List<Vector2> uv2S, List<Vector2> uv3S, List<Vector3> normals, "
                  "List<Vector4> tangents)",
                  CanvasRenderer_SplitUIVertexStreamsNoIndices);
}
}
