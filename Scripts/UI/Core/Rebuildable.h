#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// KestuEngine.UI.IRebuildable, the work an element does in the canvas
// rebuild pass, and KestuEngine.UI.RebuildStage. The calls below dispatch
// through the element's implementation of the interface. Main thread.
namespace KestuEngine::UI
{
enum RebuildStage : int32_t
{
    kLayoutPrepare = 0,
    kLayoutCompute = 1,
    kLayoutFinish = 2,
    kRenderPrepare = 3,
    kRenderLate = 4,
    kStageCount = 5,  // no stage
};

void Rebuildable_RunRebuildStage(VurdelObject* element, int32_t stage);
Transform_t* Rebuildable_get_rebuildTransform(VurdelObject* element);
void Rebuildable_OnLayoutPassDone(VurdelObject* element);
void Rebuildable_OnGraphicPassDone(VurdelObject* element);
bool Rebuildable_HasBeenDestroyed(VurdelObject* element);

VurdelClass* RebuildableClass();
}
