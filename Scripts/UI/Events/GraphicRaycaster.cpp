/*
 * Finds which graphics of one canvas lie under a pointer and appends a result for each.
 * GraphicCastInto_Body takes the point from the record and passes it to
 * GraphicRaycaster_CastAtPoint, which settles camera and display, rejects points outside the view
 * and works out how far away a collider blocks. GraphicRaycaster_CollectHitGraphics then gathers
 * and sorts the graphics, and AppendHits filters them by facing and distance and writes the
 * results. Two lists are reused to avoid allocating per cast: hitGraphics belongs to the instance,
 * while depthSortBuffer is shared by all raycasters and has to be left empty after each use.
 */
#include "Scripts/UI/Events/GraphicRaycaster.h"

#include <climits>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector.h"
#include "Scripts/UI/Core/CanvasGraphicRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/IndexedCollection.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Events/CameraQueries.h"
#include "Scripts/UI/Events/ComparisonSort.h"
#include "Scripts/UI/Events/EventRecords.h"
#include "Scripts/UI/Events/PhysicsQueryCache.h"

namespace KestuEngine::EventSystems
{
namespace
{
using UI::Graphic_t;
using GraphicCaster = GraphicRaycaster_t;

// Only these two modes are told apart; GraphicCastCamera_Body treats every other mode as one that
// may fall back to the main camera.
constexpr int32_t kOverlayRenderMode = 0;
constexpr int32_t kScreenCameraRenderMode = 1;
// Stands for "nothing blocks": every ordinary distance is below it, so the test in AppendHits lets
// the graphic through.
constexpr float kLargestFloat = 3.4028235e38f;
// The reach of a blocking cast from a canvas that has no camera.
constexpr float kCameralessReach = 100.0f;

// Looks up a Canvas getter without parameters by its name. Callers keep the result in a
// function-local static, so the search by name runs once per getter and not once per cast. The
// function type given must match the getter's real return type, as nothing here checks it.
template <typename Function>
Function CanvasBody(const char* name)
{
    return UI::ClassBody<Function>(vurdel::ClassOf<Canvas_t>(), name, 0);
}
int32_t RenderMode(Canvas_t* canvas)
{
    static const auto renderMode = CanvasBody<int32_t (*)(Canvas_t*)>("get_renderMode");
    return renderMode(canvas);
}
int32_t CanvasSortingOrder(Canvas_t* canvas)
{
    static const auto sortingOrder = CanvasBody<int32_t (*)(Canvas_t*)>("get_sortingOrder");
    return sortingOrder(canvas);
}
int32_t CanvasSortingLayer(Canvas_t* canvas)
{
    static const auto sortingLayer = CanvasBody<int32_t (*)(Canvas_t*)>("get_sortingLayerID");
    return sortingLayer(canvas);
}
int32_t CanvasTargetDisplay(Canvas_t* canvas)
{
    static const auto targetDisplay = CanvasBody<int32_t (*)(Canvas_t*)>("get_targetDisplay");
    return targetDisplay(canvas);
}
bool IsOverlay(Canvas_t* canvas) { return RenderMode(canvas) == kOverlayRenderMode; }

bool IsCulled(Graphic_t* graphic)
{
    static const auto getCull = UI::ClassBody<bool (*)(CanvasRenderer_t*)>(vurdel::ClassOf<CanvasRenderer_t>(), "get_cull", 0);
    return getCull(static_cast<CanvasRenderer_t*>(vurdel::CheckNotNull(Graphic_get_cachedCanvasRenderer(graphic))));
}

Graphic_t* GraphicAt(VurdelList* list, int32_t index) { return *static_cast<Graphic_t**>(vurdel::ListElementAddress(list, index)); }

// The Clear body is taken from the class of the first list passed in and reused for all later
// ones. This holds because both lists cleared here are List<Graphic>; a list of another element
// type would need its own lookup.
void ClearList(VurdelList* list)
{
    static const auto clear = reinterpret_cast<void (*)(VurdelList*)>(LibraryMethod(list->klass, "Clear", 0)->body);
    clear(list);
}

// Higher draw depth first.
int32_t CompareDepth(Graphic_t* a, Graphic_t* b)
{
    // Depths 5 and 2 give -1, which puts the 5 first; equal depths give 0. Comparing instead of
    // subtracting keeps extreme values from overflowing.
    const int32_t depthA = Graphic_get_drawDepth(a);
    const int32_t depthB = Graphic_get_drawDepth(b);
    return depthB < depthA ? -1 : (depthB > depthA ? 1 : 0);
}

void SortByDepth(VurdelList* list)
{
    // With fewer than two items there is nothing to order and no first element may exist to take
    // the address of, so the comparison delegate is not requested either.
    if (list->size < 2)
        return;
    VurdelObject* comparison =
        ComparisonSort_Delegate(StaticsOf<GraphicCaster>().s_DepthComparison, vurdel::ClassOf<Graphic_t>(), vurdel::tMethodOf<&CompareDepth>);
    auto** first = static_cast<Graphic_t**>(vurdel::ListElementAddress(list, 0));
    ComparisonSort_Sort(first, first + list->size, comparison);
    // The sort writes straight into the list's storage, so the version is raised by hand to let a
    // running enumerator notice the change.
    ++list->version;
}

// The size a camera-less cast normalises by: the screen's, or a secondary
// display's own.
void CameralessExtent(int32_t displayIndex, float* width, float* height)
{
    *width = static_cast<float>(Screen_get_width());
    *height = static_cast<float>(Screen_get_height());
    // Index 0 keeps the screen's size, and so does an index with no display behind it. With two
    // displays, index 1 uses that display's own size, while index 3 falls back to the screen's.
    VurdelArray* displays = StaticsOf<Display_t>().displays;
    if (displayIndex <= 0 || displays == nullptr || static_cast<uintptr_t>(displayIndex) >= vurdel_array_length(displays))
        return;
    static const auto systemWidth = UI::ClassBody<int32_t (*)(Display_t*)>(vurdel::ClassOf<Display_t>(), "get_systemWidth", 0);
    static const auto systemHeight = UI::ClassBody<int32_t (*)(Display_t*)>(vurdel::ClassOf<Display_t>(), "get_systemHeight", 0);
    Display_t* display = vurdel::ArrayAt<Display_t*>(displays, displayIndex);
    *width = static_cast<float>(systemWidth(display));
    *height = static_cast<float>(systemHeight(display));
}

// The distance along the ray from which colliders hide graphics: the first
// hit of the all-hits query as the query lists it (not sorted); a 2D hit,
// when there is one, replaces the 3D one.
float BlockingDistance(GraphicCaster* self, Camera_t* camera, Ray_t ray)
{
    // Stays at this value when no query runs or none hits, so the caller needs no separate flag
    // for "no blocker".
    float distance = kLargestFloat;
    const float reach = Object_op_Inequality(camera, nullptr) ? CameraQueries_ReachAlong(camera, ray) : kCameralessReach;
    PhysicsQueryCache_t* queries = PhysicsQueryCache_get_shared();
    const int32_t kinds = self->m_BlockingKinds;
    // A query delegate can be null, in which case that kind of collider is left out and blocks
    // nothing.
    if ((kinds == kBlock3D || kinds == kBlockAll) && queries->raycastFirst3D != nullptr && queries->raycastAll3D != nullptr)
    {
        VurdelArray* hits = PhysicsQueryCache_RaycastAll3D(queries, ray, reach, self->m_BlockingLayers);
        if (hits != nullptr && vurdel_array_length(hits) > 0)
            distance = vurdel::ArrayAt<RaycastHit_t>(hits, 0).m_Distance;
    }
    // Runs after the 3D query, and the order decides the result: with a 3D hit at 4 and a 2D hit
    // at 9, the answer is 9.
    if ((kinds == kBlock2D || kinds == kBlockAll) && queries->raycastFirst2D != nullptr && queries->rayIntersectAll2D != nullptr)
    {
        VurdelArray* hits = PhysicsQueryCache_RayIntersectAll2D(queries, ray, reach, self->m_BlockingLayers);
        if (hits != nullptr && vurdel_array_length(hits) > 0)
            distance = vurdel::ArrayAt<RaycastHit2D_t>(hits, 0).m_Distance;
    }
    return distance;
}

// Compares the graphic's facing with the camera's, or with +z when there is no camera. A graphic
// facing (0, 0, -1) against +z gives -1 and is rejected; one seen exactly edge-on gives 0 and is
// rejected too.
bool FacesTheCamera(Camera_t* camera, Transform_t* graphicTransform)
{
    const Vector3_t facing = CameraQueries_Facing(graphicTransform);
    if (Object_op_Equality(camera, nullptr))
        return Vector3_Dot(Vector3_t{0.0f, 0.0f, 1.0f}, facing) > 0.0f;
    return Vector3_Dot(CameraQueries_Facing(Component_get_transform(camera)), facing) > 0.0f;
}

// The distance along the ray to the graphic's plane.
float PlaneDistance(Camera_t* camera, Transform_t* graphicTransform, Ray_t ray)
{
    // Projects the offset from the camera onto the plane's normal and divides by the ray's share
    // of that normal. For a camera at the origin and a graphic at (0, 0, 10) facing +z, a ray
    // along +z gives 10 / 1 = 10, and a ray along (0.6, 0, 0.8) gives 10 / 0.8 = 12.5. The camera
    // must exist, which AppendHits checks before calling.
    const Vector3_t forward = Transform_get_forward(graphicTransform);
    const Vector3_t offset = Vector3_op_Subtraction(Transform_get_position(graphicTransform), Transform_get_position(Component_get_transform(camera)));
    return Vector3_Dot(forward, offset) / Vector3_Dot(forward, ray.direction);
}

// Walks hitGraphics in its sorted order, so results are appended with the highest draw depth
// first. The list is only read here; the caller fills and clears it.
void AppendHits(GraphicCaster* self, Canvas_t* canvas, Camera_t* camera, Vector3_t eventPosition, Ray_t ray, float blockingDistance,
                VurdelList* results)
{
    const bool overlay = IsOverlay(canvas);
    const bool hasCamera = Object_op_Inequality(camera, nullptr);
    vurdel::Ref<VurdelList> graphics = self->hitGraphics;
    for (int32_t i = 0; i < graphics->size; ++i)
    {
        Graphic_t* graphic = GraphicAt(graphics, i);
        GameObject_t* gameObject = Component_get_gameObject(graphic);
        Transform_t* transform = GameObject_get_transform(gameObject);
        if (self->m_SkipBackFacing && !FacesTheCamera(camera, transform))
            continue;
        // Overlay canvases and canvases without a camera have no depth to measure, so their
        // graphics count as being at distance 0.
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            distance = PlaneDistance(camera, transform, ray);
            // A negative distance means the graphic's plane is behind the camera.
            if (distance < 0.0f)
                continue;
        }
        // A collider at exactly the graphic's distance hides it.
        if (distance >= blockingDistance)
            continue;
        RaycastResult_t result{};
        result.m_GameObject = gameObject;
        result.sourceRaycaster = self;
        result.hitDistance = distance;
        result.screenPoint = Vector2_t{eventPosition.x, eventPosition.y};
        // The results list may already hold other hits, so its current size serves as a running
        // number: with 3 results present, the first hit added here gets 3 and the next gets 4.
        result.hitOrder = static_cast<float>(results->size);
        result.graphicDepth = Graphic_get_drawDepth(graphic);
        result.sortLayerId = CanvasSortingLayer(canvas);
        result.sortOrder = CanvasSortingOrder(canvas);
        vurdel::ListAdd(results, &result);
    }
}

// Null means that the canvas is cast without a camera, and GraphicRaycaster_CastAtPoint then
// normalises by screen size instead of the viewport.
Camera_t* GraphicCastCamera_Body(GraphicCaster* self)
{
    VURDEL_RECEIVER(GraphicCastCamera_Body);
    Canvas_t* canvas = GraphicRaycaster_get_ownerCanvas(self);
    if (Object_op_Equality(canvas, nullptr))
        return nullptr;
    const int32_t mode = RenderMode(canvas);
    if (mode == kOverlayRenderMode)
        return nullptr;
    static const auto worldCamera = CanvasBody<Camera_t* (*)(Canvas_t*)>("get_worldCamera");
    Camera_t* camera = worldCamera(canvas);
    // A screen-camera canvas with no camera assigned is handled like an overlay here and does not
    // borrow the main camera; only the remaining modes do.
    if (mode == kScreenCameraRenderMode && Object_op_Equality(camera, nullptr))
        return nullptr;
    return Object_op_Inequality(camera, nullptr) ? camera : CameraQueries_Main();
}

// Only overlay canvases report their sorting order. The others return the lowest int, so no
// overlay canvas can rank below them.
int32_t SortOrderPriority_Body(GraphicCaster* self)
{
    VURDEL_RECEIVER(SortOrderPriority_Body);
    Canvas_t* canvas = GraphicRaycaster_get_ownerCanvas(self);
    if (Object_op_Equality(canvas, nullptr) || !IsOverlay(canvas))
        return INT32_MIN;
    return CanvasSortingOrder(canvas);
}

int32_t RenderOrderPriority_Body(GraphicCaster* self)
{
    VURDEL_RECEIVER(RenderOrderPriority_Body);
    Canvas_t* canvas = GraphicRaycaster_get_ownerCanvas(self);
    if (Object_op_Equality(canvas, nullptr) || !IsOverlay(canvas))
        return INT32_MIN;
    // Render order is read from the root canvas, so a nested overlay canvas reports the same value
    // as the canvas that contains it.
    static const auto rootCanvas = CanvasBody<Canvas_t* (*)(Canvas_t*)>("get_rootCanvas");
    static const auto renderOrder = CanvasBody<int32_t (*)(Canvas_t*)>("get_renderOrder");
    return renderOrder(static_cast<Canvas_t*>(vurdel::CheckNotNull(rootCanvas(canvas))));
}

void GraphicCastInto_Body(GraphicCaster* self, PointerEventRecord_t* record, VurdelList* results)
{
    VURDEL_RECEIVER(GraphicCastInto_Body);
    GraphicRaycaster_CastAtPoint(self, static_cast<PointerEventRecord_t*>(vurdel::CheckNotNull(record))->m_ScreenPoint, results);
}

bool SkipBackFacing_Get(GraphicCaster* self) { VURDEL_RECEIVER(SkipBackFacing_Get); return self->m_SkipBackFacing; }
void SkipBackFacing_Set(GraphicCaster* self, bool value) { VURDEL_RECEIVER(SkipBackFacing_Set); self->m_SkipBackFacing = value; }
int32_t BlockingKinds_Get(GraphicCaster* self) { VURDEL_RECEIVER(BlockingKinds_Get); return self->m_BlockingKinds; }
void BlockingKinds_Set(GraphicCaster* self, int32_t value) { VURDEL_RECEIVER(BlockingKinds_Set); self->m_BlockingKinds = value; }

void GraphicRaycaster_ctor(GraphicCaster* self)
{
    VURDEL_METHOD_FRAME(GraphicRaycaster_ctor);
    self->m_SkipBackFacing = true;
    self->m_BlockingKinds = kBlockNothing;
    // All 32 layer bits set, so every layer can block once m_BlockingKinds allows it.
    self->m_BlockingLayers = -1;
    self->hitGraphics = vurdel::NewList(vurdel::ClassOf<Graphic_t>());
}

void GraphicRaycaster_cctor()
{
    VURDEL_METHOD_FRAME(GraphicRaycaster_cctor);
    auto& statics = StaticStorageOf<GraphicCaster>();
    statics.depthSortBuffer = vurdel::NewList(vurdel::ClassOf<Graphic_t>());
    statics.s_DepthComparison = nullptr;
}
}

