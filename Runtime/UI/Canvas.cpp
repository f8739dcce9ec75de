/*
 * Keeps each canvas in its place in the tree: a canvas without a parent, or one that overrides
 * sorting, belongs in the manager's root list, and any other in its parent's child list. Transform
 * and hierarchy messages lead to a new parent search, and SetParentCanvas then moves the canvas
 * between those lists and asks the parent to collect again. Setters and load hooks write values,
 * broadcast to the objects below and set state bits in the render data for a later update.
 * Tree-wide values are read by climbing parent links, so the parent must be settled before
 * matrices or render mode are read.
 */
#include "Runtime/UI/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObjects/AddingComponents.h"
#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/TagManager.h"
#include "Runtime/Core/GameObjects/Transform/RectTransform.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasLimits.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace UI
{
namespace
{
// Stored with the data by Transfer, which converts channel flags of data at version 2 or below.
constexpr int32_t kCanvasClassVersion = 3;


void OnCanvasTransformChanged(Object* receiver, int, MessageData& data)
{
    // The payload is read as a signed int, the type registered in InitializeClass, and cast
    // because the change bits are tested as unsigned.
    static_cast<Canvas*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}

void OnCanvasHierarchyChangedMessage(Object* receiver, int, MessageData&) { static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged(); }

void Broadcast(Canvas& canvas, const MessageIdentifier& message)
{
    // A canvas without a game object has no transform, and its message is dropped.
    if (Transform* transform = canvas.GetTransform())
    {
        MessageData none;
        transform->BroadcastMessageAny(message, none);
    }
}

// Every renderer below the transform that draws through this canvas: the
// walk does not enter game objects that carry another canvas.
void MarkRenderersMoved(Transform& transform, const Canvas& canvas)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // The object the walk starts on carries the canvas itself, so only a different canvas ends the
    // descent.
    Canvas* own = gameObject->QueryComponent<Canvas>();
    if (own != nullptr && own != &canvas)
        return;
    if (CanvasRenderer* renderer = gameObject->QueryComponent<CanvasRenderer>())
        renderer->SetMovedWithCanvas();
    for (Transform* child : transform.GetChildren())
        MarkRenderersMoved(*child, canvas);
}

void EraseCanvas(dynamic_array<Canvas*>& list, const Canvas* canvas)
{
    // A canvas that is not listed leaves the list unchanged, so callers can remove without
    // checking first.
    auto it = std::find(list.begin(), list.end(), canvas);
    if (it != list.end())
        list.erase(it);
}
} // namespace

// The render data points back to its canvas, and slots are matched by the address of m_RenderData,
// so both rely on the canvas staying at one address.
Canvas::Canvas(MemoryLabel label) : Behaviour(label), m_ChildCanvases(label) { m_RenderData.canvas = this; }

Canvas::~Canvas() = default;

Transform* Canvas::GetTransform() const
{
    return m_GameObject != nullptr ? static_cast<Transform*>(m_GameObject->GetTransformComponent()) : nullptr;
}

RectTransform* Canvas::GetRectTransform() const
{
    return m_GameObject != nullptr ? m_GameObject->QueryComponent<RectTransform>() : nullptr;
}

// ---- derived values ---------------------------------------------------------

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    // Parent links must not form a loop, or this climb would not end. FindParentCanvas only looks
    // upward, so the links it supplies cannot close one.
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

// The cast lets both versions share one climb; nothing is written through it.
const Canvas& Canvas::GetRootCanvas() const { return const_cast<Canvas*>(this)->GetRootCanvas(); }

