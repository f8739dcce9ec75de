/*
 * Forwards the managed async operation and the two asset-bundle requests to engine functions
 * picked by their full signature text, then registers the classes with the runtime. Control goes
 * from a registered method to a function here and straight on to the engine, which gets the
 * managed object itself rather than its pointer. Nothing is cached or checked on the way, so each
 * getter asks the engine again. The requests derive from AsyncOperation_t, add no fields and share
 * its constructor.
 */
#include "Scripts/Engine/AsyncOperations.h"

#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/LoadingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"

namespace KestuEngine
{
namespace
{
// Kept apart from the finaliser because the class declares it as a method of its own;
// AsyncOperation_Finalize is its one caller here.
void AsyncOperation_InternalDestroy(AsyncOperation_t* self)
{
    KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::InternalDestroy()")(self);
}
}

// Leaves m_Ptr untouched, so running it on an object already bound would not lose the operation.
// All three classes below register this one body.
void AsyncOperation_ctor(AsyncOperation_t*) {}

// Reads no m_Ptr here: the test for a missing operation belongs to the called function, and the
// exception passes through this forward. The same holds for the other accessors.
bool AsyncOperation_get_isDone(AsyncOperation_t* self) { return KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::get_isDone()")(self); }
float AsyncOperation_get_progress(AsyncOperation_t* self)
{
    return KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::get_progress()")(self);
}
int32_t AsyncOperation_get_priority(AsyncOperation_t* self)
{
    return KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::get_priority()")(self);
}
void AsyncOperation_set_priority(AsyncOperation_t* self, int32_t value)
{
    KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::set_priority(System.Int32)")(self, value);
}
bool AsyncOperation_get_allowSceneActivation(AsyncOperation_t* self)
{
    return KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::get_allowSceneActivation()")(self);
}
void AsyncOperation_set_allowSceneActivation(AsyncOperation_t* self, bool value)
{
    KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")(self, value);
}

// The base finaliser (the yield instruction's, which has nothing to do) would
// run after the release even when the release raised.
void AsyncOperation_Finalize(AsyncOperation_t* self) { AsyncOperation_InternalDestroy(self); }

// The static_cast only changes the C++ pointer type and tests nothing at run time, so the result
// is an AssetBundle only because the engine function returns one. AssetBundleRequest_get_asset
// casts in the same way.
AssetBundle_t* AssetBundleCreateRequest_get_assetBundle(AssetBundleCreateRequest_t* self)
{
    return static_cast<AssetBundle_t*>(KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AssetBundleCreateRequest::get_assetBundle()")(self));
}
void AssetBundleCreateRequest_DisableCompatibilityChecks(AssetBundleCreateRequest_t* self)
{
    KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()")(self);
}
Object_t* AssetBundleRequest_get_asset(AssetBundleRequest_t* self)
{
    return static_cast<Object_t*>(KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AssetBundleRequest::get_asset()")(self));
}
VurdelArray* AssetBundleRequest_get_allAssets(AssetBundleRequest_t* self)
{
    return KESTU_ICALL(LoadingInternalCalls, "KestuEngine.AssetBundleRequest::get_allAssets()")(self);
}

VURDEL_CLASS(AsyncOperation_t, "KestuEngine.dll", "public class KestuEngine.AsyncOperation : YieldInstruction")
{
    // The quoted text is the managed declaration and the second argument the C++ member that backs
    // it, so a rename on one side must not disturb the other.
    VURDEL_FIELD("internal IntPtr m_Ptr", m_Ptr);
    VURDEL_METHOD("public .ctor()", AsyncOperation_ctor);
    VURDEL_METHOD("private void InternalDestroy()", AsyncOperation_InternalDestroy);
    VURDEL_METHOD("protected override void Finalize()", AsyncOperation_Finalize);
    VURDEL_METHOD("public bool get_isDone()", AsyncOperation_get_isDone);
    VURDEL_METHOD("public float get_progress()", AsyncOperation_get_progress);
    VURDEL_METHOD("public int get_priority()", AsyncOperation_get_priority);
    VURDEL_METHOD("public void set_priority(int value)", AsyncOperation_set_priority);
    VURDEL_METHOD("public bool get_allowSceneActivation()", AsyncOperation_get_allowSceneActivation);
    VURDEL_METHOD("public void set_allowSceneActivation(bool value)", AsyncOperation_set_allowSceneActivation);
}

VURDEL_CLASS(AssetBundleCreateRequest_t, "KestuEngine.dll", "public class KestuEngine.AssetBundleCreateRequest : AsyncOperation")
{
    // Binds the base constructor directly: with no fields of its own, the request has nothing more
    // to set up.
    VURDEL_METHOD("public .ctor()", AsyncOperation_ctor);
    VURDEL_METHOD("public AssetBundle get_assetBundle()", AssetBundleCreateRequest_get_assetBundle);
    VURDEL_METHOD("internal void DisableCompatibilityChecks()", AssetBundleCreateRequest_DisableCompatibilityChecks);
}

VURDEL_CLASS(AssetBundleRequest_t, "KestuEngine.dll", "public class KestuEngine.AssetBundleRequest : AsyncOperation")
{
    VURDEL_METHOD("public .ctor()", AsyncOperation_ctor);
    VURDEL_METHOD("public Object get_asset()", AssetBundleRequest_get_asset);
    VURDEL_METHOD("public Object[] get_allAssets()", AssetBundleRequest_get_allAssets);
}

// The result type of the create request; its own members come with the asset bundles.
VURDEL_CLASS(AssetBundle_t, "KestuEngine.dll", "public sealed class KestuEngine.AssetBundle : Object") {}
}
