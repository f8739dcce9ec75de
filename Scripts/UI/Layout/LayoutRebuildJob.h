#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/UI/Core/Pools.h"

// KestuEngine.UI.LayoutRebuildJob: the rebuild of one layout root, an
// IRebuildable queued once per canvas update (jobs are equal when their
// roots are). In the layout-compute stage it sizes bottom-up and places
// top-down, widths completely before heights, so a height may follow its
// final width. Jobs come from a pool. Main thread.
namespace KestuEngine::UI
{
struct LayoutRebuildJob_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<InstancePool_t> s_JobPool;  // InstancePool<LayoutRebuildJob>, Detach on return
    };
    vurdel::Ref<RectTransform_t> m_Root;  // null while pooled
    int32_t m_RootHash;       // 0 while pooled
};

// Queues the layout that contains the rect: its outermost ancestor chain of
// live group drivers, or the rect itself when something on it drives layout.
void LayoutRebuildJob_QueueLayoutOf(RectTransform_t* rect);
// That layout's root, or null when nothing is to be queued: asked of the
// engine each time, and kept while the object structure count stands.
RectTransform_t* LayoutRebuildJob_FindLayoutRoot(RectTransform_t* rect);
RectTransform_t* LayoutRebuildJob_LayoutRootOf(RectTransform_t* rect);
// The complete layout of the root at once, outside the canvas update.
void LayoutRebuildJob_RebuildNow(RectTransform_t* root);

InstancePool_t* LayoutRebuildJob_Pool();
}
