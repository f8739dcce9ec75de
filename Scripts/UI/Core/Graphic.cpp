/*
 * Builds the mesh and material a canvas element hands to its CanvasRenderer, and rebuilds them
 * when they go out of date. Setters and engine events mark the graphic dirty and queue it; the
 * rebuild pass later calls RunRebuildStage_Body, which refreshes only what is flagged. Header
 * calls go through Virtual to the override on the object's class, while the bodies here are the
 * base versions. Graphics share one vertex helper and one work mesh, so each must hand its mesh to
 * the renderer before the next one starts. Hit tests and colour fades run beside this path and set
 * neither dirty flag.
 */
#include "Scripts/UI/Core/Graphic.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasGraphicRegistry.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/KeptByAddress.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Pools.h"
#include "Scripts/UI/Core/PropertySetTools.h"
#include "Scripts/UI/Core/Rebuildable.h"
#include "Scripts/UI/Core/TweenRunner.h"
#include "Scripts/UI/Core/Tweens.h"
#include "Scripts/UI/Core/UIImage.h"

namespace KestuEngine::UI
{
namespace
{
constexpr int32_t kWorldSpaceRenderMode = 2;
constexpr int32_t kWorkMeshHideFlags = 61;  // hidden, not saved, not editable, not unloaded

// Resolves a library method by name and parameter count. Callers keep the result in a
// function-local static, so the lookup runs once per call site.
template <typename Function>
Function CanvasBody(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<Canvas_t>(), name, parameterCount);
}
template <typename Function>
Function RendererBody(const char* name, int32_t parameterCount)
{
    return ClassBody<Function>(vurdel::ClassOf<CanvasRenderer_t>(), name, parameterCount);
}

// The override of the declared virtual on the graphic's class.
template <auto Body, typename Function = decltype(Body)>
Function Virtual(Graphic_t* self)
{
    // The base body names the virtual slot and the object's own class decides what runs. The
    // result is cast to the base body's type, so an override must have exactly the same native
    // signature.
    return reinterpret_cast<Function>(VirtualBody(self, vurdel::tMethodOf<Body>));
}

InstancePool_t* ComponentListPool()
{
    static InstancePool_t* pool = SharedListPoolOf(vurdel::ClassOf<Component_t>());
    return pool;
}

struct PooledComponents : PooledList
{
    PooledComponents() : PooledList(ComponentListPool()) {}
    Component_t* At(int32_t index) const { return *static_cast<Component_t**>(vurdel::ListElementAddress(list, index)); }
};

void CollectComponents(Component_t* of, PooledComponents& into)
{
    // The type object can be a static here because the searched class is fixed; the interface
    // search below gets its class as a parameter and asks for the type on each call.
    static VurdelReflectionType* componentType = TypeObject(vurdel::ClassOf<Component_t>());
    Component_GetComponentsList(of, componentType, into.list);
}
// Only the components implementing the interface, in the same order: the
// search keeps its matches with the game object, and most graphics have
// none, so no wrapper is made or listed.
void CollectComponentsOf(Component_t* of, VurdelClass* interfaceClass, PooledComponents& into)
{
    Component_GetComponentsList(of, TypeObject(interfaceClass), into.list);
}

void RunListeners(VurdelObject* chain)
{
    if (chain != nullptr)
        vurdel::InvokeDelegate(chain, nullptr);
}

bool IsLive(Graphic_t* self) { return UIComponent_IsLive(self); }

// The canvas renderer the graphic needs; System.NullReferenceException without one.
CanvasRenderer_t* RendererOf(Graphic_t* self)
{
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self);
    vurdel::CheckNotNull(renderer);
    return renderer;
}

// ---- bodies of the virtuals (the calls of the header dispatch to them) ----

Color_t Color_Get(Graphic_t* self) { VURDEL_RECEIVER(Color_Get); return self->m_Color; }
// The colour is written into each vertex by OnPopulateMesh_Helper, so a change needs new geometry
// and leaves the material alone. Assigning a colour that AssignColor reports as unchanged queues
// nothing.
void Color_Set(Graphic_t* self, Color_t value)
{
    VURDEL_RECEIVER(Color_Set);
    if (PropertySetTools_AssignColor(&self->m_Color, value))
        Graphic_MarkGeometryDirty(self);
}
Material_t* FallbackMaterial_Get(Graphic_t*) { return Graphic_get_sharedDefaultMaterial(); }
Material_t* Material_Get(Graphic_t* self);
void Material_Set(Graphic_t* self, Material_t* value)
{
    VURDEL_RECEIVER(Material_Set);
    // Setting the same material again returns early, so it neither queues a rebuild nor runs the
    // material listeners.
    if (Object_op_Equality(self->m_Material, value))
        return;
    self->m_Material = value;
    Graphic_MarkMaterialDirty(self);
}
Material_t* RenderMaterial_Get(Graphic_t* self);
// Returns the static without a check; OnEnable_Body fills it through FetchWhiteTexture before it
// marks the graphic for the rebuild that reads it.
Texture_t* DrawTexture_Get(Graphic_t*) { return StaticsOf<Graphic_t>().s_WhiteTexture; }

// Each of the three marks dispatches virtually, so a class that overrides only one of them still
// has its override run from here.
void MarkAllDirty_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(MarkAllDirty_Body);
    Graphic_MarkLayoutDirty(self);
    Graphic_MarkGeometryDirty(self);
    Graphic_MarkMaterialDirty(self);
}
// Returned by reference so that Graphic_SetLayoutQueueHook can replace the hook; it stays null
// until then.
LayoutQueueHook& LayoutQueue()
{
    static LayoutQueueHook hook = nullptr;
    return hook;
}
// Queuing the layout root is the layout rebuild jobs' (Scripts/UI/Layout);
// without that library linked only the listeners run.
void MarkLayoutDirty_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(MarkLayoutDirty_Body);
    // A graphic that is not live is neither queued nor reported to listeners. Nothing is lost by
    // that when it is disabled, since OnEnable_Body marks everything dirty again.
    if (!IsLive(self))
        return;
    if (LayoutQueue() != nullptr)
        LayoutQueue()(Graphic_get_cachedRectTransform(self));
    RunListeners(self->m_LayoutDirtyListeners);
}
void MarkGeometryDirty_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(MarkGeometryDirty_Body);
    if (!IsLive(self))
        return;
    // The queue holds the graphic, not the reason, so the flag tells the rebuild stage which half
    // to refresh. It is set before the listeners run, so they already see the graphic as dirty.
    self->m_NeedsGeometry = true;
    CanvasRebuildRegistry_QueueGraphicRebuild(self);
    RunListeners(self->m_GeometryDirtyListeners);
}
void MarkMaterialDirty_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(MarkMaterialDirty_Body);
    if (!IsLive(self))
        return;
    // Independent of m_NeedsGeometry: a graphic marked for both gets both refreshes in one run of
    // the stage.
    self->m_NeedsMaterial = true;
    CanvasRebuildRegistry_QueueGraphicRebuild(self);
    RunListeners(self->m_MaterialDirtyListeners);
}