VurdelClass* GraphicRaycasterClass() { return vurdel::ClassOf<GraphicCaster>(); }

Canvas_t* GraphicRaycaster_get_ownerCanvas(GraphicCaster* self)
{
    VURDEL_RECEIVER(GraphicRaycaster_get_ownerCanvas);
    // An object without a canvas repeats the component search on each call, since there is nothing
    // to cache.
    if (Object_op_Equality(self->m_CanvasCache, nullptr))
        self->m_CanvasCache = Component_GetComponent_T<Canvas_t>(self);
    return self->m_CanvasCache;
}

// All early returns come before hitGraphics is touched, and results are only appended after every
// check on the point has passed.
void GraphicRaycaster_CastAtPoint(GraphicCaster* self, Vector2_t screenPoint, VurdelList* results)
{
    VURDEL_METHOD_FRAME(GraphicRaycaster_CastAtPoint);
    vurdel::CheckNotNull(results);
    Canvas_t* canvas = GraphicRaycaster_get_ownerCanvas(self);
    if (Object_op_Equality(canvas, nullptr))
        return;
    Camera_t* camera = RaycasterBase_get_castCamera(self);
    const bool hasCamera = Object_op_Inequality(camera, nullptr);
    const bool overlay = IsOverlay(canvas);
    // The display comes from the camera when one is used and from the canvas otherwise. It is
    // compared with the pointer's display below and also selects the size used for normalising.
    const int32_t displayIndex = !overlay && hasCamera ? CameraQueries_TargetDisplay(camera) : CanvasTargetDisplay(canvas);

    Vector3_t eventPosition = Display_RelativeMouseAt(Vector3_t{screenPoint.x, screenPoint.y, 0.0f});
    // An all-zero answer is taken as "no display information", and the raw screen point is used
    // without a display check. Otherwise z holds the display index: (100, 50, 1) goes on for a
    // canvas on display 1 and ends the cast for one on display 0.
    if (eventPosition.x != 0.0f || eventPosition.y != 0.0f || eventPosition.z != 0.0f)
    {
        if (Mathf_ToInt32(eventPosition.z) != displayIndex)
            return;
    }
    else
        eventPosition = Vector3_t{screenPoint.x, screenPoint.y, 0.0f};

    // Both branches bring the point into the 0 to 1 range so that one test covers them: x = 960 on
    // a width of 1920 becomes 0.5, and x = 2000 becomes about 1.04 and is rejected.
    Vector2_t normalised{};
    if (!hasCamera)
    {
        float width = 0.0f, height = 0.0f;
        CameralessExtent(displayIndex, &width, &height);
        normalised = Vector2_t{eventPosition.x / width, eventPosition.y / height};
    }
    else
    {
        const Vector3_t viewport = CameraQueries_ScreenToViewportPoint(camera, eventPosition);
        normalised = Vector2_t{viewport.x, viewport.y};
    }
    // Exactly 1 is still inside; NaN (a position no screen has) is not.
    if (!(normalised.x >= 0.0f && normalised.x <= 1.0f && normalised.y >= 0.0f && normalised.y <= 1.0f))
        return;

    const Ray_t ray = hasCamera ? Camera_ScreenPointToRay(camera, eventPosition) : Ray_t{};
    // Overlay canvases skip the physics queries whatever m_BlockingKinds says, so colliders never
    // hide their graphics.
    const float blockingDistance = !overlay && self->m_BlockingKinds != kBlockNothing ? BlockingDistance(self, camera, ray) : kLargestFloat;

    // Emptied before use as well as after, so that entries left by a cast that did not finish
    // cannot turn up in this one.
    ClearList(self->hitGraphics);
    GraphicRaycaster_CollectHitGraphics(canvas, camera, Vector2_t{eventPosition.x, eventPosition.y}, self->hitGraphics);
    AppendHits(self, canvas, camera, eventPosition, ray, blockingDistance, results);
    // Drops the references so that the raycaster does not keep graphics alive between casts.
    ClearList(self->hitGraphics);
}

