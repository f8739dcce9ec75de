/*
 * Finds the rect from which a layout change must be worked out, queues a pooled job for it and,
 * when the job runs, sizes and places the tree below it. Reapplied rects and graphics both enter
 * through LayoutRebuildJob_QueueLayoutOf, which looks up the layout root and hands a job to the
 * canvas rebuild registry; LayoutRebuildJob_RebuildNow skips the registry and runs at once. A run
 * makes four passes, width before height and sizing before placement. Each pass gathers components
 * from the engine or, where the LayoutSnapshot still holds, makes the same calls from kept
 * answers, choosing again at each child.
 */
#include "Scripts/UI/Layout/LayoutRebuildJob.h"

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/Graphic.h"
#include "Scripts/UI/Core/KeptByAddress.h"
#include "Scripts/UI/Core/ManagedCalls.h"
#include "Scripts/UI/Core/Rebuildable.h"
#include "Scripts/UI/Layout/LayoutComponents.h"
#include "Scripts/UI/Layout/LayoutInterfaces.h"
#include "Scripts/UI/Layout/LayoutSnapshot.h"

namespace KestuEngine::UI
{
namespace
{
using Job = LayoutRebuildJob_t;
using ProviderStep = void (*)(VurdelObject*);

VurdelClass* JobClass() { return vurdel::ClassOf<Job>(); }

void Attach(Job* self, RectTransform_t* root)
{
    // The hash is taken now and stored, so the job's identity stays the same while it is queued,
    // even if the root is destroyed meanwhile.
    self->m_Root = root;
    self->m_RootHash = root != nullptr ? vurdel::ObjectHashCode(root) : 0;
}
void Detach(Job* self)
{
    // A job idle in the pool then holds no reference to a rect it once served.
    self->m_Root = nullptr;
    self->m_RootHash = 0;
}
void DetachJob(Job* job) { Detach(job); }

void OnDrivenPropertiesReapplied(RectTransform_t* rect) { LayoutRebuildJob_QueueLayoutOf(rect); }

// The parameter class of the event's add accessor.
VurdelClass* ReapplyHandlerClass()
{
    // Taking the delegate class from the accessor's own parameter keeps the handler's type in step
    // with the event's declaration.
    const VurdelMethod* add = vurdel::FindMethod(vurdel::ClassOf<RectTransform_t>(), "add_reapplyDrivenProperties", 1);
    return vurdel_class_from_type(add->parameters[0].type);
}

void LayoutRebuildJob_cctor()
{
    VURDEL_METHOD_FRAME(LayoutRebuildJob_cctor);
    static VurdelClass* callback = vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Object_t>()), "KestuEngine.Events", "KestuEventCallback`1");
    // Given to the pool as its return callback, so the places that return a job need not clear it
    // themselves.
    VurdelObject* onReturn = vurdel::NewDelegate(InflatedClass(callback, {JobClass()}), nullptr, vurdel::tMethodOf<&DetachJob>);
    StaticStorageOf<Job>().s_JobPool = InstancePool_New(InstancePoolClassOf(JobClass()), nullptr, onReturn);
    // Never removed: the layout follows every reapplied rect for the
    // program's life.
    RectTransform_add_reapplyDrivenProperties(vurdel::NewDelegate(ReapplyHandlerClass(), nullptr, vurdel::tMethodOf<&OnDrivenPropertiesReapplied>));
}

void LayoutRebuildJob_ctor(Job*) {}

bool HasLiveComponent(RectTransform_t* rect, VurdelClass* interfaceClass, PooledComponents& scratch)
{
    // Also what ends the climb in LayoutRebuildJob_FindLayoutRoot when there is no parent rect.
    if (Object_op_Equality(rect, nullptr))
        return false;
    scratch.Collect(rect, interfaceClass);
    scratch.DropInactiveBehaviours();
    return scratch.Count() > 0;
}
bool HasGroupDriver(RectTransform_t* rect, PooledComponents& scratch) { return HasLiveComponent(rect, LayoutGroupDriverClass(), scratch); }
bool HasDriver(RectTransform_t* rect, PooledComponents& scratch) { return HasLiveComponent(rect, LayoutDriverClass(), scratch); }

