#pragma once
// Stand-in: whether a graphics device exists, until the graphics device
// brings IsGfxDevice itself. No device exists until one is announced.
bool IsGfxDevice();
void SetGfxDevicePresent(bool present);
