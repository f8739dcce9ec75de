/*
 * Takes managed raycast requests down to the engine in steps: a short overload fills in defaults,
 * a full form picks the query, and a binding at the bottom makes the internal call. Which binding
 * runs depends on the answer wanted: a plain yes or no, the details of a hit, or an array of hits.
 * Ray forms are split into origin and direction on the way. No raycast state is kept between
 * calls. The tables at the end tie the functions to managed signatures, and Physics2D adds only a
 * static list.
 */
#include <limits>

#include "PlatformLayer/Vurdel/VurdelClassLibrary.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Core/Objects/IRaycast.h"
#include "Runtime/Scripting/Bindings/ParticlesAndPhysics/ParticlesAndPhysicsBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/Colliders.h"
#include "Scripts/Engine/NativeValueViews.h"
#include "Scripts/Engine/ScriptSupport.h"

// The world raycasts of Physics, reduced to the three internal calls with
// every argument given.
namespace KestuEngine
{
// Has no instance fields; the type is here to give the managed class its static storage.
struct Physics2D_t : VurdelObject
{
    struct Statics
    {
        // Null until Physics2D_cctor has run; the list's elements are declared as plain objects.
        VurdelList* m_LastDisabledRigidbody2D;
    };
};

namespace
{

// The binding that reports hit details. The wrappers above it neither read nor write hitInfo, so
// its contents come from the internal call alone.
bool Physics_INTERNAL_CALL_Internal_Raycast(Vector3_t* origin, Vector3_t* direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask,
                                            int32_t queryTriggerInteraction)
{
    // The signature string names the call, and the arguments must follow its order. hitInfo is
    // reinterpreted, not converted, so RaycastHit_t and the engine's RaycastHit need the same
    // layout.
    return KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                       "KestuEngine.Physics::INTERNAL_CALL_Internal_Raycast(KestuEngine.Vector3&,KestuEngine.Vector3&,KestuEngine.RaycastHit&,"
                       "System.Single,System.Int32,KestuEngine.QueryTriggerInteraction)")(In(origin), In(direction), reinterpret_cast<RaycastHit*>(hitInfo),
                                                                                         maxDistance, layerMask, queryTriggerInteraction);
}
// Takes no hit record, so it suits callers that need only a yes or no.
bool Physics_INTERNAL_CALL_Internal_RaycastTest(Vector3_t* origin, Vector3_t* direction, float maxDistance, int32_t layerMask,
                                                int32_t queryTriggerInteraction)
{
    return KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                       "KestuEngine.Physics::INTERNAL_CALL_Internal_RaycastTest(KestuEngine.Vector3&,KestuEngine.Vector3&,System.Single,System.Int32,"
                       "KestuEngine.QueryTriggerInteraction)")(In(origin), In(direction), maxDistance, layerMask, queryTriggerInteraction);
}
// The result is cast to a managed array without a check; the class table declares it as
// RaycastHit[]. It is returned as it comes, with no sorting or filtering here.
VurdelArray* Physics_INTERNAL_CALL_RaycastAll(Vector3_t* origin, Vector3_t* direction, float maxDistance, int32_t layerMask, int32_t queryTriggerInteraction)
{
    return reinterpret_cast<VurdelArray*>(KESTU_ICALL(ParticlesAndPhysicsInternalCalls,
                                                      "KestuEngine.Physics::INTERNAL_CALL_RaycastAll(KestuEngine.Vector3&,KestuEngine.Vector3&,"
                                                      "System.Single,System.Int32,KestuEngine.QueryTriggerInteraction)")(
        In(origin), In(direction), maxDistance, layerMask, queryTriggerInteraction));
}

// The vectors arrive by value, so the addresses passed down are those of this call's own copies.
// They are valid only until the call returns, and the caller's vectors cannot change through them.
bool Physics_Internal_Raycast(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, hitInfo, maxDistance, layerMask, query);
}
bool Physics_Internal_RaycastTest(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &direction, maxDistance, layerMask, query);
}
// The full form without a hit record; the shorter overloads that take an origin and direction and
// return a bare bool end up here.
bool Physics_Raycast(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_RaycastTest(origin, direction, maxDistance, layerMask, query);
}
// Differs from Physics_Raycast only in carrying hitInfo, which selects the other internal call.
bool Physics_RaycastHit(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, query);
}
// The ray is only unpacked: its direction goes on as stored, with no normalising at this level.
bool Physics_RaycastRay(Ray_t ray, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_RaycastTest(ray.origin, ray.direction, maxDistance, layerMask, query);
}
bool Physics_RaycastRayHit(Ray_t ray, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_Internal_Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, query);
}
// Goes straight to the binding, without the by-value middle step of the two bool queries, so it
// takes the addresses of its own parameters itself.
VurdelArray* Physics_RaycastAll(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, maxDistance, layerMask, query);
}
// The addresses point into this function's copy of the ray, which lives until the internal call
// has returned.
VurdelArray* Physics_RaycastAllRay(Ray_t ray, float maxDistance, int32_t layerMask, int32_t query)
{
    return Physics_INTERNAL_CALL_RaycastAll(&ray.origin, &ray.direction, maxDistance, layerMask, query);
}

