/*
 * Backs the script-side record of one raycast hit: it declares the fields and methods to the class
 * builder and implements the usability check, the reset and the diagnostic text. ToString relies
 * on the usability check before it calls into the raycaster. It then gathers the values in an
 * argument array whose slots follow the placeholders of FormatText, a constant declared with the
 * class and fetched by name.
 */
#include "Scripts/UI/Events/RaycastResult.h"

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Events/RaycasterBase.h"

namespace KestuEngine::EventSystems
{
namespace
{
GameObject_t* RaycastResult_get_hitObject(RaycastResult_t* self) { VURDEL_RECEIVER(RaycastResult_get_hitObject); return self->m_GameObject; }
void RaycastResult_set_hitObject(RaycastResult_t* self, GameObject_t* value) { VURDEL_RECEIVER(RaycastResult_set_hitObject); self->m_GameObject = value; }

template <typename Value>
void SetBoxed(VurdelArray* args, int index, VurdelClass* klass, const Value& value)
{
    // The argument array holds references, so plain values have to be boxed first; Box reads the
    // value through its address.
    vurdel::ArraySetReference(args, index, vurdel::Box(klass, &value));
}
}

VurdelClass* RaycastResultClass() { return vurdel::ClassOf<RaycastResult_t>(); }

bool RaycastResult_get_isUsable(RaycastResult_t* self)
{
    VURDEL_RECEIVER(RaycastResult_get_isUsable);
    return Object_op_Inequality(self->sourceRaycaster, nullptr) && Object_op_Inequality(self->m_GameObject, nullptr);
}

void RaycastResult_ResetResult(RaycastResult_t* self)
{
    VURDEL_RECEIVER(RaycastResult_ResetResult);
    *self = RaycastResult_t{};
    // Has to follow the assignment above, which zeroes the whole record, this normal included.
    self->worldNormal = Vector3_t{0.0f, 1.0f, 0.0f};
}

VurdelString* RaycastResult_ToString(RaycastResult_t* self)
{
    VURDEL_METHOD_FRAME(RaycastResult_ToString);
    // Slots 8 and 9 call methods on the raycaster, so an unusable result has to leave before the
    // array is filled.
    if (!RaycastResult_get_isUsable(self))
        return vurdel::NewString("");
    const auto& corlib = vurdel::Corlib();
    // One slot for each placeholder, {0} to {11}. The order is that of the text, not of the
    // struct: worldNormal goes into slot 5 and worldPosition into 6, while the struct declares the
    // position first.
    VurdelArray* args = vurdel::NewArray(corlib.object, 12);
    vurdel::ArraySetReference(args, 0, self->m_GameObject);
    vurdel::ArraySetReference(args, 1, self->sourceRaycaster);
    SetBoxed(args, 2, corlib.single, self->hitDistance);
    SetBoxed(args, 3, corlib.single, self->hitOrder);
    SetBoxed(args, 4, corlib.int32, self->graphicDepth);
    SetBoxed(args, 5, vurdel::ClassOf<Vector3_t>(), self->worldNormal);
    SetBoxed(args, 6, vurdel::ClassOf<Vector3_t>(), self->worldPosition);
    SetBoxed(args, 7, vurdel::ClassOf<Vector2_t>(), self->screenPoint);
    // Both priorities are asked of the raycaster at this moment; the hit does not store them, so
    // the text shows the values at the time of the call rather than those at the time of the cast.
    SetBoxed(args, 8, corlib.int32, RaycasterBase_get_sortOrderPriority(self->sourceRaycaster));
    SetBoxed(args, 9, corlib.int32, RaycasterBase_get_renderOrderPriority(self->sourceRaycaster));
    SetBoxed(args, 10, corlib.int32, self->sortLayerId);
    SetBoxed(args, 11, corlib.int32, self->sortOrder);
    return KestuString_Format(ClassLiteral(RaycastResultClass(), "FormatText"), args);
}

VURDEL_CLASS(RaycastResult_t, "KestuEngine.UI.dll", "public struct KestuEngine.EventSystems.RaycastResult")
{
    // The numbers are tied to the slots filled in RaycastResult_ToString. Adding or moving a
    // placeholder needs the same change there, including the array's length of 12, or labels and
    // values drift apart.
    VURDEL_CONSTANT(
        "private const string FormatText = \"Name: {0}\\nsourceRaycaster: {1}\\nhitDistance: {2}\\nhitOrder: {3}\\ngraphicDepth: {4}\\n"
        "worldNormal: {5}\\nworldPosition: {6}\\nscreenPoint: {7}\\nsortOrderPriority: {8}\\nrenderOrderPriority: {9}\\n"
        "sortLayerId: {10}\\nsortOrder: {11}\"");
    VURDEL_FIELD("private GameObject m_GameObject", m_GameObject);
    VURDEL_FIELD("public RaycasterBase sourceRaycaster", sourceRaycaster);
    VURDEL_FIELD("public float hitDistance", hitDistance);
    VURDEL_FIELD("public float hitOrder", hitOrder);
    VURDEL_FIELD("public int graphicDepth", graphicDepth);
    VURDEL_FIELD("public int sortLayerId", sortLayerId);
    VURDEL_FIELD("public int sortOrder", sortOrder);
    VURDEL_FIELD("public Vector3 worldPosition", worldPosition);
    VURDEL_FIELD("public Vector3 worldNormal", worldNormal);
    VURDEL_FIELD("public Vector2 screenPoint", screenPoint);
    VURDEL_METHOD("public GameObject get_hitObject()", RaycastResult_get_hitObject);
    VURDEL_METHOD("public void set_hitObject(GameObject value)", RaycastResult_set_hitObject);
    VURDEL_METHOD("public bool get_isUsable()", RaycastResult_get_isUsable);
    VURDEL_METHOD("public void ResetResult()", RaycastResult_ResetResult);
    VURDEL_METHOD("public override string ToString()", RaycastResult_ToString);
}
}