// Delegate chains are immutable, so adding or removing stores a new chain in the field. Adding A
// and B and then removing A leaves B; removing B as well leaves null, which RunListeners accepts.
void AddTo(vurdel::Ref<VurdelObject>* chain, VurdelObject* callback) { *chain = vurdel::CombineDelegates(*chain, callback); }
void RemoveFrom(vurdel::Ref<VurdelObject>* chain, VurdelObject* callback) { *chain = vurdel::RemoveDelegate(*chain, callback); }

// Asks for the final material and texture through the virtual getters, so material modifiers and a
// derived class's texture are both included.
void RefreshMaterial_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(RefreshMaterial_Body);
    if (!IsLive(self))
        return;
    CanvasRenderer_t* renderer = RendererOf(self);
    // The slot count comes first, because the material is then written to slot 0.
    CanvasRenderer_set_materialCount(renderer, 1);
    CanvasRenderer_SetMaterial(renderer, Graphic_get_renderMaterial(self), 0);
    CanvasRenderer_SetTexture(renderer, Graphic_get_drawTexture(self));
}

void OnPopulateMesh_Helper(Graphic_t* self, VertexHelper_t* vertexHelper);
void OnPopulateMesh_Mesh(Graphic_t* self, Mesh_t* mesh);

void RunMeshModifiers(Graphic_t* self, VurdelObject* target, bool onMesh);

// Fills the shared helper, lets the mesh modifiers edit it, and only then converts it to a mesh
// for the renderer. Modifiers therefore see vertices here, not a finished mesh.
void GenerateMesh(Graphic_t* self)
{
    VertexHelper_t* helper = StaticsOf<Graphic_t>().s_SharedVertexHelper;
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    const Rect_t rect = rectTransform != nullptr ? RectTransform_get_rect(rectTransform) : Rect_t{};
    // A zero width or height still counts as drawable; only a negative size or a missing rect
    // transform takes the other branch. A rect of -5 by 20 resets the helper, which would
    // otherwise still hold the vertices of the graphic built before this one. The modifiers run in
    // both cases and may add vertices to the empty helper.
    if (rectTransform != nullptr && rect.width >= 0.0f && rect.height >= 0.0f)
        Virtual<&OnPopulateMesh_Helper>(self)(self, helper);
    else
        VertexHelper_Reset(helper);
    RunMeshModifiers(self, helper, false);
    Mesh_t* mesh = Graphic_get_sharedWorkMesh();
    VertexHelper_WriteToMesh(helper, mesh);
    static const auto setMesh = RendererBody<void (*)(CanvasRenderer_t*, Mesh_t*)>("SetMesh", 1);
    setMesh(RendererOf(self), mesh);
}

// Same steps as GenerateMesh, but the mesh is filled first and the modifiers get the Mesh itself,
// through the other ModifyMesh overload.
void GenerateMeshLegacy(Graphic_t* self)
{
    Mesh_t* mesh = Graphic_get_sharedWorkMesh();
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    const Rect_t rect = rectTransform != nullptr ? RectTransform_get_rect(rectTransform) : Rect_t{};
    if (rectTransform != nullptr && rect.width >= 0.0f && rect.height >= 0.0f)
        Virtual<&OnPopulateMesh_Mesh>(self)(self, mesh);
    else
    {
        // The work mesh is shared too, so without this an undrawable graphic would hand over the
        // previous graphic's geometry.
        static const auto clear = ClassBody<void (*)(Mesh_t*)>(vurdel::ClassOf<Mesh_t>(), "Clear", 0);
        clear(mesh);
    }
    RunMeshModifiers(self, mesh, true);
    static const auto setMesh = RendererBody<void (*)(CanvasRenderer_t*, Mesh_t*)>("SetMesh", 1);
    setMesh(RendererOf(self), mesh);
}

void RefreshGeometry_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(RefreshGeometry_Body);
    // The constructor sets this to true, so a class gets the vertex helper path only after it
    // clears the field.
    if (self->legacyMeshPath)
        GenerateMeshLegacy(self);
    else
        GenerateMesh(self);
}

Transform_t* RebuildTransform_Get(Graphic_t* self) { VURDEL_RECEIVER(RebuildTransform_Get); return Component_get_transform(self); }
void PassDone_Body(Graphic_t*) {}
void MatchNativeSize_Body(Graphic_t*) {}
bool HasBeenDestroyed_Body(Graphic_t* self) { VURDEL_RECEIVER(HasBeenDestroyed_Body); return UIComponent_HasBeenDestroyed(self); }

// Called by the rebuild pass for each stage; the base class acts on kRenderPrepare alone. The
// renderer is asked for first, so a graphic without one throws at any stage.
void RunRebuildStage_Body(Graphic_t* self, int32_t stage)
{
    VURDEL_RECEIVER(RunRebuildStage_Body);
    static const auto getCull = RendererBody<bool (*)(CanvasRenderer_t*)>("get_cull", 0);
    // A culled graphic returns with its flags untouched, so the pending refresh is still known
    // when the stage runs again.
    if (getCull(RendererOf(self)))
        return;
    if (stage != kRenderPrepare)
        return;
    if (self->m_NeedsGeometry)
    {
        Virtual<&RefreshGeometry_Body>(self)(self);
        // Cleared after the refresh, so an exception thrown out of it leaves the flag set. A
        // geometry mark made during the refresh itself is cleared here as well.
        self->m_NeedsGeometry = false;
    }
    if (self->m_NeedsMaterial)
    {
        Virtual<&RefreshMaterial_Body>(self)(self);
        self->m_NeedsMaterial = false;
    }
}

