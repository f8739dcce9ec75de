#pragma once

class GfxDevice;

// The factory for renderer 16: null when the shell has no Metal device.
GfxDevice* CreateGfxDeviceMetal();
// Registers the factory and the Metal program constructor. Main thread.
void RegisterGfxDeviceMetal();
