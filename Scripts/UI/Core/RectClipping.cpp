/*
 * Holds the registry of clippers and the rectangle arithmetic for masks. Adding and removing edit
 * one shared collection, made on first use, and CullAll walks it and calls each clipper's own
 * ApplyClipping. Separately, and without shared state, CommonClipRect reduces a list of masks to
 * the area they have in common by intersecting their canvas rectangles one after another.
 */
#include "Scripts/UI/Core/RectClipping.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/RectMask2D.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
RectClipperRegistry_t* RectClipperRegistryInstance()
{
    auto& statics = StaticsOf<RectClipperRegistry_t>();
    // Each registry function comes through here, so removing or culling before anything was added
    // simply meets an empty collection.
    if (statics.s_Instance == nullptr)
    {
        VURDEL_METHOD_FRAME(RectClipperRegistryInstance);
        auto* registry = static_cast<RectClipperRegistry_t*>(vurdel::NewObject(vurdel::ClassOf<RectClipperRegistry_t>()));
        registry->m_Clippers = IndexedCollection_New(IndexedCollectionClassOf(RectClipperClass()));
        // Stored only once the collection is in place, so the shared instance is not reachable
        // without one.
        statics.s_Instance = registry;
    }
    return statics.s_Instance;
}
}

void RectClipperRegistry_AddClipper(VurdelObject* clipper)
{
    if (clipper == nullptr)
        return;
    // A clipper added twice is held once, and so is applied once per CullAll.
    IndexedCollection_AppendIfAbsent(RectClipperRegistryInstance()->m_Clippers, clipper);
}

void RectClipperRegistry_RemoveClipper(VurdelObject* clipper) { IndexedCollection_RemoveItem(RectClipperRegistryInstance()->m_Clippers, clipper); }

void RectClipperRegistry_CullAll()
{
    VURDEL_METHOD_FRAME(RectClipperRegistry_CullAll);
    static const VurdelMethod* applyClipping = vurdel::FindMethod(RectClipperClass(), "ApplyClipping", 0);
    IndexedCollection_t* clippers = RectClipperRegistryInstance()->m_Clippers;
    // The count is read again on each turn, which keeps the index in range if an ApplyClipping
    // call changes the collection.
    for (int32_t i = 0; i < IndexedCollection_Count(clippers); ++i)
    {
        VurdelObject* clipper = IndexedCollection_ItemAt(clippers, i);
        // Clippers may be of different classes, so the body is looked up for each one.
        reinterpret_cast<void (*)(VurdelObject*)>(VirtualBody(clipper, applyClipping))(clipper);
    }
}

Rect_t ClipRectMath_IntersectRects(Rect_t a, Rect_t b)
{
    // For {0, 0, 10, 10} and {5, 5, 10, 10} both axes run from 5 to 10, giving {5, 5, 5, 5}.
    const float xMin = std::max(a.x, b.x), xMax = std::min(a.x + a.width, b.x + b.width);
    const float yMin = std::max(a.y, b.y), yMax = std::min(a.y + a.height, b.y + b.height);
    // Equality counts as meeting: {0, 0, 10, 10} and {10, 0, 5, 10} give {10, 0, 0, 10}, with no
    // width but still at the shared edge. Only rectangles that are apart become all zeros.
    if (xMax >= xMin && yMax >= yMin)
        return Rect_t{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect_t{0.0f, 0.0f, 0.0f, 0.0f};
}

Rect_t ClipRectMath_CommonClipRect(VurdelList* masks, bool* valid)
{
    VURDEL_METHOD_FRAME(ClipRectMath_CommonClipRect);
    *valid = false;
    if (masks == nullptr || masks->size == 0)
        return Rect_t{};
    auto maskAt = [masks](int32_t i) { return *static_cast<RectMask2D_t**>(vurdel::ListElementAddress(masks, i)); };
    // The first mask is both the seed and the loop's first item. Intersecting it with itself keeps
    // its area, and turns a rectangle of negative size into zeros.
    Rect_t r = RectMask2D_get_rectInCanvas(maskAt(0));
    for (int32_t i = 0; i < masks->size; ++i)
        r = ClipRectMath_IntersectRects(r, RectMask2D_get_rectInCanvas(maskAt(i)));
    // Masks that only touch have no common area, so valid stays false. An intersection is never
    // larger than its inputs, so once two masks are apart no later one can make the result valid
    // again.
    if (r.width <= 0.0f || r.height <= 0.0f)
        return Rect_t{};
    *valid = true;
    // The size is derived again from the far corner, so it can differ from r's by float rounding.
    const float xMax = r.x + r.width, yMax = r.y + r.height;
    return Rect_t{r.x, r.y, xMax - r.x, yMax - r.y};
}

VurdelClass* RectClipperClass()
{
    static VurdelClass* klass = UIImageClass("IRectClipper");
    return klass;
}
VurdelClass* RectClippableClass()
{
    static VurdelClass* klass = UIImageClass("IRectClippable");
    return klass;
}

VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IRectClipper")
{
    VURDEL_ABSTRACT_METHOD("void ApplyClipping()");
}
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IRectClippable")
{
    VURDEL_ABSTRACT_METHOD("GameObject get_gameObject()");
    VURDEL_ABSTRACT_METHOD("void RecomputeClipping()");
    VURDEL_ABSTRACT_METHOD("RectTransform get_cachedRectTransform()");
    // The rectangle and flag come as the pair that CommonClipRect produces; with validRect false
    // the rectangle it gives is all zeros.
    VURDEL_ABSTRACT_METHOD("void CullAgainst(Rect clipRect, bool validRect)");
    VURDEL_ABSTRACT_METHOD("void ApplyClipRect(Rect clipRect, bool validRect)");
}

VURDEL_CLASS(RectClipperRegistry_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.RectClipperRegistry")
{
    VURDEL_STATIC_FIELD("private static RectClipperRegistry s_Instance", s_Instance);
    // The element type here has to agree with the collection class built in
    // RectClipperRegistryInstance.
    VURDEL_FIELD("private readonly IndexedCollection<IRectClipper> m_Clippers", m_Clippers);
    VURDEL_METHOD("public static void AddClipper(IRectClipper c)", RectClipperRegistry_AddClipper);
    VURDEL_METHOD("public static void RemoveClipper(IRectClipper c)", RectClipperRegistry_RemoveClipper);
    VURDEL_METHOD("public static void CullAll()", RectClipperRegistry_CullAll);
}

VURDEL_TYPE("KestuEngine.UI.dll", "public static class KestuEngine.UI.ClipRectMath")
{
    VURDEL_METHOD("public static Rect IntersectRects(Rect a, Rect b)", ClipRectMath_IntersectRects);
    VURDEL_METHOD("public static Rect CommonClipRect(List<RectMask2D> masks, out bool valid)", ClipRectMath_CommonClipRect);
}
}
