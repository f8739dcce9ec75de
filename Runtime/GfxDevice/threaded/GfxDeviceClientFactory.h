#pragma once
// Makes CreateGfxDevice build device clients: the client with its real
// device from CreateRealGfxDevice behind it (none with kGfxCreateClientOnly),
// registered as the real device and owned by the calling thread. Start-up.
void RegisterGfxDeviceClient();