// Candidates go into the shared buffer first and are sorted there, not in the caller's list.
// Entries already in that list keep their places, and only the new ones are in depth order among
// themselves.
void GraphicRaycaster_CollectHitGraphics(Canvas_t* canvas, Camera_t* camera, Vector2_t point, VurdelList* results)
{
    VURDEL_METHOD_FRAME(GraphicRaycaster_CollectHitGraphics);
    vurdel::CheckNotNull(results);
    auto* graphics = static_cast<UI::IndexedCollection_t*>(UI::CanvasGraphicRegistry_GraphicsOnCanvas(canvas));
    VurdelList* buffer = StaticsOf<GraphicCaster>().depthSortBuffer;
    const int32_t count = UI::IndexedCollection_Count(graphics);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* graphic = static_cast<Graphic_t*>(UI::IndexedCollection_ItemAt(graphics, i));
        // The cheap flags first; the graphic's own test, which may sample a
        // texture, last.
        if (IsCulled(graphic) || Graphic_get_drawDepth(graphic) == -1 || !graphic->m_AcceptsRaycasts)
            continue;
        // The rectangle test comes before Graphic_HitTest, so a graphic whose rectangle misses the
        // point never runs its own test.
        if (!RectTransformUtility_RectangleContainsScreenPoint(Graphic_get_cachedRectTransform(graphic), point, camera))
            continue;
        if (UI::Graphic_HitTest(graphic, point, camera))
            vurdel::ListAdd(buffer, &graphic);
    }
    SortByDepth(buffer);
    for (int32_t i = 0; i < buffer->size; ++i)
    {
        Graphic_t* graphic = GraphicAt(buffer, i);
        vurdel::ListAdd(results, &graphic);
    }
    // Nothing empties the buffer at the start, so this step is what keeps one canvas's graphics
    // out of the next call's results, whichever raycaster makes it.
    ClearList(buffer);
}