bool HitTest_Body(Graphic_t* self, Vector2_t screenPoint, Camera_t* eventCamera);

// Takes the first active and enabled canvas in the order the search returns. With no canvas at all
// the field becomes null; when canvases exist but none is enabled, the field keeps its value, so
// callers that need a fresh answer clear it beforehand.
void FindOwningCanvas(Graphic_t* self)
{
    static VurdelReflectionType* canvasType = TypeObject(vurdel::ClassOf<Canvas_t>());
    PooledComponents canvases;
    GameObject_GetComponentsInternal(Component_get_gameObject(self), canvasType, false, true, false, true, canvases.list);
    if (canvases.list->size == 0)
    {
        self->m_OwningCanvas = nullptr;
        return;
    }
    for (int32_t i = 0; i < canvases.list->size; ++i)
    {
        auto* canvas = static_cast<Canvas_t*>(canvases.At(i));
        if (Behaviour_get_isActiveAndEnabled(canvas))
        {
            self->m_OwningCanvas = canvas;
            return;
        }
    }
}

// Fetched on the first enable of a graphic and kept in the static for later ones.
void FetchWhiteTexture()
{
    auto& statics = StaticsOf<Graphic_t>();
    if (statics.s_WhiteTexture == nullptr)
    {
        static const auto whiteTexture = ClassBody<Texture2D_t* (*)()>(vurdel::ClassOf<Texture2D_t>(), "get_whiteTexture", 0);
        statics.s_WhiteTexture = whiteTexture();
    }
}

// The canvas is looked up before the graphic is registered under it, and the white texture is
// fetched before the marks queue a rebuild that may draw with it.
void OnEnable_Body(Graphic_t* self)
{
    VURDEL_METHOD_FRAME(OnEnable_Body);
    FindOwningCanvas(self);
    CanvasGraphicRegistry_AddGraphic(Graphic_get_owningCanvas(self), self);
    FetchWhiteTexture();
    Graphic_MarkAllDirty(self);
}
// Undoes the registration, then takes the graphic out of the rebuild queue so the pass does not
// rebuild a disabled element, and finally clears the renderer so the old mesh is no longer drawn.
void OnDisable_Body(Graphic_t* self)
{
    VURDEL_METHOD_FRAME(OnDisable_Body);
    CanvasGraphicRegistry_RemoveGraphic(Graphic_get_owningCanvas(self), self);
    CanvasRebuildRegistry_DequeueRebuild(self);
    // Uses the getter that may return null, not RendererOf: a graphic without a renderer must
    // still disable without an exception.
    if (CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self); !Object_op_Equality(renderer, nullptr))
    {
        static const auto clear = RendererBody<void (*)(CanvasRenderer_t*)>("Clear", 0);
        clear(renderer);
    }
}
void OnRectTransformDimensionsChange_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(OnRectTransformDimensionsChange_Body);
    // An inactive object needs no marks, because enabling it marks everything dirty.
    if (!GameObject_get_activeInHierarchy(Component_get_gameObject(self)))
        return;
    Graphic_MarkGeometryDirty(self);
    // During the layout pass the size change comes from layout itself, and marking layout again
    // would queue it once more. The geometry mark above is still wanted, as the graphic stages run
    // after the layout stages.
    if (!CanvasRebuildRegistry_IsLayoutPassRunning())
        Graphic_MarkLayoutDirty(self);
}
// Runs while the cached canvas is still the old one, so the graphic is removed from the canvas it
// was registered under. After the move that canvas could no longer be looked up.
void OnBeforeTransformParentChanged_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(OnBeforeTransformParentChanged_Body);
    CanvasGraphicRegistry_RemoveGraphic(Graphic_get_owningCanvas(self), self);
}
void OnTransformParentChanged_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(OnTransformParentChanged_Body);
    // Cleared before the search, because FindOwningCanvas leaves the field alone when it finds
    // only disabled canvases, and the old parent's canvas would survive.
    self->m_OwningCanvas = nullptr;
    if (!IsLive(self))
        return;
    FindOwningCanvas(self);
    CanvasGraphicRegistry_AddGraphic(Graphic_get_owningCanvas(self), self);
    Graphic_MarkAllDirty(self);
}
// Compares the canvas before and after the change and touches the registry only if they differ.
// Enabling a nested canvas between the graphic and its old canvas, for example, moves the graphic
// from the outer one to the nested one.
void OnCanvasHierarchyChanged_Body(Graphic_t* self)
{
    VURDEL_RECEIVER(OnCanvasHierarchyChanged_Body);
    vurdel::Ref<Canvas_t> old = self->m_OwningCanvas;
    self->m_OwningCanvas = nullptr;
    if (!IsLive(self))
        return;
    FindOwningCanvas(self);
    if (Object_op_Inequality(self->m_OwningCanvas, old))
    {
        // The old canvas is passed from the local copy, since the field already holds the new one.
        CanvasGraphicRegistry_RemoveGraphic(old, self);
        if (IsLive(self))
            CanvasGraphicRegistry_AddGraphic(Graphic_get_owningCanvas(self), self);
    }
}
// Animation writes the serialized fields directly and bypasses the setters, so which value changed
// is unknown and all parts are marked.
void OnDidApplyAnimationProperties_Body(Graphic_t* self) { VURDEL_RECEIVER(OnDidApplyAnimationProperties_Body); Graphic_MarkAllDirty(self); }

void Graphic_cctor()
{
    VURDEL_METHOD_FRAME(Graphic_cctor);
    // One helper serves all graphics, which is why a mesh is started with a reset and nothing may
    // keep its contents after a rebuild.
    StaticStorageOf<Graphic_t>().s_SharedVertexHelper = VertexHelper_New();
}

}

void Graphic_ctor(Graphic_t* self)
{
    VURDEL_METHOD_FRAME(Graphic_ctor);
    self->m_Color = Color_t{1.0f, 1.0f, 1.0f, 1.0f};
    self->m_AcceptsRaycasts = true;
    self->legacyMeshPath = true;
    // The runner is bound to this graphic as its host, so each graphic has one fader of its own,
    // which FadeColorTo_Body runs and cancels.
    self->m_ColorFader = TweenCoroutineRunner_New(vurdel::ClassOf<ColorTween_t>());
    TweenCoroutineRunner_BindHost(self->m_ColorFader, self);
}

