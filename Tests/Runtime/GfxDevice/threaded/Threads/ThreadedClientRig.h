#pragma once
#include <cstdint>
#include <utility>

#include "Runtime/Core/Memory/Allocation.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDeviceLimits.h"

// A client of either kind over its own device; the threaded one's worker runs
// as a thread and has executed everything written before the rig is used.
template <class Device>
struct ThreadedClientRig
{
    template <class... DeviceArgs>
    ThreadedClientRig(bool threaded, uint32_t ringSize, DeviceArgs&&... deviceArgs)
        : real(std::forward<DeviceArgs>(deviceArgs)...),
          client(kMemGfxDevice, threaded, threaded ? kGfxCreateThreaded : 0, threaded ? ringSize : 0)
    {
        client.ConnectToRealDevice(&real);
        worker = KESTU_NEW(GfxDeviceWorker, kMemGfxDevice)(kGfxDisplayListNestingLimit, &client.GetMainStream());
        client.HandRealDeviceToWorker(worker);
        if (threaded)
        {
            worker->StartThread();
            client.FlushCommands();
        }
    }

    Device real;
    GfxDeviceClient client;
    GfxDeviceWorker* worker = nullptr; // owned by the client
};