// Counted from 0 in this order, the names must match the explicit values 0 to 3 of the C++ enum
// BlockingKinds.
VURDEL_TYPE("KestuEngine.UI.dll", "public enum KestuEngine.EventSystems.BlockingKinds { BlockNothing, Block2D, Block3D, BlockAll }") {}

VURDEL_CLASS(GraphicRaycaster_t, "KestuEngine.UI.dll",
             "[ComponentMenuEntry(\"Event/Graphic GraphicCaster\")] "
             "public class KestuEngine.EventSystems.GraphicRaycaster : RaycasterBase")
{
    VURDEL_STATIC_FIELD("private static readonly List<Graphic> depthSortBuffer", depthSortBuffer);
    VURDEL_STATIC_FIELD("private static Comparison<Graphic> s_DepthComparison", s_DepthComparison);
    // This field and the next one still load data saved under their older names, given in the
    // attributes.
    VURDEL_FIELD("[FormerlySerializedAs(\"ignoreReversedGraphics\")] [SerializeField] private bool m_SkipBackFacing", m_SkipBackFacing);
    VURDEL_FIELD("[FormerlySerializedAs(\"blockingObjects\")] [SerializeField] private BlockingKinds m_BlockingKinds", m_BlockingKinds);
    VURDEL_FIELD("[SerializeField] protected int m_BlockingLayers", m_BlockingLayers);
    VURDEL_FIELD("private Canvas m_CanvasCache", m_CanvasCache);
    VURDEL_FIELD("private readonly List<Graphic> hitGraphics", hitGraphics);
    VURDEL_METHOD("private static .cctor()", GraphicRaycaster_cctor);
    VURDEL_METHOD("protected .ctor()", GraphicRaycaster_ctor);
    // This override and the three after it are how the raycaster is reached through RaycasterBase;
    // the signatures must match the base members for the overrides to take effect.
    VURDEL_METHOD("public override void CastInto(PointerEventRecord record, List<RaycastResult> results)", GraphicCastInto_Body);
    VURDEL_METHOD("public override Camera get_castCamera()", GraphicCastCamera_Body);
    VURDEL_METHOD("public override int get_sortOrderPriority()", SortOrderPriority_Body);
    VURDEL_METHOD("public override int get_renderOrderPriority()", RenderOrderPriority_Body);
    VURDEL_METHOD("public bool get_skipBackFacing()", SkipBackFacing_Get);
    VURDEL_METHOD("public void set_skipBackFacing(bool value)", SkipBackFacing_Set);
    VURDEL_METHOD("public BlockingKinds get_blockingKinds()", BlockingKinds_Get);
    VURDEL_METHOD("public void set_blockingKinds(BlockingKinds value)", BlockingKinds_Set);
    VURDEL_METHOD("private Canvas get_ownerCanvas()", GraphicRaycaster_get_ownerCanvas);
    VURDEL_METHOD("private void CastAtPoint(Vector2 screenPoint, List<RaycastResult> resultAppendList)", GraphicRaycaster_CastAtPoint);
    VURDEL_METHOD("public static void CollectHitGraphics(Canvas canvas, Camera eventCamera, Vector2 pointerPosition, List<Graphic> results)",
                  GraphicRaycaster_CollectHitGraphics);
    VURDEL_METHOD("private static int CompareDepth(Graphic g1, Graphic g2)", CompareDepth);
}
}
