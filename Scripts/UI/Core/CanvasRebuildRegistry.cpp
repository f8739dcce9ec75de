#include "Scripts/UI/Core/CanvasRebuildRegistry.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelExceptions.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UISystemProfilerApi.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Rebuildable.h"
#include "Scripts/UI/Core/RectClipping.h"
#include "Scripts/UI/Core/UILog.h"

namespace KestuEngine::UI
{
namespace
{
constexpr int32_t kLayoutSample = 0;

using Registry = CanvasRebuildRegistry_t;

VurdelClass* RegistryClass() { return vurdel::ClassOf<Registry>(); }

int32_t AncestorCount(Transform_t* transform)
{
    if (transform == nullptr)
        return 0;
    int32_t count = 0;
    for (Transform_t* parent = Transform_get_parent(transform); parent != nullptr; parent = Transform_get_parent(parent))
        ++count;
    return count;
}

int32_t CompareByAncestorCount(VurdelObject* a, VurdelObject* b)
{
    VURDEL_METHOD_FRAME(CompareByAncestorCount);
    return AncestorCount(Rebuildable_get_rebuildTransform(a)) - AncestorCount(Rebuildable_get_rebuildTransform(b));
}

VurdelClass* QueueClass()
{
    static VurdelClass* klass = IndexedCollectionClassOf(RebuildableClass());
    return klass;
}

// The pass allocates nothing: the sort's comparison object is made here once.
void CanvasRebuildRegistry_cctor()
{
    VURDEL_METHOD_FRAME(CanvasRebuildRegistry_cctor);
    static VurdelClass* comparison = vurdel_class_from_name(vurdel_get_corlib(), "System", "Comparison`1");
    VurdelClass* klass = InflatedClass(comparison, {RebuildableClass()});
    StaticStorageOf<Registry>().s_CompareByAncestorCount = vurdel::NewDelegate(klass, nullptr, vurdel::tMethodOf<&CompareByAncestorCount>);
}

// The handler type of the canvases' will-render event: the parameter class
// of its add accessor.
VurdelClass* WillRenderHandlerClass()
{
    const VurdelMethod* add = vurdel::FindMethod(vurdel::ClassOf<Canvas_t>(), "add_willRenderCanvases", 1);
    return vurdel_class_from_type(add->parameters[0].type);
}

void RunCanvasUpdate(Registry* self);

void CanvasRebuildRegistry_ctor(Registry* self)
{
    VURDEL_METHOD_FRAME(CanvasRebuildRegistry_ctor);
    self->m_LayoutQueue = IndexedCollection_New(QueueClass());
    self->m_GraphicQueue = IndexedCollection_New(QueueClass());
    // Never removed: the instance lives as long as the program.
    Canvas_add_willRenderCanvases(vurdel::NewDelegate(WillRenderHandlerClass(), self, vurdel::tMethodOf<&RunCanvasUpdate>));
}

bool IsUsableForRebuild(VurdelObject* element)
{
    if (element == nullptr)
        return false;
    if (vurdel_object_isinst(element, vurdel::ClassOf<Object_t>()) != nullptr)
        return Object_op_Inequality(static_cast<Object_t*>(element), nullptr);
    return true;
}

using DoneHook = void (*)(VurdelObject*);

// A failing stage or done hook is reported with the element's transform as
// context; the pass goes on with the next element.
template <typename Call>
void Guarded(VurdelObject* element, Call call)
{
    try
    {
        call();
    }
    catch (const VurdelManagedException& failure)
    {
        Transform_t* context = nullptr;
        try
        {
            context = Rebuildable_get_rebuildTransform(element);
        }
        catch (const VurdelManagedException&)
        {
        }
        LogCaughtException(failure.GetException(), context);
    }
}

void DropInvalidEntries(IndexedCollection_t* queue, DoneHook done)
{
    for (int32_t i = IndexedCollection_Count(queue) - 1; i >= 0; --i)
    {
        VurdelObject* element = IndexedCollection_ItemAt(queue, i);
        if (element == nullptr)
        {
            IndexedCollection_RemoveAtSwap(queue, i);
            continue;
        }
        if (Rebuildable_HasBeenDestroyed(element))
        {
            IndexedCollection_RemoveAtSwap(queue, i);
            Guarded(element, [&] { done(element); });
        }
    }
}

// The queue's length is read at every step: an element queued by a running
// stage is visited by it and by the later stages.
void RunStages(IndexedCollection_t* queue, int32_t first, int32_t last)
{
    for (int32_t stage = first; stage <= last; ++stage)
    {
        for (int32_t i = 0; i < IndexedCollection_Count(queue); ++i)
        {
            VurdelObject* element = IndexedCollection_ItemAt(queue, i);
            if (IsUsableForRebuild(element))
                Guarded(element, [&] { Rebuildable_RunRebuildStage(element, stage); });
        }
    }
}

void FinishQueue(IndexedCollection_t* queue, DoneHook done)
{
    for (int32_t i = 0; i < IndexedCollection_Count(queue); ++i)
    {
        VurdelObject* element = IndexedCollection_ItemAt(queue, i);
        Guarded(element, [&] { done(element); });
    }
    IndexedCollection_Clear(queue);
}

void RunCanvasUpdate(Registry* self)
{
    VURDEL_METHOD_FRAME(RunCanvasUpdate);
    UISystemProfilerApi_BeginSample(kLayoutSample);
    DropInvalidEntries(self->m_LayoutQueue, Rebuildable_OnLayoutPassDone);
    DropInvalidEntries(self->m_GraphicQueue, Rebuildable_OnGraphicPassDone);

    self->m_InLayoutPass = true;
    IndexedCollection_SortWith(self->m_LayoutQueue, StaticsOf<Registry>().s_CompareByAncestorCount);
    RunStages(self->m_LayoutQueue, kLayoutPrepare, kLayoutFinish);
    FinishQueue(self->m_LayoutQueue, Rebuildable_OnLayoutPassDone);
    self->m_InLayoutPass = false;

    // The rectangular clippers push their clip rectangles between the layout
    // and the graphics they clip.
    RectClipperRegistry_CullAll();

    self->m_InGraphicPass = true;
    RunStages(self->m_GraphicQueue, kRenderPrepare, kRenderLate);
    FinishQueue(self->m_GraphicQueue, Rebuildable_OnGraphicPassDone);
    self->m_InGraphicPass = false;
    UISystemProfilerApi_EndSample(kLayoutSample);
}

}

CanvasRebuildRegistry_t* CanvasRebuildRegistry_get_shared()
{
    auto& instance = StaticsOf<Registry>().s_Instance;
    if (instance == nullptr)
    {
        VURDEL_METHOD_FRAME(CanvasRebuildRegistry_get_shared);
        auto* made = static_cast<Registry*>(vurdel::NewObject(RegistryClass()));
        CanvasRebuildRegistry_ctor(made);
        instance = made;
    }
    return instance;
}

bool CanvasRebuildRegistry_TryQueueLayoutRebuild(VurdelObject* element)
{
    return IndexedCollection_AppendIfAbsent(CanvasRebuildRegistry_get_shared()->m_LayoutQueue, element);
}
void CanvasRebuildRegistry_QueueLayoutRebuild(VurdelObject* element) { CanvasRebuildRegistry_TryQueueLayoutRebuild(element); }

bool CanvasRebuildRegistry_TryQueueGraphicRebuild(VurdelObject* element)
{
    Registry* self = CanvasRebuildRegistry_get_shared();
    if (self->m_InGraphicPass)
    {
        LogErrorNaming(RegistryClass(), "QueuedDuringGraphicPass", element);
        return false;
    }
    return IndexedCollection_AppendIfAbsent(self->m_GraphicQueue, element);
}
void CanvasRebuildRegistry_QueueGraphicRebuild(VurdelObject* element) { CanvasRebuildRegistry_TryQueueGraphicRebuild(element); }

void CanvasRebuildRegistry_DequeueRebuild(VurdelObject* element)
{
    Registry* self = CanvasRebuildRegistry_get_shared();
    if (self->m_InLayoutPass)
    {
        LogErrorNaming(RegistryClass(), "DequeuedDuringPass", element);
    }
    else
    {
        Rebuildable_OnLayoutPassDone(element);
        IndexedCollection_RemoveItem(self->m_LayoutQueue, element);
    }
    if (self->m_InGraphicPass)
    {
        LogErrorNaming(RegistryClass(), "DequeuedDuringPass", element);
    }
    else
    {
        Rebuildable_OnGraphicPassDone(element);
        IndexedCollection_RemoveItem(self->m_GraphicQueue, element);
    }
}

bool CanvasRebuildRegistry_IsLayoutPassRunning() { return CanvasRebuildRegistry_get_shared()->m_InLayoutPass; }
bool CanvasRebuildRegistry_IsGraphicPassRunning() { return CanvasRebuildRegistry_get_shared()->m_InGraphicPass; }

VURDEL_CLASS(CanvasRebuildRegistry_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.CanvasRebuildRegistry")
{
    VURDEL_CONSTANT("private const string DequeuedDuringPass = \"{0} cannot leave a rebuild queue while that queue's pass runs.\"");
    VURDEL_CONSTANT("private const string QueuedDuringGraphicPass = \"{0} cannot be queued for a graphic rebuild while the graphic pass runs.\"");
    VURDEL_STATIC_FIELD("private static CanvasRebuildRegistry s_Instance", s_Instance);
    VURDEL_STATIC_FIELD("private static readonly Comparison<IRebuildable> s_CompareByAncestorCount", s_CompareByAncestorCount);
    VURDEL_FIELD("private bool m_InLayoutPass", m_InLayoutPass);
    VURDEL_FIELD("private bool m_InGraphicPass", m_InGraphicPass);
    VURDEL_FIELD("private readonly IndexedCollection<IRebuildable> m_LayoutQueue", m_LayoutQueue);
    VURDEL_FIELD("private readonly IndexedCollection<IRebuildable> m_GraphicQueue", m_GraphicQueue);
    VURDEL_METHOD("private static .cctor()", CanvasRebuildRegistry_cctor);
    VURDEL_METHOD("protected .ctor()", CanvasRebuildRegistry_ctor);
    VURDEL_METHOD("public static CanvasRebuildRegistry get_shared()", CanvasRebuildRegistry_get_shared);
    VURDEL_METHOD("public static void QueueLayoutRebuild(IRebuildable element)", CanvasRebuildRegistry_QueueLayoutRebuild);
    VURDEL_METHOD("public static bool TryQueueLayoutRebuild(IRebuildable element)", CanvasRebuildRegistry_TryQueueLayoutRebuild);
    VURDEL_METHOD("public static void QueueGraphicRebuild(IRebuildable element)", CanvasRebuildRegistry_QueueGraphicRebuild);
    VURDEL_METHOD("public static bool TryQueueGraphicRebuild(IRebuildable element)", CanvasRebuildRegistry_TryQueueGraphicRebuild);
    VURDEL_METHOD("public static void DequeueRebuild(IRebuildable element)", CanvasRebuildRegistry_DequeueRebuild);
    VURDEL_METHOD("public static bool IsLayoutPassRunning()", CanvasRebuildRegistry_IsLayoutPassRunning);
    VURDEL_METHOD("public static bool IsGraphicPassRunning()", CanvasRebuildRegistry_IsGraphicPassRunning);
    VURDEL_METHOD("private void RunCanvasUpdate()", RunCanvasUpdate);
    VURDEL_METHOD("private static int CompareByAncestorCount(IRebuildable a, IRebuildable b)", CompareByAncestorCount);
}
}