namespace
{

bool AcceptsRaycasts_Get(Graphic_t* self) { VURDEL_RECEIVER(AcceptsRaycasts_Get); return self->m_AcceptsRaycasts; }
void AcceptsRaycasts_Set(Graphic_t* self, bool value) { VURDEL_RECEIVER(AcceptsRaycasts_Set); self->m_AcceptsRaycasts = value; }

// The graphic's own material wins; without one the virtual fallback is asked, so a derived class
// can supply another default without overriding this getter.
Material_t* Material_Get(Graphic_t* self)
{
    VURDEL_RECEIVER(Material_Get);
    if (!Object_op_Equality(self->m_Material, nullptr))
        return self->m_Material;
    return Virtual<&FallbackMaterial_Get>(self)(self);
}

const VurdelMethod* AdjustRenderMaterialMethod()
{
    static const VurdelMethod* method = vurdel::FindMethod(RenderMaterialModifierClass(), "AdjustRenderMaterial", 1);
    return method;
}

// Passes the material through each modifier on the game object in component order. With base
// material M and modifiers A and B the result is B(A(M)). m_Material itself is not changed, so the
// chain starts from the unmodified material at every refresh.
Material_t* RenderMaterial_Get(Graphic_t* self)
{
    VURDEL_RECEIVER(RenderMaterial_Get);
    Material_t* material = Graphic_get_material(self);
    PooledComponents components;
    CollectComponentsOf(self, RenderMaterialModifierClass(), components);
    for (int32_t i = 0; i < components.list->size; ++i)
    {
        Component_t* component = components.At(i);
        // The call below needs the interface's slot on the component's class, so an entry that
        // does not implement it is skipped.
        if (vurdel_object_isinst(component, RenderMaterialModifierClass()) == nullptr)
            continue;
        material = reinterpret_cast<Material_t* (*)(Component_t*, Material_t*)>(VirtualBody(component, AdjustRenderMaterialMethod()))(component, material);
    }
    return material;
}

// The interface's ModifyMesh overload of the parameter class.
const VurdelMethod* ModifyMeshTaking(VurdelClass* parameterClass)
{
    // Both overloads have the same name and one parameter, so a lookup by name and count cannot
    // tell them apart. The walk compares only the parameter's class, which is enough because the
    // interface declares just these two methods.
    void* iterator = nullptr;
    while (const VurdelMethod* method = vurdel_class_get_methods(MeshModifierClass(), &iterator))
        if (vurdel_method_get_param_count(method) == 1 && vurdel_class_from_type(vurdel_method_get_param(method, 0)) == parameterClass)
            return method;
    return nullptr;
}

// Most graphics have no mesh modifier on their game object: that answer is
// kept (it moves with the component list) and such a graphic skips the
// search.
void RunMeshModifiers(Graphic_t* self, VurdelObject* target, bool onMesh)
{
    static const VurdelMethod* onMeshMethod = ModifyMeshTaking(vurdel::ClassOf<Mesh_t>());
    static const VurdelMethod* onHelperMethod = ModifyMeshTaking(vurdel::ClassOf<VertexHelper_t>());
    // One map per thread. Only the answer "no modifiers" is stored; a graphic that has some is
    // searched on each rebuild.
    static thread_local KeptByAddress<Graphic_t, bool> t_WithoutModifiers;
    if (t_WithoutModifiers.Find(self) != nullptr)
        return;
    // Read before the search, so if the components change while it runs, the answer is stored
    // under the earlier version and does not pass for a current one.
    const uint64_t version = ObjectStructureVersion::Current();
    PooledComponents components;
    CollectComponentsOf(self, MeshModifierClass(), components);
    if (components.list->size == 0)
    {
        t_WithoutModifiers.Keep(self, true, version);
        return;
    }
    for (int32_t i = 0; i < components.list->size; ++i)
    {
        Component_t* component = components.At(i);
        if (vurdel_object_isinst(component, MeshModifierClass()) == nullptr)
            continue;
        // The flag must match the target: true with a Mesh, false with a VertexHelper. The call
        // goes through an unchecked cast, so a mismatch would hand the modifier an object of the
        // wrong class.
        const VurdelMethod* method = onMesh ? onMeshMethod : onHelperMethod;
        reinterpret_cast<void (*)(Component_t*, VurdelObject*)>(VirtualBody(component, method))(component, target);
    }
}

// Makes one quad over the pixel-snapped rect, corners in the order bottom left, top left, top
// right, bottom right. A rect at (10, 20) sized 100 by 50 gives (10, 20), (10, 70), (110, 70) and
// (110, 20), with texture coordinates running from 0 to 1 on both axes.
void OnPopulateMesh_Helper(Graphic_t* self, VertexHelper_t* vertexHelper)
{
    VURDEL_RECEIVER(OnPopulateMesh_Helper);
    const Rect_t r = Graphic_GetPixelSnappedRect(self);
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const Color32_t color = ColorToBytes(Graphic_get_color(self));
    // The triangles below use fixed indices from 0, so the helper must be empty before the four
    // vertices go in.
    VertexHelper_Reset(vertexHelper);
    VertexHelper_AppendVertex(vertexHelper, Vector3_t{x0, y0, 0.0f}, color, Vector2_t{0.0f, 0.0f});
    VertexHelper_AppendVertex(vertexHelper, Vector3_t{x0, y1, 0.0f}, color, Vector2_t{0.0f, 1.0f});
    VertexHelper_AppendVertex(vertexHelper, Vector3_t{x1, y1, 0.0f}, color, Vector2_t{1.0f, 1.0f});
    VertexHelper_AppendVertex(vertexHelper, Vector3_t{x1, y0, 0.0f}, color, Vector2_t{1.0f, 0.0f});
    // The two triangles share the diagonal from vertex 0 to vertex 2 and have the same winding.
    VertexHelper_AppendTriangle(vertexHelper, 0, 1, 2);
    VertexHelper_AppendTriangle(vertexHelper, 2, 3, 0);
}

// Goes through the helper overload's override, so a class that overrides only that one also draws
// correctly on the legacy path. It uses the same shared helper as GenerateMesh.
void OnPopulateMesh_Mesh(Graphic_t* self, Mesh_t* mesh)
{
    VURDEL_RECEIVER(OnPopulateMesh_Mesh);
    VertexHelper_t* helper = StaticsOf<Graphic_t>().s_SharedVertexHelper;
    Virtual<&OnPopulateMesh_Helper>(self)(self, helper);
    VertexHelper_WriteToMesh(helper, mesh);
}

// Walks from the graphic up through its parents and asks every hit filter on the way; the first
// refusal ends the test with false. A graphic with no filters above it is hit.
bool HitTest_Body(Graphic_t* self, Vector2_t screenPoint, Camera_t* eventCamera)
{
    VURDEL_METHOD_FRAME(HitTest_Body);
    if (!Behaviour_get_isActiveAndEnabled(self))
        return false;
    static const VurdelMethod* acceptsHit = vurdel::FindMethod(HitFilterClass(), "AcceptsHit", 2);
    static const auto overrideSorting = CanvasBody<bool (*)(Canvas_t*)>("get_overrideSorting", 0);
    static const auto ignoreParentGroups = ClassBody<bool (*)(CanvasGroup_t*)>(vurdel::ClassOf<CanvasGroup_t>(), "get_ignoreParentGroups", 0);
    PooledComponents components;
    // Becomes true at the first canvas group that ignores its parent groups and stays true from
    // then on, because later groups are skipped before it is assigned.
    bool skipGroups = false;
    bool walkUpward = true;
    for (Transform_t* transform = Component_get_transform(self); transform != nullptr;
         transform = walkUpward ? Transform_get_parent(transform) : nullptr)
    {
        // All components are collected, not just the filters, since the canvases on the same
        // object are needed too. The one pooled list is filled again for each level.
        CollectComponents(transform, components);
        for (int32_t i = 0; i < components.list->size; ++i)
        {
            Component_t* component = components.At(i);
            if (auto* canvas = static_cast<Canvas_t*>(vurdel_object_isinst(component, vurdel::ClassOf<Canvas_t>()));
                !Object_op_Equality(canvas, nullptr) && overrideSorting(canvas))
                walkUpward = false;
            if (vurdel_object_isinst(component, HitFilterClass()) == nullptr)
                continue;
            if (auto* group = static_cast<CanvasGroup_t*>(vurdel_object_isinst(component, vurdel::ClassOf<CanvasGroup_t>())); group != nullptr)
            {
                if (skipGroups)
                    continue;
                // The group that sets the flag is still asked itself. If an inner group ignores
                // its parents and accepts, an outer group that would refuse is passed over, while
                // other kinds of filters on the outer object still count.
                skipGroups = ignoreParentGroups(group);
            }
            const bool accepted = reinterpret_cast<bool (*)(Component_t*, Vector2_t, Camera_t*)>(VirtualBody(component, acceptsHit))(component, screenPoint,
                                                                                                                                      eventCamera);
            if (!accepted)
                return false;
        }
    }
    return true;
}

// FadeAlphaTo_Body passes useRGB as false along with this colour, so the fade runs as kAlphaOnly
// and the black is only a filler.
Color_t BlackWithAlpha(float alpha) { return Color_t{0.0f, 0.0f, 0.0f, alpha}; }

// The renderer's colour setter as a KestuEventCallback<Color>.
VurdelObject* ColorSetterOf(CanvasRenderer_t* renderer)
{
    // The generic callback type lives in the same image as Canvas and is closed over Color once.
    // The delegate itself is made per call, since it is bound to one renderer.
    static VurdelClass* callbackClass =
        InflatedClass(vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Canvas_t>()), "KestuEngine.Events", "KestuEventCallback`1"),
                      {vurdel::ClassOf<Color_t>()});
    static const VurdelMethod* setColor = vurdel::FindMethod(vurdel::ClassOf<CanvasRenderer_t>(), "SetColor", 1);
    return vurdel::NewDelegate(callbackClass, renderer, setColor);
}