// The shorter overloads: what they leave out takes these.
constexpr int32_t kDefaultRaycastLayers = ~(1 << 2);  // every layer but the one raycasts ignore
// Infinity puts no limit on the ray's length, so leaving out the distance searches the whole way
// along it.
constexpr float kDefaultMaxDistance = std::numeric_limits<float>::infinity();
// Has to stay equal to UseGlobal in the QueryTriggerInteraction enum declared below.
constexpr int32_t kDefaultQueryTriggerInteraction = 0;  // the physics settings decide

// The digit ending a short overload's name counts its parameters, hitInfo included. This one
// passes on infinity, the mask ~(1 << 2) = ~4 = -5, which has every bit set but bit 2, and 0 for
// the triggers; Physics_Raycast then takes them to the yes-or-no query.
bool Physics_Raycast2(Vector3_t origin, Vector3_t direction)
{
    return Physics_Raycast(origin, direction, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
// A distance given by the caller replaces infinity, while layer 2 is still left out.
bool Physics_Raycast3(Vector3_t origin, Vector3_t direction, float maxDistance)
{
    return Physics_Raycast(origin, direction, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
// The caller's mask replaces the default completely and is not combined with it. A mask of 1 << 8
// = 256 tests layer 8 alone, and -1 brings layer 2 back in.
bool Physics_Raycast4(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask)
{
    return Physics_Raycast(origin, direction, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}
// Same defaults as Physics_Raycast2, but through the query that fills hitInfo. A third argument of
// hit-record type picks this overload in managed code, a float picks Physics_Raycast3.
bool Physics_RaycastHit3(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo)
{
    return Physics_RaycastHit(origin, direction, hitInfo, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
bool Physics_RaycastHit4(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance)
{
    return Physics_RaycastHit(origin, direction, hitInfo, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
// Only the trigger setting is still defaulted here; the distance and the mask are the caller's.
bool Physics_RaycastHit5(Vector3_t origin, Vector3_t direction, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask)
{
    return Physics_RaycastHit(origin, direction, hitInfo, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}
// The ray overloads repeat the same ladder of defaults, ending in Physics_RaycastRay, which does
// the unpacking once for them.
bool Physics_RaycastRay1(Ray_t ray) { return Physics_RaycastRay(ray, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction); }
bool Physics_RaycastRay2(Ray_t ray, float maxDistance)
{
    return Physics_RaycastRay(ray, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
bool Physics_RaycastRay3(Ray_t ray, float maxDistance, int32_t layerMask)
{
    return Physics_RaycastRay(ray, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}
// Combines the ray form with a hit record; the defaults match those of Physics_RaycastRay1, so
// both ask about the same layers and distance.
bool Physics_RaycastRayHit2(Ray_t ray, RaycastHit_t* hitInfo)
{
    return Physics_RaycastRayHit(ray, hitInfo, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
bool Physics_RaycastRayHit3(Ray_t ray, RaycastHit_t* hitInfo, float maxDistance)
{
    return Physics_RaycastRayHit(ray, hitInfo, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
// The mask is used exactly as given, so a mask of 0 selects no layer at all.
bool Physics_RaycastRayHit4(Ray_t ray, RaycastHit_t* hitInfo, float maxDistance, int32_t layerMask)
{
    return Physics_RaycastRayHit(ray, hitInfo, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}
// With the defaults this asks for hits at any distance on every layer but layer 2.
VurdelArray* Physics_RaycastAllRay1(Ray_t ray) { return Physics_RaycastAllRay(ray, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction); }
VurdelArray* Physics_RaycastAllRay2(Ray_t ray, float maxDistance)
{
    return Physics_RaycastAllRay(ray, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
VurdelArray* Physics_RaycastAllRay3(Ray_t ray, float maxDistance, int32_t layerMask)
{
    return Physics_RaycastAllRay(ray, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}
// The origin and direction twin of Physics_RaycastAllRay1: both reach the same internal call with
// the same defaults.
VurdelArray* Physics_RaycastAll2(Vector3_t origin, Vector3_t direction)
{
    return Physics_RaycastAll(origin, direction, kDefaultMaxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
VurdelArray* Physics_RaycastAll3(Vector3_t origin, Vector3_t direction, float maxDistance)
{
    return Physics_RaycastAll(origin, direction, maxDistance, kDefaultRaycastLayers, kDefaultQueryTriggerInteraction);
}
// Callers that want layer 2 in the array have to set its bit, 1 << 2 = 4, in layerMask themselves.
VurdelArray* Physics_RaycastAll4(Vector3_t origin, Vector3_t direction, float maxDistance, int32_t layerMask)
{
    return Physics_RaycastAll(origin, direction, maxDistance, layerMask, kDefaultQueryTriggerInteraction);
}

// The class's static constructor: it creates an empty list with object as the element type, so
// later users find a list and not null.
void Physics2D_cctor()
{
    StaticStorageOf<Physics2D_t>().m_LastDisabledRigidbody2D = vurdel::NewList(vurdel::Corlib().object);
}
}

// These numbers cross to the engine as plain int32_t values, so renumbering them would change what
// existing calls mean.
VURDEL_TYPE("KestuEngine.dll", "public enum KestuEngine.QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 }") {}

// Physics has no instance data and no struct in this file, so it is declared by name alone with
// VURDEL_TYPE. The managed overloads share the names Raycast and RaycastAll; the parameter list in
// each string tells them apart. Each string must therefore agree with its function in parameter
// order and types.
VURDEL_TYPE("KestuEngine.dll", "public class KestuEngine.Physics")
{
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Raycast);
    // An out parameter in the managed signature is a pointer in the C++ function, here
    // RaycastHit_t*.
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastHit);
    VURDEL_METHOD("public static bool Raycast(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)", Physics_RaycastRay);
    VURDEL_METHOD("public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastRayHit);
    // The array forms return RaycastHit[], so here the hits come back as the result and not
    // through an out parameter.
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastAllRay);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_RaycastAll);
    // Managed signatures here carry no default arguments, so each shorter form is an entry of its
    // own with its own body.
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction)", Physics_Raycast2);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance)", Physics_Raycast3);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask)", Physics_Raycast4);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo)", Physics_RaycastHit3);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance)", Physics_RaycastHit4);
    VURDEL_METHOD("public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask)",
                  Physics_RaycastHit5);
    VURDEL_METHOD("public static bool Raycast(Ray ray)", Physics_RaycastRay1);
    VURDEL_METHOD("public static bool Raycast(Ray ray, float maxDistance)", Physics_RaycastRay2);
    VURDEL_METHOD("public static bool Raycast(Ray ray, float maxDistance, int layerMask)", Physics_RaycastRay3);
    VURDEL_METHOD("public static bool Raycast(Ray ray, out RaycastHit hitInfo)", Physics_RaycastRayHit2);
    VURDEL_METHOD("public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance)", Physics_RaycastRayHit3);
    VURDEL_METHOD("public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance, int layerMask)", Physics_RaycastRayHit4);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Ray ray)", Physics_RaycastAllRay1);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Ray ray, float maxDistance)", Physics_RaycastAllRay2);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask)", Physics_RaycastAllRay3);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction)", Physics_RaycastAll2);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance)", Physics_RaycastAll3);
    VURDEL_METHOD("public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask)", Physics_RaycastAll4);
    // The inner steps are listed as private methods too, which gives every level of the call chain
    // a managed counterpart.
    VURDEL_METHOD("private static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Internal_Raycast);
    VURDEL_METHOD("private static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, "
                  "QueryTriggerInteraction queryTriggerInteraction)",
                  Physics_Internal_RaycastTest);
    // At this level the vectors are ref parameters, matching the Vector3_t* of the binding; the
    // level above takes them by value.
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

// Uses VURDEL_CLASS with the struct, since the static field entry has to name a member of
// Physics2D_t::Statics.
VURDEL_CLASS(Physics2D_t, "KestuEngine.dll", "public class KestuEngine.Physics2D")
{
    VURDEL_STATIC_FIELD("private static List<object> m_LastDisabledRigidbody2D", m_LastDisabledRigidbody2D);
    VURDEL_METHOD("private static .cctor()", Physics2D_cctor);
}
}
