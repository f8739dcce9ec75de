/*
 * Holds what scripts set on a renderer and copies it into the instructions of the canvas that
 * collected it. Setters store a value, add dirty bits and queue the renderer with the manager;
 * AssignSlot gives it a main or a pop instruction, and ProcessDirtyBits writes the dirty parts
 * into both and marks the canvas for a geometry rebuild. Transform and hierarchy messages dirty
 * the renderer or mark canvases for re-collection. m_Canvas names the canvas whose pending set the
 * renderer uses, while a slot names the canvas holding its instruction, and the two can differ
 * until the next collection.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>

#include "Runtime/Core/GameObjects/GameObject.h"
#include "Runtime/Core/GameObjects/Transform/Transform.h"
#include "Runtime/Core/GameObjects/Transform/TransformChangeFlags.h"
#include "Runtime/Core/GameObjects/Transform/TransformMessages.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageData.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/Core/Objects/TransferBackEnds.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Graphics/Geometry/Mesh.h"
#include "Runtime/Graphics/Geometry/SharedMeshData.h"
#include "Runtime/Graphics/Geometry/SpareMeshData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasLimits.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"

namespace UI
{
namespace
{
// The texture format whose alpha the UI shaders add back (_TextureSampleAdd).
constexpr int32_t kAlphaOnlyTextureFormat = 1;

void OnRendererTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.Get<int32_t>()));
}
void OnRendererGroupChanged(Object* receiver, int, MessageData&) { static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged(); }
void OnRendererHierarchyChanged(Object* receiver, int, MessageData&) { static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged(); }

bool SameRect(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Gives null for an unset slot and for an index outside the canvas's current instruction array, so
// callers can skip a slot whose instruction is gone.
RenderInstruction* InstructionOf(const CanvasRenderSlot& slot)
{
    if (!slot.IsSet() || slot.instructionIndex < 0 || static_cast<size_t>(slot.instructionIndex) >= slot.renderData->instructions.size())
        return nullptr;
    return &slot.renderData->instructions[slot.instructionIndex];
}

Canvas* CanvasOf(const CanvasRenderSlot& slot) { return slot.IsSet() ? slot.renderData->canvas : nullptr; }

// The canvas and its parents get a re-collection, up to the first that has instructions.
void MarkRecollectUpToFilled(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
    {
        canvas->AddStateBits(kCanvasRecollect);
        // The test follows the mark, so the first filled canvas is marked too: with an empty
        // canvas in a filled one in a third, the first two are marked and the third is not.
        if (!canvas->GetRenderData().instructions.empty())
            break;
    }
}

bool PixelPerfectApplies(const Canvas* canvas)
{
    return canvas != nullptr && canvas->GetRenderMode() != kRenderModeWorld && canvas->GetPixelPerfect();
}
} // namespace

Canvas* FindCanvasInParents(const Kestu::Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Canvas*>(gameObject->GetComponentInParents(&NativeType::Canvas)) : nullptr;
}

CanvasRenderer::CanvasRenderer(MemoryLabel label) : Kestu::Component(label), m_Materials(label), m_PopMaterials(label) {}

CanvasRenderer::~CanvasRenderer()
{
    // MainThreadCleanup already drops this reference through Clear, so this covers a renderer that
    // still holds a mesh when it is destructed.
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

Canvas* CanvasRenderer::FindCanvas() const { return FindCanvasInParents(*this); }

// ---- queueing ----------------------------------------------------------------------

void CanvasRenderer::Queue()
{
    CanvasManager* manager = GetCanvasManagerPtr();
    // With no canvas, or an inactive one, the renderer is not queued but its dirty bits stay set.
    // AssignSlot sets bits again and so repeats the attempt.
    if (manager != nullptr && m_Canvas != nullptr && m_Canvas->IsActive())
        manager->AddPendingRenderer(*m_Canvas, *this);
}

void CanvasRenderer::LeavePendingSet()
{
    // m_Canvas selects the set to leave, so this has to run before m_Canvas is changed or cleared.
    if (CanvasManager* manager = GetCanvasManagerPtr(); manager != nullptr && m_Canvas != nullptr)
        manager->RemovePendingRenderer(*m_Canvas, *this);
}

void CanvasRenderer::SetDirtyBits(uint16_t bits)
{
    m_DirtyBits |= bits;
    Queue();
}

// ---- scripting operations -------------------------------------------------------------

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    // Always rebuilds: scripts set the colour to force a rebuild.
    m_Color = color;
    SetDirtyBits(kDirtyColor | kDirtyRebuildCanvas);
}

void CanvasRenderer::EnableRectClipping(const Vector4f& rect)
{
    // The rectangle is compared only while clipping is on; after DisableRectClipping, the same
    // rectangle must still switch it back on.
    if (m_RectClipping != 0 && SameRect(m_ClipRect, rect))
        return;
    m_RectClipping = 1;
    m_ClipRect = rect;
    SetDirtyBits(kDirtyClipping | kDirtyRebuildCanvas);
}

void CanvasRenderer::DisableRectClipping()
{
    if (m_RectClipping == 0)
        return;
    m_RectClipping = 0;
    SetDirtyBits(kDirtyClipping | kDirtyRebuildCanvas);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == (m_HasPopInstruction != 0))
        return;
    m_HasPopInstruction = value ? 1 : 0;
    // A pop instruction comes into being through AssignSlot, so switching it on or off takes a
    // re-collection, not a copy of values. Without a canvas, only the flag is stored.
    if (m_Canvas != nullptr)
        m_Canvas->AddStateBits(kCanvasRecollect);
}

namespace
{
void ResizeMaterialList(dynamic_array<int32_t>& list, int32_t count, CanvasRenderer& renderer)
{
    // A negative count empties the list. Entries added by growing hold 0 until StoreMaterial fills
    // them.
    count = std::max(count, 0);
    if (static_cast<size_t>(count) == list.size())
        return;
    list.resize_initialized(static_cast<size_t>(count), 0);
    renderer.SetDirtyBits(kDirtyMaterials | kDirtyRebuildCanvas);
}

bool StoreMaterial(dynamic_array<int32_t>& list, int32_t materialID, int32_t index, CanvasRenderer& renderer)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
    {
        ErrorString("Failed setting material. Index is out of bounds.");
        return false;
    }
    // Storing the ID that is already there dirties nothing but still reports success; false is
    // kept for an index out of range.
    if (list[index] != materialID)
    {
        list[index] = materialID;
        renderer.SetDirtyBits(kDirtyMaterials | kDirtyRebuildCanvas);
    }
    return true;
}
} // namespace

void CanvasRenderer::SetMaterialCount(int32_t count) { ResizeMaterialList(m_Materials, count, *this); }
bool CanvasRenderer::SetMaterial(int32_t materialID, int32_t index) { return StoreMaterial(m_Materials, materialID, index, *this); }
void CanvasRenderer::SetPopMaterialCount(int32_t count) { ResizeMaterialList(m_PopMaterials, count, *this); }
bool CanvasRenderer::SetPopMaterial(int32_t materialID, int32_t index) { return StoreMaterial(m_PopMaterials, materialID, index, *this); }

void CanvasRenderer::SetTexture(Texture* texture)
{
    if (texture == nullptr)
    {
        SetTextureValues(0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
        return;
    }
    // The format is asked only of a Texture2D, so the cast is valid; a texture of another class
    // counts as not alpha-only.
    const bool alphaOnly = texture->IsDerivedFrom(&NativeType::Texture2D) &&
                           static_cast<Texture2D*>(texture)->GetTextureFormat() == kAlphaOnlyTextureFormat;
    SetTextureValues(static_cast<int32_t>(texture->GetTextureID()),
                     Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                              static_cast<float>(texture->GetDataHeight())),
                     alphaOnly);
}

void CanvasRenderer::SetTextureValues(int32_t textureID, const Vector4f& textureInfo, bool alphaSample)
{
    // The ID and the alpha flag decide whether bits are set. The texture info is stored on each
    // call but raises no bit itself.
    const bool changed = textureID != m_MainTexture || (alphaSample ? 1 : 0) != m_AlphaSample;
    m_MainTexture = textureID;
    m_TextureInfo = textureInfo;
    m_AlphaSample = alphaSample ? 1 : 0;
    if (changed)
        SetDirtyBits(kDirtyMaterials | kDirtyRebuildCanvas);
}

void CanvasRenderer::SetAlphaTexture(int32_t textureID)
{
    if (textureID == m_AlphaTexture)
        return;
    m_AlphaTexture = textureID;
    SetDirtyBits(kDirtyMaterials | kDirtyRebuildCanvas);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (mesh == nullptr)
    {
        SetMeshData(nullptr, MinMaxAABB(), nullptr);
        return;
    }
    // The acquired data comes with a reference, given back below; SetMeshData takes one of its own
    // in between.
    SharedMeshData* data = mesh->AcquireSharedMeshData();
    SetMeshData(data, MinMaxAABB(mesh->GetLocalAABB()), mesh->GetName(), mesh->GetInstanceID());
    if (data != nullptr)
        data->Release();
}

void CanvasRenderer::SetMeshData(SharedMeshData* data, const MinMaxAABB& bounds, const char* meshName, InstanceID context)
{
    // The new reference is taken before the old one is given back, so setting the data already
    // held cannot drop its last reference in between.
    if (data != nullptr)
        data->AddRef();
    // The last holder of a mesh's geometry keeps its storage for the next rebuild.
    SpareMeshData_Return(m_MeshData);
    m_MeshData = data;
    // Null data gets an empty box whatever bounds were passed.
    m_MeshBounds = data != nullptr ? bounds : MinMaxAABB();
    // This only warns: the data is kept whole, and counting and copying stop at the limit.
    if (data != nullptr && data->m_SubMeshes.size() > static_cast<size_t>(kMaxCanvasSubMeshes))
        WarningStringObject(FormatString("Mesh '%s' has more than the %d submeshes. Extra submeshes will be ignored.", meshName != nullptr ? meshName : "",
                                         kMaxCanvasSubMeshes),
                            context);
    SetDirtyBits(kDirtyMesh | kDirtyMeshBounds | kDirtyBounds | kDirtyRebuildCanvas);
}

// Puts mesh, colour, materials and textures back to their defaults. Clipping and the cull flag
// keep their values. It ends by queueing the renderer, which matters to the order in
// MainThreadCleanup.
void CanvasRenderer::Clear()
{
    if (m_MeshData != nullptr)
    {
        m_MeshData->Release();
        m_MeshData = nullptr;
    }
    m_MeshBounds = MinMaxAABB();
    if (m_Color != ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f))
        m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Materials.clear();
    m_MainTexture = 0;
    m_TextureInfo = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    m_AlphaSample = 0;
    m_AlphaTexture = 0;
    SetDirtyBits(kDirtyClear);
}

void CanvasRenderer::SetCull(bool cull)
{
    if ((cull ? 1 : 0) == m_Cull)
        return;
    m_Cull = cull ? 1 : 0;
    // The cull bit also makes ProcessDirtyBits recount, as a culled renderer contributes no
    // vertices or indices to the canvas totals.
    SetDirtyBits(kDirtyCull | kDirtyRebuildCanvas);
}

// ---- the canvas side --------------------------------------------------------------------

void CanvasRenderer::AssignSlot(Canvas& canvas, bool popSlot)
{
    if (m_Canvas != &canvas)
    {
        // The old canvas's pending set is left while m_Canvas still names that canvas;
        // SetDirtyBits at the end queues the renderer with the new one.
        LeavePendingSet();
        m_Canvas = &canvas;
    }
    CanvasRenderData& data = canvas.GetRenderData();
    CanvasRenderSlot& slot = popSlot ? m_PopSlot : m_MainSlot;
    slot.renderData = &data;
    // Both indices are the array lengths before the appends below, so they name the new entries:
    // with 4 instructions present, the new one is number 4.
    slot.instructionIndex = static_cast<int32_t>(data.instructions.size());
    slot.slotIndex = static_cast<int32_t>(data.slots.size());
    data.instructions.emplace_back().Initialize(slot.instructionIndex);
    // The canvas keeps the address of a member of this renderer, so LeaveCanvas must null the
    // entry before the renderer goes away.
    data.slots.push_back(&slot);
    canvas.AddStateBits(kCanvasDirty);
    // With the remembered contribution at zero, the next recount adds the renderer's full counts
    // to the totals instead of a difference.
    m_ContributedVertices = 0;
    m_ContributedIndices = 0;
    SetDirtyBits(kDirtyAllOfNewSlot);
}

// Updates the canvas totals by the difference from what this renderer last added, so repeated
// calls count nothing twice.
void CanvasRenderer::RefreshContributedCounts()
{
    if (m_Canvas == nullptr)
        return;
    int32_t vertices = 0;
    int32_t indices = 0;
    if (m_Cull == 0 && m_MeshData != nullptr)
    {
        const size_t count = std::min(m_MeshData->m_SubMeshes.size(), static_cast<size_t>(kMaxCanvasSubMeshes));
        for (size_t i = 0; i < count; ++i)
        {
            vertices += static_cast<int32_t>(m_MeshData->m_SubMeshes[i].vertexCount);
            indices += static_cast<int32_t>(m_MeshData->m_SubMeshes[i].indexCount);
        }
        // The pop instruction draws the same mesh a second time, so the canvas needs room for both
        // copies.
        if (m_HasPopInstruction != 0)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    CanvasRenderData& data = m_Canvas->GetRenderData();
    // For example, a mesh of 4 vertices with a pop instruction counts 8: if 4 were contributed
    // before, the total grows by 4, and culling the renderer later takes all 8 away.
    data.vertexTotal += vertices - m_ContributedVertices;
    data.indexTotal += indices - m_ContributedIndices;
    m_ContributedVertices = vertices;
    m_ContributedIndices = indices;
}

void CanvasRenderer::CopyMaterials(RenderInstruction& instruction, const dynamic_array<int32_t>& materials) const
{
    const size_t count = std::min(materials.size(), static_cast<size_t>(kMaxCanvasSubMeshes));
    // Entries past the end of the list are zeroed, so an ID from a formerly longer list does not
    // linger in the instruction.
    for (size_t i = 0; i < static_cast<size_t>(kMaxCanvasSubMeshes); ++i)
        instruction.materials[i] = i < count ? materials[i] : 0;
    instruction.mainTexture = m_MainTexture;
    instruction.alphaTexture = m_AlphaTexture;
    instruction.textureInfo = m_TextureInfo;
    instruction.alphaSample = m_AlphaSample;
}

void CanvasRenderer::CopyMesh(RenderInstruction& instruction, const dynamic_array<int32_t>& materials) const
{
    // The instruction holds a reference of its own. The renderer can then change or clear its mesh
    // while the canvas still uses the old geometry, until the next copy or LeaveCanvas releases
    // it.
    if (m_MeshData != nullptr)
        m_MeshData->AddRef();
    instruction.ReleaseMeshData();
    instruction.meshData = m_MeshData;
    const size_t meshCount = m_MeshData != nullptr ? m_MeshData->m_SubMeshes.size() : 0;
    for (size_t i = 0; i < static_cast<size_t>(kMaxCanvasSubMeshes); ++i)
    {
        CanvasSubMesh& out = instruction.subMeshes[i];
        if (i < meshCount)
        {
            const SubMesh& in = m_MeshData->m_SubMeshes[i];
            out = {in.localAABB, in.firstByte, in.indexCount, in.topology, in.firstVertex, in.vertexCount};
            // The address comparison holds only for the main instruction, so a renderer that also
            // has a pop instruction does not give the same warning twice.
            if (in.vertexCount >= kCanvasMaxDrawCallVertices && &materials == &m_Materials)
                WarningStringObject(FormatString("Canvas renderer '%s' has a submesh of %u vertices, more than one 16-bit draw holds; it is not drawn.",
                                                 GetName(), in.vertexCount),
                                    GetInstanceID());
        }
        else
        {
            // Unused entries are reset, so ranges of an earlier mesh with more submeshes do not
            // remain.
            out = {AABB(MinMaxAABB()), 0, 0, 0, 0, 0};
        }
    }
}

// Brings the main and pop instructions up to date with the renderer. Each dirty bit selects one
// group of fields, and values common to both instructions are worked out once before the loop.
void CanvasRenderer::ProcessDirtyBits()
{
    // Without a main slot the bits are kept, not cleared, so they still apply once a canvas has
    // collected the renderer.
    if (!m_MainSlot.IsSet() || m_DirtyBits == 0)
        return;
    // One bit from kDirtyEvenWhenInactive is enough to let an inactive renderer through, and then
    // all its bits are handled, not just that one.
    if (!IsActive() && (m_DirtyBits & kDirtyEvenWhenInactive) == 0)
        return;
    const uint16_t bits = m_DirtyBits;
    struct Target
    {
        RenderInstruction* instruction;
        const CanvasRenderSlot* slot;
        const dynamic_array<int32_t>* materials;
    };
    // The two instructions differ in their material lists; mesh, matrix, colour and clipping are
    // shared.
    Target targets[2];
    int targetCount = 0;
    if (RenderInstruction* main = InstructionOf(m_MainSlot))
        targets[targetCount++] = {main, &m_MainSlot, &m_Materials};
    if (RenderInstruction* pop = InstructionOf(m_PopSlot))
        targets[targetCount++] = {pop, &m_PopSlot, &m_PopMaterials};

    Matrix4x4f matrix = Matrix4x4f::identity;
    if ((bits & kDirtyTransform) && m_Canvas != nullptr && m_GameObject != nullptr)
    {
        // The product applies the local-to-world matrix first and the canvas's matrix second,
        // taking renderer points to canvas space. Without a canvas or game object the identity is
        // written.
        matrix = m_Canvas->GetCanvasSpaceMatrix();
        matrix.MultiplyInPlace(static_cast<Transform*>(m_GameObject->GetTransformComponent())->GetLocalToWorldMatrix());
    }
    const float groupAlpha = (bits & kDirtyGroupAlpha) && m_Canvas != nullptr && m_GameObject != nullptr
                                 ? ComputeGroupAlpha(static_cast<Transform*>(m_GameObject->GetTransformComponent()), m_Canvas->GetTransform(), 1.0f)
                                 : 1.0f;
    // This stays outside the loop because the recount already doubles for the pop instruction.
    if (bits & (kDirtyCull | kDirtyMesh))
        RefreshContributedCounts();

    for (int t = 0; t < targetCount; ++t)
    {
        RenderInstruction& instruction = *targets[t].instruction;
        const dynamic_array<int32_t>& materials = *targets[t].materials;
        if (bits & kDirtyNewSlot)
            instruction.ownIndex = targets[t].slot->instructionIndex;
        if (bits & kDirtyTransform)
            instruction.matrix = matrix;
        if (bits & kDirtyCull)
            instruction.cull = m_Cull;
        if (bits & kDirtyMesh)
            CopyMesh(instruction, materials);
        if (bits & kDirtyMeshBounds)
            instruction.localAABB = m_MeshBounds;
        // This comes after the matrix and the local box have been written, as it reads both.
        // Changing either without kDirtyBounds leaves the canvas box as it was.
        if (bits & kDirtyBounds)
            instruction.UpdateCanvasBounds();
        if (bits & kDirtyClipping)
        {
            instruction.rectClipping = m_RectClipping;
            instruction.clipRect = m_ClipRect;
        }
        if (bits & kDirtyColor)
            instruction.color = m_Color;
        if (bits & kDirtyGroupAlpha)
            instruction.groupAlpha = groupAlpha;
        if (bits & kDirtyMaterials)
            CopyMaterials(instruction, materials);
        // The count depends on the mesh and on the materials, so a change of either redoes it: 3
        // submeshes with 2 materials give 2, and no materials give 0.
        if (bits & (kDirtyMesh | kDirtyMaterials))
        {
            const size_t meshCount = m_MeshData != nullptr ? m_MeshData->m_SubMeshes.size() : 0;
            instruction.subMeshCount = static_cast<int32_t>(std::min({meshCount, materials.size(), static_cast<size_t>(kMaxCanvasSubMeshes)}));
        }
    }
    if (m_Canvas != nullptr && (bits & (kDirtyAlwaysRebuild | kDirtyRebuildCanvas)))
        m_Canvas->AddStateBits(kCanvasRebuildGeometry);
    m_DirtyBits = 0;
}

// ---- messages ------------------------------------------------------------------------------

void CanvasRenderer::OnTransformChanged(uint32_t mask)
{
    // A new parent can mean a new canvas, so that change is followed even while inactive; others
    // are ignored.
    if (!IsActive() && (mask & kTransformParentChanged) == 0)
        return;
    // The flag serves one message and is then cleared. If that message reports a moved ancestor,
    // kDirtyMoved is all that is set. A pixel-perfect canvas takes the longer path below, where
    // the dimensions message may be sent.
    if (m_MovedWithCanvas != 0)
    {
        m_MovedWithCanvas = 0;
        if ((mask & kTransformAncestorMoved) && !PixelPerfectApplies(m_Canvas))
        {
            SetDirtyBits(kDirtyMoved);
            return;
        }
    }
    // Becomes true once a canvas has been told to re-collect. Collection assigns new slots with
    // kDirtyAllOfNewSlot, so the bits at the end are then not needed.
    bool decided = false;
    if (mask & kTransformParentChanged)
    {
        Canvas* found = FindCanvas();
        // Only the queue entry goes here; m_Canvas keeps its value until AssignSlot moves the
        // renderer to the canvas that collects it.
        if (found != m_Canvas)
            LeavePendingSet();
        if (found == nullptr)
        {
            // With no canvas above any more, the old one must re-collect to drop this renderer's
            // instruction. A renderer without a slot has nothing to drop and only gets dirty bits.
            if (Canvas* old = CanvasOf(m_MainSlot))
            {
                old->AddStateBits(kCanvasRecollect);
                decided = true;
            }
        }
        else
        {
            MarkRecollectUpToFilled(found);
            // On a move between canvases both re-collect: the new one to take the renderer in, the
            // old one to let it go.
            if (Canvas* old = CanvasOf(m_MainSlot); old != nullptr && old != found)
                old->AddStateBits(kCanvasRecollect);
            decided = true;
        }
    }
    if ((mask & kTransformSiblingOrderChanged) && m_MainSlot.IsSet())
    {
        // Slots are kept in collection order, so a changed sibling order needs the canvas to
        // collect again.
        CanvasOf(m_MainSlot)->AddStateBits(kCanvasRecollect);
        decided = true;
    }
    // On a pixel-perfect canvas a changed position, rotation or scale is also announced as a
    // dimensions change, whether or not a re-collection was requested above.
    if ((mask & kTransformTRSChanged) && PixelPerfectApplies(m_Canvas))
    {
        MessageData none;
        SendMessageAny(TransformMessages::kOnRectTransformDimensionsChange, none);
    }
    if (!decided)
        SetDirtyBits(kDirtyMovedRebuild);
}

void CanvasRenderer::OnCanvasGroupChanged() { SetDirtyBits(kDirtyGroupAlpha | kDirtyRebuildCanvas); }

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    // Marking and leaving the set both read m_Canvas, so it is cleared last. The slots still point
    // to the canvas that holds the instructions.
    MarkRecollectUpToFilled(m_Canvas);
    LeavePendingSet();
    m_Canvas = nullptr;
}

// ---- lifecycle --------------------------------------------------------------------------------

void CanvasRenderer::LeaveCanvas()
{
    for (CanvasRenderSlot* slot : {&m_MainSlot, &m_PopSlot})
    {
        if (!slot->IsSet())
            continue;
        // Kept in a local because Reset clears the slot before the canvas is marked.
        Canvas* canvas = slot->renderData->canvas;
        // Jobs read the instructions while this fence is pending, so it must complete before the
        // mesh reference is released.
        SyncFence(canvas->GetBatchData().fence);
        if (RenderInstruction* instruction = InstructionOf(*slot))
            instruction->ReleaseMeshData();
        // The entry is nulled, not erased, so the slotIndex of other renderers stays right:
        // removing entry 1 of 3 leaves the last one at 2.
        if (slot->slotIndex >= 0 && static_cast<size_t>(slot->slotIndex) < slot->renderData->slots.size())
            slot->renderData->slots[slot->slotIndex] = nullptr;
        slot->Reset();
        canvas->AddStateBits(kCanvasDirty);
    }
}

void CanvasRenderer::MainThreadCleanup()
{
    LeaveCanvas();
    Clear();
    // This must follow Clear, which queues the renderer again through SetDirtyBits, and precede
    // the clearing of m_Canvas. Otherwise the pending set could keep a pointer to a destroyed
    // renderer.
    LeavePendingSet();
    m_Canvas = nullptr;
    Super::MainThreadCleanup();
}

void CanvasRenderer::WillBeDestroyed()
{
    Super::WillBeDestroyed();
    // Once m_Canvas is null, later setters can no longer queue the renderer while it is being
    // destroyed.
    LeavePendingSet();
    m_Canvas = nullptr;
}

void CanvasRenderer::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    // A renderer that has a main slot is already collected and needs no new collection here.
    if (!IsActive() || (mode & kAwakeLoadedBit) || m_MainSlot.IsSet())
        return;
    // A renderer switched off with its parent keeps its canvas while the
    // canvas's collections pass it by; the same canvas must collect it again.
    Canvas* found = FindCanvas();
    if (found != m_Canvas)
        LeavePendingSet();
    // When no canvas is found this does nothing, and the renderer stays uncollected until a later
    // parent change or awake finds one.
    MarkRecollectUpToFilled(found);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (Canvas* canvas = CanvasOf(m_MainSlot))
        canvas->AddStateBits(kCanvasRecollect);
}

void CanvasRenderer::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    // The registered parameter type has to match what the callback reads, here an int carrying the
    // change mask. The other two messages have no parameter, hence the null type.
    handler.RegisterMessageCallback(&NativeType::CanvasRenderer, TransformMessages::kOnTransformChanged, &OnRendererTransformChanged, &NativeType::Int);
    handler.RegisterMessageCallback(&NativeType::CanvasRenderer, CanvasMessages::kOnCanvasGroupChanged, &OnRendererGroupChanged, nullptr);
    handler.RegisterMessageCallback(&NativeType::CanvasRenderer, CanvasMessages::kOnCanvasHierarchyChanged, &OnRendererHierarchyChanged, nullptr);
}

template <class TransferFunction>
void CanvasRenderer::Transfer(TransferFunction& transfer)
{
    // Only base-class data is transferred, so colour, mesh, materials and clipping are not
    // serialised.
    Super::Transfer(transfer);
}

KESTU_IMPLEMENT_TRANSFER(CanvasRenderer)
} // namespace UI

KESTU_REGISTER_NATIVE_CLASS_AS(UI::CanvasRenderer, CanvasRenderer, {.initCallback = &UI::CanvasRenderer::InitializeClass});
