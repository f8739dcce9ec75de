#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"

LowerResBlitTexture::~LowerResBlitTexture() = default;

void LowerResBlitTexture::MainThreadCleanup()
{
    // The device's record of the native texture it stood for goes (the
    // texture itself stays its owner's), then the identifier.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->UnregisterNativeTexture(GetTextureID());
    Super::MainThreadCleanup();
}

KESTU_REGISTER_NATIVE_CLASS(LowerResBlitTexture);
