#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Runtime/Scripting/Bindings/Rendering/RenderingBindings.h"
#include "Runtime/Scripting/InternalCalls/InternalCallCaller.h"
#include "Scripts/Engine/RenderingObjects.h"

// KestuEngine.Texture2D with the one constructor the social records use,
// over the engine's texture creation, until the engine image declares the
// class itself; then this file goes.
namespace
{
constexpr int32_t kRGBA32 = 4;

void Texture2DStandIn_ctor(KestuEngine::Texture2D_t* self, int32_t width, int32_t height)
{
    KESTU_ICALL(RenderingInternalCalls, "KestuEngine.Texture2D::Internal_Create(KestuEngine.Texture2D,System.Int32,System.Int32,"
                                        "KestuEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")(self, width, height, kRGBA32, true, false,
                                                                                                                  nullptr);
}
}

VURDEL_CLASS(KestuEngine::Texture2D_t, "KestuEngine.dll", "public sealed class KestuEngine.Texture2D : Texture")
{
    VURDEL_METHOD("public .ctor(int width, int height)", Texture2DStandIn_ctor);
}