Canvas& Canvas::GetSortingCanvas()
{
    Canvas* canvas = this;
    // Stops at the first canvas that overrides sorting, or at the root. With root R, a child A
    // that overrides and B below A without the flag, both A and B sort as A, while another plain
    // child of R sorts as R.
    while (!canvas->m_OverrideSorting && canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetSortingCanvas() const { return const_cast<Canvas*>(this)->GetSortingCanvas(); }

const Canvas& Canvas::GetPixelPerfectCanvas() const
{
    const Canvas* canvas = this;
    // The same climb as for sorting but on its own flag, so a canvas can override one and inherit
    // the other.
    while (!canvas->m_OverridePixelPerfect && canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Camera* Canvas::GetCamera() const { return GetRootCanvas().m_Camera.Get(); }

CanvasRenderMode Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    // The camera is resolved on each call, so the mode can turn to overlay without a setter being
    // called, when the camera goes away.
    if (root.m_RenderMode == kRenderModeScreenCamera && root.m_Camera.Get() == nullptr)
        return kRenderModeScreenOverlay;
    if (root.m_RenderMode == kRenderModeScreenCamera || root.m_RenderMode == kRenderModeWorld)
        return static_cast<CanvasRenderMode>(root.m_RenderMode);
    // A stored number outside the enum also ends here and counts as overlay.
    return kRenderModeScreenOverlay;
}

float Canvas::GetNormalizedBucketSize() const
{
    const float size = GetRootCanvas().m_SortingBucketNormalizedSize;
    return size == 0.0f ? kCanvasDefaultNormalizedBucketSize : size;
}

void Canvas::SetCamera(Camera* camera) { m_Camera = PPtr<Camera>(camera); }

// ---- setters ------------------------------------------------------------------

void Canvas::SetScaleFactor(float value)
{
    // Comparisons with NaN are false, so std::max would hand it back unchanged; it is refused
    // before the clamp.
    if (std::isnan(value))
        return;
    value = std::max(value, kCanvasMinScaleFactor);
    // The factor lives on the root, so a call on a nested canvas resizes the whole tree. The
    // comparison comes after the clamp: of two calls with different values below the minimum, the
    // second changes nothing and sends no message.
    Canvas& root = GetRootCanvas();
    if (value == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = value;
    // Sizing comes before the broadcast so that receivers read the new rectangle.
    root.UpdateCanvasRectTransform(true);
    root.BroadcastDimensionsChange();
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    value = std::max(value, kCanvasMinScaleFactor);
    Canvas& root = GetRootCanvas();
    if (value == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = value;
    root.BroadcastDimensionsChange();
}

void Canvas::SetOverrideSorting(bool value)
{
    // A root sorts by its own values whatever the flag says, so the call is ignored there.
    if (IsRootCanvas() || value == m_OverrideSorting)
        return;
    // Kept aside because the detour through null clears the link. The detour is needed too:
    // SetParentCanvas returns at once when the parent is unchanged, so a single call with the same
    // parent would move nothing.
    Canvas* parent = m_ParentCanvas;
    // Leave the place the old flag gave, join the one the new flag gives.
    SetParentCanvas(nullptr);
    // Has to stand between the two calls, since SetParentCanvas reads the flag to pick the list to
    // leave and the list to join. Turning it on moves an added canvas from the parent's child list
    // to the root list, while the parent link stays.
    m_OverrideSorting = value;
    SetParentCanvas(parent);
    BroadcastHierarchyChanged();
    UpdateCanvasSpaceMatrix();
    MarkDirty();
}

void Canvas::SetSortingOrder(int32_t value)
{
    // A nested canvas that inherits sorting does not read its own order, so the write is dropped.
    if (!IsRootCanvas() && !m_OverrideSorting)
        return;
    // The order is held in 16 bits, so a value outside -32768 to 32767 keeps only its low bits:
    // 40000 reads back as -25536.
    m_SortingOrder = static_cast<int16_t>(value);
    if (GetRenderMode() == kRenderModeScreenOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortRootCanvases();
}

void Canvas::SetSortingLayerID(int32_t value)
{
    if (GetRenderMode() == kRenderModeScreenOverlay || (!IsRootCanvas() && !m_OverrideSorting))
        return;
    TagManager* tags = GetTagManagerPtr();
    // An unknown layer id, or no tag manager, falls back to layer 0.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(value)))
        value = 0;
    if (value == m_SortingLayerID)
        return;
    m_SortingLayerID = value;
    // Child sorting compares the cached index, not the id, so the index has to follow every change
    // of the id.
    RefreshSortingLayerIndex();
}

void Canvas::RefreshSortingLayerIndex()
{
    TagManager* tags = GetTagManagerPtr();
    // The index is not stored with the canvas, so it is also looked up again after loading.
    m_SortingLayerIndex = tags != nullptr ? static_cast<int16_t>(tags->GetSortingLayerIndexFromUniqueID(static_cast<uint32_t>(m_SortingLayerID))) : 0;
}

// ---- the tree -------------------------------------------------------------------

bool Canvas::IsUsableAsParent() const
{
    // Tested first because a canvas on its way out may still count as active or added while it
    // tells its children to search again.
    if (m_Removed != 0)
        return false;
    return IsActive() || IsAddedToManager();
}

Canvas* Canvas::FindParentCanvas() const
{
    const Transform* transform = GetTransform();
    // The search starts on the object above, so a canvas cannot find itself. An unusable canvas is
    // stepped over by going on from its transform: with a removed B between A and C, C finds B,
    // rejects it and goes on to A.
    while (transform != nullptr)
    {
        Transform* parent = transform->GetParent();
        if (parent == nullptr || parent->GetGameObjectPtr() == nullptr)
            return nullptr;
        Canvas* found = static_cast<Canvas*>(parent->GetGameObject().GetComponentInParents(&NativeType::Canvas));
        if (found == nullptr)
            return nullptr;
        if (found->IsUsableAsParent())
            return found;
        transform = found->GetTransform();
    }
    return nullptr;
}

void Canvas::SetParentCanvas(Canvas* parent)
{
    if (parent == m_ParentCanvas)
        return;
    CanvasManager* manager = GetCanvasManagerPtr();
    // The dirty mark climbs the parent links, so it is set on the old chain here and on the new
    // chain once the pointer has changed. A root has no old chain above it.
    if (m_ParentCanvas != nullptr)
        SetHierarchyBoundsDirty();
    // Leave the old place.
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
    {
        EraseCanvas(m_ParentCanvas->m_ChildCanvases, this);
        m_ParentCanvas->AddStateBits(kCanvasRecollect);
    }
    else if (manager != nullptr)
    {
        // Reached by roots and by nested canvases that override sorting, since both are kept in
        // the root list.
        manager->RemoveRootCanvas(*this);
    }
    if (manager != nullptr)
        manager->DropPendingSet(*this);
    m_ParentCanvas = parent;
    SetHierarchyBoundsDirty();
    // Join the new one.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        // A canvas that is not added to the manager stays off the root list even when its parent
        // changes.
        if (manager != nullptr && IsAddedToManager())
            manager->AddRootCanvas(*this);
    }
    else
    {
        // Keeps the child list free of duplicates; a canvas listed twice would be visited twice by
        // every walk over the children.
        if (std::find(m_ParentCanvas->m_ChildCanvases.begin(), m_ParentCanvas->m_ChildCanvases.end(), this) == m_ParentCanvas->m_ChildCanvases.end())
            m_ParentCanvas->m_ChildCanvases.push_back(this);
        m_ParentCanvas->AddStateBits(kCanvasRecollect);
    }
}

void Canvas::RepairPlace()
{
    if (m_ParentCanvas == nullptr)
        return;
    dynamic_array<Canvas*>& siblings = m_ParentCanvas->m_ChildCanvases;
    const bool listed = std::find(siblings.begin(), siblings.end(), this) != siblings.end();
    CanvasManager* manager = GetCanvasManagerPtr();
    // Loading can write the flag without the move SetOverrideSorting makes, which leaves the
    // canvas in the wrong list. The flag wins here: the list is changed to fit it and the parent
    // link is kept.
    if (m_OverrideSorting && listed)
    {
        EraseCanvas(siblings, this);
        m_ParentCanvas->AddStateBits(kCanvasRecollect);
        if (manager != nullptr && IsAddedToManager())
            manager->AddRootCanvas(*this);
    }
    else if (!m_OverrideSorting && !listed)
    {
        // Leaves the root list before joining the siblings, so that the canvas is not listed in
        // both.
        if (manager != nullptr)
            manager->RemoveRootCanvas(*this);
        siblings.push_back(this);
        m_ParentCanvas->AddStateBits(kCanvasRecollect);
    }
}

void Canvas::SortChildCanvases()
{
    const bool overlay = GetRenderMode() == kRenderModeScreenOverlay;
    // A stable sort keeps ties in their present order, so equal canvases do not swap places
    // between sorts.
    std::stable_sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), [overlay](const Canvas* a, const Canvas* b) {
        if (!overlay && a->m_SortingLayerIndex != b->m_SortingLayerIndex)
            return a->m_SortingLayerIndex < b->m_SortingLayerIndex;
        // Children that inherit sorting all read the order of the same sorting canvas, so between
        // them this ties and the nested key decides.
        const int32_t orderA = a->GetSortingOrder();
        const int32_t orderB = b->GetSortingOrder();
        if (orderA != orderB)
            return orderA < orderB;
        // A key of -1 (not placed) never sorts first.
        const float keyA = a->m_NestedOrderKey;
        const float keyB = b->m_NestedOrderKey;
        // Two unplaced canvases compare as equal, which std::stable_sort needs for a consistent
        // order. Keys 2, -1 and 0.5 end up as 0.5, 2, -1.
        if (keyA == -1.0f || keyB == -1.0f)
            return keyA != -1.0f && keyB == -1.0f;
        return keyA < keyB;
    });
}

// ---- render data ---------------------------------------------------------------------

void Canvas::UpdateCanvasSpaceMatrix()
{
    // Nested canvases take the root's transform too, so a whole tree shares one space. Call this
    // after the parent is settled, or the matrix comes from the old root.
    Transform* transform = GetRootCanvas().GetTransform();
    m_CanvasSpaceMatrix = transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

void Canvas::TearDownRenderData(bool releaseBatchData)
{
    // Waits for the canvas's jobs before the data they may be using is released.
    SyncFence(m_BatchData.fence);
    for (CanvasRenderSlot* slot : m_RenderData.slots)
    {
        // A slot that by now points to another canvas's render data is left alone; resetting it
        // would undo that registration.
        if (slot != nullptr && slot->renderData == &m_RenderData)
            slot->Reset();
    }
    for (RenderInstruction& instruction : m_RenderData.instructions)
        instruction.ReleaseMeshData();
    m_RenderData.slots.clear();
    m_RenderData.instructions.clear();
    m_RenderData.vertexTotal = 0;
    m_RenderData.indexTotal = 0;
    // Dirty and re-collect bits are cleared as well, so a canvas that returns must be marked
    // again, as AddToManager does.
    m_RenderData.state = 0;
    // RemoveFromManager keeps buffers and property sheets for a canvas that may be added again;
    // MainThreadCleanup releases them.
    if (releaseBatchData)
        ReleaseCanvasBatchData(m_BatchData);
}

void Canvas::ReleaseBatchDataAndMarkDirty()
{
    ReleaseCanvasBatchData(m_BatchData);
    MarkDirty();
}

float Canvas::ComputeGroupAlpha() const
{
    // Recurses to the root, which starts from 1. The parent canvas's transform is passed along as
    // the boundary, because groups from there up are already in the inherited value. An inherited
    // 0.5 and an own group of 0.5 give 0.25.
    const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->ComputeGroupAlpha() : 1.0f;
    return UI::ComputeGroupAlpha(GetTransform(), m_ParentCanvas != nullptr ? m_ParentCanvas->GetTransform() : nullptr, inherited);
}

const MinMaxAABB& Canvas::GetHierarchyBounds()
{
    // Marking climbs to the root, so a clean canvas has no dirty canvas in the child lists below
    // it and the cached box can be returned.
    if (m_HierarchyBoundsDirty != 0)
    {
        m_HierarchyBounds = m_BatchData.ownBounds;
        // Canvases that override sorting are not in this list, so their bounds are not included.
        for (Canvas* child : m_ChildCanvases)
        {
            const MinMaxAABB& bounds = child->GetHierarchyBounds();
            // An invalid box has no meaningful corners, and adding them would spoil the union.
            if (bounds.IsValid())
            {
                m_HierarchyBounds.Encapsulate(bounds.m_Min);
                m_HierarchyBounds.Encapsulate(bounds.m_Max);
            }
        }
        m_HierarchyBoundsDirty = 0;
    }
    return m_HierarchyBounds;
}

void Canvas::SetHierarchyBoundsDirty()
{
    for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
        canvas->m_HierarchyBoundsDirty = 1;
}

// ---- messages ---------------------------------------------------------------------------

void Canvas::BroadcastDimensionsChange() { Broadcast(*this, TransformMessages::kOnRectTransformDimensionsChange); }
void Canvas::BroadcastHierarchyChanged() { Broadcast(*this, CanvasMessages::kOnCanvasHierarchyChanged); }

void Canvas::OnTransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    // Comes before the matrix update below, which reads the root and so needs the new parent.
    if (mask & kTransformParentChanged)
        SetParentCanvas(FindParentCanvas());
    // The place among its siblings decides when this canvas is drawn within the parent, so the
    // parent has to collect again.
    if ((mask & kTransformSiblingOrderChanged) && m_ParentCanvas != nullptr)
        m_ParentCanvas->AddStateBits(kCanvasRecollect);
    if (Transform* transform = GetTransform())
        MarkRenderersMoved(*transform, *this);
    UpdateCanvasSpaceMatrix();
    MarkDirty();
}

void Canvas::OnCanvasHierarchyChanged()
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        // Every canvas re-collects: renderers may have moved between any of them.
        struct Mark
        {
            static void Tree(Canvas& canvas)
            {
                canvas.AddStateBits(kCanvasRecollect);
                for (Canvas* child : canvas.GetChildCanvases())
                    Tree(*child);
            }
        };
        // Finished before SetParentCanvas runs, because that call can add or remove entries of the
        // list being walked.
        for (Canvas* root : manager->GetRootCanvases())
            Mark::Tree(*root);
    }
    if (!IsAddedToManager())
        return;
    SetParentCanvas(FindParentCanvas());
    UpdateCanvasSpaceMatrix();
    MarkDirty();
}

// ---- lifecycle -----------------------------------------------------------------------------

void Canvas::AddToManager()
{
    // Every canvas enters as a root. The broadcast that follows is also handled by this canvas,
    // which then finds its parent and moves below it.
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->AddRootCanvas(*this);
    // Cleared before the broadcast so that canvases below can choose this one as their parent.
    m_Removed = 0;
    BroadcastHierarchyChanged();
    UpdateCanvasSpaceMatrix();
    MarkDirty();
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkDirty();
}

void Canvas::RemoveFromManager()
{
    Canvas* parent = m_ParentCanvas;
    if (parent != nullptr && !m_OverrideSorting)
    {
        EraseCanvas(parent->m_ChildCanvases, this);
        parent->AddStateBits(kCanvasRecollect);
        parent->SetHierarchyBoundsDirty();
    }
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        manager->RemoveRootCanvas(*this);
        manager->DropPendingSet(*this);
    }
    // Set before the broadcast so that canvases below pass over this one and attach to the next
    // usable canvas above it.
    m_Removed = 1;
    BroadcastHierarchyChanged();
    m_ParentCanvas = nullptr;
    TearDownRenderData(false);
}

