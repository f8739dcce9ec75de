#pragma once
#include "Scripts/UI/Core/IndexedCollection.h"

// KestuEngine.UI.CanvasRebuildRegistry: the one queue of layout and graphic
// rebuilds, run once per canvas update from the canvases' will-render
// event: the layout stages over the layout roots (shallowest first), then
// the graphic stages over the queued graphics. Elements are IRebuildables.
// Main thread; the pass flags guard against re-entry from the pass itself.
namespace KestuEngine::UI
{
struct CanvasRebuildRegistry_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<CanvasRebuildRegistry_t> s_Instance;
        vurdel::Ref<VurdelObject> s_CompareByAncestorCount;  // Comparison<IRebuildable>, made once
    };
    bool m_InLayoutPass;
    bool m_InGraphicPass;
    vurdel::Ref<IndexedCollection_t> m_LayoutQueue;
    vurdel::Ref<IndexedCollection_t> m_GraphicQueue;
};

// The instance; the first call makes it and subscribes it to the canvases.
CanvasRebuildRegistry_t* CanvasRebuildRegistry_get_shared();
void CanvasRebuildRegistry_QueueLayoutRebuild(VurdelObject* element);
bool CanvasRebuildRegistry_TryQueueLayoutRebuild(VurdelObject* element);
void CanvasRebuildRegistry_QueueGraphicRebuild(VurdelObject* element);
bool CanvasRebuildRegistry_TryQueueGraphicRebuild(VurdelObject* element);
void CanvasRebuildRegistry_DequeueRebuild(VurdelObject* element);
bool CanvasRebuildRegistry_IsLayoutPassRunning();
bool CanvasRebuildRegistry_IsGraphicPassRunning();
}
