#pragma once
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Objects/InstanceID.h"
#include "Runtime/Loading/PreloadManager.h"

// The two asset-bundle operations scripts wait on. This build loads no
// bundle, so nothing makes them but the operations' owners to come; the
// script calls read what they hold.

// Creating a bundle: the bundle object once loaded, and whether its
// compatibility is checked.
class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    explicit AssetBundleCreateRequest(MemoryLabel label) : PreloadManagerOperation(label) {}
    void Perform() override {}
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override { m_Progress = 1.0f; }

    InstanceID assetBundle = kInstanceIDNone;
    bool checkCompatibility = true;
};

// Loading assets from a bundle: the loaded assets in request order.
class AssetBundleRequest : public PreloadManagerOperation
{
public:
    explicit AssetBundleRequest(MemoryLabel label) : PreloadManagerOperation(label), loadedAssets(label) {}
    void Perform() override {}
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override { m_Progress = 1.0f; }

    dynamic_array<InstanceID> loadedAssets;
};