void Canvas::MainThreadCleanup()
{
    m_AssetUsers.NotifyAssetDeleted(0);
    TearDownRenderData(true);
    // Children that still point here search again on their next change.
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
    Super::MainThreadCleanup();
}

void Canvas::RememberLoadedValues()
{
    // These copies are the baseline AwakeAfterLoad compares with to see which fields an in-place
    // change has touched.
    m_LastOverrideSorting = m_OverrideSorting ? 1 : 0;
    m_LastPixelPerfect = m_PixelPerfect ? 1 : 0;
    m_LastPlaneDistance = m_PlaneDistance;
    m_LastBucketSize = m_SortingBucketNormalizedSize;
}

void Canvas::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & (kAwakeLoadedBit | kAwakeCreatedBit)) && IsAddedToManager())
    {
        UpdateCanvasRectTransform(true);
        BroadcastDimensionsChange();
    }
    if (mode & (kAwakeLoadedBit | kAwakeCreatedBit | kAwakeActivatedBit))
        RefreshSortingLayerIndex();
    // Runs before the in-place checks, so freshly loaded values do not count as changes.
    if (mode & (kAwakeLoadedBit | kAwakeThreadedBit))
        RememberLoadedValues();
    if (mode & kAwakeInPlaceChangeBit)
    {
        if (m_PlaneDistance != m_LastPlaneDistance)
        {
            m_LastPlaneDistance = m_PlaneDistance;
            // Nested canvases read the root's plane distance, so only a change on a root can alter
            // the order.
            if (IsRootCanvas())
                if (CanvasManager* manager = GetCanvasManagerPtr())
                    manager->SortRootCanvases();
        }
        if ((m_PixelPerfect ? 1 : 0) != m_LastPixelPerfect)
        {
            m_LastPixelPerfect = m_PixelPerfect ? 1 : 0;
            BroadcastDimensionsChange();
        }
        if ((m_OverrideSorting ? 1 : 0) != m_LastOverrideSorting)
        {
            const bool wanted = m_OverrideSorting;
            // The field already holds the new value, and the setter returns when nothing differs,
            // so the old value is put back first. For a change from false to true the field
            // returns to false, and SetOverrideSorting(true) then makes the full move.
            m_OverrideSorting = m_LastOverrideSorting != 0;
            m_LastOverrideSorting = wanted ? 1 : 0;
            SetOverrideSorting(wanted);
            // The setter turns roots away, so the flag is written here to keep the new value on
            // them too.
            m_OverrideSorting = wanted;
        }
        if (m_SortingBucketNormalizedSize != m_LastBucketSize)
        {
            // The clamped value is also the one remembered: 1.5 is stored as 1 and is not seen as
            // a change the next time.
            m_SortingBucketNormalizedSize = std::clamp(m_SortingBucketNormalizedSize, 0.0f, 1.0f);
            m_LastBucketSize = m_SortingBucketNormalizedSize;
            MarkDirty();
        }
    }
    MarkDirty();
}