// A group driver on the rect, enabled or not.
bool HasGroupDriverComponent(RectTransform_t* rect)
{
    if (LayoutSnapshot* snapshot = LayoutSnapshot::Current())
        return snapshot->HasComponentOf(rect, LayoutGroupDriverClass());
    return !Object_op_Equality(Component_GetComponent(rect, TypeObject(LayoutGroupDriverClass())), nullptr);
}

// Declared ahead because the kept passes and the gathering passes call each other.
void RunSizing(RectTransform_t* rect, ProviderStep step);
void RunPlacement(RectTransform_t* rect, ProviderStep step);

// Whether a kept pass may take the components: as many as a gathering
// holds, none read inactive.
bool KeptPassTakes(const LayoutSnapshot& snapshot, LayoutSnapshot::Run run)
{
    // Inactive components would have to be filtered out, which the kept passes do not do; such a
    // rect goes to the gathering pass.
    return run.count <= PooledComponents::kInline && !snapshot.AnyKeptInactive(run);
}

// The kept passes, for a rect whose kept reads hold as the pass reaches it
// and none of whose components of the pass's interface was read inactive:
// the same calls in the same order as the gathering passes, reading the
// kept answers by position. A step that changes the structure leaves the
// rest as the gathering passes would: the components gathered are all
// stepped, a child reached later asks the engine again.
using KeptPass = void (*)(LayoutSnapshot&, int32_t, LayoutSnapshot::Run, ProviderStep);

// Each child of the node in turn: by its node while that is known and the
// kept reads hold (the child is then live), else as the gathering pass does.
template <LayoutSnapshot::Kind kKind, KeptPass Kept, void (*Gathering)(RectTransform_t*, ProviderStep)>
void PassChildren(LayoutSnapshot& snapshot, int32_t node, ProviderStep step)
{
    const LayoutSnapshot::Run children = snapshot.KeptChildrenOf(node);
    for (int32_t i = 0; i < children.count; ++i)
    {
        // Stays -1 unless the snapshot supplies a node, and -1 sends the child to the gathering
        // pass.
        int32_t childNode = -1;
        RectTransform_t* child = snapshot.ChildAndNodeAtSlot(children.first + i, &childNode);
        const LayoutSnapshot::Run components = childNode >= 0 ? snapshot.KeptOf(childNode, kKind) : LayoutSnapshot::Run{0, 0};
        // Decided for each child on its own, so a kept pass can hand one child to the gathering
        // pass and carry on with its siblings.
        if (childNode >= 0 && KeptPassTakes(snapshot, components))
            Kept(snapshot, childNode, components, step);
        else
            Gathering(child, step);
    }
}

void RunSizingKept(LayoutSnapshot& snapshot, int32_t node, LayoutSnapshot::Run providers, ProviderStep step)
{
    // A group driver alone is enough to go on, as in RunSizing: the children still have to be
    // sized although this node has no provider to step.
    if (providers.count == 0 && snapshot.KeptOf(node, LayoutSnapshot::kGroupDrivers).count == 0)
        return;
    // Children come before the node's own providers, so a provider that sums up its children finds
    // their inputs already computed.
    PassChildren<LayoutSnapshot::kProviders, &RunSizingKept, &RunSizing>(snapshot, node, step);
    for (int32_t i = 0; i < providers.count; ++i)
        step(snapshot.KeptAt(providers.first + i));
}

bool IsSelfDriver(VurdelObject* driver) { return CachedInstanceOf<&LayoutSelfDriverClass>(driver) != nullptr; }

