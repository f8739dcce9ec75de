/*
 * Reads the size, wrap mode and texel size of a texture for scripts, changing nothing on the
 * texture.
 */
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallSelf.h"

namespace
{
Texture& SelfTexture(ScriptingObjectPtr& self) { return *ScriptingObjectToNativeOrThrow<Texture>(&self); }
}

int32_t TextureBindings::Internal_GetWidth(ScriptingObjectPtr texture) { return SelfTexture(texture).GetDataWidth(); }
int32_t TextureBindings::Internal_GetHeight(ScriptingObjectPtr texture) { return SelfTexture(texture).GetDataHeight(); }
// Reports the U axis only; a different mode on another axis does not show here.
int32_t TextureBindings::get_wrapMode(ScriptingObjectPtr self) { return SelfTexture(self).GetSettings().m_WrapU; }

void TextureBindings::INTERNAL_get_texelSize(ScriptingObjectPtr self, Vector2f* size)
{
    // Self is resolved before the result is written, so a raise leaves the caller's size as it
    // was.
    const Texture& texture = SelfTexture(self);
    *size = Vector2f(texture.GetTexelSizeX(), texture.GetTexelSizeY());
}