void Canvas::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_ScaleFactor < kCanvasMinLoadedScaleFactor)
        m_ScaleFactor = kCanvasMinLoadedScaleFactor;
    RepairPlace();
    if (GetRenderMode() == kRenderModeScreenOverlay)
        if (CanvasManager* manager = GetCanvasManagerPtr())
            manager->SortRootCanvases();
    // Screen sizing works on a rectangle, so an attached canvas without one gets it here.
    if (m_GameObject != nullptr && GetRectTransform() == nullptr)
        AddComponent(*m_GameObject, &NativeType::RectTransform);
    MarkDirty();
}

void Canvas::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    // The declared payload type has to match the int32_t that the callback reads.
    handler.RegisterMessageCallback(&NativeType::Canvas, TransformMessages::kOnTransformChanged, &OnCanvasTransformChanged, &NativeType::Int);
    handler.RegisterMessageCallback(&NativeType::Canvas, CanvasMessages::kOnCanvasHierarchyChanged, &OnCanvasHierarchyChangedMessage, nullptr);
    SetUpCanvasManager();
}

void Canvas::CleanupClass() { ShutDownCanvasManager(); }

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kCanvasClassVersion);
    // The names and order of these calls define the stored layout, so changing them affects data
    // that is already saved.
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_Camera, "m_Camera");
    transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
    transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
    transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
    transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
    transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
    transfer.Transfer(m_SortingBucketNormalizedSize, "m_SortingBucketNormalizedSize");
    transfer.Transfer(m_AdditionalShaderChannelsFlag, "m_AdditionalShaderChannelsFlag");
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaFlagHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaFlagHidden);
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kMetaFlagHidden);
    if constexpr (TransferFunction::IsReading())
    {
        // Older data generated the second texture coordinate, normals and tangents.
        if (transfer.StoredVersionAtMost(2))
            m_AdditionalShaderChannelsFlag = kCanvasChannelsOfOldData;
    }
}

KESTU_IMPLEMENT_TRANSFER(Canvas)
} // namespace UI

KESTU_REGISTER_NATIVE_CLASS_AS(UI::Canvas, Canvas, {.initCallback = &UI::Canvas::InitializeClass, .cleanupCallback = &UI::Canvas::CleanupClass});
