#pragma once
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/GameObjects/Behaviour.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Objects/AssetUser.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/UI/CanvasBatchData.h"
#include "Runtime/UI/CanvasRenderData.h"

class Camera;
class RectTransform;
class Transform;

namespace UI
{
enum CanvasRenderMode : int32_t
{
    kRenderModeScreenOverlay = 0,  // drawn over everything, per display
    kRenderModeScreenCamera = 1,   // placed in front of its camera, drawn by it
    kRenderModeWorld = 2,          // drawn by every camera that sees it
};

// Extra vertex channels a canvas generates.
enum CanvasShaderChannelFlags : int32_t
{
    kCanvasChannelTexCoord1 = 1,
    kCanvasChannelTexCoord2 = 2,
    kCanvasChannelTexCoord3 = 4,
    kCanvasChannelNormal = 8,
    kCanvasChannelTangent = 16,
    kCanvasChannelsOfOldData = 25,  // what data of version 2 and older generates
};

// The native root of the retained-mode UI. Canvas renderers draw through the
// nearest usable canvas above them. A canvas keeps its renderers' render
// instructions and the batches its jobs make of them, sizes its rectangle to
// the screen when it covers the screen, and keeps the tree of nested canvases
// that decides drawing order. Render mode, camera, plane distance, display,
// scale factor, reference pixels per unit and bucket size are read from the
// root; sorting from the sorting canvas. Main thread.
class Canvas : public Behaviour
{
    KESTU_DECLARE_NATIVE_CLASS(Canvas, Behaviour)
    KESTU_DECLARE_TRANSFER()

public:
    explicit Canvas(MemoryLabel label);
    ~Canvas() override;

    void MainThreadCleanup() override;
    void AwakeAfterLoad(int mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The batch data is dropped (the device's buffers went away); the next
    // update rebuilds it.
    void ReleaseBatchDataAndMarkDirty();

    // ---- derived canvases and values
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    Canvas& GetSortingCanvas();
    const Canvas& GetSortingCanvas() const;
    const Canvas& GetPixelPerfectCanvas() const;
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    // A ScreenCamera root without a live camera counts as ScreenOverlay.
    CanvasRenderMode GetRenderMode() const;
    // The root's camera when it resolves.
    Camera* GetCamera() const;
    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    bool GetPixelPerfect() const { return GetPixelPerfectCanvas().m_PixelPerfect; }
    int32_t GetSortingOrder() const { return GetSortingCanvas().m_SortingOrder; }
    int32_t GetSortingLayerID() const { return GetSortingCanvas().m_SortingLayerID; }
    int32_t GetSortingLayerIndex() const { return m_SortingLayerIndex; }
    int32_t GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
    int32_t GetOwnTargetDisplay() const { return m_TargetDisplay; }
    float GetPlaneDistance() const { return GetRootCanvas().m_PlaneDistance; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    // The root's normalized bucket size, 0 replaced by the default.
    float GetNormalizedBucketSize() const;
    int32_t GetAdditionalShaderChannels() const { return m_AdditionalShaderChannelsFlag; }

    // ---- setters of the scripting API (they end here)
    void SetScaleFactor(float value);
    void SetReferencePixelsPerUnit(float value);
    void SetOverrideSorting(bool value);
    void SetSortingOrder(int32_t value);
    void SetSortingLayerID(int32_t value);
    // Plain field writes for tools and tests; the setters above keep the tree in order.
    void SetRenderMode(CanvasRenderMode mode) { m_RenderMode = mode; }
    void SetCamera(Camera* camera);
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    void SetPixelPerfectField(bool value) { m_PixelPerfect = value; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    void SetTargetDisplay(int8_t display) { m_TargetDisplay = display; }
    void SetAdditionalShaderChannels(int32_t flags) { m_AdditionalShaderChannelsFlag = flags; }
    void SetNormalizedBucketSize(float size) { m_SortingBucketNormalizedSize = size; }

    // ---- the tree
    const dynamic_array<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    dynamic_array<Canvas*>& GetChildCanvasesInternal() { return m_ChildCanvases; }
    float GetNestedOrderKey() const { return m_NestedOrderKey; }
    void SetNestedOrderKey(float key) { m_NestedOrderKey = key; }
    bool IsRemoved() const { return m_Removed != 0; }
    // Usable as a parent: active in the hierarchy or added, and not removed.
    bool IsUsableAsParent() const;
    // The nearest usable canvas above this one's transform.
    Canvas* FindParentCanvas() const;
    // Moves the canvas between its places when the parent changes.
    void SetParentCanvas(Canvas* parent);
    // Sorts the child list: layer index (not for overlays), sorting order, nested key.
    void SortChildCanvases();
    // The canvas's own place matches its override-sorting flag.
    void RepairPlace();

    // ---- render data
    CanvasRenderData& GetRenderData() { return m_RenderData; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    const CanvasBatchData& GetBatchData() const { return m_BatchData; }
    void MarkDirty() { m_RenderData.state |= kCanvasDirty; }
    void AddStateBits(uint16_t bits) { m_RenderData.state |= bits; }
    // Renderer-local points go to this space.
    const Matrix4x4f& GetCanvasSpaceMatrix() const { return m_CanvasSpaceMatrix; }
    void UpdateCanvasSpaceMatrix();
    void TearDownRenderData(bool releaseBatchData);
    // The group alpha of the canvas's own groups times its parent's.
    float ComputeGroupAlpha() const;

    // ---- bounds
    MinMaxAABB& GetOwnBounds() { return m_BatchData.ownBounds; }
    const MinMaxAABB& GetHierarchyBounds();
    // On this canvas and every parent.
    void SetHierarchyBoundsDirty();

    // ---- screen placement
    // Sizing (Algorithms of screen-space roots): placeInFront is false in the
    // two player-loop passes.
    void UpdateCanvasRectTransform(bool placeInFront);
    void PlaceInFrontOfCamera();

    // ---- messages
    void OnTransformChanged(uint32_t mask);
    void OnCanvasHierarchyChanged();
    void BroadcastDimensionsChange();
    void BroadcastHierarchyChanged();

    AssetUserList& GetAssetUsers() { return m_AssetUsers; }
    RectTransform* GetRectTransform() const;
    Transform* GetTransform() const;

    static void InitializeClass();
    static void CleanupClass();

private:
    void RefreshSortingLayerIndex();
    void RememberLoadedValues();

    // Serialized.
    int32_t m_RenderMode = kRenderModeWorld;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    float m_SortingBucketNormalizedSize = 0.0f;
    int32_t m_AdditionalShaderChannelsFlag = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    // Run time.
    Canvas* m_ParentCanvas = nullptr;
    dynamic_array<Canvas*> m_ChildCanvases;
    float m_NestedOrderKey = 0.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    uint8_t m_Removed = 0;
    int16_t m_SortingLayerIndex = 0;
    float m_LastPlaneDistance = 100.0f;
    uint8_t m_LastPixelPerfect = 0;
    uint8_t m_LastOverrideSorting = 0;
    float m_LastBucketSize = 0.0f;
    Matrix4x4f m_CanvasSpaceMatrix = Matrix4x4f::identity;
    CanvasRenderData m_RenderData;
    CanvasBatchData m_BatchData;
    MinMaxAABB m_HierarchyBounds;
    uint8_t m_HierarchyBoundsDirty = 1;
    AssetUserList m_AssetUsers;
};
} // namespace UI