void RunPlacementKept(LayoutSnapshot& snapshot, int32_t node, LayoutSnapshot::Run drivers, ProviderStep step)
{
    // Placement needs a driver on the node itself; without one the whole subtree is left alone.
    if (drivers.count == 0)
        return;
    // Two walks over the same run: with a group driver kept first and a self driver second, the
    // self driver is still stepped first.
    for (int32_t i = 0; i < drivers.count; ++i)
        if (VurdelObject* driver = snapshot.KeptAt(drivers.first + i); IsSelfDriver(driver))
            step(driver);
    for (int32_t i = 0; i < drivers.count; ++i)
        if (VurdelObject* driver = snapshot.KeptAt(drivers.first + i); !IsSelfDriver(driver))
            step(driver);
    // Last, because the drivers above may have just changed the children's rects, and the
    // children's own drivers work from those.
    PassChildren<LayoutSnapshot::kDrivers, &RunPlacementKept, &RunPlacement>(snapshot, node, step);
}

// The rect's node and its kept components of the interface when a kept
// pass may take the rect.
bool TakesKeptPass(LayoutSnapshot* snapshot, RectTransform_t* rect, LayoutSnapshot::Kind kind, int32_t* node, LayoutSnapshot::Run* run)
{
    // The caller may use the node and the run only when the answer is true; on false they can be
    // unset or only partly filled.
    if (snapshot == nullptr || !snapshot->Holds())
        return false;
    *node = snapshot->NodeOf(rect);
    // As a gathering asks once it has the node.
    if (!snapshot->Holds())
        return false;
    *run = snapshot->KeptOf(*node, kind);
    return KeptPassTakes(*snapshot, *run);
}

// Walks bottom up: for a panel holding two labels, both labels are stepped before the panel.
// Called once for widths and once for heights, with the step choosing which.
void RunSizing(RectTransform_t* rect, ProviderStep step)
{
    if (Object_op_Equality(rect, nullptr))
        return;
    LayoutSnapshot* snapshot = LayoutSnapshot::Current();
    int32_t node = -1;
    LayoutSnapshot::Run kept{};
    if (TakesKeptPass(snapshot, rect, LayoutSnapshot::kProviders, &node, &kept))
        return RunSizingKept(*snapshot, node, kept, step);
    PooledComponents providers;
    providers.Collect(rect, LayoutProviderClass());
    // Must precede the count, or a rect whose providers are all disabled would count as part of
    // the layout.
    providers.DropInactiveBehaviours();
    // A subtree without providers and group driver is no part of this
    // layout: the layouts further down are roots of their own.
    if (providers.Count() == 0 && !HasGroupDriverComponent(rect))
        return;
    const LayoutChildren children(rect);
    // The count is read once, before any step below can run.
    const int32_t childCount = children.Count();
    for (int32_t i = 0; i < childCount; ++i)
        RunSizing(children.At(i), step);
    for (int32_t i = 0; i < providers.Count(); ++i)
        step(providers.At(i));
}

// Walks top down, the reverse of RunSizing: a rect must have its final size before its children
// are arranged within it.
void RunPlacement(RectTransform_t* rect, ProviderStep step)
{
    if (Object_op_Equality(rect, nullptr))
        return;
    LayoutSnapshot* snapshot = LayoutSnapshot::Current();
    int32_t node = -1;
    LayoutSnapshot::Run kept{};
    if (TakesKeptPass(snapshot, rect, LayoutSnapshot::kDrivers, &node, &kept))
        return RunPlacementKept(*snapshot, node, kept, step);
    PooledComponents drivers;
    drivers.Collect(rect, LayoutDriverClass());
    drivers.DropInactiveBehaviours();
    // Stricter than sizing: a disabled group driver keeps RunSizing going down but stops placement
    // here.
    if (drivers.Count() == 0)
        return;
    // A fitter sizes its own rect before a group arranges the children in it.
    for (int32_t i = 0; i < drivers.Count(); ++i)
        if (IsSelfDriver(drivers.At(i)))
            step(drivers.At(i));
    for (int32_t i = 0; i < drivers.Count(); ++i)
        if (!IsSelfDriver(drivers.At(i)))
            step(drivers.At(i));
    const LayoutChildren children(rect);
    const int32_t childCount = children.Count();
    for (int32_t i = 0; i < childCount; ++i)
        RunPlacement(children.At(i), step);
}