// The fade changes the colour the renderer multiplies in, never m_Color.
void FadeColorTo_Body(Graphic_t* self, Color_t targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    VURDEL_METHOD_FRAME(FadeColorTo_Body);
    CanvasRenderer_t* renderer = Graphic_get_cachedCanvasRenderer(self);
    // Without a renderer there is nothing to fade, and with both channel switches off there is
    // nothing to change; neither case disturbs a running tween.
    if (Object_op_Equality(renderer, nullptr) || (!useAlpha && !useRGB))
        return;
    const Color_t current = CanvasRenderer_GetColor(renderer);
    // All four channels are compared, whatever the switches say. When the renderer already shows
    // the target, a tween still running is cancelled, as it would move the colour away again.
    if (current.r == targetColor.r && current.g == targetColor.g && current.b == targetColor.b && current.a == targetColor.a)
    {
        TweenCoroutineRunner_CancelTween(self->m_ColorFader);
        return;
    }
    ColorTween_t tween{};
    // Starting from the colour the renderer shows now, not from m_Color, lets a new fade take over
    // a half-finished one without a jump.
    tween.m_StartColor = current;
    tween.m_TargetColor = targetColor;
    tween.m_Duration = duration;
    tween.m_IgnoreTimeScale = ignoreTimeScale;
    // Both switches give kWholeColor, alpha alone kAlphaOnly and RGB alone kColorOnly; neither was
    // ruled out above.
    tween.m_TweenMode = useAlpha && useRGB ? kWholeColor : (useAlpha ? kAlphaOnly : kColorOnly);
    ColorTween_AddListenerCallback(&tween, ColorSetterOf(renderer));
    TweenCoroutineRunner_RunTween(self->m_ColorFader, &tween);
}
// The shorter form always includes RGB. It calls the full form virtually, so overriding that one
// catches all three fades.
void FadeColorTo4_Body(Graphic_t* self, Color_t targetColor, float duration, bool ignoreTimeScale, bool useAlpha)
{
    VURDEL_RECEIVER(FadeColorTo4_Body);
    Graphic_FadeColorTo(self, targetColor, duration, ignoreTimeScale, useAlpha, true);
}
void FadeAlphaTo_Body(Graphic_t* self, float alpha, float duration, bool ignoreTimeScale)
{
    VURDEL_RECEIVER(FadeAlphaTo_Body);
    Graphic_FadeColorTo(self, BlackWithAlpha(alpha), duration, ignoreTimeScale, true, false);
}

