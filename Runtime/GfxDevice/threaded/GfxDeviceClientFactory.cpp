/*
 * Builds a device client with the real device behind it, and registers the function that does so
 * as the factory for clients. The order of steps matters: the client is connected to the real
 * device before a worker receives that device, and the worker's thread starts only after the
 * hand-over.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceClientFactory.h"

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"

namespace
{
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, bool threaded, uint32_t flags, GfxDeviceFactory makeRealDevice)
{
    GfxDeviceClient* client = KESTU_NEW(GfxDeviceClient, kMemGfxDevice)(kMemGfxDevice, threaded, flags, kGfxClientRingSize);
    if ((flags & kGfxCreateClientOnly) != 0)
    {
        client->ConnectToRealDevice(nullptr);
        return client;
    }
    GfxDevice* real = makeRealDevice(renderer, flags & kGfxCreateBackEndFlag);
    if (real == nullptr)
    {
        // No worker exists yet and the client is not connected, so deleting it is enough here.
        KESTU_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    SetRealGfxDevice(real);
    client->ConnectToRealDevice(real, true);
    if ((flags & kGfxCreateSecondary) == 0)
    {
        // The worker owns the real device from now on; threaded, its thread takes the device and starts it.
        GfxDeviceWorker* worker = KESTU_NEW(GfxDeviceWorker, kMemGfxDevice)(kGfxDisplayListNestingLimit, &client->GetMainStream());
        client->HandRealDeviceToWorker(worker);
        if (threaded && (flags & kGfxCreateNoWorkerThread) == 0)
            worker->StartThread();
        else if (threaded)
            client->SetWorker(nullptr); // nothing executes the stream: the client must not wait for replies
    }
    // For a client that is not threaded this pair does nothing, and the start call simply runs on
    // the calling thread.
    client->AcquireThreadOwnership();
    if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(real))
        threadable->OnRenderThreadStart(false);
    client->ReleaseThreadOwnership();
    return client;
}
}

void RegisterGfxDeviceClient() { SetGfxDeviceClientFactory(CreateGfxDeviceClient); }