void RunRebuildStage(Job* self, int32_t stage)
{
    VURDEL_METHOD_FRAME(RunRebuildStage);
    // All the work belongs to the compute stage; calls for other stages do nothing.
    if (stage != kLayoutCompute)
        return;
    // Lives across all four passes. It is not handed to them: they look it up through
    // LayoutSnapshot::Current().
    const LayoutSnapshot snapshot;
    // The order matters. Placement applies what sizing computed, and heights come after the widths
    // are applied because a height can depend on the final width, as with wrapped text.
    RunSizing(self->m_Root, LayoutProvider_ComputeWidthInputs);
    RunPlacement(self->m_Root, LayoutDriver_ApplyWidth);
    RunSizing(self->m_Root, LayoutProvider_ComputeHeightInputs);
    RunPlacement(self->m_Root, LayoutDriver_ApplyHeight);
}

Transform_t* get_rebuildTransform(Job* self) { VURDEL_RECEIVER(get_rebuildTransform); return self->m_Root; }
// The job is cleared as it goes back and may be taken for another root, so it must not be used
// after this call.
void OnLayoutPassDone(Job* self) { VURDEL_RECEIVER(OnLayoutPassDone); InstancePool_Return(LayoutRebuildJob_Pool(), self); }
void OnGraphicPassDone(Job*) {}
// Compares through the engine's equality, because a destroyed root can still be a pointer that is
// not null.
bool HasBeenDestroyed(Job* self) { VURDEL_RECEIVER(HasBeenDestroyed); return Object_op_Equality(self->m_Root, nullptr); }
int32_t GetHashCode(Job* self) { VURDEL_RECEIVER(GetHashCode); return self->m_RootHash; }
bool Equals(Job* self, VurdelObject* other)
{
    VURDEL_RECEIVER(Equals);
    auto* job = static_cast<Job*>(vurdel_object_isinst(other, JobClass()));
    return job != nullptr && job->m_RootHash == self->m_RootHash;
}
VurdelString* ToString(Job* self)
{
    VURDEL_METHOD_FRAME(ToString);
    return vurdel::ConcatStrings(ClassLiteral(JobClass(), "Label"), self->m_Root != nullptr ? vurdel::ObjectToString(self->m_Root) : nullptr);
}

void QueueRoot(RectTransform_t* root)
{
    if (Object_op_Equality(root, nullptr))
        return;
    InstancePool_t* pool = LayoutRebuildJob_Pool();
    auto* job = static_cast<Job*>(InstancePool_Take(pool));
    // Must come before queueing: the registry can recognise a duplicate only once the job carries
    // its root's hash.
    Attach(job, root);
    // An equal job (one for the same root) is already queued.
    if (!CanvasRebuildRegistry_TryQueueLayoutRebuild(job))
        InstancePool_Return(pool, job);
}

// A graphic's layout change queues its layout through this library.
const bool kGraphicsQueueLayouts = (Graphic_SetLayoutQueueHook(&LayoutRebuildJob_QueueLayoutOf), true);
}

InstancePool_t* LayoutRebuildJob_Pool() { return StaticsOf<Job>().s_JobPool; }

// Climbs while the parent has a live group driver. For a label in a row group inside a column
// group on a plain panel, the candidate moves to the row, then to the column, and stops there
// because the panel has no group driver.
RectTransform_t* LayoutRebuildJob_FindLayoutRoot(RectTransform_t* rect)
{
    VURDEL_METHOD_FRAME(LayoutRebuildJob_FindLayoutRoot);
    if (Object_op_Equality(rect, nullptr))
        return nullptr;
    PooledComponents scratch;
    RectTransform_t* candidate = rect;
    for (RectTransform_t* parent = AsRectTransform(Transform_get_parent(candidate)); HasGroupDriver(parent, scratch);
         parent = AsRectTransform(Transform_get_parent(candidate)))
        candidate = parent;
    // Only a rect that did not climb needs this check, since any higher candidate was accepted for
    // its group driver. A rect with no group above and no driver of its own has no layout to
    // rebuild.
    if (candidate == rect && !HasDriver(rect, scratch))
        return nullptr;
    return candidate;
}