// True only if positions should be snapped to pixels: there is a canvas, it is not in world space,
// its scale factor is not zero and it asks for pixel perfection. The canvas is written out in
// either case and may be null when the result is false.
bool PixelPerfectCanvas(Graphic_t* self, Canvas_t** canvasOut)
{
    static const auto renderMode = CanvasBody<int32_t (*)(Canvas_t*)>("get_renderMode", 0);
    static const auto scaleFactor = CanvasBody<float (*)(Canvas_t*)>("get_scaleFactor", 0);
    static const auto pixelPerfect = CanvasBody<bool (*)(Canvas_t*)>("get_pixelPerfect", 0);
    Canvas_t* canvas = Graphic_get_owningCanvas(self);
    *canvasOut = canvas;
    // The null test must stay first, because the calls after it all use the canvas.
    return !Object_op_Equality(canvas, nullptr) && renderMode(canvas) != kWorldSpaceRenderMode && scaleFactor(canvas) != 0.0f && pixelPerfect(canvas);
}
}

// ---- the calls of the header ----

Color_t Graphic_get_color(Graphic_t* self) { return Virtual<&Color_Get>(self)(self); }
void Graphic_set_color(Graphic_t* self, Color_t value) { Virtual<&Color_Set>(self)(self, value); }
Material_t* Graphic_get_material(Graphic_t* self) { return Virtual<&Material_Get>(self)(self); }
void Graphic_set_material(Graphic_t* self, Material_t* value) { Virtual<&Material_Set>(self)(self, value); }
Material_t* Graphic_get_renderMaterial(Graphic_t* self) { return Virtual<&RenderMaterial_Get>(self)(self); }
Texture_t* Graphic_get_drawTexture(Graphic_t* self) { return Virtual<&DrawTexture_Get>(self)(self); }

Material_t* Graphic_get_sharedDefaultMaterial()
{
    auto& statics = StaticsOf<Graphic_t>();
    // Tested on each call, so the material is fetched again if the kept one no longer compares as
    // present.
    if (Object_op_Equality(statics.s_SharedDefaultMaterial, nullptr))
    {
        static const auto defaultMaterial = CanvasBody<Material_t* (*)()>("GetDefaultCanvasMaterial", 0);
        statics.s_SharedDefaultMaterial = defaultMaterial();
    }
    return statics.s_SharedDefaultMaterial;
}

// The one mesh the graphics are built into. Its contents last only until the next graphic's
// rebuild overwrites them, so it is a scratch buffer and not a place to read a graphic's geometry
// from.
Mesh_t* Graphic_get_sharedWorkMesh()
{
    auto& statics = StaticsOf<Graphic_t>();
    if (Object_op_Equality(statics.s_WorkMesh, nullptr))
    {
        auto* mesh = static_cast<Mesh_t*>(vurdel::NewObject(vurdel::ClassOf<Mesh_t>()));
        // NewObject only allocates, so the constructor has to be invoked separately. The static is
        // set last, which means an exception on the way leaves no half-made mesh behind for later
        // calls.
        vurdel::Invoke(vurdel::FindMethod(vurdel::ClassOf<Mesh_t>(), ".ctor", 0), mesh, nullptr);
        Object_set_hideFlags(mesh, kWorkMeshHideFlags);
        Object_set_name(mesh, vurdel_string_new_wrapper("UI Shared Work Mesh"));
        statics.s_WorkMesh = mesh;
    }
    return statics.s_WorkMesh;
}

// Passing null switches layout queuing off again; the layout listeners run either way.
void Graphic_SetLayoutQueueHook(LayoutQueueHook hook) { LayoutQueue() = hook; }

// Looked up once and then kept. Null when the object has no rect transform, and in that case the
// search is repeated on the next call.
RectTransform_t* Graphic_get_cachedRectTransform(Graphic_t* self)
{
    VURDEL_RECEIVER(Graphic_get_cachedRectTransform);
    if (self->m_CachedRectTransform == nullptr)
    {
        static VurdelReflectionType* type = TypeObject(vurdel::ClassOf<RectTransform_t>());
        self->m_CachedRectTransform = static_cast<RectTransform_t*>(Component_GetComponent(self, type));
    }
    return self->m_CachedRectTransform;
}

// May return null, which OnDisable_Body and FadeColorTo_Body rely on; code that cannot go on
// without a renderer uses RendererOf.
CanvasRenderer_t* Graphic_get_cachedCanvasRenderer(Graphic_t* self)
{
    VURDEL_RECEIVER(Graphic_get_cachedCanvasRenderer);
    if (Object_op_Equality(self->m_CachedCanvasRenderer, nullptr))
    {
        static VurdelReflectionType* type = TypeObject(vurdel::ClassOf<CanvasRenderer_t>());
        self->m_CachedCanvasRenderer = static_cast<CanvasRenderer_t*>(Component_GetComponent(self, type));
    }
    return self->m_CachedCanvasRenderer;
}

// The cached canvas stays valid until a parent or canvas hierarchy event clears it. While no
// canvas is found, each call searches again.
Canvas_t* Graphic_get_owningCanvas(Graphic_t* self)
{
    VURDEL_RECEIVER(Graphic_get_owningCanvas);
    if (Object_op_Equality(self->m_OwningCanvas, nullptr))
        FindOwningCanvas(self);
    return self->m_OwningCanvas;
}

// The depth comes from the renderer, so a graphic without one throws here.
int32_t Graphic_get_drawDepth(Graphic_t* self)
{
    VURDEL_RECEIVER(Graphic_get_drawDepth);
    static const auto absoluteDepth = RendererBody<int32_t (*)(CanvasRenderer_t*)>("get_absoluteDepth", 0);
    return absoluteDepth(RendererOf(self));
}

void Graphic_MarkAllDirty(Graphic_t* self) { Virtual<&MarkAllDirty_Body>(self)(self); }
void Graphic_MarkLayoutDirty(Graphic_t* self) { Virtual<&MarkLayoutDirty_Body>(self)(self); }
void Graphic_MarkGeometryDirty(Graphic_t* self) { Virtual<&MarkGeometryDirty_Body>(self)(self); }
void Graphic_MarkMaterialDirty(Graphic_t* self) { Virtual<&MarkMaterialDirty_Body>(self)(self); }

