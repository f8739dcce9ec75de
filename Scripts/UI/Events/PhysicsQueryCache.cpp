/*
 * Binds four physics queries at run time to delegates and keeps them in one shared object. The
 * first read of the shared cache creates it, and its constructor searches the engine's Physics and
 * Physics2D classes for static methods whose signatures equal those of the delegate types declared
 * at the end. A query that is not found leaves its field null, which the raycasters take as a
 * reason to return without hits. The two all-hits functions then call the bound delegates
 * directly.
 */
#include "Scripts/UI/Events/PhysicsQueryCache.h"

#include <cstring>

#include "PlatformLayer/Vurdel/Vurdel.h"
#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelMetadata.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/ScriptSupport.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::EventSystems
{
namespace
{
using Cache = PhysicsQueryCache_t;

// Gives null when the engine assembly cannot be opened; Bind accepts a null class, so absence
// travels through as a null query instead of an error.
VurdelClass* EngineClass(const char* name)
{
    VurdelAssembly* engine = vurdel_domain_assembly_open(vurdel_domain_get(), "KestuEngine.dll");
    return engine != nullptr ? vurdel_class_from_name(vurdel_assembly_get_image(engine), "KestuEngine", name) : nullptr;
}

// Looks in the image that holds PhysicsQueryCache, because the delegate types are declared in that
// same assembly.
VurdelClass* QueryDelegateClass(const char* name)
{
    return vurdel_class_from_name(vurdel_class_get_image(vurdel::ClassOf<Cache>()), "KestuEngine.EventSystems", name);
}

// The byref test separates an out RaycastHit from a plain RaycastHit, which share one class.
bool SameType(const VurdelType* a, const VurdelType* b) { return a->klass == b->klass && a->byref == b->byref; }

// The public static method of the class with the delegate's exact
// signature, as a delegate of that type; null when there is none.
VurdelObject* Bind(VurdelClass* physicsClass, const char* methodName, VurdelClass* delegateClass)
{
    if (physicsClass == nullptr)
        return nullptr;
    // A delegate's Invoke method carries its signature, so the declarations at the end of this
    // code are the only place the wanted parameter types are written down.
    const VurdelMethod* invoke = vurdel::FindMethod(delegateClass, "Invoke");
    void* iterator = nullptr;
    // The iterator carries the position between calls and must start as null; the loop ends when
    // no method is left.
    while (const VurdelMethod* method = vurdel_class_get_methods(physicsClass, &iterator))
    {
        // Overloads share a name, so count, access, static flag and return type are compared too.
        // Equal counts must be established before the loop below, which indexes both parameter
        // arrays with one index. For RaycastFirst3DFn, a three-parameter Raycast is dropped here
        // because the delegate takes four.
        if (std::strcmp(method->name, methodName) != 0 || method->parameterCount != invoke->parameterCount ||
            (method->flags & VURDEL_METHOD_ATTRIBUTE_STATIC) == 0 || (method->flags & VURDEL_METHOD_ATTRIBUTE_ACCESS_MASK) != VURDEL_METHOD_ATTRIBUTE_PUBLIC ||
            !SameType(method->returnType, invoke->returnType))
            continue;
        bool matches = true;
        for (uint32_t i = 0; i < method->parameterCount && matches; ++i)
            matches = SameType(method->parameters[i].type, invoke->parameters[i].type);
        // The first exact match wins. The delegate gets no target object because the method is
        // static.
        if (matches)
            return vurdel::NewDelegate(delegateClass, nullptr, method);
    }
    return nullptr;
}

// Both classes are searched for "Raycast"; the delegate type decides which overload is taken. Each
// query is bound on its own, so one missing method does not affect the others.
void PhysicsQueryCache_ctor(Cache* self)
{
    VURDEL_METHOD_FRAME(PhysicsQueryCache_ctor);
    VurdelClass* physics3D = EngineClass("Physics");
    VurdelClass* physics2D = EngineClass("Physics2D");
    self->raycastFirst3D = Bind(physics3D, "Raycast", QueryDelegateClass("RaycastFirst3DFn"));
    self->raycastFirst2D = Bind(physics2D, "Raycast", QueryDelegateClass("RaycastFirst2DFn"));
    self->raycastAll3D = Bind(physics3D, "RaycastAll", QueryDelegateClass("RaycastAll3DFn"));
    self->rayIntersectAll2D = Bind(physics2D, "GetRayIntersectionAll", QueryDelegateClass("RayIntersectAll2DFn"));
}

void PhysicsQueryCache_cctor()
{
    VURDEL_METHOD_FRAME(PhysicsQueryCache_cctor);
    StaticStorageOf<Cache>().s_Shared = nullptr;
}
}

PhysicsQueryCache_t* PhysicsQueryCache_get_shared()
{
    VURDEL_METHOD_FRAME(PhysicsQueryCache_get_shared);
    auto& shared = StaticsOf<Cache>().s_Shared;
    if (shared == nullptr)
    {
        // The object is stored in the static before its constructor runs, so the static already
        // refers to it while the delegates are being created.
        shared = static_cast<Cache*>(vurdel::NewObject(vurdel::ClassOf<Cache>()));
        PhysicsQueryCache_ctor(shared);
    }
    return shared;
}

// Has no null test of its own; the 3D raycaster checks raycastAll3D before coming here. The
// arguments follow the delegate's order of ray, distance, layer mask.
VurdelArray* PhysicsQueryCache_RaycastAll3D(PhysicsQueryCache_t* self, Ray_t ray, float reach, int32_t layers)
{
    return UI::CallDelegate<VurdelArray*>(self->raycastAll3D, ray, reach, layers);
}

VurdelArray* PhysicsQueryCache_RayIntersectAll2D(PhysicsQueryCache_t* self, Ray_t ray, float reach, int32_t layers)
{
    return UI::CallDelegate<VurdelArray*>(self->rayIntersectAll2D, ray, reach, layers);
}

VURDEL_CLASS(PhysicsQueryCache_t, "KestuEngine.UI.dll", "public class KestuEngine.EventSystems.PhysicsQueryCache")
{
    VURDEL_STATIC_FIELD("private static PhysicsQueryCache s_Shared", s_Shared);
    VURDEL_FIELD("public readonly RaycastFirst3DFn raycastFirst3D", raycastFirst3D);
    VURDEL_FIELD("public readonly RaycastAll3DFn raycastAll3D", raycastAll3D);
    VURDEL_FIELD("public readonly RaycastFirst2DFn raycastFirst2D", raycastFirst2D);
    VURDEL_FIELD("public readonly RayIntersectAll2DFn rayIntersectAll2D", rayIntersectAll2D);
    VURDEL_METHOD("private static .cctor()", PhysicsQueryCache_cctor);
    VURDEL_METHOD("private .ctor()", PhysicsQueryCache_ctor);
    VURDEL_METHOD("public static PhysicsQueryCache get_shared()", PhysicsQueryCache_get_shared);
}

// These types have no members of their own; their signatures are what Bind compares against.
// Changing a parameter or return type here makes the match fail, which leaves the field null and
// silences the query without an error.
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate bool KestuEngine.EventSystems.RaycastFirst3DFn(Ray r, out RaycastHit hit, float f, int i)") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate RaycastHit[] KestuEngine.EventSystems.RaycastAll3DFn(Ray r, float f, int i)") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate RaycastHit2D KestuEngine.EventSystems.RaycastFirst2DFn(Vector2 p1, Vector2 p2, float f, int i)") {}
VURDEL_TYPE("KestuEngine.UI.dll", "public delegate RaycastHit2D[] KestuEngine.EventSystems.RayIntersectAll2DFn(Ray r, float f, int i)") {}
}
