#pragma once
#include <cstdint>

#include "Scripts/UI/Core/UIComponent.h"

namespace KestuEngine
{
struct Camera_t;
}

// KestuEngine.EventSystems.RaycasterBase, the component every raycaster
// derives from, and RaycasterRegistry, the enabled raycasters in
// registration order. Main thread.
namespace KestuEngine::EventSystems
{
struct PointerEventRecord_t;

struct RaycasterBase_t : UI::UIComponent_t
{
};

struct RaycasterRegistry_t : VurdelObject
{
    struct Statics
    {
        vurdel::Ref<VurdelList> s_Raycasters;  // List<RaycasterBase>
    };
};

VurdelClass* RaycasterBaseClass();
// The virtual slots. CastInto appends the hits under the record's pointer
// to the list of RaycastResult and never clears it.
void RaycasterBase_CastInto(RaycasterBase_t* self, PointerEventRecord_t* record, VurdelList* results);
Camera_t* RaycasterBase_get_castCamera(RaycasterBase_t* self);
int32_t RaycasterBase_get_sortOrderPriority(RaycasterBase_t* self);
int32_t RaycasterBase_get_renderOrderPriority(RaycasterBase_t* self);

// Adds the raycaster once; Unregister removes it when present.
void RaycasterRegistry_Register(RaycasterBase_t* raycaster);
void RaycasterRegistry_Unregister(RaycasterBase_t* raycaster);
// The list itself; callers do not change it.
VurdelList* RaycasterRegistry_get_registeredRaycasters();
}
