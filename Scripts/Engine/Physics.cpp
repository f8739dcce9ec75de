#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/NativeValueViews.h"

// The world raycasts of Physics, reduced to the three internal calls with
// every argument given.
namespace KestuEngine
{
namespace
{

bool Physics_INTERNAL_CALL_Internal_Raycast(Vector3_t* origin, Vector3_t* direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask,
                                            int32_t queryTriggerInteraction)
{
    return KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                       "KestuEngine.Physics::INTERNAL_CALL_Internal_Raycast(KestuEngine.Vector3&,KestuEngine.Vector3&,KestuEngine.RaycastHit&,"
                       "System.Single,System.Int32,KestuEngine.QueryTriggerInteraction)")(In(origin), In(direction), reinterpret_cast<RaycastHit*>(hitInfo),
                                                                                         maxDistance, layerMask, queryTriggerInteraction);
}
bool Physics_INTERNAL_CALL_Internal_RaycastTest(Vector3_t* origin, Vector3_t* direction, float maxDistance, int32_t layerMask,
                                                int32_t queryTriggerInteraction)
{
    return KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                       "KestuEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(KestuEngine.Vector3&,KestuEngine.Vector3&,System.Single,System.Int32,"
                       "KestuEngine.QueryTriggerInteraction)")(In(origin), In(direction), maxDistance, layerMask, queryTriggerInteraction);
}
VurdelArray* Physics_INTERNAL_CALL_RaycastAll(Vector3_t* origin, Vector3_t* direction, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction)
{
    return reinterpret_cast<VurdelArray*>(KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                                                      "KestuEngine.Physics::INTERNAL_CALL_RaycastAll(KestuEngine.Vector3&,KestuEngine.Vector3&,"
                                                      "System.Single,System.Int32,KestuEngine.QueryTriggerInteraction)")(
        In(origin), In(direction), maxDistance, layerMask, queryTriggerInteraction));
}

bool Physics_Internal_Raycast(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, query);
}
bool Physics_Internal_RaycastTest(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, maxDistance, layerMask, query);
}
bool Physics_Raycast(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_RaycastTest(origin, direction, maxDistance, layerMask, query);
}
bool Physics_RaycastHit(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, query);
}
bool Physics_RaycastRay(Ray_t ray, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_RaycastTest(ray.origin, ray.direction, maxDistance, layerMask, query);
}
bool Physics_RaycastRayHit(Ray_t ray, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, query);
}
VurdelArray* Physics_RaycastAll(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, layerMask, query);
}
VurdelArray* Physics_RaycastAllRay(Ray_t ray, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_RaycastAll(&ray.origin, &ray.direction, maxDistance, layerMask, query);
}
}

VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 }") {}

VURDEL_TYPE("KestuEngine.dll", "public class KestuEngine.Physics")
{
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Raycast);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastHit);
    VURDEL_METHOD("public static bool Raycast(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)", Physics_RaycastRay);
    VURDEL_METHOD("public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastRayHit);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastAllRay);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastAll);
    VURDEL_METHOD("private static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Internal_Raycast);
    VURDEL_METHOD("private static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Internal_RaycastTest);
    VURDEL_METHOD("private static bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, "
                  "int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_INTERNAL_CALL_Internal_Raycast);
    VURDEL_METHOD("private static bool INTERNAL_CALL_Internal_RaycastTest(ref Vector3 origin, ref Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_INTERNAL_CALL_Internal_RaycastTest);
    VURDEL_METHOD("private static RaycastHit[] INTERNAL_CALL_RaycastAll(ref Vector3 origin, ref Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_INTERNAL_CALL_RaycastAll);
}
}
