#pragma once
#include "Classes/KestuAppController.h"

// The shell's Metal candidate over the simulated Metal layer: the bundle is
// the layer's framework bundle and the device its default device, which
// exists only while a device profile is installed. Main thread.
const MetalFrameworkOperations& SimulatedMetalFramework();
// Gives back the bundle reference the shell took (null: none) and drops the
// device the operations made.
void ReleaseSimulatedMetalFramework(void* shellBundle);
