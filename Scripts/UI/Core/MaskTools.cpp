/*
 * Searches up the hierarchy for the canvases and masks that govern a graphic, and sends recount
 * notices down it. The climbs count stencil levels, find the root that bounds them, and pick or
 * list the rectangular masks that clip. An override-sorting canvas cuts an element off from masks
 * above it, a rule both rectangular searches share through one helper. Nothing about the hierarchy
 * is kept between calls; only pools and method lookups are static, so each answer reflects the
 * hierarchy as it stands at the call.
 */
#include "Scripts/UI/Core/MaskTools.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Mask.h"
#include "Scripts/UI/Core/MaskAwareGraphic.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Core/RectClipping.h"
#include "Scripts/UI/Core/RectMask2D.h"
#include "Scripts/UI/Core/StencilMaterialCache.h"

namespace KestuEngine::UI
{
namespace
{
template <typename T>
struct PooledOf : PooledList
{
    // The pool is a function-local static of the template, so each element type has one, made on
    // first use and shared by every wrapper of that type.
    PooledOf() : PooledList(Pool()) {}
    // The elements are references, so the slot address points to a T* and is read through once.
    T* At(int32_t index) const { return *static_cast<T**>(vurdel::ListElementAddress(list, index)); }
    int32_t Count() const { return list->size; }
    static InstancePool_t* Pool()
    {
        static InstancePool_t* pool = SharedListPoolOf(vurdel::ClassOf<T>());
        return pool;
    }
};

// The getter is looked up on the first call and kept, since this runs for canvas after canvas
// inside the searches.
bool OverrideSorting(Canvas_t* canvas)
{
    static const auto overrideSorting = ClassBody<bool (*)(Canvas_t*)>(vurdel::ClassOf<Canvas_t>(), "get_overrideSorting", 0);
    return overrideSorting(canvas);
}

// The interface method of one parameterless call on every implementer among
// the component's active descendants, its own game object left out.
void NotifyDescendants(Component_t* component, VurdelClass* interfaceClass, const VurdelMethod* method)
{
    PooledOf<Component_t> components;
    GameObject_t* own = Component_get_gameObject(component);
    GameObject_CollectComponentsInChildren_T<Component_t>(own, false, components.list);
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        Component_t* found = components.At(i);
        // Compares game objects, not components, so siblings of the component on the same object
        // are skipped too, not just the component itself.
        if (Object_op_Equality(found, nullptr) || Object_op_Equality(Component_get_gameObject(found), own))
            continue;
        // The collection takes every component, so the interface is tested here. The body is then
        // resolved per object, which lets a derived graphic's override run although the method was
        // looked up once on the interface.
        if (vurdel_object_isinst(found, interfaceClass) != nullptr)
            reinterpret_cast<void (*)(Component_t*)>(VirtualBody(found, method))(found);
    }
}

// Some canvas of the list, walked from the outermost, sorts on its own and
// does not hold the transform.
bool HiddenByOverrideSorting(const PooledOf<Canvas_t>& canvases, Transform_t* transform)
{
    for (int32_t i = canvases.Count() - 1; i >= 0; --i)
    {
        Canvas_t* canvas = canvases.At(i);
        // A canvas at or above the transform holds it and the element alike, so it does not part
        // them. With mask M over canvas C over element E, C hides M if it overrides sorting; with
        // C over M over E it does not.
        if (OverrideSorting(canvas) && !MaskTools_IsSelfOrAncestor(Component_get_transform(canvas), transform))
            return true;
    }
    return false;
}

// The answer is per transform: two masks on one game object still make one stencil level. The
// caller lends the list, so a climb over many parents works with a single one.
bool MasksHere(Transform_t* transform, PooledOf<Mask_t>& masks)
{
    vurdel::CheckNotNull(transform);
    GameObject_GetComponents_T<Mask_t>(Component_get_gameObject(transform), masks.list);
    for (int32_t i = 0; i < masks.Count(); ++i)
    {
        Mask_t* mask = masks.At(i);
        if (mask != nullptr && Mask_IsMasking(mask) && UIComponent_IsLive(Mask_get_maskGraphic(mask)))
            return true;
    }
    return false;
}
}

void MaskTools_NotifyStencilChanged(Component_t* component)
{
    VURDEL_METHOD_FRAME(MaskTools_NotifyStencilChanged);
    // Found once on the interface; NotifyDescendants turns it into the right body for each
    // receiver.
    static const VurdelMethod* recompute = vurdel::FindMethod(StencilMaskableClass(), "RecomputeMasking", 0);
    NotifyDescendants(component, StencilMaskableClass(), recompute);
}

void MaskTools_NotifyRectMaskChanged(Component_t* component)
{
    VURDEL_METHOD_FRAME(MaskTools_NotifyRectMaskChanged);
    static const VurdelMethod* recompute = vurdel::FindMethod(RectClippableClass(), "RecomputeClipping", 0);
    NotifyDescendants(component, RectClippableClass(), recompute);
}

Transform_t* MaskTools_FindSortingRoot(Transform_t* transform)
{
    VURDEL_METHOD_FRAME(MaskTools_FindSortingRoot);
    PooledOf<Canvas_t> canvases;
    GameObject_CollectComponentsInParent_T<Canvas_t>(Component_get_gameObject(transform), false, canvases.list);
    Canvas_t* root = nullptr;
    for (int32_t i = 0; i < canvases.Count(); ++i)
    {
        // Keeps the last canvas seen. If one overrides sorting the loop ends on it; otherwise root
        // is left on the last in the list, the outermost. For inner (no override), middle
        // (override) and outer, the result is middle.
        root = canvases.At(i);
        if (OverrideSorting(root))
            break;
    }
    return root != nullptr ? Component_get_transform(root) : nullptr;
}