void Graphic_AddLayoutDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_AddLayoutDirtyListener); AddTo(&self->m_LayoutDirtyListeners, callback); }
void Graphic_RemoveLayoutDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_RemoveLayoutDirtyListener); RemoveFrom(&self->m_LayoutDirtyListeners, callback); }
void Graphic_AddGeometryDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_AddGeometryDirtyListener); AddTo(&self->m_GeometryDirtyListeners, callback); }
void Graphic_RemoveGeometryDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_RemoveGeometryDirtyListener); RemoveFrom(&self->m_GeometryDirtyListeners, callback); }
void Graphic_AddMaterialDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_AddMaterialDirtyListener); AddTo(&self->m_MaterialDirtyListeners, callback); }
void Graphic_RemoveMaterialDirtyListener(Graphic_t* self, VurdelObject* callback) { VURDEL_RECEIVER(Graphic_RemoveMaterialDirtyListener); RemoveFrom(&self->m_MaterialDirtyListeners, callback); }

void Graphic_OnPopulateMesh(Graphic_t* self, VertexHelper_t* vertexHelper) { Virtual<&OnPopulateMesh_Helper>(self)(self, vertexHelper); }
bool Graphic_HitTest(Graphic_t* self, Vector2_t screenPoint, Camera_t* eventCamera)
{
    return Virtual<&HitTest_Body>(self)(self, screenPoint, eventCamera);
}

void Graphic_FadeColorTo(Graphic_t* self, Color_t targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)
{
    Virtual<&FadeColorTo_Body>(self)(self, targetColor, duration, ignoreTimeScale, useAlpha, useRGB);
}
void Graphic_FadeAlphaTo(Graphic_t* self, float alpha, float duration, bool ignoreTimeScale)
{
    Virtual<&FadeAlphaTo_Body>(self)(self, alpha, duration, ignoreTimeScale);
}

// Returns the point unchanged unless the canvas is pixel perfect.
Vector2_t Graphic_SnapPointToPixels(Graphic_t* self, Vector2_t point)
{
    VURDEL_RECEIVER(Graphic_SnapPointToPixels);
    Canvas_t* canvas = nullptr;
    if (!PixelPerfectCanvas(self, &canvas))
        return point;
    return RectTransformUtility_PixelAdjustPoint(point, Component_get_transform(self), canvas);
}

// The rect that OnPopulateMesh_Helper draws: snapped on a pixel-perfect canvas, the plain rect
// otherwise. Unlike the point version it needs a rect transform and throws without one.
Rect_t Graphic_GetPixelSnappedRect(Graphic_t* self)
{
    VURDEL_RECEIVER(Graphic_GetPixelSnappedRect);
    Canvas_t* canvas = nullptr;
    RectTransform_t* rectTransform = Graphic_get_cachedRectTransform(self);
    vurdel::CheckNotNull(rectTransform);
    if (!PixelPerfectCanvas(self, &canvas))
        return RectTransform_get_rect(rectTransform);
    return RectTransformUtility_PixelAdjustRect(rectTransform, canvas);
}

VurdelClass* MeshModifierClass()
{
    static VurdelClass* klass = UIImageClass("IMeshModifier");
    return klass;
}
VurdelClass* HitFilterClass()
{
    // The hit filter interface belongs to the engine image that holds Canvas, while the two
    // modifier interfaces come from the UI image, hence the different lookup.
    static VurdelClass* klass = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Canvas_t>()), "KestuEngine", "IHitFilter");
    return klass;
}
VurdelClass* RenderMaterialModifierClass()
{
    static VurdelClass* klass = UIImageClass("IRenderMaterialModifier");
    return klass;
}

// ModifyMeshTaking tells these two overloads apart by parameter class alone, so another method
// here taking a Mesh or a VertexHelper would make its choice depend on the method order.
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IMeshModifier")
{
    VURDEL_ABSTRACT_METHOD("void ModifyMesh(Mesh mesh)");
    VURDEL_ABSTRACT_METHOD("void ModifyMesh(VertexHelper verts)");
}
VURDEL_TYPE("KestuEngine.UI.dll", "public interface KestuEngine.UI.IRenderMaterialModifier")
{
    VURDEL_ABSTRACT_METHOD("Material AdjustRenderMaterial(Material baseMaterial)");
}

