#pragma once
#include <cstdint>

#include "Scripts/Engine/EngineObject.h"

// AsyncOperation and the two asset-bundle requests: thin forwards to the
// engine's operation, whose one reference the object holds until the
// collector finalises it. The engine makes these objects; scripts never do.
namespace KestuEngine
{
struct AsyncOperation_t : VurdelObject
{
    void* m_Ptr;  // the engine's operation; null only for an object never bound
};
struct AssetBundleCreateRequest_t : AsyncOperation_t
{
};
struct AssetBundleRequest_t : AsyncOperation_t
{
};
struct AssetBundle_t : Object_t
{
};

// Runs first in the constructors of the derived requests; sets nothing (the
// engine binds the pointer after construction).
void AsyncOperation_ctor(AsyncOperation_t* self);

// Every member but the finaliser raises System.NullReferenceException "GetRef"
// without an operation.
bool AsyncOperation_get_isDone(AsyncOperation_t* self);
float AsyncOperation_get_progress(AsyncOperation_t* self);
int32_t AsyncOperation_get_priority(AsyncOperation_t* self);
void AsyncOperation_set_priority(AsyncOperation_t* self, int32_t value);
bool AsyncOperation_get_allowSceneActivation(AsyncOperation_t* self);
void AsyncOperation_set_allowSceneActivation(AsyncOperation_t* self, bool value);
// On "GC Finalizer": drops the object's reference with the operation's
// atomic count; a null pointer releases nothing.
void AsyncOperation_Finalize(AsyncOperation_t* self);

AssetBundle_t* AssetBundleCreateRequest_get_assetBundle(AssetBundleCreateRequest_t* self);
void AssetBundleCreateRequest_DisableCompatibilityChecks(AssetBundleCreateRequest_t* self);
Object_t* AssetBundleRequest_get_asset(AssetBundleRequest_t* self);
VurdelArray* AssetBundleRequest_get_allAssets(AssetBundleRequest_t* self);
}
