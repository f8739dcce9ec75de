#pragma once
#include <cstdint>

class MTLDevice;
struct GraphicsCaps;

// The feature sets the capabilities ask about.
constexpr uint32_t kMTLFeatureSetGPUFamily2v1 = 1;
constexpr uint32_t kMTLFeatureSetGPUFamily3v1 = 4;
constexpr uint32_t kMTLFeatureSetGPUFamily3v2 = 7;

// Fills the capability record for the Metal device: the fixed values of this
// back end, and what depends on the device's feature sets, OS version,
// sample counts and API probes. Main thread, before the device is made.
void InitMetalCaps(GraphicsCaps& caps, MTLDevice& device);