// Ties the managed declarations to the native fields and bodies. The bodies named for virtual
// methods are the same ones passed to Virtual, so replacing one means changing it in both places.
VURDEL_CLASS(Graphic_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.UI.Graphic : UIComponent, IRebuildable")
{
    VURDEL_STATIC_FIELD("protected static Material s_SharedDefaultMaterial", s_SharedDefaultMaterial);
    VURDEL_STATIC_FIELD("protected static Texture2D s_WhiteTexture", s_WhiteTexture);
    VURDEL_STATIC_FIELD("private static Mesh s_WorkMesh", s_WorkMesh);
    VURDEL_STATIC_FIELD("protected static VertexHelper s_SharedVertexHelper", s_SharedVertexHelper);
    // The attribute lets data saved under the earlier field name still load into this field.
    VURDEL_FIELD("[FormerlySerializedAs(\"m_Mat\")] [SerializeField] protected Material m_Material", m_Material);
    VURDEL_FIELD("[SerializeField] private Color m_Color", m_Color);
    VURDEL_FIELD("[SerializeField] private bool m_AcceptsRaycasts", m_AcceptsRaycasts);
    VURDEL_FIELD("private RectTransform m_CachedRectTransform", m_CachedRectTransform);
    VURDEL_FIELD("private CanvasRenderer m_CachedCanvasRenderer", m_CachedCanvasRenderer);
    VURDEL_FIELD("private Canvas m_OwningCanvas", m_OwningCanvas);
    VURDEL_FIELD("private bool m_NeedsGeometry", m_NeedsGeometry);
    VURDEL_FIELD("private bool m_NeedsMaterial", m_NeedsMaterial);
    VURDEL_FIELD("protected KestuEventCallback m_LayoutDirtyListeners", m_LayoutDirtyListeners);
    VURDEL_FIELD("protected KestuEventCallback m_GeometryDirtyListeners", m_GeometryDirtyListeners);
    VURDEL_FIELD("protected KestuEventCallback m_MaterialDirtyListeners", m_MaterialDirtyListeners);
    VURDEL_FIELD("private readonly TweenCoroutineRunner<ColorTween> m_ColorFader", m_ColorFader);
    VURDEL_FIELD("protected bool legacyMeshPath", legacyMeshPath);
    VURDEL_METHOD("private static .cctor()", Graphic_cctor);
    VURDEL_METHOD("protected .ctor()", Graphic_ctor);
    VURDEL_METHOD("public virtual Color get_color()", Color_Get);
    VURDEL_METHOD("public virtual void set_color(Color value)", Color_Set);
    VURDEL_METHOD("public bool get_acceptsRaycasts()", AcceptsRaycasts_Get);
    VURDEL_METHOD("public void set_acceptsRaycasts(bool value)", AcceptsRaycasts_Set);
    VURDEL_METHOD("public virtual Material get_fallbackMaterial()", FallbackMaterial_Get);
    VURDEL_METHOD("public static Material get_sharedDefaultMaterial()", Graphic_get_sharedDefaultMaterial);
    VURDEL_METHOD("public virtual Material get_material()", Material_Get);
    VURDEL_METHOD("public virtual void set_material(Material value)", Material_Set);
    VURDEL_METHOD("public virtual Material get_renderMaterial()", RenderMaterial_Get);
    VURDEL_METHOD("public virtual Texture get_drawTexture()", DrawTexture_Get);
    VURDEL_METHOD("public RectTransform get_cachedRectTransform()", Graphic_get_cachedRectTransform);
    VURDEL_METHOD("public CanvasRenderer get_cachedCanvasRenderer()", Graphic_get_cachedCanvasRenderer);
    VURDEL_METHOD("public Canvas get_owningCanvas()", Graphic_get_owningCanvas);
    VURDEL_METHOD("public int get_drawDepth()", Graphic_get_drawDepth);
    VURDEL_METHOD("protected static Mesh get_sharedWorkMesh()", Graphic_get_sharedWorkMesh);
    VURDEL_METHOD("public virtual void MarkAllDirty()", MarkAllDirty_Body);
    VURDEL_METHOD("public virtual void MarkLayoutDirty()", MarkLayoutDirty_Body);
    VURDEL_METHOD("public virtual void MarkGeometryDirty()", MarkGeometryDirty_Body);
    VURDEL_METHOD("public virtual void MarkMaterialDirty()", MarkMaterialDirty_Body);
    VURDEL_METHOD("public void AddLayoutDirtyListener(KestuEventCallback action)", Graphic_AddLayoutDirtyListener);
    VURDEL_METHOD("public void RemoveLayoutDirtyListener(KestuEventCallback action)", Graphic_RemoveLayoutDirtyListener);
    VURDEL_METHOD("public void AddGeometryDirtyListener(KestuEventCallback action)", Graphic_AddGeometryDirtyListener);
    VURDEL_METHOD("public void RemoveGeometryDirtyListener(KestuEventCallback action)", Graphic_RemoveGeometryDirtyListener);
    VURDEL_METHOD("public void AddMaterialDirtyListener(KestuEventCallback action)", Graphic_AddMaterialDirtyListener);
    VURDEL_METHOD("public void RemoveMaterialDirtyListener(KestuEventCallback action)", Graphic_RemoveMaterialDirtyListener);
    VURDEL_METHOD("public virtual void RunRebuildStage(RebuildStage stage)", RunRebuildStage_Body);
    VURDEL_METHOD("public virtual Transform get_rebuildTransform()", RebuildTransform_Get);
    // Both pass notifications share one empty body; a derived class overrides the one it needs.
    VURDEL_METHOD("public virtual void OnLayoutPassDone()", PassDone_Body);
    VURDEL_METHOD("public virtual void OnGraphicPassDone()", PassDone_Body);
    VURDEL_METHOD("protected virtual void RefreshMaterial()", RefreshMaterial_Body);
    VURDEL_METHOD("protected virtual void RefreshGeometry()", RefreshGeometry_Body);
    // The two OnPopulateMesh overloads differ only in the parameter type, so the native bodies
    // must be paired with the right signature; legacyMeshPath decides which of them a rebuild
    // calls first.
    VURDEL_METHOD("[Obsolete] protected virtual void OnPopulateMesh(Mesh m)", OnPopulateMesh_Mesh);
    VURDEL_METHOD("protected virtual void OnPopulateMesh(VertexHelper vh)", OnPopulateMesh_Helper);
    VURDEL_METHOD("public virtual void MatchNativeSize()", MatchNativeSize_Body);
    VURDEL_METHOD("public virtual bool HitTest(Vector2 sp, Camera eventCamera)", HitTest_Body);
    VURDEL_METHOD("public virtual void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha)", FadeColorTo4_Body);
    // The overload with useRGB does the work; the four-argument one above and FadeAlphaTo both end
    // up here.
    VURDEL_METHOD("public virtual void FadeColorTo(Color targetColor, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB)",
                  FadeColorTo_Body);
    VURDEL_METHOD("public virtual void FadeAlphaTo(float alpha, float duration, bool ignoreTimeScale)", FadeAlphaTo_Body);
    VURDEL_METHOD("private static Color BlackWithAlpha(float alpha)", BlackWithAlpha);
    VURDEL_METHOD("public Vector2 SnapPointToPixels(Vector2 point)", Graphic_SnapPointToPixels);
    VURDEL_METHOD("public Rect GetPixelSnappedRect()", Graphic_GetPixelSnappedRect);
    // The engine events from here on are bound only through this table; nothing else in the code
    // above calls their bodies.
    VURDEL_METHOD("protected override void OnEnable()", OnEnable_Body);
    VURDEL_METHOD("protected override void OnDisable()", OnDisable_Body);
    VURDEL_METHOD("protected override void OnRectTransformDimensionsChange()", OnRectTransformDimensionsChange_Body);
    VURDEL_METHOD("protected override void OnBeforeTransformParentChanged()", OnBeforeTransformParentChanged_Body);
    VURDEL_METHOD("protected override void OnTransformParentChanged()", OnTransformParentChanged_Body);
    VURDEL_METHOD("protected override void OnDidApplyAnimationProperties()", OnDidApplyAnimationProperties_Body);
    VURDEL_METHOD("protected override void OnCanvasHierarchyChanged()", OnCanvasHierarchyChanged_Body);
    VURDEL_METHOD("public bool HasBeenDestroyed()", HasBeenDestroyed_Body);
}
}
