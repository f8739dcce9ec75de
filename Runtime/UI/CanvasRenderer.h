#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/UI/CanvasRenderData.h"

class Mesh;
class SharedMeshData;
class Texture;

namespace UI
{
class Canvas;

// Pending changes of a canvas renderer, copied into its instructions when
// the canvas processes it.
enum CanvasRendererDirtyBits : uint16_t
{
    kDirtyBounds = 0x001,
    kDirtyTransform = 0x002,
    kDirtyMeshBounds = 0x004,
    kDirtyMaterials = 0x008,
    kDirtyClipping = 0x010,
    kDirtyMesh = 0x020,
    kDirtyColor = 0x040,
    kDirtyGroupAlpha = 0x080,
    kDirtyNewSlot = 0x100,
    kDirtyCull = 0x200,
    kDirtyEvenWhenInactive = 0x400,
    kDirtyRebuildCanvas = 0x800,

    kDirtyMoved = kDirtyBounds | kDirtyTransform | kDirtyClipping,        // 0x013
    kDirtyMovedRebuild = kDirtyMoved | kDirtyRebuildCanvas,               // 0x813
    kDirtyAllOfNewSlot = 0xbff,
    kDirtyClear = 0xc6d,
    kDirtyHasMoved = kDirtyBounds | kDirtyTransform | kDirtyMeshBounds | kDirtyEvenWhenInactive,
    // Bits whose change alone makes the canvas rebuild.
    kDirtyAlwaysRebuild = kDirtyMeshBounds | kDirtyMaterials | kDirtyMesh | kDirtyColor | kDirtyGroupAlpha | kDirtyNewSlot | kDirtyCull,
};

// The geometry and render state of one UI graphic, set by the translated UI
// library: a mesh, up to eight materials (and eight for the pop
// instruction), a main and an alpha texture, a colour, a clip rectangle and a
// cull flag. Changes set dirty bits and queue the renderer with its canvas;
// the canvas update copies what changed into the renderer's instructions.
// Main thread.
class CanvasRenderer : public Kestu::Component
{
    KESTU_DECLARE_NATIVE_CLASS(CanvasRenderer, Kestu::Component)
    KESTU_DECLARE_TRANSFER()

public:
    explicit CanvasRenderer(MemoryLabel label);
    ~CanvasRenderer() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void WillBeDestroyed() override;

    // ---- the operations of the scripting API
    void SetColor(const ColorRGBAf& color);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void EnableRectClipping(const Vector4f& rect);
    void DisableRectClipping();
    void SetHasPopInstruction(bool value);
    bool GetHasPopInstruction() const { return m_HasPopInstruction != 0; }
    int32_t GetMaterialCount() const { return static_cast<int32_t>(m_Materials.size()); }
    // A negative count sets 0.
    void SetMaterialCount(int32_t count);
    // False (with the error logged) for an index outside the list.
    bool SetMaterial(int32_t materialID, int32_t index);
    int32_t GetPopMaterialCount() const { return static_cast<int32_t>(m_PopMaterials.size()); }
    void SetPopMaterialCount(int32_t count);
    bool SetPopMaterial(int32_t materialID, int32_t index);
    int32_t GetMaterial(int32_t index) const { return index >= 0 && index < GetMaterialCount() ? m_Materials[index] : 0; }
    int32_t GetPopMaterial(int32_t index) const { return index >= 0 && index < GetPopMaterialCount() ? m_PopMaterials[index] : 0; }
    // The clip rectangle (x, y, width, height) while rectangle clipping is on.
    bool GetRectClipping() const { return m_RectClipping != 0; }
    const Vector4f& GetClipRect() const { return m_ClipRect; }
    // The texture with its texel size and size; null clears it.
    void SetTexture(Texture* texture);
    // The same from its parts (what SetTexture reads of a texture).
    void SetTextureValues(int32_t textureID, const Vector4f& textureInfo, bool alphaSample);
    void SetAlphaTexture(int32_t textureID);
    void SetMesh(Mesh* mesh);
    // Takes one reference on the data (null: no mesh); for tests and the mesh-less paths.
    void SetMeshData(SharedMeshData* data, const MinMaxAABB& bounds, const char* meshName, InstanceID context = kInstanceIDNone);
    void Clear();
    bool GetCull() const { return m_Cull != 0; }
    void SetCull(bool cull);
    int32_t GetAbsoluteDepth() const { return m_MainSlot.IsSet() ? m_MainSlot.absoluteDepth : -1; }
    bool GetHasMoved() const { return (m_DirtyBits & kDirtyHasMoved) != 0; }

    // ---- canvas side
    Canvas* GetCanvas() const { return m_Canvas; }
    uint16_t GetDirtyBits() const { return m_DirtyBits; }
    void SetDirtyBits(uint16_t bits);
    void SetMovedWithCanvas() { m_MovedWithCanvas = 1; }
    CanvasRenderSlot& GetMainSlot() { return m_MainSlot; }
    CanvasRenderSlot& GetPopSlot() { return m_PopSlot; }
    int32_t GetContributedVertices() const { return m_ContributedVertices; }
    int32_t GetContributedIndices() const { return m_ContributedIndices; }
    // Collection gives the renderer a new main or pop slot in the canvas.
    void AssignSlot(Canvas& canvas, bool popSlot);
    // Copies the pending bits into the instructions.
    void ProcessDirtyBits();

    void OnTransformChanged(uint32_t mask);
    void OnCanvasGroupChanged();
    void OnCanvasHierarchyChanged();

    static void InitializeClass();

private:
    void Queue();
    void LeavePendingSet();
    void LeaveCanvas();
    void RefreshContributedCounts();
    void CopyMaterials(RenderInstruction& instruction, const dynamic_array<int32_t>& materials) const;
    void CopyMesh(RenderInstruction& instruction, const dynamic_array<int32_t>& materials) const;
    Canvas* FindCanvas() const;

    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    SharedMeshData* m_MeshData = nullptr;
    MinMaxAABB m_MeshBounds;
    dynamic_array<int32_t> m_Materials;
    dynamic_array<int32_t> m_PopMaterials;
    int32_t m_MainTexture = 0;
    int32_t m_AlphaTexture = 0;
    Vector4f m_TextureInfo{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_AlphaSample = 0;
    uint16_t m_DirtyBits = 0;
    uint8_t m_Cull = 0;
    uint8_t m_RectClipping = 0;
    Vector4f m_ClipRect{0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_HasPopInstruction = 0;
    Canvas* m_Canvas = nullptr;
    int32_t m_ContributedVertices = 0;
    int32_t m_ContributedIndices = 0;
    uint8_t m_MovedWithCanvas = 0;
    CanvasRenderSlot m_MainSlot;
    CanvasRenderSlot m_PopSlot;
};

// Canvases whose transform lies at or below start, first one upwards.
Canvas* FindCanvasInParents(const Kestu::Component& component);
} // namespace UI
