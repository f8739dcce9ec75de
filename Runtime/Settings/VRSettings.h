#pragma once
#include <cstdint>

#include "Runtime/Serialize/SerializeTraits.h"

// Per-device options of the VR devices, stored in the player settings and
// written back unchanged; nothing in this player interprets them.

struct VRDeviceNone
{
    DECLARE_SERIALIZE(DeviceNone)
};

// Two records share the type name "Google" with different fields, so their
// type trees differ although the names are equal.
struct VRCardboardSettings
{
    DECLARE_SERIALIZE(Google)
    int32_t depthFormat = 0;
    bool enableTransitionView = false;
};

struct VRDaydreamSettings
{
    DECLARE_SERIALIZE(Google)
    int32_t depthFormat = 0;
    bool useSustainedPerformanceMode = false;
};

struct VRHoloLensSettings
{
    DECLARE_SERIALIZE(HoloLens)
    int32_t depthFormat = 1;
};

struct VRSettings
{
    DECLARE_SERIALIZE(VRSettings)
    VRDeviceNone none;
    VRCardboardSettings cardboard;
    VRDaydreamSettings daydream;
    VRHoloLensSettings hololens;

    void Reset() { *this = VRSettings(); }
};

template <class TransferFunction>
void VRDeviceNone::Transfer(TransferFunction&)
{
}

template <class TransferFunction>
void VRCardboardSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Align();
    transfer.Transfer(enableTransitionView, "enableTransitionView");
}

template <class TransferFunction>
void VRDaydreamSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
    transfer.Align();
}

template <class TransferFunction>
void VRHoloLensSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
}

// 20 stream bytes: each device record followed by padding to 4.
template <class TransferFunction>
void VRSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(none, "none");
    transfer.Align();
    transfer.Transfer(cardboard, "cardboard");
    transfer.Align();
    transfer.Transfer(daydream, "daydream");
    transfer.Align();
    transfer.Transfer(hololens, "hololens");
    transfer.Align();
}
