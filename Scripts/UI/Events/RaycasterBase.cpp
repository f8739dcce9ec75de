/*
 * Supplies the base class of raycaster components and the list of those that are enabled. Enabling
 * a component registers it and disabling takes it out again, so the list follows the components'
 * state. The native calls for casting, camera and priorities look up the slot declared on the base
 * class, then run the body that the object's own class provides. The list is created once by the
 * registry's static constructor, and register, unregister and the getter all work on that one
 * list.
 */
#include "Scripts/UI/Events/RaycasterBase.h"

#include <climits>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelCorlib.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "PlatformLayer/Vurdel/VurdelRuntime.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/KestuString.h"
#include "Scripts/Engine/RenderingObjects.h"
#include "Scripts/Engine/ScriptSupport.h"

namespace KestuEngine::EventSystems
{
namespace
{
using Registry = RaycasterRegistry_t;

const VurdelMethod* DeclaredOnRaycaster(const char* name, int32_t parameterCount) { return vurdel::FindMethod(RaycasterBaseClass(), name, parameterCount); }

template <typename Function>
Function RaycasterSlot(RaycasterBase_t* self, const VurdelMethod* declared)
{
    // The cast is unchecked, so Function has to match the signature declared for the slot, with
    // the object as its first parameter.
    return reinterpret_cast<Function>(VirtualBody(vurdel::CheckNotNull(self), declared));
}

void RaycasterBase_ctor(RaycasterBase_t*) {}
// Serves as the default of both the sort and the render priority. Being the lowest int, it puts a
// raycaster that does not override them behind one that returns anything higher; two defaults tie,
// and the comparison goes on to the keys of the hits.
int32_t NoPriority(RaycasterBase_t*) { return INT32_MIN; }
int32_t LegacyPriority(RaycasterBase_t*) { return 0; }
void RaycasterBase_OnEnable(RaycasterBase_t* self) { VURDEL_RECEIVER(RaycasterBase_OnEnable); RaycasterRegistry_Register(self); }
void RaycasterBase_OnDisable(RaycasterBase_t* self) { VURDEL_RECEIVER(RaycasterBase_OnDisable); RaycasterRegistry_Unregister(self); }

VurdelString* RaycasterBase_ToString(RaycasterBase_t* self)
{
    VURDEL_METHOD_FRAME(RaycasterBase_ToString);
    VurdelArray* args = vurdel::NewArray(vurdel::Corlib().object, 4);
    vurdel::ArraySetReference(args, 0, Component_get_gameObject(self));
    vurdel::ArraySetReference(args, 1, RaycasterBase_get_castCamera(self));
    // Held in locals because Box takes the address of a value, which a call's result does not
    // have.
    const int32_t sortPriority = RaycasterBase_get_sortOrderPriority(self);
    const int32_t renderPriority = RaycasterBase_get_renderOrderPriority(self);
    vurdel::ArraySetReference(args, 2, vurdel::Box(vurdel::Corlib().int32, &sortPriority));
    vurdel::ArraySetReference(args, 3, vurdel::Box(vurdel::Corlib().int32, &renderPriority));
    return KestuString_Format(ClassLiteral(RaycasterBaseClass(), "FormatText"), args);
}

// Registration order matters to the sort's last key, so removal keeps the
// order of the rest.
int32_t IndexIn(VurdelList* list, RaycasterBase_t* raycaster)
{
    // The list stores pointers, so an element's address is a pointer to a pointer. Identity is
    // compared rather than the engine's equality, so a raycaster that already counts as destroyed
    // can still be found and removed.
    for (int32_t i = 0; i < list->size; ++i)
        if (*static_cast<RaycasterBase_t**>(vurdel::ListElementAddress(list, i)) == raycaster)
            return i;
    return -1;
}

void RaycasterRegistry_cctor()
{
    VURDEL_METHOD_FRAME(RaycasterRegistry_cctor);
    StaticStorageOf<Registry>().s_Raycasters = vurdel::NewList(RaycasterBaseClass());
}
}

VurdelClass* RaycasterBaseClass() { return vurdel::ClassOf<RaycasterBase_t>(); }

void RaycasterBase_CastInto(RaycasterBase_t* self, PointerEventRecord_t* record, VurdelList* results)
{
    // The lookup is done on the first call only; the body is still chosen for each object on each
    // call, so different raycaster classes share this one slot.
    static const VurdelMethod* declared = DeclaredOnRaycaster("CastInto", 2);
    RaycasterSlot<void (*)(RaycasterBase_t*, PointerEventRecord_t*, VurdelList*)>(self, declared)(self, record, results);
}

Camera_t* RaycasterBase_get_castCamera(RaycasterBase_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRaycaster("get_castCamera", 0);
    return RaycasterSlot<Camera_t* (*)(RaycasterBase_t*)>(self, declared)(self);
}
int32_t RaycasterBase_get_sortOrderPriority(RaycasterBase_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRaycaster("get_sortOrderPriority", 0);
    return RaycasterSlot<int32_t (*)(RaycasterBase_t*)>(self, declared)(self);
}
int32_t RaycasterBase_get_renderOrderPriority(RaycasterBase_t* self)
{
    static const VurdelMethod* declared = DeclaredOnRaycaster("get_renderOrderPriority", 0);
    return RaycasterSlot<int32_t (*)(RaycasterBase_t*)>(self, declared)(self);
}

void RaycasterRegistry_Register(RaycasterBase_t* raycaster)
{
    VURDEL_METHOD_FRAME(RaycasterRegistry_Register);
    VurdelList* list = RaycasterRegistry_get_registeredRaycasters();
    // Keeps each raycaster in the list once, so a single Unregister is enough to remove it.
    // ListAdd takes the address of the element, here that of the parameter.
    if (IndexIn(list, raycaster) < 0)
        vurdel::ListAdd(list, &raycaster);
}

void RaycasterRegistry_Unregister(RaycasterBase_t* raycaster)
{
    VURDEL_METHOD_FRAME(RaycasterRegistry_Unregister);
    VurdelList* list = RaycasterRegistry_get_registeredRaycasters();
    const int32_t index = IndexIn(list, raycaster);
    // Unregistering a raycaster that is not listed changes nothing.
    if (index < 0)
        return;
    // RemoveAt closes the gap without reordering: A, B, C without B becomes A, C. The method is
    // looked up once, from the class of the first list seen, which suffices because the registry
    // creates only one list.
    static const VurdelMethod* removeAt = LibraryMethod(list->klass, "RemoveAt", 1);
    reinterpret_cast<void (*)(VurdelList*, int32_t)>(removeAt->body)(list, index);
}

VurdelList* RaycasterRegistry_get_registeredRaycasters() { return StaticsOf<Registry>().s_Raycasters; }

VURDEL_CLASS(RaycasterBase_t, "KestuEngine.UI.dll", "public abstract class KestuEngine.EventSystems.RaycasterBase : UIComponent")
{
    VURDEL_CONSTANT("private const string FormatText = \"Object: {0}\\ncastCamera: {1}\\nsortOrderPriority: {2}\\nrenderOrderPriority: {3}\"");
    VURDEL_METHOD("protected .ctor()", RaycasterBase_ctor);
    // The names and parameter counts of these slots are what DeclaredOnRaycaster searches for, 2
    // for CastInto and 0 for the getters. A change here needs the same change in the native call.
    VURDEL_ABSTRACT_METHOD("public abstract void CastInto(PointerEventRecord record, List<RaycastResult> results)");
    VURDEL_ABSTRACT_METHOD("public abstract Camera get_castCamera()");
    // Answers 0 unless overridden; the comparison of raycast results does not read it.
    VURDEL_METHOD("[Obsolete(\"Please use sortOrderPriority and renderOrderPriority\")] public virtual int get_legacyPriority()", LegacyPriority);
    VURDEL_METHOD("public virtual int get_sortOrderPriority()", NoPriority);
    VURDEL_METHOD("public virtual int get_renderOrderPriority()", NoPriority);
    // A derived class that overrides OnEnable has to call this one or register itself, otherwise
    // it never appears in the registry. The same holds for OnDisable and removal.
    VURDEL_METHOD("protected override void OnEnable()", RaycasterBase_OnEnable);
    VURDEL_METHOD("protected override void OnDisable()", RaycasterBase_OnDisable);
    VURDEL_METHOD("public override string ToString()", RaycasterBase_ToString);
}

VURDEL_CLASS(RaycasterRegistry_t, "KestuEngine.UI.dll", "public static class KestuEngine.EventSystems.RaycasterRegistry")
{
    VURDEL_STATIC_FIELD("private static readonly List<RaycasterBase> s_Raycasters", s_Raycasters);
    VURDEL_METHOD("private static .cctor()", RaycasterRegistry_cctor);
    VURDEL_METHOD("public static void Register(RaycasterBase raycaster)", RaycasterRegistry_Register);
    VURDEL_METHOD("public static void Unregister(RaycasterBase raycaster)", RaycasterRegistry_Unregister);
    VURDEL_METHOD("public static List<RaycasterBase> get_registeredRaycasters()", RaycasterRegistry_get_registeredRaycasters);
}
}
