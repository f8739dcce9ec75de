#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"

#include "Runtime/Core/Objects/NativeClassRegistration.h"

LowerResBlitTexture::~LowerResBlitTexture() = default;

KESTU_REGISTER_NATIVE_CLASS(LowerResBlitTexture);