int32_t MaskTools_CountStencilLevel(Transform_t* transform, Transform_t* stop)
{
    VURDEL_METHOD_FRAME(MaskTools_CountStencilLevel);
    // Nothing lies between a transform and itself. Without this test the climb would begin above
    // the stop, never meet it, and count masks right up to the top of the hierarchy.
    if (Object_op_Equality(transform, stop))
        return 0;
    PooledOf<Mask_t> masks;
    int32_t level = 0;
    for (Transform_t* above = Transform_get_parent(transform); !Object_op_Equality(above, nullptr); above = Transform_get_parent(above))
    {
        if (MasksHere(above, masks))
            ++level;
        // Tested after the count, so a mask on the stop itself is included. With live masks on the
        // parent and on the stop two levels up, the result is 2. A null stop is never met and the
        // climb runs to the top.
        if (Object_op_Equality(above, stop))
            break;
    }
    return std::min(level, kMaxStencilMaskDepth);
}

// Inclusive: a transform counts as its own ancestor. Null on either side gives false, so a missing
// transform is never reported as held.
bool MaskTools_IsSelfOrAncestor(Transform_t* ancestor, Transform_t* transform)
{
    if (Object_op_Equality(ancestor, nullptr) || Object_op_Equality(transform, nullptr))
        return false;
    for (Transform_t* walked = transform; !Object_op_Equality(walked, nullptr); walked = Transform_get_parent(walked))
        if (Object_op_Equality(walked, ancestor))
            return true;
    return false;
}

RectMask2D_t* MaskTools_FindClipMask(VurdelObject* clippable)
{
    VURDEL_METHOD_FRAME(MaskTools_FindClipMask);
    static const VurdelMethod* rectTransformOf = vurdel::FindMethod(RectClippableClass(), "get_cachedRectTransform", 0);
    static const VurdelMethod* gameObjectOf = vurdel::FindMethod(RectClippableClass(), "get_gameObject", 0);
    PooledOf<RectMask2D_t> masks;
    PooledOf<Canvas_t> canvases;
    // The clippable is known only by its interface, so its transform and game object are fetched
    // through interface dispatch.
    auto* rectTransform = reinterpret_cast<Transform_t* (*)(VurdelObject*)>(VirtualBody(clippable, rectTransformOf))(clippable);
    auto* own = reinterpret_cast<GameObject_t* (*)(VurdelObject*)>(VirtualBody(clippable, gameObjectOf))(clippable);
    GameObject_CollectComponentsInParent_T<RectMask2D_t>(Component_get_gameObject(rectTransform), false, masks.list);
    for (int32_t i = 0; i < masks.Count(); ++i)
    {
        RectMask2D_t* mask = masks.At(i);
        if (Object_op_Equality(Component_get_gameObject(mask), own) || !Behaviour_get_isActiveAndEnabled(mask))
            continue;
        GameObject_CollectComponentsInParent_T<Canvas_t>(Component_get_gameObject(rectTransform), false, canvases.list);
        // The first eligible mask settles the result, even when it is hidden. A canvas that parts
        // the element from this mask lies below it, hence also below the masks farther up, so
        // looking further could not find a visible one.
        return HiddenByOverrideSorting(canvases, Component_get_transform(mask)) ? nullptr : mask;
    }
    return nullptr;
}

void MaskTools_CollectClipMasks(RectMask2D_t* mask, VurdelList* chain)
{
    VURDEL_METHOD_FRAME(MaskTools_CollectClipMasks);
    static const auto clear = LibraryBody<void (*)(VurdelList*)>(chain, "Clear", 0);
    // Cleared before any early return, so a chain the caller reuses never keeps masks from a
    // previous search.
    clear(chain);
    PooledOf<Canvas_t> canvases;
    PooledOf<RectMask2D_t> masks;
    GameObject_t* own = Component_get_gameObject(mask);
    GameObject_CollectComponentsInParent_T<RectMask2D_t>(own, false, masks.list);
    if (masks.Count() == 0)
        return;
    GameObject_CollectComponentsInParent_T<Canvas_t>(own, false, canvases.list);
    // The search lists the nearest first, so walking it backwards puts the outermost first. The
    // mask itself passes the same tests and is absent from the chain when it is not live.
    for (int32_t i = masks.Count() - 1; i >= 0; --i)
    {
        RectMask2D_t* candidate = masks.At(i);
        if (!UIComponent_IsLive(candidate) || HiddenByOverrideSorting(canvases, Component_get_transform(candidate)))
            continue;
        vurdel::ListAdd(chain, &candidate);
    }
}

// Binds the managed signatures to the bodies above; a changed parameter list has to be changed in
// both places.
VURDEL_TYPE("KestuEngine.UI.dll", "public static class KestuEngine.UI.MaskTools")
{
    VURDEL_METHOD("public static void NotifyStencilChanged(Component mask)", MaskTools_NotifyStencilChanged);
    VURDEL_METHOD("public static void NotifyRectMaskChanged(Component mask)", MaskTools_NotifyRectMaskChanged);
    VURDEL_METHOD("public static Transform FindSortingRoot(Transform start)", MaskTools_FindSortingRoot);
    VURDEL_METHOD("public static int CountStencilLevel(Transform transform, Transform stopAfter)", MaskTools_CountStencilLevel);
    VURDEL_METHOD("public static bool IsSelfOrAncestor(Transform ancestor, Transform child)", MaskTools_IsSelfOrAncestor);
    VURDEL_METHOD("public static RectMask2D FindClipMask(IRectClippable clippable)", MaskTools_FindClipMask);
    VURDEL_METHOD("public static void CollectClipMasks(RectMask2D mask, List<RectMask2D> masks)", MaskTools_CollectClipMasks);
}
}