RectTransform_t* LayoutRebuildJob_LayoutRootOf(RectTransform_t* rect)
{
    if (rect == nullptr)
        return nullptr;
    static thread_local KeptByAddress<RectTransform_t, RectTransform_t*> t_Roots;
    // Find returns a pointer to the kept root, so a kept null, meaning no layout root, differs
    // from having no entry and is not searched for again.
    if (RectTransform_t* const* kept = t_Roots.Find(rect))
        return *kept;
    // Read before the search, so the result is filed under the structure the search started from
    // and not one that appeared during it.
    const uint64_t version = ObjectStructureVersion::Current();
    RectTransform_t* root = LayoutRebuildJob_FindLayoutRoot(rect);
    t_Roots.Keep(rect, root, version);
    return root;
}

void LayoutRebuildJob_QueueLayoutOf(RectTransform_t* rect)
{
    VURDEL_METHOD_FRAME(LayoutRebuildJob_QueueLayoutOf);
    if (RectTransform_t* root = LayoutRebuildJob_LayoutRootOf(rect))
        QueueRoot(root);
}

// Rebuilds synchronously from exactly the rect given, without climbing to a layout root. A null
// root makes each of the four passes return at once, and the job still goes back to the pool.
void LayoutRebuildJob_RebuildNow(RectTransform_t* root)
{
    VURDEL_METHOD_FRAME(LayoutRebuildJob_RebuildNow);
    InstancePool_t* pool = LayoutRebuildJob_Pool();
    auto* job = static_cast<Job*>(InstancePool_Take(pool));
    Attach(job, root);
    RunRebuildStage(job, kLayoutCompute);
    InstancePool_Return(pool, job);
}

VURDEL_CLASS(LayoutRebuildJob_t, "KestuEngine.UI.dll", "public class KestuEngine.UI.LayoutRebuildJob : IRebuildable")
{
    // Read by ToString through ClassLiteral under the name Label, so the two must be renamed
    // together.
    VURDEL_CONSTANT("private const string Label = \"Layout rebuild of \"");
    VURDEL_STATIC_FIELD("private static readonly InstancePool<LayoutRebuildJob> s_JobPool", s_JobPool);
    VURDEL_FIELD("private RectTransform m_Root", m_Root);
    VURDEL_FIELD("private int m_RootHash", m_RootHash);
    VURDEL_METHOD("private static .cctor()", LayoutRebuildJob_cctor);
    VURDEL_METHOD("public .ctor()", LayoutRebuildJob_ctor);
    // The managed enum argument arrives in the native function as a plain int32_t.
    VURDEL_METHOD("public void RunRebuildStage(RebuildStage stage)", RunRebuildStage);
    VURDEL_METHOD("public Transform get_rebuildTransform()", get_rebuildTransform);
    VURDEL_METHOD("public void OnLayoutPassDone()", OnLayoutPassDone);
    VURDEL_METHOD("public void OnGraphicPassDone()", OnGraphicPassDone);
    VURDEL_METHOD("public bool HasBeenDestroyed()", HasBeenDestroyed);
    VURDEL_METHOD("public override int GetHashCode()", GetHashCode);
    VURDEL_METHOD("public override bool Equals(object other)", Equals);
    VURDEL_METHOD("public override string ToString()", ToString);
    VURDEL_METHOD("public static void QueueLayoutOf(RectTransform rect)", LayoutRebuildJob_QueueLayoutOf);
    VURDEL_METHOD("public static void RebuildNow(RectTransform root)", LayoutRebuildJob_RebuildNow);
    VURDEL_METHOD("private static void DetachJob(LayoutRebuildJob job)", DetachJob);
    VURDEL_METHOD("private static void OnDrivenPropertiesReapplied(RectTransform rect)", OnDrivenPropertiesReapplied);
}
}
