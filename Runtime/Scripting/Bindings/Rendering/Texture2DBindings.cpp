/*
 * Creates native 2D textures for script objects, and gives scripts the built-in white texture and
 * filtered pixel reads. Creation runs in a fixed order: reset, initialise, store the colour space,
 * bind to the script object, then wake.
 */
#include "Runtime/Core/GameObjects/GameObjectLimits.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Textures/Builtin/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"
#include "Runtime/Scripting/Manager/ScriptingWrappers.h"

namespace
{
constexpr int32_t kColorSpaceGamma = 0;
constexpr int32_t kColorSpaceSRGB = 1;
}

void Texture2DBindings::Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                                        void* nativeTexture)
{
    auto* texture =
        static_cast<Texture2D*>(Object::CreateFromType(Texture2D::GetTypeRecordStatic(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    // The flags are independent: a mipmapped texture around a native one carries both, a plain one
    // 0.
    const int32_t flags = (mipmap ? kTextureInitMipmap : 0) | (nativeTexture != nullptr ? kTextureInitNativeTexture : 0);
    // On failure the texture is not bound to self yet, so it has to be destroyed here, and before
    // the raise, which leaves the function.
    if (!texture->InitTexture(width, height, static_cast<TextureFormat>(format), flags, 1, -1, nativeTexture))
    {
        Object::DestroyObjectImmediately(texture);
        RaiseKestuException("Failed to create texture because of invalid parameters.");
    }
    // A linear texture stores 0 and any other stores 1. The value is set before the texture wakes.
    texture->SetStoredColorSpaceNoApply(linear ? kColorSpaceGamma : kColorSpaceSRGB);
    // Bound only after initialisation has succeeded, so a failed creation leaves self without a
    // native texture.
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kAwakeCreated);
}

ScriptingObjectPtr Texture2DBindings::get_whiteTexture() { return GetOrCreateScriptingWrapper(GetWhiteTexture()); }

void Texture2DBindings::INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBAf* color)
{
    const Texture2D& texture = *ScriptingObjectToNativeOrThrow<Texture2D>(&self);
    // Tested before the read, so the caller's colour stays unwritten when this raises.
    if (!texture.IsReadable())
        RaiseKestuException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the "
                            "Texture Import Settings.",
                            texture.GetName());
    *color = texture.GetPixelBilinear(0, u, v);
}
