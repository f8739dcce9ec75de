#pragma once
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/UI/IUISystem.h"

class Camera;
class Material;

namespace UI
{
class Canvas;
class CanvasRenderer;

// The one global object of the canvas system: the sorting roots in drawing
// order, the renderers of each canvas waiting to be processed, and the
// passes the player loop and camera rendering drive. Main thread.
class CanvasManager final : public IUISystem
{
public:
    using PendingSet = std::set<CanvasRenderer*>;

    // ---- root list
    // Overlays go before the first root whose sorting order is greater, the rest at the end.
    void AddRootCanvas(Canvas& canvas);
    void RemoveRootCanvas(Canvas& canvas);
    void SortRootCanvases();
    // The list length when absent.
    int32_t GetRenderOrder(const Canvas& canvas) const;
    bool IsRootCanvas(const Canvas& canvas) const;
    const dynamic_array<Canvas*>& GetRootCanvases() const { return m_RootCanvases; }

    // ---- pending renderers
    void AddPendingRenderer(Canvas& canvas, CanvasRenderer& renderer);
    void RemovePendingRenderer(Canvas& canvas, CanvasRenderer& renderer);
    void DropPendingSet(const Canvas& canvas);
    void FlushPendingSet(Canvas& canvas);
    bool IsPending(const Canvas& canvas, const CanvasRenderer& renderer) const;

    // ---- passes
    // Sizing of every root (no camera placement).
    void SizeRootCanvases();
    // ScreenCamera roots placed in front of their cameras.
    void PlaceCameraCanvases();
    // "SendWillRenderCanvases", then every root and its nested canvases updated.
    void UpdateCanvases();
    // Emits ScreenCamera and World roots into the cameras of the list (1
    // on-screen, 2 off-screen) whose display matches (-1: every display).
    void EmitToCameras(int32_t listMask, int32_t displayFilter);
    // Draws the overlays of display i.
    void DrawOverlays(int32_t displayIndex);
    // A camera rendered outside the frame: its World and ScreenCamera canvases.
    void EmitForStandaloneCamera(Camera& camera);

private:
    dynamic_array<Canvas*> m_RootCanvases;
    std::map<Canvas*, PendingSet> m_PendingSets;
};

// Null before set-up and after shut-down.
CanvasManager* GetCanvasManagerPtr();
// Made by the Canvas class's initialisation: the manager, the hooks, the
// stand-alone hook and the device-reset callback; undone by its clean-up.
void SetUpCanvasManager();
void ShutDownCanvasManager();

// The built-in UI materials, made on first request and kept.
Material* GetDefaultCanvasMaterial();
Material* GetETC1SupportedCanvasMaterial();
// Destroys both, if made; the next request makes them again.
void ReleaseCanvasMaterials();
} // namespace UI
