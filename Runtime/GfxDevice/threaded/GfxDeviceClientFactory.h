#pragma once
// Makes CreateGfxDevice build device clients: the client with the real
// device its caller makes behind it (none with kGfxCreateClientOnly),
// registered as the real device and owned by the calling thread. Start-up.
void RegisterGfxDeviceClient();
